// sign_update: signs a client update for the main server.
//
//   sign_update keygen <secret-key-file>
//       Makes a new key pair. The secret key goes into the file (hex, readable
//       by its owner only; an existing file is never overwritten) and must stay
//       out of the repository; the public key is printed for the client build:
//       cmake -DVELTRION_UPDATE_PUBLIC_KEY=<hex> …
//   sign_update public <secret-key-file>
//       Prints the public key of a secret key.
//   sign_update sign <secret-key-file> <archive> <version> <url> [<update-info-file>]
//       Prints (or writes) the JSON of veltriond's -update-info: the version,
//       the download url, the archive's SHA-256 and the signature that binds
//       that digest to that version.
#include "UpdateSignature.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSaveFile>
#include <cstdio>

namespace {

int fail(const QString& message)
{
    std::fprintf(stderr, "sign_update: %s\n", qPrintable(message));
    return 1;
}

std::optional<QByteArray> read_secret(const QString& path, QString& error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot read %1: %2").arg(path, f.errorString());
        return std::nullopt;
    }
    const auto key = UpdateSignature::from_hex(QString::fromLatin1(f.read(1024)).trimmed(),
                                               UpdateSignature::SECRET_KEY_BYTES);
    if (!key)
        error = QStringLiteral("%1 holds no secret key (128 hex digits)").arg(path);
    return key;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    args.removeFirst();
    const QString usage = QStringLiteral(
        "usage: sign_update keygen <secret-key-file>\n"
        "       sign_update public <secret-key-file>\n"
        "       sign_update sign <secret-key-file> <archive> <version> <url> [<update-info-file>]");
    if (args.size() < 2)
        return fail(usage);
    const QString command = args.at(0);
    const QString secret_path = args.at(1);

    if (command == QLatin1String("keygen") && args.size() == 2) {
        if (QFile::exists(secret_path))
            return fail(QStringLiteral("%1 exists; not overwriting a key").arg(secret_path));
        const auto keys = UpdateSignature::generate();
        if (!keys)
            return fail(QStringLiteral("libsodium cannot start"));
        QFile f(secret_path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return fail(QStringLiteral("cannot create %1: %2").arg(secret_path, f.errorString()));
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        f.write(keys->secret_key.toHex() + "\n");
        f.close();
        std::printf("%s\n", keys->public_key.toHex().constData());
        return 0;
    }

    QString error;
    const std::optional<QByteArray> secret = read_secret(secret_path, error);
    if (!secret)
        return fail(error);
    if (command == QLatin1String("public") && args.size() == 2) {
        std::printf("%s\n", UpdateSignature::public_key_of(*secret).toHex().constData());
        return 0;
    }
    if (command != QLatin1String("sign") || args.size() < 5 || args.size() > 6)
        return fail(usage);

    const QString archive = args.at(2);
    const QString version = args.at(3);
    const QString url = args.at(4);
    static const QRegularExpression version_re(QStringLiteral("^[0-9]{1,9}(\\.[0-9]{1,9}){0,7}$"));
    if (!version_re.match(version).hasMatch())
        return fail(QStringLiteral("the version must be whole numbers separated by dots, not '%1'").arg(version));
    if (!url.startsWith(QLatin1String("https://")) && !url.startsWith(QLatin1String("http://")))
        return fail(QStringLiteral("the url must be http or https, not '%1'").arg(url));
    QFile f(archive);
    if (!f.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read %1: %2").arg(archive, f.errorString()));
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&f))
        return fail(QStringLiteral("cannot read %1").arg(archive));
    const QString sha = QString::fromLatin1(hash.result().toHex());
    const QString signature = UpdateSignature::sign(version, sha, *secret);
    if (signature.isEmpty())
        return fail(QStringLiteral("signing failed"));
    const QByteArray info = QJsonDocument(QJsonObject{{QStringLiteral("version"), version},
                                                      {QStringLiteral("url"), url},
                                                      {QStringLiteral("sha256"), sha},
                                                      {QStringLiteral("signature"), signature}})
                                .toJson(QJsonDocument::Indented);
    if (args.size() == 6) {
        QSaveFile out(args.at(5));
        if (!out.open(QIODevice::WriteOnly) || out.write(info) != info.size() || !out.commit())
            return fail(QStringLiteral("cannot write %1").arg(args.at(5)));
        return 0;
    }
    std::fwrite(info.constData(), 1, static_cast<size_t>(info.size()), stdout);
    return 0;
}
