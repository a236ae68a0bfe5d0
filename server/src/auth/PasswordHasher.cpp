/*
 * Wraps libsodium's password hashing and random generator for accounts and sessions: the output of
 * hash() goes back into verify(), and that of new_token() into token_hash(), whose hex digest
 * stands for the token from then on.
 */
#include "PasswordHasher.h"

#include <QCryptographicHash>
#include <sodium.h>

namespace {
// Above the OWASP minimum for argon2id (19 MiB, 2 passes): 64 MiB, 2 passes.
constexpr unsigned long long OPS = crypto_pwhash_OPSLIMIT_INTERACTIVE;
constexpr size_t MEM = crypto_pwhash_MEMLIMIT_INTERACTIVE;
} // namespace

bool PasswordHasher::init()
{
    // sodium_init() returns 1 when the library is already running, so a repeated call still
    // succeeds.
    return sodium_init() >= 0;
}

QByteArray PasswordHasher::hash(const QString& password)
{
    const QByteArray pw = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, pw.constData(), static_cast<unsigned long long>(pw.size()), OPS, MEM,
                              crypto_pwhash_ALG_ARGON2ID13) != 0)
        return {};
    return QByteArray(out);
}

bool PasswordHasher::verify(const QByteArray& encoded, const QString& password)
{
    // An empty value is what a failed hash() returns, so it matches no password. A length of
    // STRBYTES or more leaves no room for the terminating zero.
    if (encoded.isEmpty() || encoded.size() >= crypto_pwhash_STRBYTES)
        return false;
    const QByteArray pw = password.toUtf8();
    return crypto_pwhash_str_verify(encoded.constData(), pw.constData(), static_cast<unsigned long long>(pw.size())) == 0;
}

QString PasswordHasher::new_token()
{
    unsigned char raw[32];
    randombytes_buf(raw, sizeof raw);
    const QByteArray bytes(reinterpret_cast<const char*>(raw), sizeof raw);
    sodium_memzero(raw, sizeof raw);
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QByteArray PasswordHasher::token_hash(const QString& token)
{
    return QCryptographicHash::hash(token.toUtf8(), QCryptographicHash::Sha256).toHex();
}
