// The server speaking TLS itself: wss:// and https:// on one port with a
// self-signed certificate made for the test, and the refusals of unusable
// certificate files.
#include "ServerHarness.h"
#include "TestSupport.h"

#include <QFile>
#include <QJsonDocument>
#include <QSslCertificate>
#include <QSslSocket>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

// A certificate for 127.0.0.1 with its key, made by the openssl tool.
bool make_certificate(const QString& dir, const QString& name, const QStringList& key_args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    // -nodes leaves the key unencrypted, as the server requires. The subjectAltName carries the IP
    // address because clients compare the address they connect to with it. key_args chooses the
    // kind of key.
    p.start(QStringLiteral("openssl"),
            QStringList{"req", "-x509", "-nodes", "-days", "2", "-subj", "/CN=127.0.0.1", "-addext",
                        "subjectAltName=IP:127.0.0.1", "-keyout", dir + "/" + name + ".key", "-out",
                        dir + "/" + name + ".crt"}
                + key_args);
    // A tool that could not be started, or that runs longer than 30 s, counts as a failure as
    // well.
    return p.waitForFinished(30000) && p.exitCode() == 0;
}

// TLS settings of a client that trusts exactly that certificate.
QSslConfiguration trusting(const QString& cert_file)
{
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    // This replaces the system's authorities instead of adding to them, so a connection succeeds
    // only through the given certificate.
    tls.setCaCertificates(QSslCertificate::fromPath(cert_file));
    return tls;
}

class TlsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip in SetUp keeps the test body from running, so a machine without these tools
        // reports skipped tests instead of failures.
        if (QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty())
            GTEST_SKIP() << "the openssl tool is not installed";
        if (!QSslSocket::supportsSsl())
            GTEST_SKIP() << "no TLS library";
    }
    // GoogleTest creates a new fixture object for each test, so the certificate files of one test
    // are not seen by another.
    QTemporaryDir dir;
};

TEST_F(TlsTest, WssAndHttpsOnOnePortWithRsaAndEcKeys)
{
    struct Row {
        const char* name;
        QStringList key_args;
    };
    // Both kinds of key run through the same checks, each with its own certificate and its own
    // server process.
    const Row rows[] = {
        {"rsa", {"-newkey", "rsa:2048"}},
        {"ec", {"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const QString name = QString::fromLatin1(r.name);
        ASSERT_TRUE(make_certificate(dir.path(), name, r.key_args));
        const QString cert = dir.path() + "/" + name + ".crt";
        ServerProcess server;
        // This only changes the scheme that url() and http_url() return; the server itself turns
        // to TLS through the two arguments below.
        server.set_secure(true);
        ASSERT_TRUE(server.start({"-tls-cert", cert, "-tls-key", dir.path() + "/" + name + ".key"}))
            << server.output().toStdString();
        EXPECT_TRUE(server.output().contains("listening on wss://127.0.0.1:")) << server.output().toStdString();
        EXPECT_TRUE(server.url().startsWith("wss://"));

        const QSslConfiguration tls = trusting(cert);
        TestClient player;
        // The settings must be in place before join, because the handshake already needs them.
        player.set_tls(tls);
        ASSERT_TRUE(player.join(server.url()));
        EXPECT_EQ(player.messages()[0].type, "welcome");
        EXPECT_EQ(player.command("subscribe_country", {{"country", "DEU"}}), "");

        const HttpResult status = http_request(server.http_url("/api/status.php"), "GET", &tls);
        ASSERT_EQ(status.status, 200) << status.error.toStdString();
        EXPECT_TRUE(QJsonDocument::fromJson(status.body).object().value("online").toBool());

        // Without TLS the port answers nothing useful, and a client that does
        // not trust the certificate gets no connection.
        QString plain_url = server.url();
        // The port stays the same and only the scheme changes, so the client sends its upgrade
        // request unencrypted to the TLS port.
        plain_url.replace("wss://", "ws://");
        TestClient plain;
        EXPECT_FALSE(plain.join(plain_url));
        // Status 0 means that no HTTP answer came. The short timeout limits the wait should the
        // server just stay silent.
        EXPECT_EQ(http_request(server.http_url("/api/status.php").replace("https://", "http://"), "GET", nullptr, 3000).status, 0);
        // This client keeps the default authorities, which do not include the certificate made
        // above.
        TestClient doubtful;
        EXPECT_FALSE(doubtful.join(server.url()));
        EXPECT_NE(http_request(server.http_url("/api/status.php"), "GET", nullptr, 3000).status, 200);
        // The trusted player is still in the game.
        EXPECT_TRUE(player.connected());
        // connected() only reads the client's own socket state; an accepted command shows that the
        // server still answers after the failed handshakes.
        EXPECT_EQ(player.command("subscribe_country", {{"country", "FRA"}}), "");
    }
}

TEST_F(TlsTest, UnusableCertificateFilesStopTheStart)
{
    ASSERT_TRUE(make_certificate(dir.path(), "rsa", {"-newkey", "rsa:2048"}));
    ASSERT_TRUE(make_certificate(dir.path(), "ec", {"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1"}));
    // The file has the PEM markers but no decodable content, so it can be read and still yields no
    // certificate.
    const QString garbage = dir.path() + "/garbage.pem";
    {
        QFile f(garbage);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("-----BEGIN CERTIFICATE-----\nnot base64\n-----END CERTIFICATE-----\n");
    }
    const QString d = dir.path();
    struct Row {
        const char* why;
        QStringList args;
        const char* message;
    };
    // Each row has one thing wrong, and its message is a fragment that tells this refusal from
    // those with another cause. For a file without a key, the certificate itself is passed as the
    // key; for the last row, both files are valid but one is RSA and the other EC.
    const Row rows[] = {
        {"certificate without key", {"-tls-cert", d + "/rsa.crt"}, "go together"},
        {"key without certificate", {"-tls-key", d + "/rsa.key"}, "go together"},
        {"missing certificate file", {"-tls-cert", d + "/none.crt", "-tls-key", d + "/rsa.key"}, "cannot read"},
        {"no certificate in the file", {"-tls-cert", garbage, "-tls-key", d + "/rsa.key"}, "no PEM certificate"},
        {"no key in the file", {"-tls-cert", d + "/rsa.crt", "-tls-key", d + "/rsa.crt"}, "no unencrypted"},
        {"a key of another kind", {"-tls-cert", d + "/rsa.crt", "-tls-key", d + "/ec.key"}, "another kind"},
    };
    for (const Row& r : rows) {
        // ServerProcess waits for a listening server and merges the output channels. Here the
        // process has to end by itself, and its exit code and standard error are checked
        // separately.
        QProcess p;
        p.start(testsupport::veltriond_path(),
                QStringList{"-data", ServerProcess::real_data(), "-addr", "127.0.0.1:0"} + r.args);
        // A server that accepted the files would keep running and fail here after 15 s.
        ASSERT_TRUE(p.waitForFinished(15000)) << r.why;
        EXPECT_EQ(p.exitCode(), 2) << r.why;
        const QString err = QString::fromUtf8(p.readAllStandardError());
        EXPECT_TRUE(err.contains(QLatin1String(r.message))) << r.why << ": " << err.toStdString();
    }
}

} // namespace
