/*
 * Decides whether a country may put up a building on a province, then carries the work through day
 * by day. build() runs its checks from cheap to specific and returns an error word at the first
 * failure; when all pass, it appends a Building to the shared Programmes. step_day() later walks
 * that list, charges the day's cost, counts down and applies the completion effects, such as
 * higher production or a new missile site. Changes are noted in the caller's Outcome.
 */
#include "BuildRules.h"

#include "BuildingTypes.h"
#include "Market.h"
#include "WarState.h"
#include "World.h"

#include <cmath>

namespace {

// Turns latitude and longitude in degrees into a point on the unit sphere, so distance_km can
// compare it with a province. The signs fix the axes: 0/0 becomes (0, 0, -1) and the north pole
// (0, 1, 0), and they must agree with how the nodes' own x, y and z are laid out.
double km_between(const ProvinceNode& n, double lat, double lon)
{
    ProvinceNode p;
    p.x = -std::cos(lat * M_PI / 180) * std::sin(lon * M_PI / 180);
    p.y = std::sin(lat * M_PI / 180);
    p.z = -std::cos(lat * M_PI / 180) * std::cos(lon * M_PI / 180);
    return StaticWorld::distance_km(n, p);
}

} // namespace

bool BuildRules::in_deposit_region(const World& w, const QString& good, const QString& code, int node)
{
    bool any = false;
    for (const Deposit& d : w.programmes().deposits) {
        if (d.good != good || d.country != code)
            continue;
        any = true;
        // One deposit in reach is enough. A radius of 100 km with the margin of 150 km accepts
        // provinces up to 250 km from the centre.
        if (km_between(w.geo().nodes[node], d.lat, d.lon) <= d.radius_km + BuildingTypes::DEPOSIT_MARGIN_KM)
            return true;
    }
    // No matching deposit gives true, so build() looks for a listed one itself before it relies on
    // this answer.
    return !any;
}

QString BuildRules::build(World& w, CountryState& c, const QString& type, int node, double lat, double lon,
                          Outcome& out, qint64* new_id)
{
    const BuildingType* t = BuildingTypes::find(type);
    if (!t)
        return QStringLiteral("bad_args");
    if (!w.geo().valid_node(node))
        return QStringLiteral("unknown_node");
    Programmes& p = w.programmes();
    const int ci = w.country_index(c.code);
    if (!t->requires_tech.isEmpty() && !p.countries[ci].known.contains(t->requires_tech))
        return QStringLiteral("no_tech");
    const ProvinceNode& n = w.geo().nodes[node];
    if (n.sea || n.country != c.code || (t->coastal && !n.coastal) || war_state::occupied(w, node))
        return QStringLiteral("build_denied");
    // One pass does two jobs: it refuses a second building of the same type on the province,
    // finished or not, and counts the country's open sites. With 8 open, the ninth is refused.
    int running = 0;
    for (const Building& b : p.buildings) {
        if (b.country != c.code)
            continue;
        if (b.type == type && b.node == node)
            return QStringLiteral("build_denied");
        if (!b.finished())
            ++running;
    }
    if (running >= BuildingTypes::MAX_RUNNING_SITES)
        return QStringLiteral("build_denied");
    // Extraction needs a deposit of its good nearby; food and timber grow anywhere.
    if (!t->good.isEmpty() && t->good != QLatin1String("food") && t->good != QLatin1String("timber")) {
        bool listed = false;
        for (const Deposit& d : p.deposits)
            listed = listed || (d.good == t->good && d.country == c.code);
        if (!listed || !in_deposit_region(w, t->good, c.code, node))
            return QStringLiteral("build_denied");
    }
    // A factory at 2e9 therefore needs a GDP of at least 40e9.
    if (t->cost_usd > c.gdp_usd * MAX_COST_SHARE_GDP)
        return QStringLiteral("build_denied");
    Building b;
    // The id is drawn after the last check, so a refused request uses none up.
    b.id = p.next_building_id++;
    b.country = c.code;
    b.type = type;
    b.node = node;
    b.days_left = t->days;
    // The exact point only when it lies in the province's neighbourhood.
    if (std::isfinite(lat) && std::isfinite(lon) && std::abs(lat) <= 90 && std::abs(lon) <= 180
        && (lat != 0.0 || lon != 0.0) && km_between(n, lat, lon) < 400.0) {
        b.lat = lat;
        b.lon = lon;
    }
    p.buildings.push_back(b);
    if (new_id)
        *new_id = b.id;
    // Nothing is charged here; step_day() books the cost in daily parts.
    out.strategic = true;
    out.countries.insert(c.code);
    return {};
}

void BuildRules::raise_production(World& w, const QString& code, const QString& good)
{
    const int g = Market::good_index(good);
    const int i = w.country_index(code);
    if (g < 0 || !w.market().has(i))
        return;
    const bool modern = w.programmes().countries[i].known.contains(QStringLiteral("extraction_tech"));
    Resource& r = w.market().resource(i, g);
    // The floor lets a country with little or no output gain too. With production 1 and world
    // output 100, 3 % would be 0.03, so the floor of 0.1 is added instead.
    r.production += std::max(r.production * (modern ? 0.05 : 0.03), 0.001 * Market::goods()[g].world_output);
}

void BuildRules::step_day(World& w, Outcome& out)
{
    Programmes& p = w.programmes();
    for (Building& b : p.buildings) {
        // Skipping finished buildings keeps the completion effects below from being applied again.
        if (b.finished())
            continue;
        const BuildingType* t = BuildingTypes::find(b.type);
        CountryState* c = w.country(b.country);
        if (!t || !c)
            continue;
        // Paid day by day while it is built, on credit.
        c->debt_usd += t->cost_usd / std::max(1, t->days);
        if (--b.days_left > 0)
            continue;
        out.strategic = true;
        out.countries.insert(b.country);
        out.alerts.push_back({b.country, w.make_event(QStringLiteral("building_done"), 1,
                                                      QStringLiteral("%1 in %2 ist fertig.")
                                                          .arg(t->name, w.geo().nodes[b.node].name),
                                                      b.country, b.node)});
        // This is a one-time gain at completion. Factories, hubs and administration centres have
        // no effect here; ProgrammeDay::apply_effects counts them anew each day.
        if (!t->good.isEmpty())
            raise_production(w, b.country, t->good);
        // The silo building and its missile site are separate records, linked by s.building.
        // MissileRules::step_day later reloads the site up to its capacity.
        if (b.type == QLatin1String("silo")) {
            MissileSite s;
            s.id = p.next_site_id++;
            s.country = b.country;
            s.name = QStringLiteral("Silo %1").arg(w.geo().nodes[b.node].name);
            s.node = b.node;
            s.capacity = SILO_CAPACITY;
            s.building = b.id;
            p.sites.push_back(s);
        }
    }
}
