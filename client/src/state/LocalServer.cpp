/*
 * Takes a single-player server child from launch to exit, and reacts when it ends unasked. Starts
 * and stops are queued in _ops, and _busy holds the next one back until the current one's
 * continuation calls _op_done(). A start first goes through _run_stop() to end an earlier child,
 * then through _launch(). A stop sends "shutdown" if Net is on this server, polls in
 * _check_stopped() and clears up in _finish_stop(). Both paths and _on_child_ended() share _pid,
 * _process, _port and _instance, which also decide whether Net is talking to this child.
 */
#include "LocalServer.h"

#include "AppPaths.h"
#include "FrameDriver.h"
#include "IniFile.h"
#include "Net.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {
// The first launcher constructed; null before that and after its destruction.
LocalServer* g_instance = nullptr;

// A game name becomes a folder name below the saves folder on the server's side.
bool is_safe_game_name(const QString& name)
{
    // "." and ".." would name the saves folder itself or its parent. Trimming serves only the
    // emptiness test; the name is used untrimmed.
    if (name.trimmed().isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    // Both separators are refused on every platform, so "a/b" and "a\b" cannot reach into another
    // folder.
    for (const QChar c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
            return false;
    return true;
}
} // namespace

LocalServer::LocalServer(Net* net, GameState*, QObject* parent)
    : QObject(parent), _net(net),
      _driver(net && net->frame_driver() ? net->frame_driver() : FrameDriver::instance())
{
    // A second launcher leaves the first one registered, and the destructor clears the pointer
    // only for its own object.
    if (!g_instance)
        g_instance = this;
    // Every close request passes through handle_close_request(), which quits itself.
    if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        gui->setQuitOnLastWindowClosed(false);
}

LocalServer::~LocalServer()
{
    // Last resort when the application ends without a close request.
    if (_process && _process->state() != QProcess::NotRunning) {
        qWarning("LocalServer: Lokaler Server läuft noch beim Beenden – wird beendet");
        _process->kill();
        // This blocks for up to a second, because no event loop can be relied on here to deliver
        // the exit.
        _process->waitForFinished(1000);
    }
    if (g_instance == this)
        g_instance = nullptr;
}

LocalServer* LocalServer::instance() { return g_instance; }

bool LocalServer::is_running() const
{
    // _pid is set only once the process has reported its start, so a child still being launched
    // does not count as running.
    return _pid > 0 && _process && _process->state() != QProcess::NotRunning;
}

QString LocalServer::url() const { return QStringLiteral("ws://127.0.0.1:%1/ws").arg(_port); }

LocalServer::Paths LocalServer::paths()
{
    return Paths{AppPaths::server_executable(), AppPaths::server_data_file()};
}

QString LocalServer::saves_dir() { return AppPaths::user_file(QStringLiteral("saves")); }

QList<LocalServer::SaveInfo> LocalServer::list_saves()
{
    QList<SaveInfo> out;
    const QDir root(saves_dir());
    if (!root.exists())
        return out;
    for (const QFileInfo& game : root.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        // -1 marks a folder without files, which is then left out; hidden files count, but files
        // in deeper folders do not.
        qint64 newest = -1;
        for (const QFileInfo& file : QDir(game.absoluteFilePath()).entryInfoList(QDir::Files | QDir::Hidden))
            newest = std::max<qint64>(newest, file.lastModified().toSecsSinceEpoch());
        if (newest >= 0)
            out.append(SaveInfo{game.fileName(), newest});
    }
    // Equal times fall back to the name, so the order does not vary between calls.
    std::sort(out.begin(), out.end(), [](const SaveInfo& a, const SaveInfo& b) {
        return a.modified != b.modified ? a.modified > b.modified : a.name < b.name;
    });
    return out;
}

QString LocalServer::new_game_name(const QDateTime& now)
{
    const QDate d = now.date();
    const QTime t = now.time();
    // The time is written with hyphens because Windows allows no colon in a folder name. Zero
    // padding makes the names sort by time.
    return QString::asprintf("Spiel %04d-%02d-%02d %02d-%02d-%02d", d.year(), d.month(), d.day(), t.hour(),
                             t.minute(), t.second());
}

QVariant LocalServer::_setting(const QString& key, const QVariant& fallback) const
{
    const QVariant v = _settings ? _settings(key) : QVariant();
    return v.isValid() ? v : fallback;
}

quint16 LocalServer::_free_port()
{
    // The system picks a port nobody uses; it is free again a moment later,
    // for the child to take.
    QTcpServer probe;
    // Port 0 asks the system to choose; a result of 0 tells _launch() that no port could be had.
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    // The probe closes on return, so another program can still take the port first;
    // _on_child_ended() handles that case by retrying.
    return probe.serverPort();
}

QStringList LocalServer::arguments(const QString& game_name) const
{
    const bool fresh_start = _setting(QStringLiteral("fresh_start"), true).toBool();
    bool ok = false;
    const double minutes = _setting(QStringLiteral("autosave_minutes"), 1).toDouble(&ok);
    // The range is tested before the cast, since converting a double that does not fit an int is
    // undefined. 2.7 gives 2, while 0.5, 1e6 and text that is no number give 1.
    const int autosave = ok && std::isfinite(minutes) && minutes >= 1.0 && minutes < 1e6
                             ? static_cast<int>(minutes)
                             : 1;
    // _port must already hold the new port, because "-addr" is built from it.
    return {
        QStringLiteral("-singleplayer"),
        QStringLiteral("-name"), game_name,
        QStringLiteral("-save-dir"), saves_dir(),
        QStringLiteral("-data"), paths().data,
        QStringLiteral("-addr"), QStringLiteral("127.0.0.1:%1").arg(_port),
        QStringLiteral("-timescale"), QStringLiteral("3600"),
        QStringLiteral("-fresh-start=%1").arg(fresh_start ? QStringLiteral("true") : QStringLiteral("false")),
        QStringLiteral("-snapshot-interval"), QStringLiteral("%1m").arg(autosave),
        QStringLiteral("-parent-pid"), QString::number(QCoreApplication::applicationPid()),
    };
}

// --- The queue of starts and stops -------------------------------------------

void LocalServer::_enqueue(std::function<void()> op)
{
    _ops.push_back(std::move(op));
    _run_next();
}

void LocalServer::_run_next()
{
    // An operation that finishes at once calls _run_next() again from inside next(). That inner
    // call drains the queue, and this loop then finds it empty or busy.
    while (!_busy && !_ops.empty()) {
        auto next = std::move(_ops.front());
        _ops.pop_front();
        _busy = true;
        next(); // may finish at once (and so run the next one) or later
    }
}

void LocalServer::_op_done()
{
    _busy = false;
    _run_next();
}

void LocalServer::start(const QString& game_name, StartDone done)
{
    _enqueue([this, game_name, done = std::move(done)]() mutable {
        _run_start(game_name, [this, done = std::move(done)](const QString& error) {
            Q_EMIT start_finished(error);
            if (done)
                done(error);
            // Released last: a start() or stop() called from the signal or from `done` still finds
            // _busy set and waits its turn.
            _op_done();
        });
    });
}

void LocalServer::stop(std::function<void()> done)
{
    _enqueue([this, done = std::move(done)]() mutable {
        _run_stop([this, done = std::move(done)] {
            if (done)
                done();
            _op_done();
        });
    });
}

// --- Start ---------------------------------------------------------------------

void LocalServer::_run_start(const QString& game_name, StartDone done)
{
    // _on_child_ended() sets _retrying just before its own start(), so the count survives that
    // one. Every other start begins again at zero.
    if (!std::exchange(_retrying, false))
        _port_retries = 0;
    _run_stop([this, game_name, done = std::move(done)]() mutable { _launch(game_name, std::move(done)); });
}

void LocalServer::_launch(const QString& game_name, StartDone done)
{
    // The earlier server has already been stopped here. A failed check reports through `done` and
    // leaves _port and _instance as they were.
    if (!is_safe_game_name(game_name)) {
        done(QStringLiteral("Ungültiger Spielname: %1").arg(game_name));
        return;
    }
    const Paths p = paths();
    if (!QFileInfo(p.exe).isFile()) {
        done(QStringLiteral("Server nicht gefunden: %1").arg(p.exe));
        return;
    }
    if (!QFileInfo::exists(p.data)) {
        done(QStringLiteral("Startdaten nicht gefunden: %1").arg(p.data));
        return;
    }
    QDir().mkpath(saves_dir());
    const quint16 port = _fixed_port ? _fixed_port : _free_port();
    if (port == 0) {
        done(QStringLiteral("Kein freier Port für den lokalen Server"));
        return;
    }
    // Set before arguments() and url() are called, as both read it.
    _port = port;
    const QString instance = QString::number(QRandomGenerator::system()->generate64(), 16)
        + QString::number(QRandomGenerator::system()->generate64(), 16);

    auto* process = new QProcess(this);
    process->setProgram(p.exe);
    process->setArguments(arguments(game_name));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(INSTANCE_ENV), instance);
    process->setProcessEnvironment(env);
    // The child writes straight to this client's own output, so there is no pipe to read. Its
    // input is the null device.
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->setStandardInputFile(QProcess::nullDevice());
#ifdef Q_OS_WIN
    process->setCreateProcessArgumentsModifier(
        [](QProcess::CreateProcessArguments* args) { args->flags |= CREATE_NO_WINDOW; });
#endif

    // The outcome arrives as "started" or as a start failure, whichever comes first.
    auto answered = std::make_shared<bool>(false);
    // Both outcomes are copied into signal connections, so the flag and the continuation are
    // shared to make sure `done` runs only once.
    auto shared_done = std::make_shared<StartDone>(std::move(done));
    const QString exe = p.exe;
    auto fail = [this, process, answered, shared_done, exe] {
        if (std::exchange(*answered, true))
            return;
        _pid = -1;
        // Cut off first, so that no later signal of this process reaches the launcher before it is
        // deleted.
        process->disconnect(this);
        process->deleteLater();
        (*shared_done)(QStringLiteral("Server konnte nicht gestartet werden: %1").arg(exe));
    };
    auto succeed = [this, process, answered, shared_done, game_name, instance, fail] {
        if (*answered)
            return;
        if (process->processId() <= 0) {
            fail();
            return;
        }
        *answered = true;
        _pid = process->processId();
        _process = process;
        _game_name = game_name;
        _instance = instance;
        _record_last_game(game_name);
        // Connected only after success, so a process that failed to start never reaches
        // _on_child_ended().
        connect(process, &QProcess::finished, this,
                [this, process](int exit_code, QProcess::ExitStatus) { _on_child_ended(process, exit_code); });
        if (_net)
            _net->connect_to(url(), _instance);
        (*shared_done)(QString());
    };
    connect(process, &QProcess::started, this, succeed);
    // This signal also reports errors of a child that is already running; `answered` is true by
    // then and fail() returns at once.
    connect(process, &QProcess::errorOccurred, this, [process, fail](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart || process->state() == QProcess::NotRunning)
            fail();
    });
    process->start();
    // A start can fail before start() returns. If errorOccurred has already reported it, this
    // second call does nothing.
    if (process->state() == QProcess::NotRunning)
        fail();
}

void LocalServer::_record_last_game(const QString& game_name) const
{
    const QString path = AppPaths::user_file(QString::fromLatin1(SETTINGS_FILE));
    IniFile settings;
    // Saving after a failed read would replace the player's other settings with this single value.
    if (settings.load(path) == IniFile::LoadResult::Unreadable) {
        qWarning("LocalServer: %s cannot be read; the last game is not recorded", qPrintable(path));
        return;
    }
    settings.set_value(QStringLiteral("singleplayer"), QStringLiteral("last_game"), game_name);
    if (!settings.save(path))
        qWarning("LocalServer: cannot write %s", qPrintable(path));
}

// --- Stop ------------------------------------------------------------------------

bool LocalServer::_net_on_local() const
{
    // The address alone is not enough, since another server may use the same port later; the
    // instance text has to match too.
    return _net && !_instance.isEmpty() && _net->url() == url() && _net->expected_instance() == _instance;
}

void LocalServer::_run_stop(std::function<void()> done)
{
    // Nothing to stop: the continuation runs at once and stopped() is not emitted.
    if (_pid <= 0) {
        done();
        return;
    }
    // Makes _on_child_ended() ignore the coming exit, which would otherwise pass for an unasked
    // one.
    _stopping = true;
    // If Net is not online with this child, no request is sent, and a child that keeps running is
    // killed after the timeout.
    if (_net && _net->is_online() && _net_on_local())
        _net->send_command(QStringLiteral("shutdown"));
    const qint64 since = _driver->monotonic_ms();
    _check_stopped(since, std::move(done));
}

void LocalServer::_check_stopped(qint64 since_ms, std::function<void()> done)
{
    const bool runs = _process && _process->state() != QProcess::NotRunning;
    // Checked at once and then every 0.1 s, so about 80 times before the 8000 ms are over.
    if (!runs || _driver->monotonic_ms() - since_ms >= STOP_TIMEOUT_MS) {
        _finish_stop(std::move(done));
        return;
    }
    auto again = [this, since_ms, done = std::move(done)]() mutable { _check_stopped(since_ms, std::move(done)); };
    if (_driver->manual() || _driver->running())
        _driver->call_after(STOP_CHECK_S, this, std::move(again));
    else // no frames are ticking (before the window shows, or after it closed)
        QTimer::singleShot(static_cast<int>(STOP_CHECK_S * 1000), this, std::move(again));
}

void LocalServer::_finish_stop(std::function<void()> done)
{
    QProcess* process = _process;
    // Cleared before the kill: the exit arrives after _stopping is false again, and
    // _on_child_ended() then ignores it because the process is no longer _process.
    _process = nullptr;
    if (process && process->state() != QProcess::NotRunning) {
        qWarning("Lokaler Server reagiert nicht – wird beendet (letzte Minute evtl. nicht gespeichert)");
        process->kill();
        // Reaped when the kill has taken effect.
        connect(process, &QProcess::finished, process, &QObject::deleteLater);
    } else if (process) {
        process->deleteLater();
    }
    // Reset before stopped() and `done`, so whoever they call already sees no running server.
    // _instance stays, as _net_on_local() still needs it.
    _pid = -1;
    _stopping = false;
    if (_net_on_local())
        _net->disconnect_from_server();
    Q_EMIT stopped();
    done();
}

void LocalServer::_on_child_ended(QProcess* process, int exit_code)
{
    if (process != _process || _stopping)
        return;
    _process = nullptr;
    _pid = -1;
    // Deleted later because this runs inside the process's own signal.
    process->deleteLater();
    // Another program took the probed port before the child listened on it
    // (while nothing else waits in the queue): the same game on another port.
    if (exit_code == BUSY_PORT_EXIT && _fixed_port == 0 && _port_retries < MAX_PORT_RETRIES && !_busy) {
        ++_port_retries;
        qWarning("LocalServer: Port %u belegt – neuer Versuch auf einem anderen Port", unsigned(_port));
        _retrying = true;
        // The queue is idle, so this start runs at once and reads _retrying. Listeners get
        // start_finished a second time, but no stopped().
        start(_game_name, [](const QString& error) {
            if (!error.isEmpty())
                qWarning("LocalServer: %s", qPrintable(error));
        });
        return;
    }
    qWarning("LocalServer: Lokaler Server hat sich beendet (Code %d)", exit_code);
    // Nothing answers on its address any more, or (busy port) a foreign server does.
    if (_net_on_local())
        _net->disconnect_from_server();
    Q_EMIT stopped();
}

qint64 LocalServer::save_now()
{
    if (!is_running() || !_net || !_net->is_online() || !_net_on_local())
        return 0;
    return _net->send_command(QStringLiteral("save"));
}

void LocalServer::handle_close_request(std::function<void()> proceed)
{
    // Queued like any other stop, so a start still under way finishes first and its server is then
    // stopped too.
    stop([proceed = std::move(proceed)] {
        if (proceed)
            proceed();
        // Posted to the event loop, so the quit comes only after this callback has returned and
        // _op_done() has run.
        QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
    });
}
