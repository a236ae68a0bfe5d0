/*
 * Ties the size and condition of each army to its country's defence spending. No money is booked
 * here: a unit's cost_usd counts as its standing upkeep, recruit refuses a unit whose upkeep would
 * not fit the available share, and step_day lets readiness sink when the share no longer covers
 * the sum. Changes are written to the world and noted in the Outcome by unit id and, for
 * recruiting and disbanding, by country.
 */
#include "ForceRules.h"

#include "BuildingTypes.h"
#include "Laws.h"
#include "TechTree.h"
#include "UnitTypes.h"
#include "World.h"

#include <QHash>
#include <algorithm>
#include <cmath>

namespace {

QString base_kind(Domain d)
{
    switch (d) {
    case Domain::Sea: return QStringLiteral("shipyard");
    case Domain::Air: return QStringLiteral("airbase");
    case Domain::Land: break;
    }
    return QStringLiteral("barracks");
}

// "3. Panzerdivision": the next number of this type in the country.
int next_number(const World& w, const QString& code, const QString& type)
{
    // The number is read from the text before the first dot; a name without one there counts as 0.
    // Gaps stay open: with "1." and "3." left, the next is 4.
    int best = 0;
    for (const auto& [id, u] : w.units())
        if (u.country == code && u.type == type)
            best = std::max(best, u.name.section(QLatin1Char('.'), 0, 0).toInt());
    return best + 1;
}

} // namespace

double ForceRules::available_usd(const CountryState& c) { return std::max(0.0, c.defense_usd() * UPKEEP_SHARE); }

double ForceRules::upkeep_usd(const World& w, const QString& code)
{
    double sum = 0;
    for (const auto& [id, u] : w.units())
        if (u.country == code)
            if (const UnitType* t = UnitTypes::find(u.type))
                sum += t->cost_usd;
    return sum;
}

double ForceRules::readiness_target(const World& w, const CountryState& c, double upkeep)
{
    // Without upkeep there is nothing to divide by, so the target is full. With 70 available for
    // an upkeep of 100 it is 0.7, or 0.8 with a navigation satellite; it never falls below 0.2.
    double target = upkeep > 0 ? std::min(1.0, available_usd(c) / upkeep) : 1.0;
    // A navigation system makes units quicker to deploy.
    if (w.programmes().satellites_of(c.code, QStringLiteral("nav")) > 0)
        target += 0.1;
    return std::clamp(target, 0.2, 1.0);
}

int ForceRules::home_node(const World& w, const QString& code, bool coastal)
{
    const int i = w.geo().country_index(code);
    if (i < 0)
        return -1;
    const StaticCountry& sc = w.geo().countries[i];
    const QVector<int>& provs = w.geo().provinces_of(code);
    if (provs.isEmpty())
        return -1;
    double lat = sc.capital_lat, lon = sc.capital_lon;
    // Without a capital, the country's first province serves as the point to search from.
    if (!sc.has_capital) {
        lat = w.geo().nodes[provs.first()].lat;
        lon = w.geo().nodes[provs.first()].lon;
    }
    return w.geo().nearest_province(code, lat, lon, coastal);
}

QString ForceRules::recruit(World& w, CountryState& c, const QString& type, qint64 building, Outcome& out,
                            qint64* new_id)
{
    const UnitType* t = UnitTypes::find(type);
    if (!t)
        return QStringLiteral("bad_args");
    // The checks from here to the budget come before any change to the world, so a refusal leaves
    // everything as it was.
    const int ci = w.country_index(c.code);
    const QString tech = TechTree::for_unit_type(type);
    if (!tech.isEmpty() && !w.programmes().countries[ci].known.contains(tech))
        return QStringLiteral("no_tech");
    int node = -1;
    double training = 1.0;
    if (building != 0) {
        const Building* b = w.programmes().building(building);
        if (!b || b->country != c.code || !b->finished() || b->type != base_kind(t->domain))
            return QStringLiteral("no_base");
        node = b->node;
        training = BASE_TRAINING;
    } else {
        node = home_node(w, c.code, t->domain == Domain::Sea);
    }
    if (node < 0)
        return QStringLiteral("no_base");
    // General conscription trains faster, a professional army slower.
    const CountryProgramme& prog = w.programmes().countries[ci];
    const int conscription = Laws::index_of(QStringLiteral("conscription"));
    // Both factors multiply: at a base under law 2, 100 days become 100 * 0.75 * 0.75, rounded to
    // 56.
    if (conscription >= 0 && conscription < prog.laws.size())
        training *= prog.laws[conscription] == 2 ? 0.75 : prog.laws[conscription] == 0 ? 1.2 : 1.0;
    // Units still in training count in the upkeep too. The tiny margin keeps rounding from
    // refusing a unit that fits exactly.
    if (upkeep_usd(w, c.code) + t->cost_usd > available_usd(c) * (1.0 + 1e-9))
        return QStringLiteral("budget");
    Unit u;
    u.country = c.code;
    u.type = type;
    u.name = QStringLiteral("%1. %2").arg(next_number(w, c.code, type)).arg(t->name);
    u.node = node;
    u.speed_km_day = t->speed_km_day;
    u.readiness = NEW_UNIT_READINESS;
    u.training_days_left = std::max(1, static_cast<int>(std::lround(t->train_days * training)));
    const qint64 id = w.add_unit(u);
    if (new_id)
        *new_id = id;
    out.units_changed.insert(id);
    out.countries.insert(c.code);
    return {};
}

void ForceRules::disband(World& w, qint64 unit_id, Outcome& out)
{
    const Unit* u = w.unit(unit_id);
    if (!u)
        return;
    // Must come before the removal, because u points at the unit that is about to go.
    out.countries.insert(u->country);
    w.remove_unit(unit_id);
    out.units_removed.push_back(unit_id);
}

void ForceRules::step_day(World& w, Outcome& out)
{
    const int slot = w.day() % 10;
    // Summed once per country in a single pass, instead of calling upkeep_usd, which walks all
    // units, for each country.
    QHash<QString, double> upkeep, target;
    for (const auto& [id, u] : w.units())
        if (const UnitType* t = UnitTypes::find(u.type))
            upkeep[u.country] += t->cost_usd;
    for (auto it = upkeep.begin(); it != upkeep.end(); ++it)
        if (const CountryState* c = w.country(it.key()))
            target.insert(it.key(), c->simulated ? readiness_target(w, *c, it.value()) : 1.0);
    for (auto& [id, u] : w.units()) {
        if (id % 10 != slot || u.training_days_left > 0)
            continue;
        const double goal = target.value(u.country, 1.0);
        // Ten days at a time: a sixth of the gap per month.
        const double r = u.readiness + (goal - u.readiness) * (10.0 / 180.0) * 3.0;
        const double s = std::min(1.0, u.strength + 0.02);
        // Closing a sixth of the gap each time would never quite arrive, so the last 0.005 is
        // jumped. From 0.5 towards 1 that happens on the 26th turn, after about 260 days; from
        // then on the readiness causes no more updates.
        const double nr = std::abs(goal - r) < 0.005 ? goal : r;
        if (std::abs(nr - u.readiness) > 1e-9 || std::abs(s - u.strength) > 1e-9) {
            u.readiness = std::clamp(nr, 0.0, 1.0);
            u.strength = s;
            out.units_changed.insert(id);
        }
    }
}
