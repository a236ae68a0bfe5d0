/*
 * Resolves a day of battle by weighing the two sides against each other and wearing both down.
 * fight computes the power of each side from its units, turns the power ratio into a loss
 * fraction, and applies that fraction to the units through the pointers in Side. It keeps no state
 * between days; the lasting result is the lowered strength and readiness of the units.
 */
#include "Combat.h"

#include "Unit.h"
#include "UnitTypes.h"

#include <algorithm>
#include <cmath>

namespace Combat {

namespace {

struct Value {
    const char* type;
    double power;
};

const Value VALUES[] = {
    {"infantry", 1.0}, {"armor", 2.0}, {"launcher", 1.5}, {"radar", 0.2},  {"air", 1.8},       {"bomber", 2.0},
    {"helicopter", 1.4}, {"drone", 1.0}, {"fleet", 2.0}, {"carrier", 3.0}, {"submarine", 1.8},
};

// An unknown type counts as a land unit, as is_land in WarRules.cpp also assumes.
Domain domain_of(const Unit& u)
{
    const UnitType* t = UnitTypes::find(u.type);
    return t ? t->domain : Domain::Land;
}

// How much a unit counts at this node: at sea only ships and aircraft fight,
// on land ships only support from the coast.
double presence(const Unit& u, bool sea, bool coastal)
{
    const Domain d = domain_of(u);
    if (sea)
        return d == Domain::Land ? 0.0 : 1.0;
    if (d == Domain::Sea)
        return coastal ? 0.3 : 0.0;
    return d == Domain::Air ? 0.8 : 1.0;
}

// Counts units, not their strength: one armor among four units gives 0.25 even if it is nearly
// worn out. An empty side gives 0.
double share_of(const Side& s, std::initializer_list<const char*> types)
{
    int n = 0, all = 0;
    for (const Unit* u : s.units) {
        ++all;
        for (const char* t : types)
            n += u->type == QLatin1String(t);
    }
    return all ? static_cast<double>(n) / all : 0.0;
}

// Type against type: armour beats infantry, helicopters and drones hunt
// armour, submarines and aircraft hunt ships.
double counter(const Unit& u, const Side& enemy)
{
    if (u.type == QLatin1String("armor"))
        return 1.0 + 0.3 * share_of(enemy, {"infantry"});
    if (u.type == QLatin1String("helicopter") || u.type == QLatin1String("drone"))
        return 1.0 + 0.4 * share_of(enemy, {"armor"});
    if (u.type == QLatin1String("submarine"))
        return 1.0 + 0.4 * share_of(enemy, {"fleet", "carrier"});
    if (u.type == QLatin1String("air") || u.type == QLatin1String("bomber"))
        return 1.0 + 0.2 * share_of(enemy, {"fleet", "carrier", "armor"});
    return 1.0;
}

// Sums type value, strength, readiness, terrain and counter bonus as one product per unit.
// Readiness scales only 60 % of the value, so an exhausted unit still fights. A full-strength
// armor at readiness 0.5 on land against infantry alone gives 2.0 × 0.7 × 1.3 = 1.82.
double side_power(const Side& s, const Side& enemy, bool sea, bool coastal, double lat)
{
    double p = 0;
    for (const Unit* u : s.units)
        p += power(u->type) * u->strength * (0.4 + 0.6 * u->readiness) * presence(*u, sea, coastal) * counter(*u, enemy);
    // The holder's bonuses multiply: a coastal province beyond 60 degrees gives 1.25 × 1.1 × 1.1,
    // about 1.51. Sea areas give none.
    if (s.defends && !sea)
        p *= 1.25 * (std::abs(lat) > 60.0 ? 1.1 : 1.0) * (coastal ? 1.1 : 1.0);
    return p;
}

double apply_losses(Side& s, double fraction, bool sea, bool coastal)
{
    double lost = 0;
    for (Unit* u : s.units) {
        // Units that cannot fight here add no power and so take no losses either.
        if (presence(*u, sea, coastal) <= 0)
            continue;
        const double before = u->strength;
        u->strength = std::max(0.0, u->strength * (1.0 - fraction));
        u->readiness = std::max(0.1, u->readiness - 0.02);
        lost += before - u->strength;
    }
    return lost;
}

} // namespace

// A type without an entry fights with 1.0, like infantry.
double power(const QString& type)
{
    for (const Value& v : VALUES)
        if (type == QLatin1String(v.type))
            return v.power;
    return 1.0;
}

Outcome fight(Side& a, Side& b, bool sea, bool coastal, double lat)
{
    Outcome o;
    o.power_a = side_power(a, b, sea, coastal, lat);
    o.power_b = side_power(b, a, sea, coastal, lat);
    if (o.power_a <= 0 && o.power_b <= 0)
        return o;
    // Each side loses a share of its strength that grows with the enemy's
    // superiority: 0.8 % a day between equals, 0.2 … 5 %.
    auto fraction = [](double enemy, double own) {
        if (enemy <= 0)
            return 0.0;
        // At equal power the result is 0.008; an enemy twice as strong gives about 0.014, and the
        // 5 % cap is reached near ten to one. The floor of 0.05 on the own power avoids a division
        // by zero.
        return std::clamp(0.008 * std::pow(enemy / std::max(own, 0.05), 0.8), 0.002, 0.05);
    };
    // Both fractions are fixed before either side is reduced, so the order of the two calls below
    // gives neither side an advantage.
    const double fa = fraction(o.power_b, o.power_a), fb = fraction(o.power_a, o.power_b);
    o.loss_a = apply_losses(a, fa, sea, coastal);
    o.loss_b = apply_losses(b, fb, sea, coastal);
    return o;
}

} // namespace Combat
