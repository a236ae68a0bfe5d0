// The game server's side of the forces, buildings, programmes, laws and
// agents: who may command, and the pushes that follow a change.
#include "GameServer.h"

#include "ArmedCommands.h"
#include "CommandArgs.h"
#include "Envelope.h"
#include "ForceRules.h"
#include "IntelRules.h"
#include "StrategicMessages.h"
#include "WorldMessages.h"

#include <QJsonArray>

// Takes one of two paths. A type that does not act for a country names a single unit and ends in a
// disband; the others pass _may_govern and then ArmedCommands::run. Both fill the same Outcome,
// and an error returns before _publish, so a refused command pushes nothing to clients.
QString GameServer::_cmd_armed(Session& s, const QString& type, const QJsonObject& args)
{
    Outcome out;
    if (!ArmedCommands::acts_for_country(type)) {
        qint64 id = 0;
        if (!command_args::integer(args, "unit_id", id))
            return QStringLiteral("bad_args");
        const Unit* u = _world->unit(id);
        if (!u)
            return QStringLiteral("unknown_unit");
        if (!_options.dev) {
            // Must come before the ownership test: a country without an owner has owner_account 0,
            // which would equal the account_id of a session that is not logged in.
            if (s.account_id == 0)
                return QStringLiteral("login_required");
            const CountryState* c = _world->country(u->country);
            if (!c || c->owner_account != s.account_id)
                return _knows_unit(s, id) ? QStringLiteral("not_owner") : QStringLiteral("unknown_unit");
        }
        ForceRules::disband(*_world, id, out);
    } else {
        CountryState* c = nullptr;
        if (QString err = _may_govern(s, args, c); !err.isEmpty())
            return err;
        if (QString err = ArmedCommands::run(*_world, *c, type, args, out); !err.isEmpty())
            return err;
    }
    // False because the world has not recorded a command's events yet; _publish adds them itself.
    _publish(out, false);
    return {};
}

void GameServer::_publish(const Outcome& out, bool events_recorded)
{
    if (!out.units_changed.isEmpty() || !out.units_removed.isEmpty())
        _push_units(out.units_changed, out.units_removed);
    if (out.strategic)
        _broadcast(QStringLiteral("strategic"), StrategicMessages::strategic(*_world, false));
    for (const MissileFlight& m : out.missiles)
        _broadcast(QStringLiteral("missile_launch"), QJsonObject{{QStringLiteral("from"), m.from},
                                                                 {QStringLiteral("target"), m.target},
                                                                 {QStringLiteral("intercepted"), m.intercepted}});
    for (const WorldEvent& e : out.events) {
        if (!events_recorded)
            _world->add_event(e);
        _broadcast(QStringLiteral("event"), e.to_json());
    }
    for (const Alert& a : out.alerts) {
        const CountryState* c = _world->country(a.country);
        // Besides saving work, this keeps alerts of an ownerless country from matching sessions
        // whose account_id is 0.
        if (!c || c->owner_account == 0)
            continue;
        // Encoded once outside the loop, since an account may be logged in on several connections
        // and each gets the same bytes.
        const QByteArray frame = Envelope{QStringLiteral("alert"), 0, a.event.to_json()}.encode();
        for (const auto& [conn, s] : _sessions)
            if (s.welcomed && s.account_id == c->owner_account)
                _send_raw(conn, frame);
    }
    for (const QString& code : out.intel)
        _send_intel(code);
    for (const QString& code : out.countries)
        if (const CountryState* c = _world->country(code))
            _country_changed(*c);
}

void GameServer::_send_intel(const QString& country)
{
    const CountryState* c = _world->country(country);
    if (!c || c->owner_account == 0)
        return;
    const QJsonObject intel = IntelRules::message(*_world, country);
    for (const auto& [conn, s] : _sessions)
        if (s.welcomed && s.account_id == c->owner_account)
            _send(conn, QStringLiteral("intel"), intel);
}

bool GameServer::_sees_all(const Session& s) const
{
    // An empty country code means the account governs nothing. Even in development or
    // single-player worlds, claiming a country narrows the view to what that country sees.
    return (_options.dev || _options.singleplayer) && _country_of(s.account_id).isEmpty();
}

bool GameServer::_knows_inside(const Session& s, const QString& code) const
{
    const QString own = _country_of(s.account_id);
    return own == code || (own.isEmpty() && (_options.dev || _options.singleplayer));
}

QJsonObject GameServer::_detail_for(const Session& s, const CountryState& c) const
{
    QJsonObject d = WorldMessages::country_economy(*_world, c);
    // fill_detail works on the finished economy object, so it has to run after it, and only for
    // clients outside the government.
    if (!_knows_inside(s, c.code))
        StrategicMessages::fill_detail(*_world, c, d, false);
    return d;
}

bool GameServer::_knows_unit(const Session& s, qint64 id) const { return s.units.knows(id); }

void GameServer::_push_units(const QSet<qint64>& changed, const QVector<qint64>& removed)
{
    const bool nothing = changed.isEmpty() && removed.isEmpty();
    QByteArray plain;
    PushScratch scratch(*_world, changed);
    for (auto& [conn, s] : _sessions) {
        if (!s.welcomed)
            continue;
        // Both tests are needed: all() is the view the client holds now, _sees_all the one it is
        // due. When they differ, as after a claim or release, _sync_units switches the view
        // instead of sending a plain change.
        if (s.units.all() && _sees_all(s)) {
            if (nothing)
                continue;
            // Built for the first client that needs it and then reused; an empty array marks it as
            // not built yet.
            if (plain.isEmpty())
                plain = Envelope{QStringLiteral("units"), 0, WorldMessages::units(*_world, changed, removed)}.encode();
            _send_raw(conn, plain);
        } else {
            _sync_units(s, removed, false, scratch);
        }
    }
}

void GameServer::_sync_units(Session& s, const QVector<qint64>& removed, bool always, PushScratch& scratch)
{
    if (_sees_all(s)) {
        if (const std::optional<QJsonObject> msg = s.units.to_all(*_world, always))
            _send(s.conn, QStringLiteral("units"), *msg);
        return;
    }
    const QString code = _country_of(s.account_id);
    // Sight is worked out once per country and push: three sessions of one country cause one
    // Sensors::sight call, and sessions without a country share the entry under the empty code.
    auto it = scratch.sights.find(code);
    if (it == scratch.sights.end())
        it = scratch.sights.insert(code, Sensors::sight(*_world, code, scratch.frame));
    // The payload is already encoded JSON, so the envelope is joined around it by hand rather than
    // parsed and encoded again. No value means there is nothing to send.
    if (const std::optional<QByteArray> payload =
            s.units.to_sight(*_world, scratch.frame, *it, scratch.changed, removed, always, scratch.records))
        _send_raw(s.conn, "{\"p\":" + *payload + ",\"t\":\"units\"}");
}
