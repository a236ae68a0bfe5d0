/*
 * Handles nuclear missiles from the order to fire through to the aftermath. launch() checks a
 * request and passes it to fire(), which uses up the weapon, draws for interception and applies
 * the damage; step_day() and ProgrammeAi call fire() directly after checks of their own. A strike
 * on a country without a governing account leaves a retaliation date in its CountryProgramme,
 * which step_day() acts on later. step_day() also produces warheads and reloads the sites.
 */
#include "MissileRules.h"

#include "BuildingTypes.h"
#include "ForceRules.h"
#include "WarState.h"
#include "World.h"

#include <algorithm>
#include <cmath>

// The order of the checks decides which error is reported: first the site, then the target, the
// war, the technology and last the stock. Nothing is changed until all have passed.
QString MissileRules::launch(World& w, CountryState& c, qint64 site_id, int target, Outcome& out)
{
    Programmes& pr = w.programmes();
    MissileSite* site = pr.site(site_id);
    if (!site || site->country != c.code)
        return QStringLiteral("no_missile");
    if (!w.geo().valid_node(target) || w.geo().nodes[target].sea)
        return QStringLiteral("unknown_node");
    const QString victim = w.geo().nodes[target].country;
    if (victim == c.code || !war_state::at_war(w, c.code, victim))
        return QStringLiteral("need_war");
    const CountryProgramme& p = pr.countries[w.country_index(c.code)];
    if (!p.known.contains(QStringLiteral("nuclear_weapons")))
        return QStringLiteral("no_tech");
    // Missiles belong to the site, warheads to the country, and a shot needs one of both.
    if (site->missiles <= 0 || p.warheads <= 0)
        return QStringLiteral("no_missile");
    fire(w, *site, target, out);
    return {};
}

double MissileRules::interception_chance(const World& w, int target)
{
    const ProvinceNode& n = w.geo().nodes[target];
    const int i = w.country_index(n.country);
    // Without missile defence the chance is zero, even with satellites and radar; those merely
    // improve an existing defence.
    if (i < 0 || !w.programmes().countries[i].known.contains(QStringLiteral("missile_defense")))
        return 0.0;
    double p = 0.3;
    if (w.programmes().satellites_of(n.country, QStringLiteral("early")) > 0)
        p += 0.3;
    for (const Building& b : w.programmes().buildings)
        if (b.country == n.country && b.finished() && b.type == QLatin1String("radar_station")
            && StaticWorld::distance_km(w.geo().nodes[b.node], n) <= BuildingTypes::RADAR_RANGE_KM) {
            // A single station in range counts and further ones add nothing. Defence, early
            // warning and radar give 0.3 + 0.3 + 0.1 = 0.7, just under the ceiling of 0.75.
            p += 0.1;
            break;
        }
    return std::min(p, 0.75);
}

void MissileRules::fire(World& w, MissileSite& site, int target, Outcome& out)
{
    Programmes& pr = w.programmes();
    const QString launcher = site.country;
    const int li = w.country_index(launcher);
    CountryProgramme& lp = pr.countries[li];
    // Both stocks go down whether or not the missile gets through. Callers have already checked
    // that there is one of each; max() keeps the counts from going negative if that is missed.
    site.missiles = std::max(0, site.missiles - 1);
    lp.warheads = std::max(0, lp.warheads - 1);
    const ProvinceNode& n = w.geo().nodes[target];
    const QString victim = n.country;
    CountryState* v = w.country(victim);
    CountryState* l = w.country(launcher);
    const bool intercepted = pr.random() < interception_chance(w, target);
    out.missiles.push_back({site.node, target, intercepted});
    out.strategic = true;
    out.countries.insert(launcher);
    out.countries.insert(victim);
    const QString lname = l ? l->name : launcher, vname = v ? v->name : victim;
    if (intercepted) {
        const WorldEvent e = w.make_event(QStringLiteral("missile_intercepted"), 3,
                                          QStringLiteral("Abgefangen: Eine Atomrakete von %1 auf %2 (%3) wurde zerstört.")
                                              .arg(lname, n.name, vname),
                                          victim, target);
        out.events.push_back(e);
        out.alerts.push_back({victim, e});
    } else {
        pr.contaminated.insert(target);
        if (v && v->simulated) {
            // The loss is 1.5 %, at most one million: 20 million people lose 300,000, while 80
            // million lose 1 million instead of 1.2.
            v->population -= std::min(v->population * 0.015, 1.0e6);
            v->gdp_usd *= 0.98;
            v->stability = std::max(0.0, v->stability - 12.0);
        }
        // What stood there is gone or broken.
        for (auto& [id, u] : w.units())
            if (u.node == target) {
                // A unit at strength 0.4 drops to 0.08 and is removed below; one at 1.0 survives
                // with 0.2.
                u.strength *= 0.2;
                out.units_changed.insert(id);
            }
        // Removal waits for a second pass, because taking units out while w.units() is being
        // walked would upset that loop.
        for (qint64 id : out.units_changed)
            if (const Unit* u = w.unit(id); u && u->strength < 0.1) {
                out.units_removed.push_back(id);
                w.remove_unit(id);
            }
        // An id must not be reported both as changed and as removed.
        for (qint64 id : out.units_removed)
            out.units_changed.remove(id);
        // Buildings under construction on the province are lost as well as finished ones.
        pr.buildings.erase(std::remove_if(pr.buildings.begin(), pr.buildings.end(),
                                          [&](const Building& b) { return b.node == target; }),
                           pr.buildings.end());
        const WorldEvent e = w.make_event(QStringLiteral("missile_strike"), 3,
                                          QStringLiteral("Atomschlag: %1 trifft %2 in %3.").arg(lname, n.name, vname),
                                          victim, target);
        out.events.push_back(e);
        out.alerts.push_back({victim, e});
        // A power nobody governs strikes back while it can.
        const int vi = w.country_index(victim);
        // Set only after a hit, not after an interception. A date already pending is kept, so the
        // first attacker remains the one to be answered.
        if (vi >= 0 && v && v->owner_account == 0 && pr.countries[vi].warheads > 0
            && pr.countries[vi].retaliate_against_day < 0) {
            pr.countries[vi].retaliate_against = launcher;
            pr.countries[vi].retaliate_against_day = w.day() + 1;
        }
    }
    // The world turns against whoever uses them.
    if (l && l->simulated) {
        l->stability = std::max(0.0, l->stability - 5.0);
        l->approval_pct = std::max(0.0, l->approval_pct - 10.0);
    }
    war_state::nuclear_outrage(w, launcher);
}

void MissileRules::step_day(World& w, Outcome& out)
{
    Programmes& pr = w.programmes();
    const int day = w.day();
    for (int i = 0; i < pr.countries.size(); ++i) {
        CountryProgramme& p = pr.countries[i];
        CountryState& c = w.countries()[i];
        if (p.known.contains(QStringLiteral("nuclear_weapons")) && p.warheads < WARHEAD_CAP && c.simulated
            && day >= p.next_warhead_day) {
            // At most 2 % of GDP a year goes into warheads.
            const double affordable = std::max(1.0, WARHEAD_COST_USD / std::max(1.0, 0.02 * c.gdp_usd) * 365.0);
            p.next_warhead_day = day + std::max(WARHEAD_DAYS, static_cast<int>(std::min(affordable, 3650.0)));
            ++p.warheads;
            c.debt_usd += WARHEAD_COST_USD;
            out.countries.insert(c.code);
        }
        if (p.retaliate_against_day >= 0 && day >= p.retaliate_against_day) {
            // The order is copied and cleared before anything is fired, so there is a single
            // attempt: without a loaded site, a warhead or a target that day, it lapses. The owner
            // is checked again since an account may have taken over the country in the meantime.
            const QString enemy = p.retaliate_against;
            p.retaliate_against.clear();
            p.retaliate_against_day = -1;
            const int target = ForceRules::home_node(w, enemy, false);
            auto site = std::find_if(pr.sites.begin(), pr.sites.end(), [&](const MissileSite& s) {
                return s.country == c.code && s.missiles > 0;
            });
            if (target >= 0 && site != pr.sites.end() && p.warheads > 0 && c.owner_account == 0)
                fire(w, *site, target, out);
        }
    }
    // The world's day sets the rhythm, so all sites reload on the same day, one missile each. An
    // empty silo of ten needs ten such days to fill.
    if (day % RELOAD_DAYS == 0)
        for (MissileSite& s : pr.sites)
            if (s.missiles < s.capacity) {
                ++s.missiles;
                out.strategic = true;
            }
}
