#pragma once
// A real veltriond process on a free loopback port, and WebSocket clients
// that speak the protocol to it.

#include <QJsonObject>
#include <QProcess>
#include <QSslConfiguration>
#include <QStringList>
#include <QTemporaryDir>
#include <QVector>
#include <QWebSocket>
#include <memory>
#include <optional>

struct Message {
    QString type;
    qint64 seq = 0;
    QJsonObject payload;
};

class ServerProcess {
public:
    ServerProcess();
    ~ServerProcess();
    // Starts veltriond with the start data, a save folder in the temporary
    // folder and the extra arguments; waits until it listens.
    bool start(const QStringList& extra = {}, const QString& data = {});
    // An environment variable for the next start.
    void set_env(const QString& key, const QString& value);
    // Ends it with SIGKILL.
    void kill();
    bool wait_exit(int timeout_ms);
    QString url() const;
    // http(s)://127.0.0.1:port (the services of the same port).
    QString http_url(const QString& path) const;
    void set_secure(bool secure) { _secure = secure; }
    QString save_root() const { return _dir.path() + QStringLiteral("/saves"); }
    QString dir() const { return _dir.path(); }
    quint16 port() const { return _port; }
    QProcess& process() { return _proc; }
    QString output() const { return _out; }
    static QString real_data();

private:
    QTemporaryDir _dir;
    QProcess _proc;
    quint16 _port = 0;
    bool _secure = false;
    QString _out;
};

// One HTTP GET (or another method) against a test server; waits for the answer.
struct HttpResult {
    int status = 0;          // 0: no answer
    QByteArray body;
    QString content_type;
    QString error;
};
HttpResult http_request(const QString& url, const QByteArray& method = "GET",
                        const QSslConfiguration* tls = nullptr, int timeout_ms = 10000);

class TestClient {
public:
    TestClient();
    ~TestClient();
    // Connects, sends "hello" and waits for the snapshot (and, in a
    // single-player world, the automatic "auth").
    bool join(const QString& url, bool expect_auth = false);
    bool open(const QString& url);
    void send_raw(const QString& text);
    qint64 send_cmd(const QString& type, const QJsonObject& args = {});
    // The ack of `seq`: its error code ("" = accepted), or "<timeout>".
    QString ack(qint64 seq, int timeout_ms = 10000);
    QString command(const QString& type, const QJsonObject& args = {}, int timeout_ms = 10000)
    {
        return ack(send_cmd(type, args), timeout_ms);
    }
    // The first message of that type received after index `from`.
    std::optional<Message> wait_for(const QString& type, int timeout_ms = 10000, int from = 0);
    std::optional<Message> wait_for_where(const QString& type, const std::function<bool(const QJsonObject&)>& pred,
                                          int timeout_ms = 10000, int from = 0);
    const QVector<Message>& messages() const { return _messages; }
    int count() const { return _messages.size(); }
    std::optional<Message> last(const QString& type) const;
    bool connected() const;
    QWebSocket& socket() { return *_socket; }
    // For wss://: the TLS settings of the connection (a test's own authority).
    void set_tls(const QSslConfiguration& tls) { _socket->setSslConfiguration(tls); }

private:
    std::unique_ptr<QWebSocket> _socket;
    QVector<Message> _messages;
    qint64 _next_seq = 1;
};
