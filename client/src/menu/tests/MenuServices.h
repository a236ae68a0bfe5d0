#pragma once
// For the tests of the menu's services: a real veltriond on a free port with
// the operator's news and update files, and a small HTTP host (an archive
// host, or a main server that misbehaves on purpose). Header-only.

#include "TestSupport.h"

#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <functional>

namespace menutest {

inline void write_file(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// veltriond with -news and -update-info files in its own folder.
class Veltriond {
public:
    QTemporaryDir dir;
    QProcess process;
    quint16 port = 0;

    QString news_file() const { return dir.filePath("news.json"); }
    QString update_file() const { return dir.filePath("version.json"); }
    QString url(const QString& path) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(path); }

    bool start(const QStringList& extra = {})
    {
        for (int attempt = 0; attempt < 3; ++attempt) {
            port = testsupport::free_port();
            process.setProcessChannelMode(QProcess::MergedChannels);
            process.start(testsupport::veltriond_path(),
                          QStringList{"-data", testsupport::source_dir() + "/client/data/world/world_2026.json",
                                      "-addr", QStringLiteral("127.0.0.1:%1").arg(port), "-quiet", "-news",
                                      news_file(), "-update-info", update_file()}
                              + extra);
            if (!process.waitForStarted(5000))
                return false;
            QString out;
            testsupport::wait_until([&] {
                out += QString::fromUtf8(process.readAll());
                return out.contains("listening") || process.state() == QProcess::NotRunning;
            }, 20000);
            if (out.contains("listening"))
                return true;
            process.waitForFinished(2000);
        }
        return false;
    }
    ~Veltriond()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }
};

// Answers every request with what `respond` writes on the socket (then
// closes it unless `respond` returns false: a host that keeps silent).
class HttpHost {
public:
    using Respond = std::function<bool(QTcpSocket* socket, const QByteArray& request_line)>;
    QTcpServer server;
    Respond respond;
    int requests = 0;

    HttpHost()
    {
        server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server, &QTcpServer::newConnection, &server, [this] {
            while (QTcpSocket* s = server.nextPendingConnection()) {
                s->setParent(&server);
                auto buffer = std::make_shared<QByteArray>();
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s, buffer] {
                    *buffer += s->readAll();
                    if (!buffer->contains("\r\n\r\n"))
                        return;
                    ++requests;
                    const QByteArray line = buffer->left(buffer->indexOf("\r\n"));
                    buffer->clear();
                    if (!respond || respond(s, line))
                        s->disconnectFromHost();
                });
            }
        });
    }
    QString url(const QString& path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(server.serverPort()).arg(path);
    }
    static void answer(QTcpSocket* s, int status, const QByteArray& body, const QByteArray& type = "application/json")
    {
        s->write("HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Type: " + type
                 + "\r\nConnection: close\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
        s->flush();
    }
};

// Runs the event loop until `done` or the limit.
inline bool wait(const std::function<bool()>& done, int ms = 15000) { return testsupport::wait_until(done, ms); }

} // namespace menutest
