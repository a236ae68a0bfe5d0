/*
 * Signs and verifies update statements with libsodium's Ed25519 functions. Signing and
 * verification apply the same input checks and build their text through statement(), so both work
 * on identical bytes. Failures come back as false, an empty value or nullopt, not as exceptions.
 */
#include "UpdateSignature.h"

#include <QRegularExpression>
#include <sodium.h>

namespace {

// sodium_init() returns 0 the first time, 1 when already initialised and -1 on failure, so it can
// be called before every operation.
bool sodium_ready() { return sodium_init() >= 0; }

bool is_digest(const QString& sha256_hex)
{
    static const QRegularExpression re(QStringLiteral("^[0-9a-fA-F]{64}$"));
    return re.match(sha256_hex).hasMatch();
}

} // namespace

QByteArray UpdateSignature::statement(const QString& version, const QString& sha256_hex)
{
    // Lower-casing makes a digest written in either case produce the same statement. Changing a
    // single byte of this format invalidates every signature made before.
    return "veltrion-update 1\nversion=" + version.toUtf8() + "\nsha256=" + sha256_hex.toLower().toLatin1() + "\n";
}

std::optional<QByteArray> UpdateSignature::from_hex(const QString& hex, int bytes)
{
    // Two characters per byte: a 64-byte signature needs 128.
    if (hex.size() != 2 * bytes)
        return std::nullopt;
    static const QRegularExpression re(QStringLiteral("^[0-9a-fA-F]*$"));
    if (!re.match(hex).hasMatch())
        return std::nullopt;
    return QByteArray::fromHex(hex.toLatin1());
}

bool UpdateSignature::verify(const QString& version, const QString& sha256_hex, const QString& signature_hex,
                             const QByteArray& public_key)
{
    // libsodium gets bare pointers and reads a fixed number of key bytes, so the size must be
    // checked first. A line break in the version could add a line of its own to the statement.
    if (!sodium_ready() || public_key.size() != PUBLIC_KEY_BYTES || !is_digest(sha256_hex) || version.isEmpty()
        || version.contains(QLatin1Char('\n')))
        return false;
    const std::optional<QByteArray> signature = from_hex(signature_hex, SIGNATURE_BYTES);
    if (!signature)
        return false;
    const QByteArray text = statement(version, sha256_hex);
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature->constData()),
                                       reinterpret_cast<const unsigned char*>(text.constData()),
                                       static_cast<unsigned long long>(text.size()),
                                       reinterpret_cast<const unsigned char*>(public_key.constData()))
        == 0;
}

QString UpdateSignature::sign(const QString& version, const QString& sha256_hex, const QByteArray& secret_key)
{
    if (!sodium_ready() || secret_key.size() != SECRET_KEY_BYTES || !is_digest(sha256_hex) || version.isEmpty()
        || version.contains(QLatin1Char('\n')))
        return {};
    const QByteArray text = statement(version, sha256_hex);
    QByteArray signature(SIGNATURE_BYTES, '\0');
    // The length output may be null because a detached Ed25519 signature has a fixed size, which
    // the buffer already has.
    if (crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                             reinterpret_cast<const unsigned char*>(text.constData()),
                             static_cast<unsigned long long>(text.size()),
                             reinterpret_cast<const unsigned char*>(secret_key.constData()))
        != 0)
        return {};
    return QString::fromLatin1(signature.toHex());
}

std::optional<UpdateSignature::KeyPair> UpdateSignature::generate()
{
    if (!sodium_ready())
        return std::nullopt;
    // The buffers need their full size beforehand, since libsodium writes straight into them.
    KeyPair keys{QByteArray(PUBLIC_KEY_BYTES, '\0'), QByteArray(SECRET_KEY_BYTES, '\0')};
    if (crypto_sign_keypair(reinterpret_cast<unsigned char*>(keys.public_key.data()),
                            reinterpret_cast<unsigned char*>(keys.secret_key.data()))
        != 0)
        return std::nullopt;
    return keys;
}

QByteArray UpdateSignature::public_key_of(const QByteArray& secret_key)
{
    if (!sodium_ready() || secret_key.size() != SECRET_KEY_BYTES)
        return {};
    QByteArray pk(PUBLIC_KEY_BYTES, '\0');
    // libsodium's secret key is the seed followed by the public key, so the public half is copied
    // out.
    if (crypto_sign_ed25519_sk_to_pk(reinterpret_cast<unsigned char*>(pk.data()),
                                     reinterpret_cast<const unsigned char*>(secret_key.constData()))
        != 0)
        return {};
    return pk;
}
