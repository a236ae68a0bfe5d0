// veltriond: the simulation server of the game.
#include "GameServer.h"
#include "ServerOptions.h"
#include "StaticWorld.h"
#include "TlsFiles.h"
#include "WebServices.h"
#include "WsTransport.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QSocketNotifier>
#include <cstdio>

#ifndef Q_OS_WIN
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// Two ends of a socket pair: the signal handler writes to 0, the event loop reads from 1.
int g_signal_fd[2] = {-1, -1};
// Does nothing but write one byte, because a signal handler may call only async-signal-safe
// functions and Qt's are not among them.
void on_signal(int)
{
    const char c = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_signal_fd[0], &c, 1);
}
} // namespace
#endif

// Sets everything up in order and stops at the first failure with its own exit code: 2 for options
// or TLS files, 3 for the world data, 4 for the server start, 5 for the listening port.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("veltriond"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VELTRION_VERSION));

    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    QString error;
    bool help = false;
    std::optional<ServerOptions> options = ServerOptions::parse(args, error, help);
    if (help) {
        // A version request also arrives through the help flag, told apart by the text in error.
        if (error == QLatin1String("version"))
            std::printf("veltriond %s\n", VELTRION_VERSION);
        else
            std::printf("%s", qPrintable(ServerOptions::usage()));
        return 0;
    }
    // Read only after the command line parsed well; a failure here clears options and so shares
    // the error exit below.
    if (options && !ServerOptions::read_instance(qEnvironmentVariable(ServerOptions::INSTANCE_ENV), *options, error))
        options.reset();
    if (!options) {
        std::fprintf(stderr, "veltriond: %s\n", qPrintable(error));
        std::fprintf(stderr, "Run 'veltriond -help' for the list of options.\n");
        return 2;
    }
    // Silences Qt's info and debug logging; the start line at the end is printed directly and
    // still appears.
    if (options->quiet)
        QLoggingCategory::setFilterRules(QStringLiteral("*.info=false\n*.debug=false"));

    // Stays empty without a certificate, and the server then speaks plain ws and http.
    std::optional<QSslConfiguration> tls;
    if (!options->tls_cert.isEmpty()) {
        tls = TlsFiles::load(options->tls_cert, options->tls_key, error);
        if (!tls) {
            std::fprintf(stderr, "veltriond: %s\n", qPrintable(error));
            return 2;
        }
    }

    std::unique_ptr<StaticWorld> geo = StaticWorld::load(options->data_path, error);
    if (!geo) {
        std::fprintf(stderr, "veltriond: %s\n", qPrintable(error));
        return 3;
    }

    // Declared before the server that uses it, so it is destroyed after it.
    WsTransport transport;
    if (tls)
        transport.set_tls(*tls);
    GameServer server(*options, std::move(geo), transport);
    const WebServices services(options->news_file, options->update_file, QStringLiteral(VELTRION_VERSION),
                               [&server]() { return server.players_online(); });
    transport.set_http_handler([&services](const QString& path) { return services.answer(path); });
    // Connected before listening starts, so no client event can be missed.
    QObject::connect(&transport, &WsTransport::connected, &server, &GameServer::on_connected);
    QObject::connect(&transport, &WsTransport::message, &server, &GameServer::on_message);
    QObject::connect(&transport, &WsTransport::disconnected, &server, &GameServer::on_disconnected);
    QObject::connect(&server, &GameServer::quit_requested, &app, [&app]() {
        // Give the last acks a moment on the wire.
        QTimer::singleShot(100, &app, &QCoreApplication::quit);
    });
    // Comes before listen(), so no client gets in until the server has started.
    if (!server.start(error)) {
        std::fprintf(stderr, "veltriond: %s\n", qPrintable(error));
        return 4;
    }
    if (!transport.listen(options->host, options->port, error)) {
        std::fprintf(stderr, "veltriond: %s\n", qPrintable(error));
        return 5;
    }

#ifndef Q_OS_WIN
    // SIGTERM and SIGINT end the server like "shutdown": save, then exit.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signal_fd) == 0) {
        // Turns the handler's byte into an ordinary event, where Qt and server calls are allowed.
        auto* notifier = new QSocketNotifier(g_signal_fd[1], QSocketNotifier::Read, &app);
        QObject::connect(notifier, &QSocketNotifier::activated, &server, [&server, notifier]() {
            char c;
            [[maybe_unused]] const ssize_t n = ::read(g_signal_fd[1], &c, 1);
            // One byte is enough: later signals no longer trigger a second shutdown from here.
            notifier->setEnabled(false);
            server.shutdown();
        });
        // Installed only when the pair exists; otherwise the signals keep their default action and
        // end the process.
        struct sigaction sa {};
        sa.sa_handler = on_signal;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = SA_RESTART;
        sigaction(SIGTERM, &sa, nullptr);
        sigaction(SIGINT, &sa, nullptr);
    }
    // Writing to a connection the peer has closed then returns an error instead of killing the
    // process.
    std::signal(SIGPIPE, SIG_IGN);
#endif

    // An IPv6 address needs brackets in a URL, as in [::1]:80, to keep its colons apart from the
    // port.
    const QString host = options->host.protocol() == QAbstractSocket::IPv6Protocol
        ? QStringLiteral("[%1]").arg(options->host.toString())
        : options->host.toString();
    std::fprintf(stdout, "veltriond: listening on %s://%s:%u/ws (%s), services at %s://%s:%u/api/\n",
                 tls ? "wss" : "ws", qPrintable(host), transport.port(), qPrintable(options->name),
                 tls ? "https" : "http", qPrintable(host), transport.port());
    // Output to a pipe or file is buffered, so without this the line could stay unseen while the
    // server runs.
    std::fflush(stdout);
    return app.exec();
}
