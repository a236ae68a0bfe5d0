/*
 * Keeps a local copy of the server's world by routing each message from Net, by its type string,
 * to a handler that stores the payload and then emits a signal. A snapshot refills most of the
 * state in one pass, while later messages replace or patch single parts of it. Going offline
 * clears much of that state and hands the clock to a local one, so game_time() picks its source
 * from the connection and from whether a clock has arrived on it. The account flow runs alongside:
 * a stored token is offered after a snapshot, an "auth" message reports success and an
 * acknowledgement reports failure.
 */
#include "GameState.h"

#include "AppPaths.h"
#include "FrameDriver.h"
#include "Json.h"
#include "Net.h"
#include "SessionFile.h"

#include <QDate>
#include <QDateTime>
#include <algorithm>
#include <cmath>

namespace {
// Set by the first constructed GameState and cleared by that same object's destructor, so
// instance() can return nullptr before and after its lifetime.
GameState* g_instance = nullptr;

// Wraps the characters without copying them, so the pointer must outlive the view; the string
// literals passed here do.
QLatin1StringView key(const char* k) { return QLatin1StringView(k); }

// The isString() test matters for an empty code: toString() on a number or object gives an empty
// string, which would otherwise count as a match.
bool list_has(const QJsonArray& list, const QString& code)
{
    for (const QJsonValue& v : list)
        if (v.isString() && v.toString() == code)
            return true;
    return false;
}

QMap<QString, QString> string_map(const QJsonObject& o)
{
    QMap<QString, QString> out;
    for (auto it = o.constBegin(); it != o.constEnd(); ++it)
        out.insert(it.key(), json::to_str(it.value()));
    return out;
}

// Turns the world's "start_date" into Unix seconds at 00:00 UTC. A missing or unparsable date
// falls back to DEFAULT_START_DATE, so 2026-01-01 gives 1767225600.
double start_of(const QJsonObject& world_info)
{
    QDate date = QDate::fromString(json::str(world_info, key("start_date")), Qt::ISODate);
    if (!date.isValid())
        date = QDate::fromString(QString::fromLatin1(GameState::DEFAULT_START_DATE), Qt::ISODate);
    return static_cast<double>(QDateTime(date, QTime(0, 0), Qt::UTC).toSecsSinceEpoch());
}

} // namespace

// The offline clock starts at the machine's current time, in seconds. With a null net nothing is
// connected and the object stays a purely local clock.
GameState::GameState(Net* net, QObject* parent)
    : QObject(parent), _net(net)
{
    if (!g_instance)
        g_instance = this;
    _offline_time = static_cast<double>(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
    // The world info is still empty here, so this yields the default start date until a welcome
    // message brings another.
    _update_start_date();
    if (_net) {
        connect(_net, &Net::message_received, this, &GameState::_on_message);
        connect(_net, &Net::connection_changed, this, &GameState::_on_connection_changed);
        connect(_net, &Net::command_acknowledged, this, &GameState::_on_ack);
    }
}

GameState::~GameState()
{
    // A later instance that was never registered must not clear the pointer to the first one.
    if (g_instance == this)
        g_instance = nullptr;
}

GameState* GameState::instance() { return g_instance; }

// --- Messages ---------------------------------------------------------------

void GameState::_on_message(const QString& type, qint64, const QJsonObject& p)
{
    // A type that matches no branch is ignored. Branches that both store and emit do so in that
    // order, so a slot reading the getter sees the new data.
    if (type == QLatin1String("units")) {
        _apply_units(p);
    } else if (type == QLatin1String("time")) {
        // The clock comes wrapped as {"clock": {...}}; a bare clock is accepted too, but only
        // one that carries its game time: anything else (a "clock" that is not an object, an
        // unrelated payload) must not restart a paused clock through the defaults.
        if (const QJsonValue wrapped = p.value(key("clock")); wrapped.isObject())
            _apply_clock(wrapped.toObject());
        else if (!p.contains(key("clock")) && p.value(key("game_time_ms")).isDouble())
            _apply_clock(p);
    } else if (type == QLatin1String("economy")) {
        _apply_economy(p);
    } else if (type == QLatin1String("politics")) {
        _apply_politics(p);
    } else if (type == QLatin1String("country_economy")) {
        _country_detail = p;
        Q_EMIT country_economy_updated(json::str(p, key("code")), p);
    } else if (type == QLatin1String("event")) {
        _add_event(p);
    } else if (type == QLatin1String("alert")) {
        _add_alert(p);
    } else if (type == QLatin1String("diplomacy")) {
        _diplomacy = p;
        Q_EMIT diplomacy_updated();
    } else if (type == QLatin1String("diplo_preview")) {
        Q_EMIT diplo_preview_received(p);
    } else if (type == QLatin1String("diplo_result")) {
        Q_EMIT diplo_result_received(p);
    } else if (type == QLatin1String("strategic")) {
        _apply_strategic(p);
    } else if (type == QLatin1String("intel")) {
        _intel = p;
        Q_EMIT intel_updated();
    } else if (type == QLatin1String("offers")) {
        _offers = json::arr(p, key("offers"));
        Q_EMIT offers_updated();
    } else if (type == QLatin1String("missile_launch")) {
        Q_EMIT missile_launched(p);
    } else if (type == QLatin1String("war")) {
        _war = p;
        Q_EMIT war_updated();
    } else if (type == QLatin1String("owners")) {
        _owners = string_map(json::obj(p, key("owners")));
        Q_EMIT owners_updated();
    } else if (type == QLatin1String("auth")) {
        _apply_auth(p);
    } else if (type == QLatin1String("snapshot")) {
        _apply_snapshot(p);
    } else if (type == QLatin1String("welcome")) {
        _apply_welcome(p);
    }
}

void GameState::_apply_welcome(const QJsonObject& p)
{
    _world_info = json::obj(p, key("world"));
    _is_dev_world = json::boolean(_world_info, key("dev"), false);
    // Must follow the assignment of _world_info, which it reads, and precede the signal, so that
    // listeners calling game_day_float() count from the new start date.
    _update_start_date();
    Q_EMIT world_received(_world_info);
}

// Rebuilds the state section by section, emitting signals along the way. A listener to an early
// signal, such as economy_updated, can therefore still see the previous owners, war and units.
// Economy, politics and diplomacy keep their current value when the snapshot has no object for
// them, whereas owners, strategic data, war and units are replaced regardless.
void GameState::_apply_snapshot(const QJsonObject& p)
{
    _countries.clear();
    for (const QJsonValue& v : json::arr(p, key("countries"))) {
        if (!v.isObject())
            continue;
        const QJsonObject c = v.toObject();
        const QString code = json::str(c, key("code"));
        if (!code.isEmpty())
            _countries.insert(code, json::str(c, key("name")));
    }

    // Applied before the tables, so that handlers of their signals already read the new game time.
    _apply_clock(json::obj(p, key("clock")));

    if (const QJsonValue v = p.value(key("economy")); v.isObject())
        _apply_economy(v.toObject());
    if (const QJsonValue v = p.value(key("politics")); v.isObject())
        _apply_politics(v.toObject());
    if (const QJsonValue v = p.value(key("diplomacy")); v.isObject()) {
        _diplomacy = v.toObject();
        Q_EMIT diplomacy_updated();
    }

    _owners = string_map(json::obj(p, key("owners")));
    Q_EMIT owners_updated();

    // The snapshot is the only source of the catalogues: replaced whole, no merge.
    _strategic = json::obj(p, key("strategic"));
    Q_EMIT strategic_updated();

    _war = json::obj(p, key("war"));
    Q_EMIT war_updated();

    // Types and units are both replaced before the one signal below. Its empty id list tells
    // listeners to reload everything instead of patching single units.
    _units.clear();
    _unit_types.clear();
    const QJsonObject military = json::obj(p, key("military"));
    for (const QJsonValue& v : json::arr(military, key("types"))) {
        if (!v.isObject())
            continue;
        const QJsonObject t = v.toObject();
        const QString type_key = json::str(t, key("key"));
        if (!type_key.isEmpty())
            _unit_types.insert(type_key, t);
    }
    for (const QJsonValue& v : json::arr(military, key("units"))) {
        if (!v.isObject())
            continue;
        const QJsonObject u = v.toObject();
        if (const QJsonValue id = u.value(key("id")); id.isDouble())
            _units.insert(json::to_integer(id), u);
    }
    Q_EMIT units_updated({});

    // Runs on every snapshot, but sends something only while no account is logged in and a token
    // is stored.
    _resume_session();

    // Clearing first keeps a repeated snapshot from duplicating events. Each one goes through
    // _add_event, so event_received fires for these older events too and the MAX_EVENTS limit
    // holds. The alerts in _reports are left alone.
    _events.clear();
    for (const QJsonValue& v : json::arr(p, key("events")))
        if (v.isObject())
            _add_event(v.toObject());
}

void GameState::_apply_clock(const QJsonObject& clock)
{
    // An empty object is also what a snapshot without a clock leads to; returning here keeps the
    // current clock and does not mark one as received.
    if (clock.isEmpty())
        return;
    const FrameDriver* driver = _net ? _net->frame_driver() : nullptr;
    // A clock without a game time keeps the displayed time continuous.
    const double fallback_time = game_time();
    // The fallback time has to be taken before this point, because game_time() extrapolates from
    // the very fields overwritten below.
    _tick = json::integer(clock, key("tick"), 0);
    const QJsonValue ms = clock.value(key("game_time_ms"));
    _server_game_time = ms.isDouble() ? ms.toDouble() / 1000.0 : fallback_time;
    // Marks the moment from which game_time() extrapolates. Without a driver it is 0, and
    // game_time() then uses the same value as its "now", so the clock stands at the last server
    // time.
    _received_at_ms = driver ? driver->monotonic_ms() : 0;
    _clock_ever = true;
    _clock_this_link = true;

    // A scale that would run the clock backwards or off the scale keeps the current one.
    double scale = json::num(clock, key("time_scale"), _time_scale);
    // The isfinite() test is needed besides the range: NaN compares false with both limits and
    // would slip through. Zero is accepted and makes the clock stand still.
    if (!std::isfinite(scale) || scale < 0.0 || scale > MAX_TIME_SCALE)
        scale = _time_scale;
    const bool paused = json::boolean(clock, key("paused"), false);
    const bool changed = scale != _time_scale || paused != _paused;
    _time_scale = scale;
    _paused = paused;
    // Emitted only for a new scale or pause state; a clock that merely moves the time on is stored
    // silently. The fields are assigned first, so game_time() already answers with the new values.
    if (changed)
        Q_EMIT clock_changed(game_time(), _time_scale, _paused);
}

void GameState::_apply_economy(const QJsonObject& p)
{
    _economy = StatTable::unpack(p);
    // The market is rebuilt from each payload, so a good missing from it disappears. If a good is
    // listed twice, the later entry wins.
    _market.clear();
    for (const QJsonValue& v : json::arr(p, key("market"))) {
        if (!v.isObject())
            continue;
        const QJsonObject entry = v.toObject();
        const QString good = json::str(entry, key("good"));
        if (!good.isEmpty())
            _market.insert(good, entry);
    }
    _economy_day = json::int32(p, key("day"), 0);
    Q_EMIT economy_updated(_economy_day);
}

void GameState::_apply_politics(const QJsonObject& p)
{
    _politics = StatTable::unpack(p);
    Q_EMIT politics_updated(json::int32(p, key("day"), 0));
}

void GameState::_apply_strategic(const QJsonObject& p)
{
    // Starts from the new payload, so keys it lacks are dropped, apart from the ones carried over
    // below. Stored "techs" and "building_types" override whatever the payload holds for them;
    // "deposits" are carried over only when the payload omits them. A payload with new deposits
    // and no techs thus ends up with the new deposits and the old techs.
    QJsonObject merged = p;
    for (const char* catalogue : {"techs", "building_types"})
        if (const auto it = _strategic.constFind(key(catalogue)); it != _strategic.constEnd())
            merged.insert(key(catalogue), it.value());
    if (!p.contains(key("deposits")))
        if (const auto it = _strategic.constFind(key("deposits")); it != _strategic.constEnd())
            merged.insert(key("deposits"), it.value());
    _strategic = merged;
    Q_EMIT strategic_updated();
}

// Patches the unit map: each record replaces the whole stored record of its id, without merging
// fields. Removals run after the inserts, so an id in both lists ends up removed and appears twice
// in the emitted ids.
void GameState::_apply_units(const QJsonObject& p)
{
    QList<qint64> ids;
    for (const QJsonValue& v : json::arr(p, key("units"))) {
        if (!v.isObject())
            continue;
        const QJsonObject u = v.toObject();
        const QJsonValue id = u.value(key("id"));
        if (!id.isDouble())
            continue; // a record without an id cannot be addressed
        const qint64 unit_id = json::to_integer(id);
        _units.insert(unit_id, u);
        ids.append(unit_id);
    }
    for (const QJsonValue& v : json::arr(p, key("removed"))) {
        if (!v.isDouble())
            continue;
        const qint64 unit_id = json::to_integer(v);
        _units.remove(unit_id);
        ids.append(unit_id);
    }
    // Without a numeric "day" the last known day stays.
    if (const QJsonValue day = p.value(key("day")); day.isDouble())
        _units_day = json::int32(p, key("day"), _units_day);
    Q_EMIT units_updated(ids);
}

void GameState::_add_event(const QJsonObject& event)
{
    // Appending before trimming keeps the newest entry: with 50 stored, the 51st pushes out the
    // oldest.
    _events.append(event);
    while (_events.size() > MAX_EVENTS)
        _events.removeFirst();
    Q_EMIT event_received(event);
}

void GameState::_add_alert(const QJsonObject& alert)
{
    // An alert is kept twice, in the reports and among the events, each list with its own limit.
    // Listeners get event_received first and alert_received second.
    _reports.append(alert);
    while (_reports.size() > MAX_REPORTS)
        _reports.removeFirst();
    _add_event(alert);
    Q_EMIT alert_received(alert);
}

// --- Connection ---------------------------------------------------------------

void GameState::_on_connection_changed(int state)
{
    // Other states need no work here; the data for a new connection arrives through its messages.
    if (state != Net::OFFLINE)
        return;
    // The local clock carries on from the value of the last server clock, without the time
    // extrapolated since. If no server clock ever came, it keeps its own time.
    if (_clock_ever)
        _offline_time = _server_game_time;
    _clock_this_link = false;

    _world_info = QJsonObject();
    _is_dev_world = false;
    // With the world info emptied, day 0 returns to the default start date.
    _update_start_date();
    _economy.clear();
    _market.clear();
    _politics.clear();
    _events.clear();
    _economy_day = -1;
    _country_detail = QJsonObject();
    _diplomacy = QJsonObject();
    _owners.clear();
    _war = QJsonObject();
    _strategic = QJsonObject();
    _units.clear();
    Q_EMIT units_updated({});

    // Forgets the pending account commands, so an acknowledgement on the next connection cannot be
    // mistaken for an answer to one of them.
    _auth_seqs.clear();
    // Resetting the id to 0 is also what allows _resume_session() to log in again after the next
    // snapshot.
    if (_account_id != 0) {
        _account_id = 0;
        _account_name.clear();
        Q_EMIT auth_changed(0, QString());
    }
    set_player_country(QString());
}

// --- Clock --------------------------------------------------------------------

bool GameState::is_authoritative() const { return _net && _net->is_online(); }

// Picks between the offline clock, the frozen server time and the extrapolated server time. Only
// the last one moves between messages.
double GameState::game_time() const
{
    // Online but before this connection's first clock, the local clock still shows.
    if (!is_authoritative() || !_clock_this_link)
        return _offline_time;
    if (_paused)
        return _server_game_time;
    const FrameDriver* driver = _net->frame_driver();
    const qint64 now = driver ? driver->monotonic_ms() : _received_at_ms;
    // Real milliseconds since the clock arrived become seconds and are scaled to game time. With a
    // server time of 1000 s, 500 ms elapsed and a scale of 600, the result is 1000 + 0.5 × 600 =
    // 1300 s.
    return _server_game_time + static_cast<double>(now - _received_at_ms) / 1000.0 * _time_scale;
}

void GameState::advance_offline(double delta_s)
{
    if (is_authoritative() || _paused)
        return;
    // At the default scale of 600, a step of 0.5 s moves the clock on by 300 game seconds, or five
    // minutes.
    _offline_time += delta_s * _time_scale;
}

void GameState::set_offline_clock(double unix_time, double scale, bool paused)
{
    if (is_authoritative())
        return;
    _offline_time = unix_time;
    _time_scale = scale;
    _paused = paused;
    Q_EMIT clock_changed(game_time(), _time_scale, _paused);
}

// Fractional days of 86400 s: 129600 s after the start gives 1.5, noon of the second day. Times
// before the start date give negative values.
double GameState::game_day_float() const { return (game_time() - _start_unix) / 86400.0; }

void GameState::_update_start_date() { _start_unix = start_of(_world_info); }

// --- Derived questions ----------------------------------------------------------

bool GameState::has_time_control() const
{
    // An explicit "time_control" from the server decides; without it, the dev flag does.
    return json::boolean(_world_info, key("time_control"), _is_dev_world);
}

bool GameState::is_singleplayer() const
{
    return json::boolean(_world_info, key("singleplayer"), false);
}

// True when one war lists the two countries on opposite sides, whichever way round. Two countries
// on the same side do not count as at war through that entry.
bool GameState::at_war(const QString& a, const QString& b) const
{
    for (const QJsonValue& v : json::arr(_war, key("wars"))) {
        const QJsonObject w = v.toObject();
        const QJsonArray attackers = json::arr(w, key("attackers"));
        const QJsonArray defenders = json::arr(w, key("defenders"));
        if ((list_has(attackers, a) && list_has(defenders, b)) || (list_has(attackers, b) && list_has(defenders, a)))
            return true;
    }
    return false;
}

QList<QJsonObject> GameState::wars_of(const QString& code) const
{
    QList<QJsonObject> out;
    for (const QJsonValue& v : json::arr(_war, key("wars"))) {
        if (!v.isObject())
            continue;
        const QJsonObject w = v.toObject();
        if (list_has(json::arr(w, key("attackers")), code) || list_has(json::arr(w, key("defenders")), code))
            out.append(w);
    }
    return out;
}

QList<QJsonObject> GameState::memberships(const QString& code) const
{
    QList<QJsonObject> out;
    for (const QJsonValue& v : json::arr(_diplomacy, key("orgs"))) {
        if (!v.isObject())
            continue;
        const QJsonObject org = v.toObject();
        if (list_has(json::arr(org, key("members")), code))
            out.append(org);
    }
    return out;
}

QList<QJsonObject> GameState::treaties_of(const QString& code, const QString& partner) const
{
    QList<QJsonObject> out;
    for (const QJsonValue& v : json::arr(_diplomacy, key("treaties"))) {
        if (!v.isObject())
            continue;
        const QJsonObject t = v.toObject();
        const QJsonArray parties = json::arr(t, key("parties"));
        // An empty partner lifts the second condition, which returns every treaty that has the
        // code among its parties.
        if (list_has(parties, code) && (partner.isEmpty() || list_has(parties, partner)))
            out.append(t);
    }
    return out;
}

std::optional<double> GameState::economy_value(const QString& code, const QString& field) const
{
    return _economy.value(code, field);
}

// --- Account --------------------------------------------------------------------

void GameState::login(const QString& name, const QString& password, bool register_account)
{
    if (!_net)
        return;
    const qint64 seq = _net->send_command(register_account ? QStringLiteral("auth_register")
                                                           : QStringLiteral("auth_login"),
                                          QJsonObject{{QLatin1String("name"), name},
                                                      {QLatin1String("password"), password}});
    // Remembers the command so that _on_ack() can recognise a refusal of it. A sequence number of
    // 0 or less is not tracked.
    if (seq > 0)
        _auth_seqs.insert(seq);
}

// Deletes the stored token without waiting for an answer. The account fields stay until an "auth"
// message or a disconnect changes them, and the command is not tracked, so its failure raises no
// auth_result.
void GameState::logout()
{
    if (_net)
        _net->send_command(QStringLiteral("auth_logout"));
    _store_token(QString());
}

// Only sends the request; the local country changes when an "auth" message is applied.
qint64 GameState::claim_country(const QString& code)
{
    if (!_net)
        return 0;
    return _net->send_command(QStringLiteral("claim_country"), QJsonObject{{QLatin1String("country"), code}});
}

qint64 GameState::release_country()
{
    return _net ? _net->send_command(QStringLiteral("release_country")) : 0;
}

void GameState::set_player_country(const QString& code)
{
    // Suppresses the signal for an unchanged country, since each "auth" message and each
    // disconnect passes through here.
    if (code == _player_country)
        return;
    _player_country = code;
    Q_EMIT player_country_changed(code);
}

void GameState::_resume_session()
{
    if (!_net || _account_id != 0)
        return;
    const QString token = _load_token();
    if (token.isEmpty())
        return;
    const qint64 seq = _net->send_command(QStringLiteral("auth_resume"), QJsonObject{{QLatin1String("token"), token}});
    if (seq > 0)
        _auth_seqs.insert(seq);
}

void GameState::_apply_auth(const QJsonObject& p)
{
    const QString token = json::str(p, key("token"));
    // A reply without a token leaves the stored one in place instead of erasing it.
    if (!token.isEmpty())
        _store_token(token);
    const qint64 id = json::integer(p, key("account_id"), 0);
    const QString name = json::str(p, key("name"));
    if (id != _account_id || name != _account_name) {
        _account_id = id;
        _account_name = name;
        Q_EMIT auth_changed(_account_id, _account_name);
    }
    set_player_country(json::str(p, key("country")));
    // Comes last, so a listener to the result already finds the account and country updated.
    Q_EMIT auth_result(true, QString());
}

void GameState::_on_ack(qint64 seq, bool ok, const QString& error)
{
    // Acknowledgements for all commands arrive here; remove() both filters out those not sent by
    // the account flow and retires the number, so each is handled once.
    if (!_auth_seqs.remove(seq))
        return;
    if (ok)
        return; // the "auth" message reports the success
    // Dropping a token the server rejected keeps the next snapshot from offering it again. Other
    // errors leave it stored for a later attempt.
    if (error == QLatin1String("session_invalid"))
        _store_token(QString());
    Q_EMIT auth_result(false, error);
}

// --- Session file -----------------------------------------------------------------

QString GameState::session_file_path() const { return AppPaths::user_file(QString::fromLatin1(SESSION_FILE)); }

QString GameState::stored_token() const { return _load_token(); }

QString GameState::_load_token() const
{
    if (!_net)
        return {};
    // Tokens are looked up by server URL, so a token stored for one server is not offered to
    // another.
    return SessionFile(session_file_path()).load_token(_net->url());
}

void GameState::_store_token(const QString& token)
{
    if (!_net)
        return;
    // A failed write is only logged, with the file's path and not the token; the session itself
    // carries on.
    if (!SessionFile(session_file_path()).store_token(_net->url(), token))
        qWarning().noquote() << QStringLiteral("GameState: Sitzungsdatei nicht schreibbar: %1").arg(session_file_path());
}
