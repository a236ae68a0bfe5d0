/*
 * Runs the server binary as a child process and talks to it over WebSocket and HTTP, so that tests
 * see it from outside. ServerProcess picks a port, builds the command line and reads the merged
 * output until the server reports that it listens; its URLs are of use only after that. TestClient
 * appends each text message it receives to one growing list, and its waiting methods search that
 * list from an index instead of consuming it, so several checks can look at the same message.
 */
#include "ServerHarness.h"

#include "Envelope.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

ServerProcess::ServerProcess() = default;

// A test can end early through a failed assertion with the server still running. It is killed and
// waited for here, before _dir removes the temporary folder with the default save folder in it.
ServerProcess::~ServerProcess()
{
    if (_proc.state() != QProcess::NotRunning) {
        _proc.kill();
        _proc.waitForFinished(5000);
    }
}

QString ServerProcess::real_data()
{
    return testsupport::source_dir() + QStringLiteral("/client/data/world/world_2026.json");
}

bool ServerProcess::start(const QStringList& extra, const QString& data)
{
    // A port that was free when asked for can be taken before the server binds it, so each attempt
    // asks for a new one.
    for (int attempt = 0; attempt < 3; ++attempt) {
        _port = testsupport::free_port();
        QStringList args{QStringLiteral("-data"), data.isEmpty() ? real_data() : data,
                         QStringLiteral("-addr"), QStringLiteral("127.0.0.1:%1").arg(_port), QStringLiteral("-quiet")};
        // The default steps in only if the list holds exactly "-save-dir"'s absence, so a test
        // replaces it by passing the option and its value as two elements.
        if (!extra.contains(QStringLiteral("-save-dir")))
            args << QStringLiteral("-save-dir") << save_root();
        bool has_name = extra.contains(QStringLiteral("-name"));
        if (!has_name)
            args << QStringLiteral("-name") << QStringLiteral("Testwelt");
        args += extra;
        // Without this the "cannot listen" of an earlier attempt would still be found in the
        // output of the next one.
        _out.clear();
        _proc.setProcessChannelMode(QProcess::MergedChannels);
        _proc.start(testsupport::veltriond_path(), args);
        if (!_proc.waitForStarted(5000))
            return false;
        // The wait also ends when the process dies, so a refused start does not cost the full 15
        // s. A true result therefore does not yet mean that the server listens.
        const bool up = testsupport::wait_until([this]() {
            _out += QString::fromUtf8(_proc.readAll());
            return _out.contains(QLatin1String("listening")) || _proc.state() == QProcess::NotRunning;
        }, 15000);
        if (up && _out.contains(QLatin1String("listening")))
            return true;
        // Only a taken port is worth another attempt. Other failures, such as bad arguments,
        // return at once and leave their message in _out for the test to print.
        if (!_out.contains(QLatin1String("cannot listen")))
            return false;
        // QProcess does not start again while its old process is running.
        _proc.waitForFinished(2000);
    }
    return false;
}

void ServerProcess::set_env(const QString& key, const QString& value)
{
    // An environment set on a QProcess replaces the inherited one entirely. The first call
    // therefore begins with the system's variables, and later calls add to what was set before.
    QProcessEnvironment env = _proc.processEnvironment().isEmpty() ? QProcessEnvironment::systemEnvironment()
                                                                   : _proc.processEnvironment();
    env.insert(key, value);
    _proc.setProcessEnvironment(env);
}

void ServerProcess::kill()
{
    _proc.kill();
    _proc.waitForFinished(5000);
}

bool ServerProcess::wait_exit(int timeout_ms)
{
    return testsupport::wait_until([this]() { return _proc.state() == QProcess::NotRunning; }, timeout_ms);
}

QString ServerProcess::url() const
{
    return QStringLiteral("%1://127.0.0.1:%2/ws").arg(_secure ? QStringLiteral("wss") : QStringLiteral("ws")).arg(_port);
}

QString ServerProcess::http_url(const QString& path) const
{
    return QStringLiteral("%1://127.0.0.1:%2%3").arg(_secure ? QStringLiteral("https") : QStringLiteral("http")).arg(_port).arg(path);
}

HttpResult http_request(const QString& url, const QByteArray& method, const QSslConfiguration* tls, int timeout_ms)
{
    QNetworkAccessManager manager;
    QNetworkRequest request{QUrl(url)};
    if (tls)
        request.setSslConfiguration(*tls);
    request.setTransferTimeout(timeout_ms);
    QNetworkReply* reply = manager.sendCustomRequest(request, method);
    // The wait is a second longer than the transfer timeout, so that Qt aborts the request first
    // and the reply finishes with an error: 3000 ms there, 4000 ms here.
    testsupport::wait_until([reply]() { return reply->isFinished(); }, timeout_ms + 1000);
    HttpResult r;
    // Without an HTTP answer the attribute is an invalid QVariant, which becomes 0.
    r.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    r.body = reply->readAll();
    r.content_type = reply->header(QNetworkRequest::ContentTypeHeader).toString();
    if (reply->error() != QNetworkReply::NoError)
        r.error = reply->errorString();
    delete reply;
    return r;
}

TestClient::TestClient() : _socket(std::make_unique<QWebSocket>())
{
    _socket->setMaxAllowedIncomingMessageSize(protocol::MAX_FRAME_BYTES);
    QObject::connect(_socket.get(), &QWebSocket::textMessageReceived, [this](const QString& text) {
        Message m;
        if (auto e = Envelope::decode(text.toUtf8())) {
            m.type = e->type;
            m.seq = e->seq;
            m.payload = e->payload;
        } else {
            // Undecodable text still takes a place in the list, so indexes keep counting every
            // text message received.
            m.type = QStringLiteral("<invalid>");
        }
        _messages.push_back(m);
    });
}

TestClient::~TestClient()
{
    // _messages is destroyed before _socket, so the connection is dropped while the list that the
    // receiving lambda writes to still exists.
    _socket->abort();
}

bool TestClient::open(const QString& url)
{
    // A refusal (TLS, upgrade, connection) ends the wait at once.
    bool failed = false;
    const QMetaObject::Connection c = QObject::connect(
        _socket.get(), qOverload<QAbstractSocket::SocketError>(&QWebSocket::error),
        [&failed](QAbstractSocket::SocketError) { failed = true; });
    _socket->open(QUrl(url));
    testsupport::wait_until([&]() { return failed || _socket->state() == QAbstractSocket::ConnectedState; }, 10000);
    // The lambda refers to the local variable failed and must not outlive this call.
    QObject::disconnect(c);
    return _socket->state() == QAbstractSocket::ConnectedState;
}

bool TestClient::join(const QString& url, bool expect_auth)
{
    if (!open(url))
        return false;
    send_raw(QStringLiteral("{\"t\":\"hello\",\"p\":{\"protocol\":1,\"client\":\"kestrel/0.5\"}}"));
    // The search begins at index 0, so a second join on the same client would be satisfied by the
    // first snapshot.
    if (!wait_for(QStringLiteral("snapshot"), 15000))
        return false;
    return !expect_auth || wait_for(QStringLiteral("auth"), 10000).has_value();
}

void TestClient::send_raw(const QString& text) { _socket->sendTextMessage(text); }

qint64 TestClient::send_cmd(const QString& type, const QJsonObject& args)
{
    const qint64 seq = _next_seq++;
    Envelope e{QStringLiteral("cmd"), seq, QJsonObject{{QStringLiteral("type"), type}, {QStringLiteral("args"), args}}};
    _socket->sendTextMessage(QString::fromUtf8(e.encode()));
    return seq;
}

QString TestClient::ack(qint64 seq, int timeout_ms)
{
    // Sequence numbers are not reused within a client, so the whole list can be searched without
    // mistaking an older ack for this one.
    std::optional<Message> found;
    testsupport::wait_until([&]() {
        for (const Message& msg : _messages)
            if (msg.type == QLatin1String("ack") && msg.seq == seq) {
                found = msg;
                return true;
            }
        return false;
    }, timeout_ms);
    if (!found)
        return QStringLiteral("<timeout>");
    if (found->payload.value(QLatin1String("ok")).toBool())
        return {};
    return found->payload.value(QLatin1String("error")).toString(QStringLiteral("<no code>"));
}

std::optional<Message> TestClient::wait_for(const QString& type, int timeout_ms, int from)
{
    return wait_for_where(type, [](const QJsonObject&) { return true; }, timeout_ms, from);
}

// Messages already in the list count too. To see only the reaction to something, take count()
// before triggering it and pass that as from.
std::optional<Message> TestClient::wait_for_where(const QString& type, const std::function<bool(const QJsonObject&)>& pred,
                                                  int timeout_ms, int from)
{
    std::optional<Message> found;
    testsupport::wait_until([&]() {
        for (int i = from; i < _messages.size(); ++i)
            if (_messages[i].type == type && pred(_messages[i].payload)) {
                found = _messages[i];
                return true;
            }
        return false;
    }, timeout_ms);
    return found;
}

std::optional<Message> TestClient::last(const QString& type) const
{
    for (int i = _messages.size() - 1; i >= 0; --i)
        if (_messages[i].type == type)
            return _messages[i];
    return std::nullopt;
}

bool TestClient::connected() const { return _socket->state() == QAbstractSocket::ConnectedState; }
