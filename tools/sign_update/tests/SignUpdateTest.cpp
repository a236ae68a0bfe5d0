// The publisher's tool, run as the publisher runs it: a key pair, then the
// update info of an archive, which the client's check accepts.
#include "TestSupport.h"
#include "UpdateSignature.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Result of one run of the tool; code stays -1 unless the process finished, so a run that never
// completed cannot pass for exit code 0.
struct ToolRun {
    int code = -1;
    QByteArray out, err;
};

ToolRun sign_update(const QStringList& args)
{
    QProcess p;
    p.start(testsupport::bin_dir() + "/sign_update", args);
    ToolRun r;
    // False both when the tool could not be started and when it runs past 20 seconds; out and err
    // are then left empty.
    if (!p.waitForFinished(20000))
        return r;
    r.code = p.exitCode();
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

TEST(SignUpdate, KeysAndTheUpdateInfoOfAnArchive)
{
    QTemporaryDir dir;
    const QString secret = dir.filePath("update.secret");
    const ToolRun keygen = sign_update({"keygen", secret});
    ASSERT_EQ(keygen.code, 0) << keygen.err.toStdString();
    // The tool ends the key with a newline, hence the trim; 32 bytes means 64 hex digits.
    const auto public_key = UpdateSignature::from_hex(QString::fromLatin1(keygen.out.trimmed()), 32);
    ASSERT_TRUE(public_key);
    // The mask keeps just the read bits of group and others, so a file with owner read and write
    // alone gives an empty set.
    EXPECT_EQ(QFile::permissions(secret) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
    EXPECT_EQ(sign_update({"public", secret}).out.trimmed(), keygen.out.trimmed());
    // An existing key is never overwritten.
    EXPECT_NE(sign_update({"keygen", secret}).code, 0);

    const QString archive = dir.filePath("Veltrion-0.6.0.zip");
    {
        // The inner scope closes the file, which flushes the bytes before the tool hashes them.
        // The content is only hashed, never unpacked, so it need not be a real zip.
        QFile f(archive);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("PK\x03\x04 kein echtes Archiv");
    }
    const QString info_path = dir.filePath("version.json");
    const ToolRun signed_run = sign_update({"sign", secret, archive, "0.6.0", "https://downloads.example/u.zip", info_path});
    ASSERT_EQ(signed_run.code, 0) << signed_run.err.toStdString();
    QFile info_file(info_path);
    ASSERT_TRUE(info_file.open(QIODevice::ReadOnly));
    const QJsonObject info = QJsonDocument::fromJson(info_file.readAll()).object();
    QFile a(archive);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly));
    const QString sha = QString::fromLatin1(QCryptographicHash::hash(a.readAll(), QCryptographicHash::Sha256).toHex());
    EXPECT_EQ(info.value("version").toString(), "0.6.0");
    EXPECT_EQ(info.value("url").toString(), "https://downloads.example/u.zip");
    EXPECT_EQ(info.value("sha256").toString(), sha);
    // The signature covers the version and the hex digest, not the url, so both must be passed
    // exactly as the tool signed them.
    EXPECT_TRUE(UpdateSignature::verify("0.6.0", sha, info.value("signature").toString(), *public_key));

    struct Row {
        const char* why;
        QStringList args;
    };
    // The tool checks the key file first, then command, version, url and archive. A row must keep
    // the earlier arguments valid to reach its own check: "frobnicate" needs a readable secret to
    // get as far as the usage error.
    const Row bad[] = {
        {"a version that is not numbers", {"sign", secret, archive, "0.6-beta", "https://d/u.zip"}},
        {"a url that is not http", {"sign", secret, archive, "0.6.0", "file:///u.zip"}},
        {"no archive", {"sign", secret, dir.filePath("fehlt.zip"), "0.6.0", "https://d/u.zip"}},
        {"no key", {"sign", dir.filePath("fehlt.secret"), archive, "0.6.0", "https://d/u.zip"}},
        {"a key file that holds the public key", {"sign", archive, archive, "0.6.0", "https://d/u.zip"}},
        {"unknown command", {"frobnicate", secret}},
    };
    for (const Row& r : bad) {
        const ToolRun run = sign_update(r.args);
        EXPECT_NE(run.code, 0) << r.why;
        // A run that timed out also has a nonzero code (-1); the prefix written by fail() shows
        // that the tool itself refused.
        EXPECT_TRUE(run.err.startsWith("sign_update: ")) << r.why;
    }
}

} // namespace
