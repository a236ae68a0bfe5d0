/*
 * Keeps the war state in plain lists and hashes, fills it either from the start tables or from a
 * save, and answers who fights whom and who holds which province. Owner and occupier are layered:
 * occupation overrides annexation, which overrides the country in the static map, and the map
 * itself is not changed. Days are counted from the start date, so events before it have negative
 * numbers. Two JSON forms leave here: a merged view for the client, and a fuller save form built
 * on top of it, which loading checks entry by entry against the static map.
 */
#include "Wars.h"

#include "Json.h"
#include "StartDiplomacy.h"
#include "StaticWorld.h"

#include <QDate>
#include <QJsonArray>
#include <algorithm>

namespace {

// Days from the game's start date to an ISO date, negative for earlier dates. With a start of
// 2026-01-01, "2025-12-22" gives -10. An unreadable date counts as the start day itself.
int day_of(const StaticWorld& geo, const char* iso)
{
    QDate start = QDate::fromString(geo.start_date, Qt::ISODate);
    if (!start.isValid())
        start = QDate(2026, 1, 1);
    const QDate d = QDate::fromString(QString::fromLatin1(iso), Qt::ISODate);
    return d.isValid() ? static_cast<int>(start.daysTo(d)) : 0;
}

QJsonArray to_array(const QStringList& l)
{
    QJsonArray a;
    for (const QString& s : l)
        a.push_back(s);
    return a;
}

QJsonObject node_map(const QHash<int, QString>& m)
{
    QJsonObject o;
    for (auto it = m.begin(); it != m.end(); ++it)
        o.insert(QString::number(it.key()), it.value());
    return o;
}

} // namespace

void Wars::init_start(const StaticWorld& geo)
{
    using namespace start_diplomacy;
    *this = Wars();
    // Drops country codes the map does not have, keeping the order. The first code that remains
    // therefore becomes the leader of its side, even if the table names another one first.
    auto known = [&](const QStringList& l) {
        QStringList out;
        for (const QString& c : l)
            if (geo.country_index(c) >= 0)
                out.push_back(c);
        return out;
    };
    for (const WarRow& r : start_diplomacy::wars()) {
        const QStringList att = known(codes(r.attackers)), def = known(codes(r.defenders));
        // A side without any known country would leave the war without a leader, so the row is
        // skipped, its occupied provinces included.
        if (att.isEmpty() || def.isEmpty())
            continue;
        declare(QString::fromUtf8(r.name), att, def, day_of(geo, r.since));
        // Occupied provinces are listed by name, separated by '|'. They are looked up only among
        // the provinces of the defenders, and all go to the leading attacker; a name that matches
        // nothing is ignored.
        const QStringList names = QString::fromUtf8(r.occupied).split(QLatin1Char('|'), Qt::SkipEmptyParts);
        for (const QString& d : def)
            for (int p : geo.provinces_of(d))
                if (names.contains(geo.nodes[p].name))
                    _occupied.insert(p, att.front());
    }
    for (const TruceRow& r : start_diplomacy::truces()) {
        const QString a = QString::fromLatin1(r.a), b = QString::fromLatin1(r.b);
        // The truce runs from the ceasefire, not from the start of the game. A ceasefire 100 days
        // before the start gives -100 + 730 = day 630; one older than 730 days ends up in the
        // past, and truce() treats it as over.
        if (geo.country_index(a) >= 0 && geo.country_index(b) >= 0)
            add_truce(a, b, day_of(geo, r.ceasefire) + TRUCE_DAYS);
    }
}

// Null for an unknown id. The pointer leads into the war list, so it must not be kept across
// declare(), remove_war() or a load, which can move or destroy the entries.
War* Wars::war(qint64 id)
{
    for (War& w : _wars)
        if (w.id == id)
            return &w;
    return nullptr;
}

const War* Wars::war(qint64 id) const
{
    for (const War& w : _wars)
        if (w.id == id)
            return &w;
    return nullptr;
}

const War* Wars::war_between(const QString& a, const QString& b) const
{
    for (const War& w : _wars) {
        const int sa = w.side(a);
        // Sides are +1 and -1, so enemies have opposite signs. Allies share a sign and do not
        // match, and a country outside the war is already ruled out by the zero test.
        if (sa != 0 && w.side(b) == -sa)
            return &w;
    }
    return nullptr;
}

bool Wars::at_war(const QString& code) const
{
    for (const War& w : _wars)
        if (w.side(code) != 0)
            return true;
    return false;
}

// Collects the opposing side of each war the country is in. An enemy met in two wars is listed
// once, at its first place.
QStringList Wars::enemies_of(const QString& code) const
{
    QStringList out;
    for (const War& w : _wars) {
        const int s = w.side(code);
        if (s != 0)
            for (const QString& e : s > 0 ? w.defenders : w.attackers)
                if (!out.contains(e))
                    out.push_back(e);
    }
    return out;
}

// Only records the war: nothing here checks truces, existing wars or empty lists. The first code
// of each list is the leader, and ids count upwards without reuse after a war is removed.
qint64 Wars::declare(const QString& name, const QStringList& attackers, const QStringList& defenders, int day)
{
    War w;
    w.id = _next_war++;
    w.name = name;
    w.attackers = attackers;
    w.defenders = defenders;
    w.since_day = day;
    _wars.push_back(w);
    return w.id;
}

// Removes the war entry alone. Occupied provinces, sieges and truces stay as they are, so the
// caller has to settle them when a war ends. An unknown id changes nothing.
void Wars::remove_war(qint64 id)
{
    for (int i = 0; i < _wars.size(); ++i)
        if (_wars[i].id == id) {
            _wars.removeAt(i);
            return;
        }
}

// The order of the two countries does not matter. The end day is exclusive: with until_day 730 the
// truce still holds on day 729 and is over on day 730.
bool Wars::truce(const QString& a, const QString& b, int day) const
{
    for (const Truce& t : _truces)
        if (((t.a == a && t.b == b) || (t.a == b && t.b == a)) && day < t.until_day)
            return true;
    return false;
}

void Wars::add_truce(const QString& a, const QString& b, int until_day)
{
    for (Truce& t : _truces)
        if ((t.a == a && t.b == b) || (t.a == b && t.b == a)) {
            // A second truce for the same pair can only prolong the first: 900 stays 900 when 800
            // is added.
            t.until_day = std::max(t.until_day, until_day);
            return;
        }
    _truces.push_back({a, b, until_day});
}

// Also drops reparations that have run out. The limit matches truce(), so removing an entry does
// not change its answer for this day or a later one.
void Wars::drop_old_truces(int day)
{
    _truces.erase(std::remove_if(_truces.begin(), _truces.end(), [day](const Truce& t) { return day >= t.until_day; }),
                  _truces.end());
    _reparations.erase(std::remove_if(_reparations.begin(), _reparations.end(),
                                      [day](const Reparation& r) { return day >= r.until_day; }),
                       _reparations.end());
}

const QString& Wars::owner(const StaticWorld& geo, int node) const
{
    // The result is a reference, so the empty answer for an invalid node needs a string that
    // outlives the call. Other results point into the annexation hash or the map; copy them before
    // changing the annexations.
    static const QString none;
    if (!_annexed.isEmpty())
        if (auto it = _annexed.constFind(node); it != _annexed.constEnd())
            return it.value();
    return geo.valid_node(node) ? geo.nodes[node].country : none;
}

const QString& Wars::holder(const StaticWorld& geo, int node) const
{
    if (auto it = _occupied.constFind(node); it != _occupied.constEnd())
        return it.value();
    return owner(geo, node);
}

QJsonObject Wars::to_json() const
{
    QJsonArray wars;
    // Ids go out as doubles because JSON numbers are doubles here; whole numbers stay exact up to
    // 2^53.
    for (const War& w : _wars)
        wars.push_back(QJsonObject{{QStringLiteral("id"), static_cast<double>(w.id)},
                                   {QStringLiteral("name"), w.name},
                                   {QStringLiteral("attackers"), to_array(w.attackers)},
                                   {QStringLiteral("defenders"), to_array(w.defenders)},
                                   {QStringLiteral("leaders"), QJsonArray{w.attackers.value(0), w.defenders.value(0)}},
                                   {QStringLiteral("score"), w.score},
                                   {QStringLiteral("since_day"), w.since_day}});
    QJsonArray truces;
    for (const Truce& t : _truces)
        truces.push_back(QJsonObject{{QStringLiteral("parties"), QJsonArray{t.a, t.b}},
                                     {QStringLiteral("until_day"), t.until_day}});
    QJsonArray battles;
    for (int n : _battles)
        battles.push_back(n);
    // Annexed provinces stay marked: the client's map knows only their old owner.
    QHash<int, QString> held = _annexed;
    // Inserted after the annexations so that the occupier wins. A province annexed by A and now
    // occupied by B appears under B in "occupied" and under A in "annexed".
    for (auto it = _occupied.begin(); it != _occupied.end(); ++it)
        held.insert(it.key(), it.value());
    return QJsonObject{{QStringLiteral("wars"), wars},
                       {QStringLiteral("truces"), truces},
                       {QStringLiteral("battles"), battles},
                       {QStringLiteral("occupied"), node_map(held)},
                       {QStringLiteral("annexed"), node_map(_annexed)}};
}

// Starts from the client form and replaces what does not suit a save. The wars gain losses and
// battle counts and lose "leaders", which follows from the list order.
QJsonObject Wars::to_save_json() const
{
    QJsonObject o = to_json();
    QJsonArray wars;
    for (const War& w : _wars)
        wars.push_back(QJsonObject{{QStringLiteral("id"), static_cast<double>(w.id)},
                                   {QStringLiteral("name"), w.name},
                                   {QStringLiteral("attackers"), to_array(w.attackers)},
                                   {QStringLiteral("defenders"), to_array(w.defenders)},
                                   {QStringLiteral("score"), w.score},
                                   {QStringLiteral("since_day"), w.since_day},
                                   {QStringLiteral("attacker_losses"), w.attacker_losses},
                                   {QStringLiteral("defender_losses"), w.defender_losses},
                                   {QStringLiteral("battles"), w.battles}});
    o.insert(QLatin1String("wars"), wars);
    // Overwrites the merged map with the plain occupations; otherwise every annexed province would
    // come back from the save as occupied too.
    o.insert(QLatin1String("occupied"), node_map(_occupied));
    o.insert(QLatin1String("next_war"), static_cast<double>(_next_war));
    QJsonArray reps;
    for (const Reparation& r : _reparations)
        reps.push_back(QJsonObject{{QStringLiteral("payer"), r.payer}, {QStringLiteral("payee"), r.payee},
                                   {QStringLiteral("pct_gdp"), r.pct_gdp}, {QStringLiteral("until_day"), r.until_day}});
    o.insert(QLatin1String("reparations"), reps);
    QJsonObject sieges;
    for (auto it = _sieges.begin(); it != _sieges.end(); ++it)
        sieges.insert(QString::number(it.key()), QJsonArray{it.value().first, it.value().second});
    o.insert(QLatin1String("sieges"), sieges);
    return o;
}

void Wars::load_save_json(const QJsonObject& o, const StaticWorld& geo)
{
    // An empty object leaves the present state untouched; any other one replaces it completely,
    // and keys it lacks end up empty or at their defaults.
    if (o.isEmpty())
        return;
    *this = Wars();
    auto code = [&](const QJsonValue& v) { return v.isString() && geo.country_index(v.toString()) >= 0; };
    auto codes = [&](const QJsonValue& v) {
        QStringList out;
        for (const QJsonValue& e : v.toArray())
            if (code(e) && !out.contains(e.toString()))
                out.push_back(e.toString());
        return out;
    };
    qint64 max_id = 0;
    for (const QJsonValue& v : json::arr(o, QLatin1StringView("wars"))) {
        const QJsonObject wo = v.toObject();
        War w;
        w.id = json::integer(wo, QLatin1StringView("id"), 0);
        w.attackers = codes(wo.value(QLatin1String("attackers")));
        w.defenders = codes(wo.value(QLatin1String("defenders")));
        // Ids must be positive and unique, since war() returns the first match. Of two entries
        // with the same id the first one read is kept.
        if (w.id <= 0 || war(w.id) || w.attackers.isEmpty() || w.defenders.isEmpty())
            continue;
        w.name = json::str(wo, QLatin1StringView("name"), QStringLiteral("Krieg"));
        w.score = std::clamp(json::num(wo, QLatin1StringView("score")), -100.0, 100.0);
        w.since_day = json::int32(wo, QLatin1StringView("since_day"));
        w.attacker_losses = std::max(0.0, json::num(wo, QLatin1StringView("attacker_losses")));
        w.defender_losses = std::max(0.0, json::num(wo, QLatin1StringView("defender_losses")));
        w.battles = std::max(0, json::int32(wo, QLatin1StringView("battles")));
        max_id = std::max(max_id, w.id);
        _wars.push_back(w);
    }
    // Stays above every loaded id and also respects the saved counter. Wars 3 and 7 with a counter
    // of 5 give 8; with a counter of 12 they give 12, so ids of ended wars are not handed out
    // again.
    _next_war = std::max<qint64>(max_id + 1, json::integer(o, QLatin1StringView("next_war"), 1));
    for (const QJsonValue& v : json::arr(o, QLatin1StringView("truces"))) {
        const QJsonObject to = v.toObject();
        const QStringList p = codes(to.value(QLatin1String("parties")));
        // Unknown and repeated codes are already gone, so a truce of a country with itself has one
        // party left and is dropped.
        if (p.size() == 2)
            _truces.push_back({p[0], p[1], json::int32(to, QLatin1StringView("until_day"))});
    }
    auto nodes = [&](const QJsonObject& m, QHash<int, QString>& out) {
        for (auto it = m.begin(); it != m.end(); ++it) {
            bool ok = false;
            const int n = it.key().toInt(&ok);
            if (ok && n >= 0 && n < geo.province_count && code(it.value()))
                out.insert(n, it.value().toString());
        }
    };
    nodes(json::obj(o, QLatin1StringView("annexed")), _annexed);
    nodes(json::obj(o, QLatin1StringView("occupied")), _occupied);
    for (const QJsonValue& v : json::arr(o, QLatin1StringView("reparations"))) {
        const QJsonObject ro = v.toObject();
        if (!code(ro.value(QLatin1String("payer"))) || !code(ro.value(QLatin1String("payee"))))
            continue;
        _reparations.push_back({json::str(ro, QLatin1StringView("payer")), json::str(ro, QLatin1StringView("payee")),
                                std::clamp(json::num(ro, QLatin1StringView("pct_gdp"), 1.0), 0.0, 5.0),
                                json::int32(ro, QLatin1StringView("until_day"))});
    }
    const QJsonObject sieges = json::obj(o, QLatin1StringView("sieges"));
    for (auto it = sieges.begin(); it != sieges.end(); ++it) {
        bool ok = false;
        const int n = it.key().toInt(&ok);
        const QJsonArray v = it.value().toArray();
        // Each siege is an array of claimant and days held. An empty array yields an undefined
        // first value, which code() rejects, and the days are kept within 0 to SIEGE_DAYS.
        if (ok && n >= 0 && n < geo.province_count && code(v.at(0)))
            _sieges.insert(n, {v.at(0).toString(), std::clamp(json::to_integer(v.at(1), 0), qint64(0), qint64(SIEGE_DAYS))});
    }
    for (const QJsonValue& v : json::arr(o, QLatin1StringView("battles"))) {
        const qint64 n = json::to_integer(v, -1);
        if (geo.valid_node(n))
            _battles.push_back(static_cast<int>(n));
    }
}
