#pragma once
// Runs single-player: starts the simulation server "veltriond" as a child
// process on this machine, points Net at it, asks it to save and stops it
// again, orderly ("shutdown") if possible and by force after 8000 ms if not.
//
// It also answers the application's close request, so that a running local
// server is always shut down before the client ends. The server is told this
// client's process id ("-parent-pid") and ends by itself when the client dies.
//
// Every start takes a free loopback port of its own, so that two games on one
// machine never meet, and hands the child a random instance text in its
// environment (VELTRIOND_INSTANCE) that its "welcome" echoes: Net accepts
// only that server, and "save" and "shutdown" go only to it.
//
// Waiting (for an earlier server to stop, for the process to start, for it
// to exit) never blocks: the routine resumes on frame-driver timers and on the
// process's signals, and reports through its continuation.

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>

class FrameDriver;
class GameState;
class Net;
class QProcess;

class LocalServer : public QObject {
    Q_OBJECT
public:
    static constexpr const char* SETTINGS_FILE = "settings.cfg";
    static constexpr int STOP_TIMEOUT_MS = 8000;
    static constexpr double STOP_CHECK_S = 0.1;
    // veltriond's exit code when its port is taken.
    static constexpr int BUSY_PORT_EXIT = 5;
    // How often a start moves on to another free port when the probed one
    // was taken before the child could listen on it.
    static constexpr int MAX_PORT_RETRIES = 3;

    struct Paths {
        QString exe;
        QString data;
    };
    struct SaveInfo {
        QString name;
        qint64 modified = 0; // Unix seconds of the newest file
    };
    // Empty for success, else a German message.
    using StartDone = std::function<void(const QString& error)>;
    // Where the launcher reads the player's settings ("fresh_start",
    // "autosave_minutes"): the settings store's value().
    using SettingsReader = std::function<QVariant(const QString& key)>;
    static constexpr const char* INSTANCE_ENV = "VELTRIOND_INSTANCE";

    // `state` is accepted for the singletons' fixed order; the launcher needs only Net.
    LocalServer(Net* net, GameState* state, QObject* parent = nullptr);
    ~LocalServer() override;

    static LocalServer* instance();

    // The child's process id; -1 when none.
    qint64 pid() const { return _pid; }
    const QString& game_name() const { return _game_name; }
    bool is_running() const;
    // "ws://127.0.0.1:%d/ws" with the port of the last start (0 before any).
    QString url() const;
    quint16 port() const { return _port; }
    // A fixed port for every start instead of a free one (0 = a free one).
    void set_port(quint16 port) { _fixed_port = port; _port = port; }
    // The instance text of the last start; empty before any.
    const QString& instance_text() const { return _instance; }
    void set_settings_reader(SettingsReader reader) { _settings = std::move(reader); }

    // Server executable and start data of this run (development or installed).
    static Paths paths();
    static QString saves_dir();
    // Games with at least one file, newest first.
    static QList<SaveInfo> list_saves();
    // "Spiel %04d-%02d-%02d %02d-%02d-%02d" of the local date and time.
    static QString new_game_name(const QDateTime& now = QDateTime::currentDateTime());
    // The server's arguments for a game, in their fixed order.
    QStringList arguments(const QString& game_name) const;

    // Stops any running server, then starts `game_name` and points Net at it.
    // `done` gets "" or the German error message.
    void start(const QString& game_name, StartDone done = {});
    // Stops the running server; `done` runs once it has ended (at once without one).
    void stop(std::function<void()> done = {});
    // Asks the running server to save; the command's sequence number, 0 when not sent.
    qint64 save_now();
    // The application's close request: stops a running server, then runs
    // `proceed` (which closes the window) and quits the application.
    void handle_close_request(std::function<void()> proceed);

Q_SIGNALS:
    void start_finished(const QString& error);
    void stopped();

private:
    // Starts and stops run one after the other, in the order asked.
    void _enqueue(std::function<void()> op);
    void _run_next();
    void _op_done();
    void _run_start(const QString& game_name, StartDone done);
    void _launch(const QString& game_name, StartDone done);
    void _run_stop(std::function<void()> done);
    void _check_stopped(qint64 since_ms, std::function<void()> done);
    void _finish_stop(std::function<void()> done);
    // The child ended without being asked to.
    void _on_child_ended(QProcess* process, int exit_code);
    // Net talks to this launcher's server (the address and its instance).
    bool _net_on_local() const;
    static quint16 _free_port();
    void _record_last_game(const QString& game_name) const;
    QVariant _setting(const QString& key, const QVariant& fallback) const;

    Net* _net;
    FrameDriver* _driver;
    quint16 _fixed_port = 0;
    quint16 _port = 0;
    QString _instance;
    SettingsReader _settings;
    bool _stopping = false;
    bool _retrying = false;
    int _port_retries = 0;
    qint64 _pid = -1;
    QString _game_name;
    QPointer<QProcess> _process;
    std::deque<std::function<void()>> _ops;
    bool _busy = false;
};
