/*
 * Carries wars through the world: declare opens one, step_day moves all of them on by a day, and
 * make_peace settles and removes one. The lasting state sits in Wars (occupied provinces, sieges,
 * battles, truces) and in the units of the World, while DayResult collects events, alerts and
 * flags for what changed. In step_day the stages build on each other: battles decide which units
 * survive, the survivors claim provinces, claims ripen into occupation, and the score is computed
 * last from the new map. A war's side is a sign throughout, positive for attackers and negative
 * for defenders.
 */
#include "WarRules.h"

#include "Combat.h"
#include "DiploRules.h"
#include "ForeignEffects.h"
#include "UnitTypes.h"
#include "World.h"

#include <QHash>
#include <algorithm>
#include <cmath>

namespace WarRules {

namespace {

// Falls back to the code when the country is unknown or has no name, so messages never have a gap.
QString name_of(const World& w, const QString& code)
{
    const CountryState* c = w.country(code);
    return c && !c->name.isEmpty() ? c->name : code;
}

// Adds one event for the world, plus one alert for each listed country that has an owner account.
// The alert carries the recipient's code in place of the event's country.
void tell(World& w, DayResult& out, const QString& kind, int severity, const QString& text, const QString& country,
          int node, const QStringList& alert_to)
{
    out.events.push_back(w.make_event(kind, severity, text, country, node));
    for (const QString& c : alert_to)
        if (const CountryState* cs = w.country(c); cs && cs->owner_account != 0)
            out.alerts.push_back(w.make_event(kind, severity, text, c, node));
}

bool is_land(const Unit& u)
{
    const UnitType* t = UnitTypes::find(u.type);
    return !t || t->domain == Domain::Land;
}

// Units of a side standing in enemy or occupied land go home after a peace.
void send_home(World& w, const QStringList& side, DayResult& out)
{
    const StaticWorld& geo = w.geo();
    for (auto& [id, u] : w.units()) {
        // Units at sea stay where they are, whoever they belong to.
        if (!side.contains(u.country) || !geo.valid_node(u.node) || geo.nodes[u.node].sea)
            continue;
        // Asks for the holder as it is now, so provinces must be annexed or liberated before this
        // runs. A unit on land its country has just gained then stays put.
        const QString holder = w.wars().holder(geo, u.node);
        if (holder == u.country || w.has_access(u.country, holder))
            continue;
        const int ci = geo.country_index(u.country);
        if (ci < 0)
            continue;
        const StaticCountry& sc = geo.countries[ci];
        const int home = geo.nearest_province(u.country, sc.capital_lat, sc.capital_lon);
        if (home < 0)
            continue;
        // The old path began at the former node, so it and the progress along its first edge are
        // dropped with the move.
        u.node = home;
        u.path.clear();
        u.progress = 0;
        out.changed_units.insert(id);
    }
}

// Whether a province touches land that `code`'s side of the war or an ally
// holds, or the coast, so that occupation advances along a front or from a
// landing instead of by raids deep into the country.
bool touches_own_side(const World& w, const War& war, const QString& code, int node)
{
    const StaticWorld& geo = w.geo();
    if (geo.nodes[node].coastal)
        return true;
    // Sides are compared by sign, so land held by any partner in this war counts as the own front.
    // A holder outside the war has side 0 and counts only if it is allied with the country.
    const int side = war.side(code);
    for (int n : geo.nodes[node].neighbors) {
        // Indexes from province_count on are not provinces and cannot be held as a front.
        if (n >= geo.province_count)
            continue;
        const QString holder = w.wars().holder(geo, n);
        if (war.side(holder) == side || (!war.side(holder) && w.diplomacy().allied(code, holder)))
            return true;
    }
    return false;
}

} // namespace

// Places the land units of each side's leader along the front of every war, by setting their node
// directly. It takes no DayResult, so it reports no changes itself.
void deploy_fronts(World& w)
{
    const StaticWorld& geo = w.geo();
    const Wars& wars = w.wars();
    for (const War& war : wars.wars())
        for (const QStringList* side : {&war.attackers, &war.defenders}) {
            // The first name in each list is the leader; declare puts the target first among the
            // defenders. Units of the other members are not moved here.
            const QString leader = side->value(0);
            QVector<int> front;
            for (int p = 0; p < geo.province_count; ++p) {
                if (war.side(wars.holder(geo, p)) != war.side(leader))
                    continue;
                // A front province is held by this side and has at least one neighbour held by the
                // other. The break keeps a province with several enemy neighbours from being
                // listed twice.
                for (int n : geo.nodes[p].neighbors)
                    if (n < geo.province_count && war.side(wars.holder(geo, n)) == -war.side(leader)) {
                        front.push_back(p);
                        break;
                    }
            }
            if (front.isEmpty())
                continue;
            int k = 0;
            // Units whose id divides by 3 stay behind, as do radars. The others are dealt out in
            // turn: with four front provinces, units 1, 2, 4 and 5 take one each, units 3 and 6
            // stay, and a fifth unit sent forward starts again at the first province.
            for (auto& [id, u] : w.units())
                if (u.country == leader && is_land(u) && u.type != QLatin1String("radar") && id % 3 != 0)
                    u.node = front[k++ % front.size()];
        }
}

// Opens the war and applies its diplomatic cost in one go, then returns the new war's id. It does
// not check whether the attacker may declare war; that has to be settled before the call.
qint64 declare(World& w, const QString& attacker, const QString& target, DayResult& out)
{
    // The helpers are determined before the war is registered, so they enter it as defenders from
    // the first day.
    const QStringList helpers = DiploRules::joiners(w, attacker, target);
    QStringList defenders{target};
    defenders += helpers;
    const QString name = QStringLiteral("Krieg %1 – %2").arg(name_of(w, attacker), name_of(w, target));
    const qint64 id = w.wars().declare(name, {attacker}, defenders, w.day());
    // The world resents the aggressor, the victim's side most.
    for (const CountryState& c : w.countries())
        if (c.simulated && c.code != attacker)
            w.diplomacy().remember(c.code, attacker, defenders.contains(c.code) ? -30.0 : -8.0);
    // Treaties with the enemy lapse with the declaration (only allies of the
    // target can hold them; the attacker's own were checked).
    QStringList sides = defenders;
    // This list only decides who gets the alert; the war itself was registered above with its two
    // sides.
    sides.push_back(attacker);
    tell(w, out, QStringLiteral("war_declared"), 3,
         QStringLiteral("%1 erklärt %2 den Krieg.").arg(name_of(w, attacker), name_of(w, target)), attacker, -1, sides);
    for (const QString& h : helpers)
        tell(w, out, QStringLiteral("war_joined"), 2,
             QStringLiteral("%1 tritt an der Seite von %2 in den Krieg ein.").arg(name_of(w, h), name_of(w, target)), h,
             -1, {h});
    // An ungoverned victim brings the aggression before the Security Council.
    const CountryState* victim = w.country(target);
    // An attacker already under UN sanctions is not put to the vote again.
    if (victim && victim->owner_account == 0 && !w.diplomacy().un_sanctioned().contains(attacker)) {
        const DiploRules::VoteRecord v = DiploRules::un_resolution(w, target, attacker, QStringLiteral("sanctions"));
        // If the resolution was blocked there is neither a sanction nor a message. Otherwise the
        // outcome is announced whether it passed, was vetoed or lacked votes.
        if (v.blocked.isEmpty()) {
            if (v.passed)
                w.diplomacy().set_un_sanctioned(attacker, true);
            tell(w, out, QStringLiteral("un_resolution"), 2,
                 (v.passed ? QStringLiteral("Der UN-Sicherheitsrat verhängt Sanktionen gegen %1 (%2 Ja, %3 Nein).")
                           : v.vetoes > 0 ? QStringLiteral("Ein Veto verhindert UN-Sanktionen gegen %1 (%2 Ja, %3 Nein).")
                                          : QStringLiteral("Der UN-Sicherheitsrat lehnt Sanktionen gegen %1 ab (%2 Ja, %3 Nein)."))
                     .arg(name_of(w, attacker))
                     .arg(v.yes)
                     .arg(v.no),
                 attacker, -1, {attacker});
        }
    }
    out.war_changed = true;
    out.diplomacy_changed = true;
    return id;
}

// Settles the land, then the payments and truces, then removes the war and brings units home. The
// proposer's side counts as the winner for "annex" and "reparations"; a term other than these two
// ends the war without conditions. An unknown war id does nothing.
void make_peace(World& w, qint64 war_id, const QString& proposer, const QString& term, DayResult& out)
{
    const War* found = w.wars().war(war_id);
    if (!found)
        return;
    // A copy, because remove_war takes the entry out of the list while the member lists are still
    // needed for the return of units and the message.
    const War war = *found;
    const int side = war.side(proposer);
    const QStringList winners = side >= 0 ? war.attackers : war.defenders;
    const QStringList losers = side >= 0 ? war.defenders : war.attackers;
    const StaticWorld& geo = w.geo();
    Wars& wars = w.wars();
    // The nodes are gathered first, so that annex and liberate run outside the loop over the
    // occupied map. Only land that one side of this war took from the other is collected;
    // occupations from other wars are left alone.
    QVector<int> held;
    for (auto it = wars.occupied().begin(); it != wars.occupied().end(); ++it) {
        const QString owner = wars.owner(geo, it.key());
        if ((winners.contains(it.value()) && losers.contains(owner)) || (losers.contains(it.value()) && winners.contains(owner)))
            held.push_back(it.key());
    }
    int annexed = 0;
    for (int node : held) {
        const QString by = wars.occupied().value(node);
        // Only the winners keep land. Provinces the losers occupy are liberated even under
        // "annex".
        if (term == QLatin1String("annex") && winners.contains(by)) {
            // Population and output move with the province.
            const QString from = wars.owner(geo, node);
            CountryState* lose = w.country(from);
            CountryState* gain = w.country(by);
            // At least 1, so the share below never divides by zero.
            const int total = std::max<int>(1, geo.provinces_of(from).size());
            if (lose && gain && lose->simulated && gain->simulated) {
                // A province carries half of its even share. For a country of 10 provinces that is
                // 5 %, taken from what is left each time: a population of 100 falls to 95, and to
                // 90.25 with the next province if the total stays 10.
                const double share = 0.5 / total;
                const double pop = lose->population * share, gdp = lose->gdp_usd * share;
                lose->population -= pop;
                lose->gdp_usd -= gdp;
                gain->population += pop;
                gain->gdp_usd += gdp;
            }
            wars.annex(node, by);
            ++annexed;
        } else {
            wars.liberate(node);
        }
    }
    if (term == QLatin1String("reparations") && !winners.isEmpty() && !losers.isEmpty())
        wars.reparations().push_back({losers.front(), winners.front(), Wars::REPARATION_PCT_GDP,
                                      w.day() + Wars::REPARATION_DAYS});
    // Each attacker gets a truce with each defender, so two attackers and three defenders make
    // six.
    for (const QString& a : war.attackers)
        for (const QString& d : war.defenders)
            wars.add_truce(a, d, w.day() + Wars::TRUCE_DAYS);
    wars.remove_war(war_id);
    wars.sieges().clear();
    // Comes after the provinces have changed hands and the war is gone, since send_home judges by
    // the present holder and the present access rights.
    send_home(w, war.attackers, out);
    send_home(w, war.defenders, out);
    QString text;
    const QString a = name_of(w, war.attackers.value(0)), d = name_of(w, war.defenders.value(0));
    if (term == QLatin1String("annex"))
        text = QStringLiteral("Frieden zwischen %1 und %2: %3 behält %4 besetzte Provinz(en).")
                   .arg(a, d, name_of(w, winners.value(0)))
                   .arg(annexed);
    else if (term == QLatin1String("reparations"))
        text = QStringLiteral("Frieden zwischen %1 und %2: %3 zahlt Reparationen.").arg(a, d, name_of(w, losers.value(0)));
    else
        text = QStringLiteral("Frieden ohne Bedingungen zwischen %1 und %2.").arg(a, d);
    QStringList all = war.attackers;
    all += war.defenders;
    tell(w, out, QStringLiteral("peace"), 2, text, war.attackers.value(0), -1, all);
    out.war_changed = true;
}

// Moves the wars on by one day. Without a war it only drops old truces and clears yesterday's
// battles; the recovery of units further down does not run then.
void step_day(World& w, DayResult& out)
{
    Wars& wars = w.wars();
    const StaticWorld& geo = w.geo();
    wars.drop_old_truces(w.day());
    // Remembered before the list is cleared, so that the end of the last battle is reported as a
    // change too.
    const bool had_battles = !wars.battles().isEmpty();
    wars.battles().clear();
    if (wars.wars().isEmpty()) {
        if (had_battles)
            out.war_changed = true;
        return;
    }
    // Units of countries at war, by node.
    QSet<QString> fighting;
    for (const War& war : wars.wars()) {
        for (const QString& c : war.attackers)
            fighting.insert(c);
        for (const QString& c : war.defenders)
            fighting.insert(c);
    }
    // Groups the trained units of countries at war by node. The pointers lead into the World's own
    // units, so losses in battle apply to them directly.
    QHash<int, QVector<Unit*>> at;
    for (auto& [id, u] : w.units())
        if (u.training_days_left == 0 && fighting.contains(u.country))
            at[u.node].push_back(&u);
    QSet<qint64> destroyed;
    for (auto it = at.begin(); it != at.end(); ++it) {
        const QVector<Unit*>& here = it.value();
        if (here.size() < 2)
            continue;
        // The first war in the list with units of both sides at this node gets the battle, and the
        // break below ends the search. A node thus sees at most one battle a day, even if several
        // wars meet there.
        for (War& war : wars.wars()) {
            Combat::Side att, def;
            for (Unit* u : here) {
                const int s = war.side(u->country);
                if (s > 0)
                    att.units.push_back(u);
                else if (s < 0)
                    def.units.push_back(u);
            }
            if (att.units.isEmpty() || def.units.isEmpty())
                continue;
            const int node = it.key();
            const ProvinceNode& pn = geo.nodes[node];
            const QString holder = wars.holder(geo, node);
            // The holder's side gets the defender's bonus, which may be the attackers on land they
            // have already taken. If the holder is not in this war, neither side gets it.
            att.defends = war.side(holder) > 0;
            def.defends = war.side(holder) < 0;
            const Combat::Outcome o = Combat::fight(att, def, pn.sea, pn.coastal, pn.lat);
            // Losses are sums of strength, so two units that each lose 0.008 add 0.016.
            war.attacker_losses += o.loss_a;
            war.defender_losses += o.loss_b;
            ++war.battles;
            if (!wars.battles().contains(node))
                wars.battles().push_back(node);
            for (Unit* u : here) {
                out.changed_units.insert(u->id);
                if (u->strength < 0.05)
                    destroyed.insert(u->id);
            }
            break;
        }
    }
    for (qint64 id : destroyed) {
        const Unit* u = w.unit(id);
        if (!u)
            continue;
        // The message is made before the unit is erased, as it reads the unit's name, country and
        // node.
        tell(w, out, QStringLiteral("unit_destroyed"), 2,
             QStringLiteral("%1 (%2) wurde in %3 vernichtet.").arg(u->name, name_of(w, u->country), geo.nodes[u->node].name),
             u->country, u->node, {u->country});
        w.units().erase(id);
        // A removed unit must not be listed as changed as well.
        out.changed_units.remove(id);
        out.removed_units.push_back(id);
    }
    // Occupation and liberation: land units that hold a province alone.
    QHash<int, QString> claims;
    for (auto& [id, u] : w.units()) {
        if (u.training_days_left > 0 || !is_land(u) || !fighting.contains(u.country) || !geo.valid_node(u.node) ||
            geo.nodes[u.node].sea || u.node >= geo.province_count)
            continue;
        const QString holder = wars.holder(geo, u.node);
        const QString owner = wars.owner(geo, u.node);
        // Null when the unit's country is not at war with the holder, which is what rules out
        // occupying neutral or friendly land.
        const War* against = wars.war_between(u.country, holder);
        const bool enemy_held = against && touches_own_side(w, *against, u.country, u.node);
        // The second way to claim a province is to free it: the land is the unit's own, or its
        // country is at war with the occupier and not with the owner. No link to the front is
        // needed here.
        const bool ours_lost = holder != owner && (owner == u.country || (wars.war_between(holder, u.country) &&
                                                                          !wars.enemies(u.country, owner)));
        if (!enemy_held && !ours_lost)
            continue;
        bool contested = false;
        for (const Unit* other : at.value(u.node))
            if (!destroyed.contains(other->id) && is_land(*other) && wars.enemies(u.country, other->country))
                contested = true;
        // The first claim on a node stands, so when units of two partners share a province, the
        // one met first in the loop gets it.
        if (!contested && !claims.contains(u.node))
            claims.insert(u.node, u.country);
    }
    // A claim must stand for the siege days; it lapses when contested or left.
    QHash<int, QPair<QString, int>>& sieges = wars.sieges();
    // A siege belongs to one country: if another country holds the claim today, even a partner,
    // the count is dropped and starts anew.
    for (auto it = sieges.begin(); it != sieges.end();) {
        const auto claim = claims.find(it.key());
        if (claim == claims.end() || claim.value() != it.value().first)
            it = sieges.erase(it);
        else
            ++it;
    }
    for (auto it = claims.begin(); it != claims.end(); ++it) {
        const int node = it.key();
        const QString by = it.value();
        // A new entry starts at 0 days and is raised to 1 on the same day. The province falls on
        // the day the count reaches SIEGE_DAYS; if that were 3, on the third day in a row.
        auto& siege = sieges[node];
        siege.first = by;
        if (++siege.second < Wars::SIEGE_DAYS)
            continue;
        sieges.remove(node);
        const QString owner = wars.owner(geo, node);
        // Land of the claimant itself or of a country it is not at war with goes back to its
        // owner. Only enemy land is occupied.
        if (owner == by || !wars.enemies(by, owner)) {
            wars.liberate(node);
            tell(w, out, QStringLiteral("province_liberated"), 2,
                 QStringLiteral("%1 befreit %2.").arg(name_of(w, by), geo.nodes[node].name), by, node, {by, owner});
        } else {
            wars.occupy(node, by);
            tell(w, out, QStringLiteral("province_occupied"), 2,
                 QStringLiteral("%1 besetzt %2.").arg(name_of(w, by), geo.nodes[node].name), by, node, {by, owner});
        }
        out.war_changed = true;
    }
    // Recovery away from battle.
    QSet<int> battle_nodes(wars.battles().begin(), wars.battles().end());
    for (auto& [id, u] : w.units()) {
        if (u.training_days_left > 0)
            continue;
        // In battle readiness does not recover, and strength gains at most 0.002. Between equals a
        // full unit drops to 0.992 and returns to 0.994, so battle still wears it down.
        if (battle_nodes.contains(u.node)) {
            // Replacements reach units fighting on their own side's land.
            if (geo.valid_node(u.node) && !wars.enemies(u.country, wars.holder(geo, u.node)) && u.strength > 0.05)
                u.strength = std::min(1.0, u.strength + 0.002);
            continue;
        }
        const double r = std::min(1.0, u.readiness + 0.01);
        const bool home = geo.valid_node(u.node) && wars.holder(geo, u.node) == u.country;
        // Strength returns only to a unit standing still in a province its own country holds;
        // readiness recovers anywhere away from battle. From the floor of 0.1, full readiness
        // takes 90 days.
        const double s = home && u.path.isEmpty() ? std::min(1.0, u.strength + 0.003) : u.strength;
        if (r != u.readiness || s != u.strength) {
            u.readiness = r;
            u.strength = s;
            if (fighting.contains(u.country))
                out.changed_units.insert(id);
        }
    }
    // War score: occupied land and the balance of losses.
    for (War& war : wars.wars()) {
        // The occupied share is averaged over the members of a side: one of two defenders wholly
        // occupied gives 0.5.
        double def_lost = 0, att_lost = 0;
        for (const QString& d : war.defenders)
            def_lost += ForeignEffects::occupied_share(geo, wars, d) / war.defenders.size();
        for (const QString& a : war.attackers)
            att_lost += ForeignEffects::occupied_share(geo, wars, a) / war.attackers.size();
        const double losses = war.attacker_losses + war.defender_losses;
        // The added 1.0 damps the balance while losses are small. With 3 lost by the defenders and
        // 1 by the attackers it is 2 / 5 = 0.4.
        const double balance = losses > 0 ? (war.defender_losses - war.attacker_losses) / (losses + 1.0) : 0.0;
        // Positive favours the attackers. Half of the enemy's land is worth 60 points and the
        // losses at most 40: a quarter of the land with a balance of 0.4 gives 30 + 16 = 46. More
        // land can push the sum past 100, hence the clamp.
        const double score = std::clamp(100.0 * 0.6 * (def_lost - att_lost) / 0.5 + 40.0 * balance, -100.0, 100.0);
        // The score is stored each day, but a change of 0.05 or less does not by itself flag the
        // war as changed.
        if (std::abs(score - war.score) > 0.05)
            out.war_changed = true;
        war.score = score;
    }
    if (!wars.battles().isEmpty() || had_battles)
        out.war_changed = true;
}

} // namespace WarRules
