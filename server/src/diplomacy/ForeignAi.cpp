/*
 * Plays one day for the countries that no account governs. Aid and reparations, lapsing offers and
 * fading memories are handled first and for governed countries too; then ungoverned countries at
 * war move land units, and those whose turn it is review peace, sanctions, treaties, supply and
 * war. A treaty or peace with another ungoverned country takes effect at once, while a governed
 * one gets an offer to answer. Choices rest on opinions and repeatable dice rolls, and the outcome
 * for the rest of the program is collected in DayResult.
 */
#include "ForeignAi.h"

#include "Combat.h"
#include "DiploRules.h"
#include "Router.h"
#include "UnitTypes.h"
#include "WarRules.h"
#include "World.h"

#include <QHash>
#include <algorithm>
#include <cmath>

namespace ForeignAi {

namespace {

// A number in [0, 1) from the seed, the day, the country and a purpose.
double chance(quint64 seed, int day, int country, int purpose)
{
    // Mixes the inputs with the SplitMix64 steps, so equal inputs give the same number on each run
    // and no generator state has to be saved. Each kind of decision needs its own purpose number,
    // or two rolls on one day would be identical.
    quint64 x = seed ^ (static_cast<quint64>(day) * 0x9E3779B97F4A7C15ull) ^ (static_cast<quint64>(country) << 20) ^
                (static_cast<quint64>(purpose) << 52);
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    x ^= x >> 31;
    // Keeps the top 53 bits and divides by 2^53; a double holds both exactly, so the result stays
    // below 1.
    return static_cast<double>(x >> 11) / 9007199254740992.0;
}

QString name_of(const World& w, const QString& code)
{
    const CountryState* c = w.country(code);
    return c && !c->name.isEmpty() ? c->name : code;
}

bool governed(const World& w, const QString& code)
{
    const CountryState* c = w.country(code);
    return c && c->owner_account != 0;
}

// Books one day's share of the yearly rates against debt. At a GDP of 1e12 and 0.5 percent, the
// payer's debt grows by about 13.7 million and the payee's falls by as much, though not below
// zero. Nothing moves while either country is not simulated.
void pay(World& w)
{
    constexpr double dt = 1.0 / 365.0;
    auto transfer = [&](const QString& from, const QString& to, double pct) {
        CountryState* a = w.country(from);
        CountryState* b = w.country(to);
        if (!a || !b || !a->simulated || !b->simulated)
            return;
        const double usd = a->gdp_usd * pct / 100.0 * dt;
        a->debt_usd += usd;
        b->debt_usd = std::max(0.0, b->debt_usd - usd);
    };
    for (const Treaty& t : w.diplomacy().treaties())
        if (t.kind == QLatin1String("economic_aid"))
            transfer(t.a, t.b, t.aid_pct_gdp);
    for (const Reparation& r : w.wars().reparations())
        transfer(r.payer, r.payee, r.pct_gdp);
}

// Members of one economic organisation or union already trade freely.
bool shared_market(const World& w, const QString& a, const QString& b)
{
    const Diplomacy& d = w.diplomacy();
    const quint32 shared = d.membership_mask(a) & d.membership_mask(b);
    for (int i = 0; i < d.orgs().size() && i < 32; ++i)
        if ((shared & (1u << i)) && (d.orgs()[i].kind == QLatin1String("economic") || d.orgs()[i].kind == QLatin1String("union")))
            return true;
    return false;
}

// Counts treaties of either role dated after day 0. Those dated day 0 or earlier do not use up the
// quota of four in review_treaties.
int ai_treaties(const World& w, const QString& code)
{
    int n = 0;
    for (const Treaty& t : w.diplomacy().treaties())
        n += (t.a == code || t.b == code) && t.since_day > 0;
    return n;
}

// Neighbours by land: countries whose provinces touch this country's.
QStringList neighbours(const World& w, const QString& code)
{
    // Reads the static map, so annexed or occupied land does not change who is a neighbour. Node
    // indices from province_count on are not provinces and are skipped.
    QStringList out;
    const StaticWorld& geo = w.geo();
    for (int p : geo.provinces_of(code))
        for (int n : geo.nodes[p].neighbors)
            if (n < geo.province_count) {
                const QString& other = geo.nodes[n].country;
                if (!other.isEmpty() && other != code && !out.contains(other))
                    out.push_back(other);
            }
    return out;
}

void offer(World& w, DayResult& out, const QString& from, const QString& to, const QString& kind, const QString& term,
           qint64 war_id = 0, double qty = 0)
{
    // sender_sells keeps its default of false, so a supply offer made here means that the sender
    // wants to buy. add_offer may replace an earlier offer of the same kind, so the receiver's
    // list is marked as changed either way.
    Offer o;
    o.from = from;
    o.to = to;
    o.kind = kind;
    o.term = term;
    o.day = w.day();
    o.war_id = war_id;
    o.qty = qty;
    w.diplomacy().add_offer(o);
    out.offers_changed.insert(to);
    out.alerts.push_back(w.make_event(QStringLiteral("offer"), 1,
                                      QStringLiteral("%1 macht ein Angebot.").arg(name_of(w, from)), to));
}

void review_sanctions(World& w, int i, DayResult& out)
{
    // Makes at most one change per review. The gap between lifting above 0 and imposing below -75
    // keeps a pair from switching back and forth. The lifting roll depends on day and country, not
    // on the target, so it frees the first target with a positive opinion or none.
    const CountryState& c = w.countries()[i];
    Diplomacy& d = w.diplomacy();
    // Lift only when relations have clearly healed; impose only on deep hostility.
    for (const QString& t : d.imposed_by(c.code))
        if (DiploRules::opinion(w, c.code, t) > 0.0 && chance(w.seed(), w.day(), i, 1) < 0.3) {
            d.set_sanction(c.code, t, false);
            out.events.push_back(w.make_event(QStringLiteral("sanction_lifted"), 1,
                                              QStringLiteral("%1 hebt die Sanktionen gegen %2 auf.").arg(c.name, name_of(w, t)),
                                              c.code));
            out.diplomacy_changed = true;
            return;
        }
    if (chance(w.seed(), w.day(), i, 2) > 0.1)
        return;
    for (const CountryState& t : w.countries()) {
        if (!t.simulated || t.code == c.code || d.sanctions(c.code, t.code))
            continue;
        if (DiploRules::opinion(w, c.code, t.code) < -75.0 && DiploRules::sanction_block(w, c.code, t.code).isEmpty()) {
            d.set_sanction(c.code, t.code, true);
            // The grievance is stored with the target, about the imposer, and so weighs on the
            // target's later opinion.
            d.remember(t.code, c.code, -10.0);
            const WorldEvent e = w.make_event(QStringLiteral("sanction"), 2,
                                              QStringLiteral("%1 verhängt Sanktionen gegen %2.").arg(c.name, t.name), c.code);
            out.events.push_back(e);
            if (t.owner_account != 0) {
                // A governed target gets a copy of the event under its own code as an alert; the
                // world event stays with the imposer.
                WorldEvent alert = e;
                alert.country = t.code;
                out.alerts.push_back(alert);
            }
            out.diplomacy_changed = true;
            return;
        }
    }
}

void review_treaties(World& w, int i, DayResult& out)
{
    const CountryState& c = w.countries()[i];
    if (chance(w.seed(), w.day(), i, 3) > 0.15 || ai_treaties(w, c.code) >= 4)
        return;
    // The friendliest country without a treaty of the kind that fits.
    QString best;
    // The starting value is also the threshold: an opinion must exceed 40, and among equals the
    // first in country order wins.
    double best_op = 40.0;
    for (const CountryState& t : w.countries()) {
        if (!t.simulated || t.code == c.code || w.diplomacy().any_treaty(c.code, t.code) || w.wars().enemies(c.code, t.code) ||
            shared_market(w, c.code, t.code))
            continue;
        const double op = DiploRules::opinion(w, c.code, t.code);
        if (op > best_op) {
            best_op = op;
            best = t.code;
        }
    }
    // A governed country the reviewer likes gets an offer now and then.
    if (chance(w.seed(), w.day(), i, 6) < 0.3)
        for (const CountryState& t : w.countries())
            if (t.owner_account != 0 && t.code != c.code && !w.diplomacy().any_treaty(c.code, t.code) &&
                !w.wars().enemies(c.code, t.code) && !shared_market(w, c.code, t.code) &&
                DiploRules::opinion(w, c.code, t.code) > 25.0) {
                // Runs before the best match is used and ends the review. It takes the first
                // governed country above 25, not the friendliest, and so also reaches those that
                // miss the 40 asked for above.
                offer(w, out, c.code, t.code, QStringLiteral("trade_agreement"), {});
                return;
            }
    if (best.isEmpty())
        return;
    // A pact needs an opinion above 70, no current war and no common alliance, which would already
    // make the two allied. At 75 during a war, a trade agreement is chosen.
    const QString kind = best_op > 70.0 && !w.wars().at_war(c.code) && !w.diplomacy().share_alliance(c.code, best)
                             ? QStringLiteral("defense_pact")
                             : QStringLiteral("trade_agreement");
    if (governed(w, best)) {
        offer(w, out, c.code, best, kind, {});
        return;
    }
    // An ungoverned partner is held to the same quota of four, and the deal must also be accepted
    // under DiploRules.
    if (ai_treaties(w, best) >= 4 || !DiploRules::treaty(w, c.code, best, kind, 0).accepted())
        return;
    w.diplomacy().add_treaty(kind, c.code, best, 0, w.day());
    out.events.push_back(w.make_event(QStringLiteral("treaty"), 1,
                                      QStringLiteral("%1 und %2 schließen ein %3.")
                                          .arg(c.name, name_of(w, best),
                                               kind == QLatin1String("defense_pact") ? QStringLiteral("Verteidigungsbündnis")
                                                                                     : QStringLiteral("Handelsabkommen")),
                                      c.code));
    out.diplomacy_changed = true;
}

void review_supply(World& w, int i, DayResult& out)
{
    // A country short of a good asks a governed exporter for a contract.
    const CountryState& c = w.countries()[i];
    if (chance(w.seed(), w.day(), i, 4) > 0.1)
        return;
    Market& m = w.market();
    for (int g = 0; g < GOOD_COUNT; ++g) {
        // With a demand of 200 the open need must exceed 10. The request is then for 50, a quarter
        // of demand, whatever the size of the gap.
        const double need = m.free_need(i, g, c.code);
        if (need <= 0.05 * m.resource(i, g).demand)
            continue;
        // The position in countries() is also the country's index in the market. The first
        // exporter that can cover the whole quantity is asked, and the review ends there, so later
        // goods wait for another turn.
        for (int j = 0; j < w.countries().size(); ++j) {
            const CountryState& p = w.countries()[j];
            if (!p.simulated || p.owner_account == 0 || w.diplomacy().sanctioned_either(c.code, p.code) ||
                w.wars().enemies(c.code, p.code) || DiploRules::opinion(w, c.code, p.code) < 10.0)
                continue;
            const double qty = 0.25 * m.resource(i, g).demand;
            if (m.free_surplus(j, g, p.code) >= qty) {
                offer(w, out, c.code, p.code, QStringLiteral("supply"), QLatin1String(Market::goods()[g].key), 0, qty);
                return;
            }
        }
    }
}

void review_war(World& w, int i, DayResult& out)
{
    const CountryState& c = w.countries()[i];
    // Going to war: deep hostility against a much weaker neighbour, a stable
    // government, no war already, and even then rarely.
    if (w.wars().at_war(c.code) || c.stability < 40.0 || chance(w.seed(), w.day(), i, 5) > 0.02)
        return;
    const double own = DiploRules::power(w, c.code);
    for (const QString& t : neighbours(w, c.code)) {
        const CountryState* tc = w.country(t);
        if (!tc || !tc->simulated || DiploRules::opinion(w, c.code, t) > -80.0 ||
            !DiploRules::war_block(w, c.code, t).isEmpty())
            continue;
        // Counts the target together with those who would join it. A target of 10 with two joiners
        // of 5 makes 20, so the attacker needs more than 60 on its own.
        double defence = DiploRules::power(w, t);
        for (const QString& j : DiploRules::joiners(w, c.code, t))
            defence += DiploRules::power(w, j);
        if (own > 3.0 * defence) {
            WarRules::declare(w, c.code, t, out);
            return;
        }
    }
}

void review_peace(World& w, int i, DayResult& out)
{
    const CountryState& c = w.countries()[i];
    for (const War& war : w.wars().wars()) {
        if (!war.leader(c.code))
            continue;
        const QString other = war.side(c.code) > 0 ? war.defenders.value(0) : war.attackers.value(0);
        // The order matters: the first term that is neither blocked nor refused is used, so a
        // white peace comes up when the two others have failed.
        for (const QString& term : {QStringLiteral("annex"), QStringLiteral("reparations"), QStringLiteral("white")}) {
            const DiploRules::Evaluation e = DiploRules::peace(w, c.code, war, term);
            // A positive score favours the attackers, so it is negated for a defender. At a score
            // of -15 the defender stands at +15 and passes over a white peace.
            const double standing = war.side(c.code) > 0 ? war.score : -war.score;
            // A side that is winning does not give up its gains for nothing.
            if (term == QLatin1String("white") && standing > 10.0)
                continue;
            if (!e.blocked.isEmpty() || !e.accepted())
                continue;
            if (governed(w, other)) {
                offer(w, out, c.code, other, QStringLiteral("peace"), term, war.id);
            } else {
                WarRules::make_peace(w, war.id, c.code, term, out);
            }
            // One outcome ends the review. Going on would also be risky, since make_peace may
            // change the list of wars this loop runs over.
            return;
        }
    }
}

// What the marching of one day needs to know about a war, worked out once:
// each side's power and its two fronts (enemy-held provinces it can attack,
// own provinces that face the enemy).
struct FrontLines {
    // Points into the list of wars, so the lines must be used before a war begins or ends.
    const War* war = nullptr;
    double power[2] = {0, 0};        // [0] attackers, [1] defenders
    // A front province stands in the hold list of the side that has it and in the attack list of
    // the other, with the same indices as power.
    QVector<int> attack[2], hold[2];
};

QVector<FrontLines> front_lines(const World& w)
{
    const StaticWorld& geo = w.geo();
    const Wars& wars = w.wars();
    QHash<QString, double> power;
    // Readiness scales a unit between half and full value: one worth 10 at full readiness counts 5
    // at zero.
    for (const auto& [id, u] : w.units())
        power[u.country] += Combat::power(u.type) * u.strength * (0.5 + 0.5 * u.readiness);
    QVector<FrontLines> out;
    for (const War& war : wars.wars()) {
        FrontLines f;
        f.war = &war;
        for (const QString& a : war.attackers)
            f.power[0] += power.value(a) + (w.country(a) ? w.country(a)->defense_usd() / 20e9 : 0.0);
        for (const QString& d : war.defenders)
            f.power[1] += power.value(d) + (w.country(d) ? w.country(d)->defense_usd() / 20e9 : 0.0);
        // Which side holds each province: the belligerents' own land, then
        // annexations and occupations.
        QVector<signed char> side(geo.province_count, 0);
        QVector<int> touched;
        for (const QStringList* party : {&war.attackers, &war.defenders})
            for (const QString& code : *party)
                for (int p : geo.provinces_of(code))
                    if (p < geo.province_count) {
                        side[p] = static_cast<signed char>(party == &war.attackers ? 1 : -1);
                        touched.push_back(p);
                    }
        // Must run after the home land, whose entries it overwrites. A holder outside this war has
        // side 0, which takes the province off both fronts.
        for (const QHash<int, QString>* held : {&wars.annexed(), &wars.occupied()})
            for (auto it = held->begin(); it != held->end(); ++it)
                if (it.key() < geo.province_count) {
                    side[it.key()] = static_cast<signed char>(war.side(wars.holder(geo, it.key())));
                    touched.push_back(it.key());
                }
        for (int p : touched) {
            // A province can be in touched twice, as home land and as occupied, so those already
            // on a front are skipped.
            if (side[p] == 0 || f.attack[0].contains(p) || f.attack[1].contains(p))
                continue;
            // One hostile neighbour is enough, hence the break. A province held by the attackers
            // has side 1 and goes into attack[1] and hold[0].
            for (int n : geo.nodes[p].neighbors)
                if (n < geo.province_count && side[n] == -side[p]) {
                    // Held by side[p]: the other side attacks it, side[p] holds it.
                    f.attack[side[p] > 0 ? 1 : 0].push_back(p);
                    f.hold[side[p] > 0 ? 0 : 1].push_back(p);
                    break;
                }
        }
        out.push_back(f);
    }
    return out;
}

// Land units of a country at war march to the front: with a clear
// superiority of its side into the nearest enemy-held province on the front,
// otherwise to the nearest own front province to hold the line.
void march(World& w, int i, const QVector<FrontLines>& lines, const QVector<Unit*>& own_units, DayResult& out)
{
    const CountryState& c = w.countries()[i];
    // Follows the first listed war the country takes part in; its other wars get no marching
    // orders meanwhile.
    const FrontLines* line = nullptr;
    for (const FrontLines& f : lines)
        if (f.war->side(c.code) != 0) {
            line = &f;
            break;
        }
    if (!line)
        return;
    const StaticWorld& geo = w.geo();
    const int me = line->war->side(c.code) > 0 ? 0 : 1;
    // The power of the whole side counts, not the country's own: 130 against 100 attacks, 129
    // holds the line.
    const bool attack = line->power[me] >= 1.3 * line->power[1 - me];
    const QVector<int>& front = attack ? line->attack[me] : line->hold[me];
    if (front.isEmpty())
        return;
    // Counts a marching unit at its destination, so that a province is not filled by several units
    // unaware of each other.
    QHash<int, int> present;
    for (const Unit* u : own_units)
        ++present[u->path.isEmpty() ? u->node : u->path.back()];
    Router router(geo);
    int sent = 0;
    for (Unit* u : own_units) {
        if (sent >= 6)
            break;
        // Units in training or under way keep their state, and ids divisible by 3 get no orders
        // here, which holds roughly a third back.
        if (u->training_days_left > 0 || !u->path.isEmpty() || u->id % 3 == 0)
            continue;
        const UnitType* t = UnitTypes::find(u->type);
        if (!t || t->domain != Domain::Land || u->type == QLatin1String("radar"))
            continue;
        // The count includes the unit itself. From a stack of five, two may leave, each lowering
        // the count, and the remaining three stay.
        if (front.contains(u->node) && present.value(u->node) <= 3)
            continue;  // holds its part of the front
        int best = -1;
        double best_km = 1e18;
        for (int p : front) {
            if (p == u->node || present.value(p) >= 3)
                continue;
            // Straight distance picks the target, and a route is worked out for that one alone. If
            // none is found, the unit waits for a later turn instead of trying the next province.
            const double km = StaticWorld::distance_km(geo.nodes[u->node], geo.nodes[p]);
            if (km < best_km) {
                best_km = km;
                best = p;
            }
        }
        if (best < 0 || best_km > 3000.0)
            continue;
        const QString mover = u->country;
        const RouteResult r = router.route(*t, u->node, best, [&](const QString& land) { return w.has_access(mover, land); });
        if (!r.error.isEmpty() || r.path.isEmpty())
            continue;
        // Units with a path were skipped above, so this one was counted at its node. Moving the
        // count at once lets the following units see the new spread.
        --present[u->node];
        ++present[best];
        u->path = r.path;
        u->progress = 0;
        out.changed_units.insert(u->id);
        ++sent;
    }
}

} // namespace

void step_day(World& w, DayResult& out)
{
    const int day = w.day();
    pay(w);
    const QSet<QString> lapsed = w.diplomacy().expire_offers(day);
    out.offers_changed.unite(lapsed);
    // Applied once every REVIEW_DAYS, these factors multiply to 0.5 over 730 days. The interval in
    // the test and in the exponent must stay the same.
    if (day % REVIEW_DAYS == 0)
        w.diplomacy().fade_memories(std::pow(0.5, static_cast<double>(REVIEW_DAYS) / 730.0));
    QVector<CountryState>& countries = w.countries();
    // Marching orders for the ungoverned countries at war whose turn it is.
    QHash<QString, QVector<Unit*>> marching;
    // Adding the index spreads countries over the days: if MARCH_DAYS were 3, indices 2, 5 and 8
    // would move on day 1.
    for (int i = 0; i < countries.size(); ++i)
        if (countries[i].simulated && countries[i].owner_account == 0 && (day + i) % MARCH_DAYS == 0 &&
            w.wars().at_war(countries[i].code))
            marching.insert(countries[i].code, {});
    // Fronts are worked out once for all marching countries. The unit and war pointers gathered
    // here are used up before the reviews below, which can begin or end wars. Hash order has no
    // effect, as each call moves its own country's units and reads the same lines.
    if (!marching.isEmpty()) {
        for (auto& [id, u] : w.units())
            if (auto it = marching.find(u.country); it != marching.end())
                it->push_back(&u);
        const QVector<FrontLines> lines = front_lines(w);
        for (auto it = marching.begin(); it != marching.end(); ++it)
            march(w, w.country_index(it.key()), lines, it.value(), out);
    }
    for (int i = 0; i < countries.size(); ++i) {
        const CountryState& c = countries[i];
        if (!c.simulated || c.owner_account != 0)
            continue;
        if ((day + i) % REVIEW_DAYS != 0)
            continue;
        // Peace comes first so that the later reviews see its result, and war last, after
        // sanctions and treaties are up to date.
        review_peace(w, i, out);
        review_sanctions(w, i, out);
        review_treaties(w, i, out);
        review_supply(w, i, out);
        review_war(w, i, out);
    }
}

} // namespace ForeignAi
