/*
 * Checks and carries out a satellite launch. The technology, the yearly allowance and the
 * satellite limit are tested before anything is paid or added, so a refused launch leaves no
 * satellite and no cost. An accepted one is booked as debt, gets an orbit by its kind and a random
 * place on it, and is announced as a world event.
 */
#include "SpaceRules.h"

#include "ResearchRules.h"
#include "World.h"

#include <cmath>

namespace {

QString kind_name(const QString& kind)
{
    if (kind == QLatin1String("recon"))
        return QStringLiteral("Aufklärungssatelliten");
    if (kind == QLatin1String("early"))
        return QStringLiteral("Frühwarnsatelliten");
    // Reached for "nav", since launch has already refused unknown kinds.
    return QStringLiteral("Navigationssatelliten");
}

} // namespace

double SpaceRules::launch_cost(const World& w, const QString& code)
{
    return LAUNCH_COST_USD * (w.programmes().finished_count(code, QStringLiteral("spaceport")) > 0 ? SPACEPORT_FACTOR : 1.0);
}

QString SpaceRules::launch(World& w, CountryState& c, const QString& kind, Outcome& out)
{
    if (kind != QLatin1String("recon") && kind != QLatin1String("early") && kind != QLatin1String("nav"))
        return QStringLiteral("bad_args");
    Programmes& pr = w.programmes();
    CountryProgramme& p = pr.countries[w.country_index(c.code)];
    if (!p.known.contains(QStringLiteral("space_launch")))
        return QStringLiteral("no_tech");
    // Years are blocks of 365 game days: day 729 is in year 1, day 730 in year 2. The spending is
    // reset at the first launch attempt of a new year, not at the turn of the year.
    const int year = w.day() / 365;
    if (p.space_year != year) {
        p.space_year = year;
        p.space_spent_usd = 0.0;
    }
    const double cost = launch_cost(w, c.code);
    // With 30e9 for defence and 10e9 for research the allowance is 10e9: five launches at 2e9, or
    // six at 1.5e9 with a spaceport.
    const double allowance = YEAR_SHARE * (c.defense_usd() + ResearchRules::research_usd(c));
    // The empty kind counts satellites of every kind. Both limits return the same code.
    if (p.space_spent_usd + cost > allowance || pr.satellites_of(c.code, {}) >= MAX_PER_COUNTRY)
        return QStringLiteral("budget");
    p.space_spent_usd += cost;
    c.debt_usd += cost;
    Satellite s;
    s.id = pr.next_satellite_id++;
    s.kind = kind;
    s.country = c.code;
    // Reconnaissance low and sun-synchronous, early warning geostationary,
    // navigation in medium orbit.
    if (kind == QLatin1String("recon")) {
        s.alt_km = 500.0;
        s.inc_deg = 97.5;
    } else if (kind == QLatin1String("early")) {
        s.alt_km = 35786.0;
        s.inc_deg = 0.0;
    } else {
        s.alt_km = 20200.0;
        s.inc_deg = 55.0;
    }
    // Whole degrees from 0 to 359. The two draws must stay in this order to give the same orbits
    // from the same generator state.
    s.raan_deg = std::floor(pr.random() * 360.0);
    s.phase_deg = std::floor(pr.random() * 360.0);
    pr.satellites.push_back(s);
    out.strategic = true;
    out.countries.insert(c.code);
    out.events.push_back(w.make_event(QStringLiteral("satellite"), 1,
                                      QStringLiteral("%1 bringt einen %2 in die Umlaufbahn.").arg(c.name, kind_name(kind)),
                                      c.code));
    return {};
}
