/*
 * Runs one game world for its connected clients: it turns incoming frames into commands, moves the
 * world forward with the clock and sends out what changed. start() has to succeed before
 * connections are served, because it creates the auth service and loads the save. A frame goes
 * through on_message and _command to a handler that returns an empty string or a refusal code, and
 * the handler's messages wait in _outbox until the ack is out. Time takes the other path, from the
 * tick timer through advance_real_ms, which steps whole days and publishes their merged results.
 * Both paths raise _version, so a cached snapshot is not reused after a change.
 */
#include "GameServer.h"

#include "ArmedCommands.h"
#include "AuthRules.h"
#include "CommandArgs.h"
#include "DelegateCommand.h"
#include "EconomyModel.h"
#include "Envelope.h"
#include "IntelRules.h"
#include "ForeignCommands.h"
#include "Json.h"
#include "PasswordHasher.h"
#include "PolicyCommands.h"
#include "PoliticsModel.h"
#include "Transport.h"
#include "UnitTypes.h"
#include "WorldMessages.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QLoggingCategory>
#include <QUuid>
#include <cmath>
#include <optional>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <csignal>
#endif

Q_LOGGING_CATEGORY(lcServer, "veltriond")

namespace {

const QString BAD_ARGS = QStringLiteral("bad_args");
const QString LOCAL_PLAYER = QStringLiteral("Spieler");

// Asks the system without waiting. On Windows a process handle becomes signalled when the process
// ends, so a zero wait that times out means it still runs. Elsewhere signal 0 delivers nothing and
// only tests whether the process exists.
bool parent_alive(qint64 pid)
{
#ifdef Q_OS_WIN
    HANDLE h = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
    if (!h)
        return false;
    const DWORD r = WaitForSingleObject(h, 0);
    CloseHandle(h);
    return r == WAIT_TIMEOUT;
#else
    if (::kill(static_cast<pid_t>(pid), 0) == 0)
        return true;
    // EPERM means the process exists but belongs to somebody we may not signal, so it counts as
    // alive.
    return errno == EPERM;
#endif
}

} // namespace

// Only wires the parts together; no timer runs until start() is called with timers on. World and
// router are both built on *_geo, so the static data has to live as long as they do.
GameServer::GameServer(const ServerOptions& options, std::unique_ptr<StaticWorld> geo, Transport& transport,
                       QObject* parent)
    : QObject(parent),
      _options(options),
      _geo(std::move(geo)),
      _world(std::make_unique<World>(*_geo)),
      _router(*_geo),
      _transport(transport),
      _saves(options.save_dir, options.name)
{
    connect(&_tick_timer, &QTimer::timeout, this, &GameServer::_on_tick);
    connect(&_time_timer, &QTimer::timeout, this, &GameServer::_push_time);
    connect(&_autosave_timer, &QTimer::timeout, this, [this]() {
        QString err;
        if (!save_now(err))
            qCWarning(lcServer) << "autosave failed:" << err;
    });
    connect(&_parent_timer, &QTimer::timeout, this, &GameServer::_check_parent);
    connect(&_housekeeping_timer, &QTimer::timeout, this, &GameServer::_housekeeping);
}

GameServer::~GameServer() = default;

// Returns false with a reason in `error` when the crypto library, the save directory or an
// existing save cannot be used. With `timers` false nothing runs by itself, and the caller moves
// time through advance_real_ms.
bool GameServer::start(QString& error, bool timers)
{
    if (!PasswordHasher::init()) {
        error = QStringLiteral("libsodium cannot start");
        return false;
    }
    if (!_saves.prepare(error))
        return false;
    QString db_error;
    // With saves switched off the accounts live in memory and end with the process. A database
    // that does not open is only logged, and _login_local has a fallback for that case.
    if (!_accounts.open(_saves.enabled() ? _saves.accounts_path() : QStringLiteral(":memory:"), db_error))
        qCWarning(lcServer) << "accounts unavailable:" << db_error;
    // on_disconnected and the auth commands use this pointer unchecked, which is why start() must
    // come before any connection is served.
    _auth = std::make_unique<AuthService>(_accounts, _options.session_idle_ms, _options.session_max_ms, this);

    QDate start = QDate::fromString(_geo->start_date, Qt::ISODate);
    if (!start.isValid())
        start = QDate(2026, 1, 1);
    _clock.start_at(start);
    _clock.set_scale(_options.timescale);
    // The world gets its starting state first; a save, if there is one, is then loaded over it.
    _world->init_start();

    QString load_error;
    // Three outcomes: a document resumes the game, no document and no error begins a new one, and
    // no document with an error stops the start instead of silently beginning anew.
    if (const std::optional<QJsonObject> doc = _saves.load(load_error)) {
        QString werr;
        if (_world->load_save_json(json::obj(*doc, QLatin1StringView("world")), werr)) {
            _clock.restore(json::obj(*doc, QLatin1StringView("clock")));
            // The clock never stands before the day the world has reached.
            const qint64 day_start = _clock.start_ms() + static_cast<qint64>(_world->day()) * GameClock::DAY_MS;
            // Any mismatch is corrected, whichever of the two is ahead. A world at day 3 under a
            // clock on another day puts the clock at the start date plus exactly three days.
            if (_clock.day() != _world->day())
                _clock.restore(QJsonObject{{QStringLiteral("game_time_ms"), static_cast<double>(day_start)}});
            qCInfo(lcServer) << "resumed" << _options.name << "at day" << _world->day();
        } else {
            error = QStringLiteral("the save '%1' cannot be resumed: %2").arg(_saves.world_path(), werr);
            return false;
        }
    } else if (!load_error.isEmpty()) {
        error = load_error;
        return false;
    }

    if (timers) {
        // The elapsed timer and _last_tick_ms begin together at zero, so the first tick counts
        // only the time since this point and not the time spent loading.
        _real.start();
        _last_tick_ms = 0;
        _tick_timer.start(TICK_MS);
        _time_timer.start(TIME_PUSH_MS);
        // QTimer takes an int, so a longer interval is cut to INT_MAX milliseconds (about 24.8
        // days) instead of overflowing.
        if (_saves.enabled() && _options.snapshot_interval_ms > 0)
            _autosave_timer.start(static_cast<int>(std::min<qint64>(_options.snapshot_interval_ms, INT_MAX)));
        if (_options.parent_pid > 0) {
            _parent_timer.start(500);
            // The first check waits for the event loop, so a parent that is already gone triggers
            // shutdown() only after start() has returned.
            QTimer::singleShot(0, this, &GameServer::_check_parent);
        }
        _housekeeping_timer.start(3600 * 1000);
        QTimer::singleShot(0, this, &GameServer::_housekeeping);
    }
    return true;
}

// ---------------------------------------------------------------- transport

void GameServer::on_connected(quint64 conn)
{
    // The session starts without an account and not yet welcomed. Its random id, not the
    // connection number, is the key for the command limiter and the auth service.
    Session s;
    s.conn = conn;
    s.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    _sessions.emplace(conn, s);
    // A client that never says hello does not keep its connection.
    QTimer::singleShot(HELLO_TIMEOUT_MS, &_alive, [this, conn]() {
        // Looked up again by number, because the connection may have closed while the timer ran.
        auto it = _sessions.find(conn);
        if (it != _sessions.end() && !it->second.welcomed)
            _transport.close(conn, QStringLiteral("Kein hello erhalten"));
    });
}

// Clears what other parts hold under the session id before the session itself goes. An unknown
// connection is ignored, so a second call does no harm.
void GameServer::on_disconnected(quint64 conn)
{
    auto it = _sessions.find(conn);
    if (it == _sessions.end())
        return;
    // Records when the player was last here; _housekeeping measures the inactivity of a country's
    // owner from this time.
    if (it->second.account_id != 0)
        _accounts.touch_account(it->second.account_id, AuthService::now_ms());
    _auth->forget_connection(it->second.id);
    _command_limit.clear(it->second.id);
    _sessions.erase(it);
}

// Takes a frame through its gates in order: decodable, welcomed, a command, within the rate limit,
// well-formed. Only then does _command run. Each refusal leaves the world untouched.
void GameServer::on_message(quint64 conn, const QByteArray& frame)
{
    auto it = _sessions.find(conn);
    if (it == _sessions.end())
        return;
    Session& s = it->second;
    const std::optional<Envelope> env = Envelope::decode(frame);
    if (!env) {
        _send(conn, QStringLiteral("error"), QJsonObject{{QStringLiteral("code"), QStringLiteral("bad_message")},
                                                        {QStringLiteral("message"), QStringLiteral("Nachricht ist kein JSON-Objekt.")}});
        return;
    }
    if (env->type == QLatin1String("hello")) {
        // A repeated hello is dropped without an answer, so a client cannot have the whole world
        // sent to it again on the same connection.
        if (!s.welcomed)
            _hello(s);
        return;
    }
    if (!s.welcomed) {
        // A numbered command is refused through its ack, anything else gets an error.
        if (env->type == QLatin1String("cmd") && env->seq > 0)
            _ack(conn, env->seq, QStringLiteral("hello_required"));
        else
            _send(conn, QStringLiteral("error"), QJsonObject{{QStringLiteral("code"), QStringLiteral("hello_required")},
                                                            {QStringLiteral("message"), QStringLiteral("Zuerst hello senden.")}});
        return;
    }
    if (env->type != QLatin1String("cmd")) {
        _send(conn, QStringLiteral("error"), QJsonObject{{QStringLiteral("code"), QStringLiteral("unknown_message")},
                                                        {QStringLiteral("message"), QStringLiteral("Unbekannter Nachrichtentyp.")}});
        return;
    }
    const QJsonValue type_v = env->payload.value(QLatin1String("type"));
    const QJsonValue args_v = env->payload.value(QLatin1String("args"));
    QString code;
    bool deferred = false;
    // Collects the frames the command produces. It lives on this stack frame, so _outbox may point
    // to it only while _command runs.
    QVector<QPair<quint64, QByteArray>> outbox;
    if (!_command_limit.allowed(s.id, AuthService::now_ms())) {
        code = QStringLiteral("rate_limited");
    } else {
        // Malformed commands count towards the limit too, while a command refused as rate_limited
        // adds no further hit.
        _command_limit.hit(s.id, AuthService::now_ms());
        if (!type_v.isString())
            code = QStringLiteral("unknown_command");
        else if (!args_v.isUndefined() && !args_v.isNull() && !args_v.isObject())
            code = BAD_ARGS;
        else {
            // Effects go out after the ack.
            _outbox = &outbox;
            // A command may change who is allied with whom before its units go out.
            _world->programmes().forget_allies();
            code = _command(s, type_v.toString(), args_v.toObject(), env->seq, deferred);
            // Cleared before anything else is sent: otherwise later messages would be queued into
            // a vector that no longer exists.
            _outbox = nullptr;
            // Raised for refused commands as well. At worst that costs one more encoding of the
            // snapshot.
            ++_version;
        }
    }
    // A deferred command sends its own ack when its result arrives. A command without a positive
    // number gets none.
    if (!deferred && env->seq > 0)
        _ack(conn, env->seq, code);
    for (const auto& [c, f] : outbox)
        _send_raw(c, f);
}

// Every frame in this file goes out through here, so messages from timers and ticks leave at once
// while those of a running command wait for its ack.
void GameServer::_send_raw(quint64 conn, const QByteArray& frame)
{
    if (_outbox) {
        _outbox->push_back({conn, frame});
        return;
    }
    _transport.send(conn, frame);
}

void GameServer::_send(quint64 conn, const QString& type, const QJsonObject& payload, qint64 seq)
{
    Envelope e{type, seq, payload};
    _send_raw(conn, e.encode());
}

// Encodes the message once for all receivers. They are collected first, so the walk over _sessions
// has ended before anything is sent.
void GameServer::_broadcast(const QString& type, const QJsonObject& payload)
{
    const QByteArray frame = Envelope{type, 0, payload}.encode();
    QVector<quint64> targets;
    for (const auto& [conn, s] : _sessions)
        if (s.welcomed)
            targets.push_back(conn);
    for (quint64 c : targets)
        _send_raw(c, frame);
}

// An empty code gives ok = true and no error field; any other code gives ok = false with that
// code.
void GameServer::_ack(quint64 conn, qint64 seq, const QString& error)
{
    QJsonObject p{{QStringLiteral("ok"), error.isEmpty()}};
    if (!error.isEmpty())
        p.insert(QLatin1String("error"), error);
    // The ack itself never waits behind the command's effects.
    QVector<QPair<quint64, QByteArray>>* saved = _outbox;
    _outbox = nullptr;
    _send(conn, QStringLiteral("ack"), p, seq);
    _outbox = saved;
}

// ---------------------------------------------------------------- handshake

void GameServer::_hello(Session& s)
{
    // Brings a new client up to date in a fixed order: welcome, world, units, own lists, and in
    // single player the login. The flag is set first because _send_auth sends units only to
    // welcomed sessions.
    s.welcomed = true;
    QJsonObject world{{QStringLiteral("name"), _options.name},
                      {QStringLiteral("dev"), _options.dev},
                      {QStringLiteral("time_control"), time_control()},
                      {QStringLiteral("singleplayer"), _options.singleplayer},
                      {QStringLiteral("start_date"), _geo->start_date}};
    QJsonObject welcome{{QStringLiteral("session"), s.id}, {QStringLiteral("world"), world},
                        {QStringLiteral("protocol"), protocol::PROTOCOL_VERSION}};
    if (!_options.instance.isEmpty())
        welcome.insert(QLatin1String("instance"), _options.instance);
    _send(s.conn, QStringLiteral("welcome"), welcome);
    // Clients that join within the same tick share one encoded snapshot.
    // Only a client that may see every unit gets them with it; the others
    // get theirs in a "units" message right after.
    const bool all = _sees_all(s);
    // Both variants are rebuilt together when the tick or _version has moved. Two clients joining
    // between changes cost one encoding; a command in between forces a new one.
    if (_snapshot_tick != _clock.tick() || _snapshot_version != _version || _snapshot_frame.isEmpty()) {
        _snapshot_frame = Envelope{QStringLiteral("snapshot"), 0, WorldMessages::snapshot(*_world, _clock, true)}.encode();
        _snapshot_bare = Envelope{QStringLiteral("snapshot"), 0, WorldMessages::snapshot(*_world, _clock, false)}.encode();
        _snapshot_tick = _clock.tick();
        _snapshot_version = _version;
    }
    QByteArray frame = all ? _snapshot_frame : _snapshot_bare;
    const bool units_apart = all && frame.size() >= protocol::MAX_FRAME_BYTES;
    if (units_apart) {
        // Too large for one frame: the units follow in "units" messages.
        frame = _snapshot_bare;
        _send_raw(s.conn, frame);
        // Sent in batches of 2000 to keep each message small: 4500 units make messages of 2000,
        // 2000 and 500.
        QVector<qint64> ids;
        for (const auto& [id, u] : _world->units()) {
            ids.push_back(id);
            if (ids.size() == 2000) {
                _send(s.conn, QStringLiteral("units"), WorldMessages::units_list(*_world, ids, _world->day()));
                ids.clear();
            }
        }
        // The last, partly filled batch. It is empty when the number of units is an exact multiple
        // of 2000.
        if (!ids.isEmpty())
            _send(s.conn, QStringLiteral("units"), WorldMessages::units_list(*_world, ids, _world->day()));
    } else {
        _send_raw(s.conn, frame);
    }
    s.units.reset(all);
    // The player's own lists come right after the world, before any update
    // (the local player's login included).
    _send(s.conn, QStringLiteral("intel"), IntelRules::message(*_world, _country_of(s.account_id)));
    _send(s.conn, QStringLiteral("offers"), WorldMessages::offers(*_world, _country_of(s.account_id)));
    // The snapshot's units carry no day; the client places marching units
    // from the day of the last "units" message, which may be an old one.
    if (all && !units_apart) {
        // An empty id list still carries the day. Batches sent apart have delivered it already, so
        // they need no extra message.
        _send(s.conn, QStringLiteral("units"), WorldMessages::units_list(*_world, {}, _world->day()));
    } else if (!all) {
        PushScratch scratch(*_world, {});
        _sync_units(s, {}, true, scratch);
    }
    if (_options.singleplayer)
        _login_local(s);
}

// Logs the session in without password or token. The token hash stays empty, so a later logout has
// no stored login to end.
void GameServer::_login_local(Session& s)
{
    // Without a usable account database the local player still plays, as
    // account 1 of this run.
    std::optional<Account> a = _accounts.local_account(LOCAL_PLAYER);
    if (!a) {
        a = Account{};
        a->id = 1;
        a->name = LOCAL_PLAYER;
    }
    s.account_id = a->id;
    s.account_name = a->name;
    s.token_hash.clear();
    _send_auth(s);
}

// ---------------------------------------------------------------- accounts

void GameServer::_send_auth(Session& s, const QString& token)
{
    // Sends the account together with what depends on it: country, offers, detail, intel and
    // visible units. Login, logout, claim and release all end here. Account 0 goes out with an
    // empty name and country, which is how the client learns of a logout.
    _send(s.conn, QStringLiteral("auth"), QJsonObject{{QStringLiteral("token"), token},
                                                      {QStringLiteral("account_id"), static_cast<double>(s.account_id)},
                                                      {QStringLiteral("name"), s.account_id ? s.account_name : QString()},
                                                      {QStringLiteral("country"), _country_of(s.account_id)}});
    // The offers follow the country.
    _send(s.conn, QStringLiteral("offers"), WorldMessages::offers(*_world, _country_of(s.account_id)));
    // A player who follows no other country gets the own country's detail
    // with the account (the client subscribes only on selection changes).
    if (s.subscribed.isEmpty())
        if (const CountryState* c = _world->country(_country_of(s.account_id)); c && c->simulated)
            _send(s.conn, QStringLiteral("country_economy"), _detail_for(s, *c));
    if (const QString code = _country_of(s.account_id); !code.isEmpty())
        _send(s.conn, QStringLiteral("intel"), IntelRules::message(*_world, code));
    // A new country (or none) changes which units the client may know.
    if (s.welcomed) {
        PushScratch scratch(*_world, {});
        _sync_units(s, {}, false, scratch);
    }
}

void GameServer::_auth_changed_for(qint64 account_id)
{
    // Account 0 stands for nobody. Without this exit every session that is not logged in would
    // match.
    if (account_id == 0)
        return;
    // One account may be open on several connections, and all of them have to learn of the new
    // country.
    for (auto& [conn, s] : _sessions)
        if (s.account_id == account_id && s.welcomed)
            _send_auth(s);
}

// Ownership is stored in the country only, so this searches all of them and returns the first
// match, or an empty string. _cmd_claim refuses a second country, which keeps the answer unique.
QString GameServer::_country_of(qint64 account_id) const
{
    // Free countries also carry owner 0, so without this exit a guest would appear to own the
    // first free one.
    if (account_id == 0)
        return {};
    for (const CountryState& c : _world->countries())
        if (c.owner_account == account_id)
            return c.code;
    return {};
}

QString GameServer::_detail_country(const Session& s) const
{
    // Without a subscription of its own a player follows its own country.
    return s.subscribed.isEmpty() ? _country_of(s.account_id) : s.subscribed;
}

// Counts accounts and not connections: a player with two clients open counts once, and guests do
// not count.
int GameServer::_players_online() const
{
    QSet<qint64> ids;
    for (const auto& [conn, s] : _sessions)
        if (s.account_id != 0)
            ids.insert(s.account_id);
    return ids.size();
}

// Ends a successful login or registration. The session keeps only a hash of the token; the token
// itself goes to the client with the auth message.
void GameServer::_logged_in(Session& s, const Account& a, const QString& token)
{
    s.account_id = a.id;
    s.account_name = a.name;
    s.token_hash = token.isEmpty() ? QByteArray() : PasswordHasher::token_hash(token);
    _send_auth(s, token);
}

// Logout and resume answer at once. Login and registration only start here and finish in the
// `done` callback, which also sends the ack.
QString GameServer::_cmd_auth(Session& s, const QString& type, const QJsonObject& args, qint64 seq, bool& deferred)
{
    if (type == QLatin1String("auth_logout")) {
        // The local player and guests hold no token, so for them a logout only clears the session.
        if (!s.token_hash.isEmpty())
            _auth->logout(QString::fromLatin1(s.token_hash));
        s.account_id = 0;
        s.account_name.clear();
        s.token_hash.clear();
        _send_auth(s);
        return {};
    }
    if (type == QLatin1String("auth_resume")) {
        const QJsonValue t = args.value(QLatin1String("token"));
        if (!t.isString())
            return QStringLiteral("session_invalid");
        if (_options.singleplayer && s.account_id != 0) {
            // The local player is logged in already; an old token of another
            // game changes nothing.
            _send_auth(s);
            return {};
        }
        const AuthOutcome r = _auth->resume(s.id, t.toString());
        if (!r.error.isEmpty())
            return r.error;
        s.account_id = r.account.id;
        s.account_name = r.account.name;
        // Resuming issues no new token: the client's own one is hashed for a later logout and sent
        // back to it.
        s.token_hash = PasswordHasher::token_hash(t.toString());
        _send_auth(s, t.toString());
        return {};
    }
    const QJsonValue name_v = args.value(QLatin1String("name"));
    const QJsonValue pw_v = args.value(QLatin1String("password"));
    if (!name_v.isString() || name_v.toString().size() > 64)
        return QStringLiteral("invalid_name");
    // Registration refuses passwords above the same limit, so a login with one cannot match and
    // gets the usual answer for wrong credentials.
    if (!pw_v.isString() || pw_v.toString().size() > AuthRules::MAX_PASSWORD_LEN)
        return type == QLatin1String("auth_register") ? QStringLiteral("weak_password") : QStringLiteral("bad_credentials");
    // One login or registration at a time for each session; the counter falls again when the
    // callback runs.
    if (s.auth_pending > 0)
        return QStringLiteral("rate_limited");
    // Set only after the argument checks, so that the refusals above are still acknowledged by
    // on_message.
    deferred = true;
    ++s.auth_pending;
    const quint64 conn = s.conn;
    // Captures the connection number and not the session, since the client may have left before
    // the result arrives. In that case the result is dropped.
    auto done = [this, conn, seq](const AuthOutcome& r) {
        auto it = _sessions.find(conn);
        if (it == _sessions.end())
            return;
        Session& ss = it->second;
        --ss.auth_pending;
        // The ack goes first, so the client sees its command answered before the auth message and
        // the data that follows it.
        if (seq > 0)
            _ack(conn, seq, r.error);
        if (r.error.isEmpty())
            _logged_in(ss, r.account, r.token);
    };
    if (type == QLatin1String("auth_register"))
        _auth->register_account(s.id, name_v.toString(), pw_v.toString(), &_alive, done);
    else
        _auth->login(s.id, name_v.toString(), pw_v.toString(), &_alive, done);
    return {};
}

// ---------------------------------------------------------------- commands

QString GameServer::_command(Session& s, const QString& type, const QJsonObject& args, qint64 seq, bool& deferred)
{
    // A lever set by hand takes its area back from the administration. The
    // flag falls before the command runs, so the detail it pushes shows it,
    // and comes back when the command is refused.
    const int area = DelegateCommand::area_of_command(type);
    // A negative area means the command sets no lever; then there is no country to look at and no
    // flag is touched.
    CountryState* c = area >= 0 ? _world->country(args.value(QLatin1String("country")).toString()) : nullptr;
    const bool was_delegated = c && c->delegated[area];
    if (was_delegated)
        c->delegated[area] = false;
    const QString err = _run_command(s, type, args, seq, deferred);
    // The flag was lowered before any right was checked, so every refusal, including one for
    // somebody else's country, has to restore it here.
    if (was_delegated && !err.isEmpty())
        c->delegated[area] = true;
    return err;
}

// Finds the handler for a command type. The result is empty when accepted, else the refusal code.
// Only the auth commands use `seq` and `deferred`; all others are finished when this returns.
QString GameServer::_run_command(Session& s, const QString& type, const QJsonObject& args, qint64 seq, bool& deferred)
{
    // Only these four names are auth commands; another type with the same prefix falls through and
    // ends as unknown_command.
    if (type.startsWith(QLatin1String("auth_")) &&
        (type == QLatin1String("auth_login") || type == QLatin1String("auth_register") ||
         type == QLatin1String("auth_resume") || type == QLatin1String("auth_logout")))
        return _cmd_auth(s, type, args, seq, deferred);
    if (type == QLatin1String("claim_country"))
        return _cmd_claim(s, args);
    if (type == QLatin1String("release_country"))
        return _cmd_release(s);
    if (type == QLatin1String("pause"))
        return _cmd_pause(args);
    if (type == QLatin1String("set_speed"))
        return _cmd_speed(args);
    if (type == QLatin1String("subscribe_country"))
        return _cmd_subscribe(s, args);
    if (type == QLatin1String("set_taxes"))
        return _cmd_policy(s, args, &PolicyCommands::set_taxes);
    if (type == QLatin1String("set_budget"))
        return _cmd_policy(s, args, &PolicyCommands::set_budget);
    if (type == QLatin1String("set_repression"))
        return _cmd_policy(s, args, &PolicyCommands::set_repression);
    if (type == QLatin1String("delegate"))
        return _cmd_delegate(s, args);
    if (type == QLatin1String("move_unit"))
        return _cmd_move(s, args);
    if (ArmedCommands::handles(type))
        return _cmd_armed(s, type, args);
    if (ForeignCommands::handles(type))
        return _cmd_foreign(s, type, args);
    if (type == QLatin1String("save")) {
        if (!time_control())
            return QStringLiteral("not_permitted");
        QString err;
        if (!save_now(err)) {
            qCWarning(lcServer) << "save failed:" << err;
            return QStringLiteral("save_failed");
        }
        return {};
    }
    if (type == QLatin1String("shutdown")) {
        if (!time_control())
            return QStringLiteral("not_permitted");
        // Runs from the event loop, after on_message has sent the ack. Called directly, it would
        // flush and quit before the client had its answer.
        QTimer::singleShot(0, this, &GameServer::shutdown);
        return {};
    }
    return QStringLiteral("unknown_command");
}

// Gives a free, simulated country to the session's account. All checks come before the first
// change to the country, so a refusal leaves its owner and units as they were.
QString GameServer::_cmd_claim(Session& s, const QJsonObject& args)
{
    const QJsonValue v = args.value(QLatin1String("country"));
    if (!v.isString())
        return BAD_ARGS;
    CountryState* c = _world->country(v.toString());
    if (!c || !c->simulated)
        return QStringLiteral("unknown_country");
    // In single player a session can be without an account after a logout; claiming logs the local
    // player in again.
    if (s.account_id == 0) {
        if (!_options.singleplayer)
            return QStringLiteral("login_required");
        _login_local(s);
        if (s.account_id == 0)
            return QStringLiteral("internal_error");
    }
    // An account governs one country at most, so owning this one or any other is refused with the
    // same code.
    if (c->owner_account == s.account_id || !_country_of(s.account_id).isEmpty())
        return QStringLiteral("already_owner");
    if (c->owner_account != 0)
        return QStringLiteral("country_taken");
    // Major powers open up as the number of players grows. With two already governed, a third
    // needs PLAYERS_PER_MAJOR * 3 accounts online; the claimant is logged in and counts among
    // them.
    if (!_options.singleplayer && _world->is_major_power(c->code)) {
        int governed = 0;
        for (const QString& m : _world->major_powers())
            if (const CountryState* mc = _world->country(m); mc && mc->owner_account != 0)
                ++governed;
        if (_players_online() < PLAYERS_PER_MAJOR * (governed + 1))
            return QStringLiteral("balance_major");
    }
    c->owner_account = s.account_id;
    c->owner_name = s.account_name;
    // The new government starts with every area in its own hands, whatever was delegated before.
    c->delegated = {};
    // With this option the new owner takes over a country without its units, and their removal is
    // published before the claim is announced.
    if (_options.fresh_start) {
        Outcome gone;
        gone.units_removed = _world->remove_units_of(c->code);
        _publish(gone, false);
    }
    const WorldEvent e = _world->make_event(QStringLiteral("claim"), 1,
                                            QStringLiteral("%1 übernimmt die Regierung von %2.").arg(s.account_name, c->name),
                                            c->code);
    _world->add_event(e);
    // Has to follow the change of owner, because _send_auth reads the account's country from it.
    _auth_changed_for(s.account_id);
    _broadcast(QStringLiteral("owners"), WorldMessages::owners(*_world));
    _broadcast(QStringLiteral("event"), e.to_json());
    _country_changed(*c);
    return {};
}

QString GameServer::_cmd_release(Session& s)
{
    if (s.account_id == 0)
        return _options.singleplayer ? QStringLiteral("not_owner") : QStringLiteral("login_required");
    CountryState* c = _world->country(_country_of(s.account_id));
    if (!c)
        return QStringLiteral("not_owner");
    // Clearing the owner makes the country free to claim. The next review by the administration is
    // set to the following world day.
    c->owner_account = 0;
    c->owner_name.clear();
    c->delegated = {};
    c->ai_next_review_day = _world->day() + 1;
    _auth_changed_for(s.account_id);
    _broadcast(QStringLiteral("owners"), WorldMessages::owners(*_world));
    return {};
}

QString GameServer::_cmd_pause(const QJsonObject& args)
{
    if (!time_control())
        return QStringLiteral("not_permitted");
    const QJsonValue v = args.value(QLatin1String("paused"));
    if (!v.isBool())
        return BAD_ARGS;
    if (_clock.paused() != v.toBool()) {
        _clock.set_paused(v.toBool());
    }
    // Sent even when nothing changed, so that the requester always gets the current state of the
    // clock.
    _push_time();
    return {};
}

// Sets the speed for the whole world, so it needs time control. Values outside 1 to 86400 are
// refused, and so is a missing one, which `present` reports.
QString GameServer::_cmd_speed(const QJsonObject& args)
{
    if (!time_control())
        return QStringLiteral("not_permitted");
    double scale = 0;
    bool present = false;
    if (!command_args::number(args, "time_scale", 1.0, 86400.0, scale, present) || !present)
        return BAD_ARGS;
    _clock.set_scale(scale);
    _push_time();
    return {};
}

// Chooses the country whose detail the session receives. No login or ownership is needed, since
// _detail_for shapes the detail for the session that asks.
QString GameServer::_cmd_subscribe(Session& s, const QJsonObject& args)
{
    const QJsonValue v = args.value(QLatin1String("country"));
    if (!v.isString() && !v.isUndefined() && !v.isNull())
        return BAD_ARGS;
    const QString code = v.toString();
    // A missing, null or empty country ends the subscription; _detail_country then falls back to
    // the player's own country.
    if (code.isEmpty()) {
        s.subscribed.clear();
        return {};
    }
    const CountryState* c = _world->country(code);
    if (!c)
        return QStringLiteral("unknown_country");
    s.subscribed = code;
    // A country that is not simulated can be followed, but it has no detail to send.
    if (c->simulated)
        _send(s.conn, QStringLiteral("country_economy"), _detail_for(s, *c));
    return {};
}

// Shared check for commands that act on a country named in the arguments. `out` is set only on
// success and is null with every error code. Developer mode skips login and ownership, but the
// country must still exist and be simulated.
QString GameServer::_may_govern(const Session& s, const QJsonObject& args, CountryState*& out)
{
    out = nullptr;
    const QJsonValue v = args.value(QLatin1String("country"));
    if (!v.isString())
        return BAD_ARGS;
    CountryState* c = _world->country(v.toString());
    if (!c || !c->simulated)
        return QStringLiteral("unknown_country");
    if (!_options.dev) {
        if (s.account_id == 0)
            return QStringLiteral("login_required");
        if (c->owner_account != s.account_id)
            return QStringLiteral("not_owner");
    }
    out = c;
    return {};
}

// Wraps a lever function with the right to govern before it and the push to followers after it. A
// refused lever pushes nothing.
QString GameServer::_cmd_policy(Session& s, const QJsonObject& args, PolicyLever lever)
{
    CountryState* c = nullptr;
    QString err = _may_govern(s, args, c);
    if (err.isEmpty())
        err = lever(*c, args);
    if (err.isEmpty())
        _country_changed(*c);
    return err;
}

QString GameServer::_cmd_delegate(Session& s, const QJsonObject& args)
{
    CountryState* c = nullptr;
    if (QString err = _may_govern(s, args, c); !err.isEmpty())
        return err;
    // Nobody to delegate for: the administration runs the country anyway.
    if (c->owner_account == 0)
        return QStringLiteral("not_owner");
    if (QString err = DelegateCommand::run(*c, args, _world->day()); !err.isEmpty())
        return err;
    _country_changed(*c);
    return {};
}

// Gives a unit a new route, replacing the one it had. The unit is written to only after the route
// has been found.
QString GameServer::_cmd_move(Session& s, const QJsonObject& args)
{
    qint64 id = 0, target = 0;
    if (!command_args::integer(args, "unit_id", id) || !command_args::integer(args, "target", target))
        return BAD_ARGS;
    Unit* u = _world->unit(id);
    if (!u)
        return QStringLiteral("unknown_unit");
    if (!_options.dev) {
        if (s.account_id == 0)
            return QStringLiteral("login_required");
        const CountryState* c = _world->country(u->country);
        // Somebody else's unit that this session does not know gets the same answer as an id that
        // does not exist, so the refusal does not give the unit away.
        if (!c || c->owner_account != s.account_id)
            return _knows_unit(s, id) ? QStringLiteral("not_owner") : QStringLiteral("unknown_unit");
    }
    // Tested while the target is still 64 bits wide; only a valid node is narrowed to int for the
    // router.
    if (!_geo->valid_node(target))
        return QStringLiteral("unknown_node");
    if (u->training_days_left > 0)
        return QStringLiteral("in_training");
    const UnitType* t = UnitTypes::find(u->type);
    if (!t)
        return QStringLiteral("internal_error");
    // A unit between two nodes continues from the nearer one; a refused
    // order leaves it where it is.
    const int from = !u->path.isEmpty() && u->progress >= 0.5 ? u->path.front() : u->node;
    const QString mover = u->country;
    // The router asks for each land whether the unit's owner has access, so the route depends on
    // the unit's country and not on the requester.
    const RouteResult r = _router.route(*t, from, static_cast<int>(target),
                                        [&](const QString& land) { return _world->has_access(mover, land); });
    if (!r.error.isEmpty())
        return r.error;
    // With progress 0.7 towards the next node the unit is placed on that node, with 0.3 back on
    // the one it left. Progress restarts at zero because it belonged to the old path.
    u->node = from;
    u->path = r.path;
    u->progress = 0.0;
    Outcome moved;
    moved.units_changed.insert(u->id);
    _publish(moved, false);
    return {};
}

// Runs a diplomacy, war or trade command and delivers its effects: events into the world's record,
// replies to the requester, the rest through _publish_foreign.
QString GameServer::_cmd_foreign(Session& s, const QString& type, const QJsonObject& args)
{
    // Handed over as a function because the command itself works out which country it acts for.
    const ForeignCommands::MayAct may_act = [&](const QString& code) -> QString {
        if (_options.dev)
            return {};
        if (s.account_id == 0)
            return QStringLiteral("login_required");
        const CountryState* c = _world->country(code);
        return c && c->owner_account == s.account_id ? QString() : QStringLiteral("not_owner");
    };
    CommandEffects fx;
    const QString err = ForeignCommands::run(*_world, type, args, may_act, fx);
    if (!err.isEmpty())
        return err;
    // _publish_foreign only sends the events, so they are added to the world here.
    for (const WorldEvent& e : fx.world.events)
        _world->add_event(e);
    for (const auto& [t, payload] : fx.replies)
        _send(s.conn, t, payload);
    _publish_foreign(fx.world, true);
    return {};
}

// Reaches every connection of the account that governs the country. Nothing is sent for a country
// without an owner.
void GameServer::_send_to_country(const QString& code, const QString& type, const QJsonObject& payload)
{
    const CountryState* c = _world->country(code);
    if (!c || c->owner_account == 0)
        return;
    for (const auto& [conn, ss] : _sessions)
        if (ss.welcomed && ss.account_id == c->owner_account)
            _send(conn, type, payload);
}

// Sends only the parts that are marked as changed. Events, diplomacy and wars go to everybody;
// alerts and offers go to the government concerned.
void GameServer::_publish_foreign(const DayResult& r, bool details)
{
    for (const WorldEvent& e : r.events)
        _broadcast(QStringLiteral("event"), e.to_json());
    for (const WorldEvent& e : r.alerts)
        _send_to_country(e.country, QStringLiteral("alert"), e.to_json());
    if (!r.changed_units.isEmpty() || !r.removed_units.isEmpty())
        _push_units(r.changed_units, r.removed_units);
    if (r.diplomacy_changed)
        _broadcast(QStringLiteral("diplomacy"), _world->diplomacy().to_json());
    if (r.war_changed || r.diplomacy_changed)
        _broadcast(QStringLiteral("war"), _world->wars().to_json());
    for (const QString& code : r.offers_changed)
        _send_to_country(code, QStringLiteral("offers"), WorldMessages::offers(*_world, code));
    for (const QString& code : r.deals_changed)
        _send_intel(code);
    // Commands push the details of changed countries at once. The daily path passes false, because
    // _push_tables sends the followed details there.
    if (details)
        for (int i : r.changed_countries)
            _country_changed(_world->countries()[i]);
}

void GameServer::_country_changed(const CountryState& c)
{
    if (!c.simulated)
        return;
    // The tables carry the changed row within a second, also while the clock
    // stands (the HUD reads the own balance from them).
    _tables_dirty = true;
    // Built once for its government and once for everybody else.
    std::optional<QJsonObject> detail[2];
    for (auto& [conn, s] : _sessions) {
        if (_detail_country(s) != c.code || !s.welcomed)
            continue;
        // Selects one of two versions, for sessions that know the country from inside and for the
        // others. Each is built when the first such follower turns up, so a country without
        // followers costs nothing.
        const int own = _knows_inside(s, c.code) ? 1 : 0;
        if (!detail[own])
            detail[own] = _detail_for(s, c);
        _send(conn, QStringLiteral("country_economy"), *detail[own]);
    }
}

// ---------------------------------------------------------------- time

QJsonObject GameServer::_time_payload() const { return WorldMessages::time(_clock); }

// Passes on the time that really elapsed instead of TICK_MS, so a late timer loses nothing: a tick
// after 180 ms advances by 180 ms.
void GameServer::_on_tick()
{
    const qint64 now = _real.elapsed();
    const qint64 dt = now - _last_tick_ms;
    _last_tick_ms = now;
    advance_real_ms(dt);
}

// Moves the clock by real milliseconds and lets the world catch up day by day. The results of all
// days are merged and published once at the end.
void GameServer::advance_real_ms(qint64 ms)
{
    _clock.advance(ms);
    _since_tables_ms += ms;
    _since_time_ms += ms;
    const int target = _clock.day();
    int steps = 0;
    QSet<qint64> changed_units;
    QVector<WorldEvent> events;
    QSet<int> changed_countries;
    Outcome armed;
    DayResult foreign;   // diplomacy, war and trade
    // The clock has moved, so a cached snapshot no longer shows the current time.
    if (ms > 0)
        ++_version;
    // The limit keeps one call from blocking the server. A world at day 10 with the clock at day
    // 13 takes three steps, if MAX_DAYS_PER_TICK allows them; the rest waits for later ticks.
    while (_world->day() < target && steps < MAX_DAYS_PER_TICK) {
        DayResult r = _world->step_day();
        changed_units.unite(r.changed_units);
        events += r.events;
        changed_countries.unite(r.changed_countries);
        armed.merge(r.armed);
        armed.units_removed += r.removed_units;
        foreign.alerts += r.alerts;
        foreign.diplomacy_changed = foreign.diplomacy_changed || r.diplomacy_changed;
        foreign.war_changed = foreign.war_changed || r.war_changed;
        foreign.offers_changed.unite(r.offers_changed);
        foreign.deals_changed.unite(r.deals_changed);
        ++steps;
    }
    if (_world->day() < target) {
        // The simulation is behind: hold the clock at the end of the day it
        // has reached, so clients never see a time the world has not lived.
        _clock.hold_at_most(_clock.start_ms() + static_cast<qint64>(_world->day() + 1) * GameClock::DAY_MS - 1);
        // Clients need the corrected time while the clock is held back, but not on every tick.
        if (_since_time_ms >= TABLE_PUSH_MS) {
            _since_time_ms = 0;
            _push_time();
        }
    }
    // No day has ended, so only table rows changed by commands may be waiting.
    if (steps == 0) {
        if (_tables_dirty && _since_tables_ms >= TABLE_PUSH_MS)
            _push_tables();
        return;
    }
    for (const WorldEvent& e : events)
        _broadcast(QStringLiteral("event"), e.to_json());
    armed.units_changed.unite(changed_units);
    // A unit can change on one day and be removed on a later one of the same call. It must go out
    // as removed only, or clients would be told to show it again.
    for (qint64 id : armed.units_removed)
        armed.units_changed.remove(id);
    // Contracts run down by the day; their holders see the days left.
    for (const SupplyDeal& d : _world->market().deals()) {
        armed.intel.insert(d.seller);
        armed.intel.insert(d.buyer);
    }
    _publish(armed, true);
    _publish_foreign(foreign, false);
    // The sensors moved on with the day (satellites, radars), also when no
    // unit changed.
    if (armed.units_changed.isEmpty() && armed.units_removed.isEmpty())
        _push_units({}, {});
    _tables_dirty = true;
    if (_since_tables_ms >= TABLE_PUSH_MS)
        _push_tables();
}

// Sends the overview tables to everybody and to each session the detail of the country it follows.
// The timer and the flag are reset even with nobody listening, since a new client starts from a
// snapshot.
void GameServer::_push_tables()
{
    _since_tables_ms = 0;
    _tables_dirty = false;
    bool any = false;
    for (const auto& [conn, s] : _sessions)
        any = any || s.welcomed;
    if (!any)
        return;
    _broadcast(QStringLiteral("economy"), WorldMessages::economy(*_world));
    _broadcast(QStringLiteral("politics"), WorldMessages::politics(*_world));
    QHash<QString, QByteArray> details;
    for (const auto& [conn, s] : _sessions) {
        const QString code = _detail_country(s);
        if (!s.welcomed || code.isEmpty())
            continue;
        const CountryState* c = _world->country(code);
        if (!c || !c->simulated)
            continue;
        // Separates the view from inside from the view from outside: country XYZ is cached as
        // "XYZ" for the one and "XYZ-" for the other. Under a shared key outsiders would receive
        // the inside view.
        const QString key = _knows_inside(s, code) ? code : code + QLatin1Char('-');
        auto it = details.find(key);
        if (it == details.end())
            it = details.insert(key, Envelope{QStringLiteral("country_economy"), 0, _detail_for(s, *c)}.encode());
        _send_raw(conn, *it);
    }
}

// ---------------------------------------------------------------- saves, life

QJsonObject GameServer::_save_doc() const
{
    // start() reads "world" and "clock" back from this document. The time stamp is a double
    // because JSON numbers are; milliseconds since 1970 still fit exactly.
    return QJsonObject{{QStringLiteral("format"), 1},
                       {QStringLiteral("name"), _options.name},
                       {QStringLiteral("saved_at_ms"), static_cast<double>(QDateTime::currentMSecsSinceEpoch())},
                       {QStringLiteral("clock"), _clock.to_json()},
                       {QStringLiteral("world"), _world->to_save_json()}};
}

// Used by the autosave, the save command and shutdown. On failure the reason is in `error` and the
// count of finished saves stays as it was.
bool GameServer::save_now(QString& error)
{
    // The first save of a run gets a stall of 0; the option applies from the second one on.
    const qint64 stall = _saves_done > 0 ? _options.save_stall_ms : 0;
    if (!_saves.save(_save_doc(), error, stall))
        return false;
    ++_saves_done;
    qCInfo(lcServer) << "saved" << _options.name << "day" << _world->day();
    return true;
}

// Stops the ticks first so the world stands still, then saves, flushes the waiting frames and asks
// to quit. A failed save is logged and does not keep the server running.
void GameServer::shutdown()
{
    // The parent check keeps firing every 500 ms and a client may ask as well, so only the first
    // call does the work.
    if (_shutting_down)
        return;
    _shutting_down = true;
    _tick_timer.stop();
    if (_saves.enabled()) {
        QString err;
        if (!save_now(err))
            qCWarning(lcServer) << "save on shutdown failed:" << err;
    }
    _transport.flush();
    emit quit_requested();
}

void GameServer::_check_parent()
{
    if (_options.parent_pid > 0 && !parent_alive(_options.parent_pid)) {
        qCInfo(lcServer) << "parent process" << _options.parent_pid << "ended";
        shutdown();
    }
}

// Runs at the start and then hourly. It purges expired logins and, except in single player, frees
// countries whose owners have stayed away longer than INACTIVE_CLAIM_MS.
void GameServer::_housekeeping()
{
    const qint64 now = AuthService::now_ms();
    _accounts.purge_expired(now, _options.session_idle_ms, _options.session_max_ms);
    if (_options.singleplayer)
        return;
    QSet<qint64> online;
    for (const auto& [conn, s] : _sessions)
        if (s.account_id)
            online.insert(s.account_id);
    bool changed = false;
    for (CountryState& c : _world->countries()) {
        // Owners who are online are skipped, however old their recorded time is.
        if (c.owner_account == 0 || online.contains(c.owner_account))
            continue;
        const qint64 seen = _accounts.last_seen_ms(c.owner_account);
        // Without a recorded time there is nothing to measure from, so such an owner keeps the
        // country.
        if (seen > 0 && now - seen > INACTIVE_CLAIM_MS) {
            c.owner_account = 0;
            c.owner_name.clear();
            c.delegated = {};
            changed = true;
        }
    }
    // Renews the time of players who stay connected, so that it does not date from long before the
    // end of a long session.
    for (qint64 id : online)
        _accounts.touch_account(id, now);
    if (changed) {
        // This change comes neither from a command nor from the clock, so the cached snapshot has
        // to be made stale here.
        ++_version;
        _broadcast(QStringLiteral("owners"), WorldMessages::owners(*_world));
    }
}
