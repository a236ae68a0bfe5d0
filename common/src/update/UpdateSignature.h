#pragma once
// The detached Ed25519 signature (libsodium) of a client update. What is
// signed is a short statement that binds the archive's SHA-256 digest to the
// version it claims to be, so that neither a changed archive nor an old
// archive offered as a newer version passes:
//
//   veltrion-update 1\nversion=<version>\nsha256=<64 lower-case hex>\n
//
// The secret key lives only with whoever publishes updates
// (tools/sign_update); the client carries the public key.

#include <QByteArray>
#include <QString>
#include <optional>

class UpdateSignature {
public:
    UpdateSignature() = delete;

    static constexpr int PUBLIC_KEY_BYTES = 32;
    static constexpr int SECRET_KEY_BYTES = 64;
    static constexpr int SIGNATURE_BYTES = 64;

    struct KeyPair {
        QByteArray public_key;
        QByteArray secret_key;
    };

    static QByteArray statement(const QString& version, const QString& sha256_hex);
    // True only for a signature of exactly this version and digest by the
    // holder of `public_key`. Malformed input of any kind is false.
    static bool verify(const QString& version, const QString& sha256_hex, const QString& signature_hex,
                       const QByteArray& public_key);
    // The signature in lower-case hex; empty on failure.
    static QString sign(const QString& version, const QString& sha256_hex, const QByteArray& secret_key);
    static std::optional<KeyPair> generate();
    // The public half of a secret key.
    static QByteArray public_key_of(const QByteArray& secret_key);
    // Exactly `bytes` bytes written as hex, else nothing.
    static std::optional<QByteArray> from_hex(const QString& hex, int bytes);
};
