/*
 * Turns a PEM certificate chain and a private key on disk into a server-side QSslConfiguration.
 * load() checks in order: TLS support, both files readable, a first certificate that parses and
 * has not expired, a key that parses, and matching algorithms. The first failure writes its text
 * to `error` and returns nothing. Success leaves `error` untouched, so callers must test the
 * returned optional, not the text.
 */
#include "TlsFiles.h"

#include <QDateTime>
#include <QFile>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>

namespace {

std::optional<QByteArray> read_small(const QString& path, QString& error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot read '%1': %2").arg(path, f.errorString());
        return std::nullopt;
    }
    // Checked before readAll(), so a wrong path to a huge regular file is refused without loading
    // it; exactly 1048576 bytes still pass.
    if (f.size() > 1024 * 1024) {
        error = QStringLiteral("'%1' is too large for a PEM file").arg(path);
        return std::nullopt;
    }
    return f.readAll();
}

} // namespace

std::optional<QSslConfiguration> TlsFiles::load(const QString& cert_file, const QString& key_file, QString& error)
{
    if (!QSslSocket::supportsSsl()) {
        error = QStringLiteral("TLS is not available (no TLS library found)");
        return std::nullopt;
    }
    const std::optional<QByteArray> cert_pem = read_small(cert_file, error);
    if (!cert_pem)
        return std::nullopt;
    const std::optional<QByteArray> key_pem = read_small(key_file, error);
    if (!key_pem)
        return std::nullopt;

    const QList<QSslCertificate> chain = QSslCertificate::fromData(*cert_pem, QSsl::Pem);
    if (chain.isEmpty() || chain.first().isNull()) {
        error = QStringLiteral("'%1' holds no PEM certificate").arg(cert_file);
        return std::nullopt;
    }
    const QSslCertificate& own = chain.first();
    if (own.expiryDate() < QDateTime::currentDateTimeUtc()) {
        error = QStringLiteral("the certificate in '%1' expired on %2")
                    .arg(cert_file, own.expiryDate().toString(Qt::ISODate));
        return std::nullopt;
    }
    QSslKey key;
    // QSslKey must be told the algorithm, so both are tried: an EC key comes out null in the RSA
    // round and is taken in the second.
    for (QSsl::KeyAlgorithm algorithm : {QSsl::Rsa, QSsl::Ec}) {
        key = QSslKey(*key_pem, algorithm, QSsl::Pem, QSsl::PrivateKey);
        if (!key.isNull())
            break;
    }
    if (key.isNull()) {
        error = QStringLiteral("'%1' holds no unencrypted RSA or EC private key in PEM form").arg(key_file);
        return std::nullopt;
    }
    if (key.algorithm() != own.publicKey().algorithm()) {
        error = QStringLiteral("the key in '%1' is of another kind than the certificate in '%2'").arg(key_file, cert_file);
        return std::nullopt;
    }

    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    // The first entry counts as the server's own certificate, the same one checked above as `own`,
    // so the order in the file matters.
    tls.setLocalCertificateChain(chain);
    tls.setPrivateKey(key);
    tls.setProtocol(QSsl::TlsV1_2OrLater);
    tls.setPeerVerifyMode(QSslSocket::VerifyNone); // players bring no certificates
    return tls;
}
