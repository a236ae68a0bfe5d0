#pragma once
// Password hashes with argon2id (libsodium crypto_pwhash_str), and session
// tokens: 256 random bits, handed out once and stored only as a SHA-256 hash.

#include <QByteArray>
#include <QString>

class PasswordHasher {
public:
    // False when libsodium cannot start; nothing else works then.
    static bool init();
    // The encoded argon2id hash (salt and parameters inside); empty on failure.
    static QByteArray hash(const QString& password);
    static bool verify(const QByteArray& encoded, const QString& password);
    // A new random token, URL-safe base64.
    static QString new_token();
    static QByteArray token_hash(const QString& token);
};
