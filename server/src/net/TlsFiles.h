#pragma once
// The certificate (PEM, the server's own first, then its chain) and the
// private key (PEM, RSA or EC, unencrypted) with which the server speaks TLS.

#include <QSslConfiguration>
#include <QString>
#include <optional>

class TlsFiles {
public:
    TlsFiles() = delete;
    // Nothing, with `error` set, when a file is missing or unusable, the
    // certificate has expired, or the key is of another kind (a key of the
    // right kind that belongs to another certificate fails every handshake).
    static std::optional<QSslConfiguration> load(const QString& cert_file, const QString& key_file, QString& error);
};
