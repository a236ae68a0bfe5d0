/*
 * Runs one day of the strategic programmes and then derives what follows from the new state. The
 * rule classes go first and change buildings, units, missiles and networks in the shared World.
 * After them, apply_effects() turns finished buildings and laws into each simulated country's
 * programme values, and watch_borders() compares the foreign troops in sight with the day before
 * to raise alerts.
 */
#include "ProgrammeDay.h"

#include "BuildRules.h"
#include "ForceRules.h"
#include "IntelRules.h"
#include "Laws.h"
#include "ProgrammeAi.h"
#include "MissileRules.h"
#include "ResearchRules.h"
#include "Sensors.h"
#include "WarState.h"
#include "World.h"

#include <QHash>
#include <algorithm>

// The order matters. Buildings finished or destroyed today are already reflected when
// apply_effects() counts them, and watch_borders() comes last so that it sees the units as the day
// leaves them.
void ProgrammeDay::step(World& w, Outcome& out)
{
    w.programmes().forget_allies();
    BuildRules::step_day(w, out);
    ResearchRules::step_day(w, out);
    ForceRules::step_day(w, out);
    MissileRules::step_day(w, out);
    IntelRules::step_day(w, out);
    ProgrammeAi::step_day(w, out);
    apply_effects(w);
    watch_borders(w, out);
}

void ProgrammeDay::watch_borders(World& w, Outcome& out)
{
    Programmes& pr = w.programmes();
    pr.reports.clear();
    QHash<QString, int> counts;
    QHash<QString, int> where;
    for (const CountryState& c : w.countries()) {
        // Reports and alerts are made just for countries with an owning account; the others have
        // nobody to read them.
        if (c.owner_account == 0)
            continue;
        const Sight sight = Sensors::sight(w, c.code);
        pr.reports.insert(c.code, Sensors::reports(w, sight));
        for (const auto& [id, u] : w.units()) {
            if (u.country == c.code || war_state::allied(w, c.code, u.country) || !Sensors::sees(w, sight, u))
                continue;
            const ProvinceNode& n = w.geo().nodes[u.node];
            const bool inside = n.country == c.code;
            // The band next to the own territory.
            bool near = false;
            if (!inside)
                for (int nb : n.neighbors)
                    near = near || w.geo().nodes[nb].country == c.code;
            if (!inside && !near)
                continue;
            // The key packs watcher, place and foreign country into one string, such as
            // "AAA|at|BBB". The loop below cuts it apart by position, so it relies on codes of
            // exactly three characters and on both markers being four long.
            const QString key = c.code + (inside ? QStringLiteral("|in|") : QStringLiteral("|at|")) + u.country;
            ++counts[key];
            where.insert(key, u.node);
        }
    }
    for (auto it = counts.begin(); it != counts.end(); ++it) {
        const QString code = it.key().left(3), foreign = it.key().right(3);
        const bool inside = it.key().mid(3, 4) == QLatin1String("|in|");
        // Alerts are raised on a change, not on a state: the first unit inside the territory, or
        // the border count reaching BUILDUP_UNITS from below. Troops that merely stay cause no new
        // alert the next day, but leaving and returning does.
        const int before = pr.watched.value(it.key(), 0);
        const CountryState* f = w.country(foreign);
        const QString fname = f ? f->name : foreign;
        if (inside && before == 0)
            out.alerts.push_back({code, w.make_event(QStringLiteral("border"), 3,
                                                     QStringLiteral("Truppen von %1 stehen auf eigenem Gebiet.").arg(fname),
                                                     code, where.value(it.key()))});
        else if (!inside && before < BUILDUP_UNITS && it.value() >= BUILDUP_UNITS)
            out.alerts.push_back({code, w.make_event(QStringLiteral("buildup"), 3,
                                                     QStringLiteral("Aufmarsch an der Grenze: %1 Einheiten von %2.")
                                                         .arg(it.value())
                                                         .arg(fname),
                                                     code, where.value(it.key()))});
    }
    // Replaced as a whole after the comparison, so a pair no longer seen starts from 0 next time.
    pr.watched = counts;
}

// Works out the values from scratch and assigns them instead of adding, so a repeated run changes
// nothing and a lost building takes its bonus with it.
void ProgrammeDay::apply_effects(World& w)
{
    struct Counts {
        int factory = 0, infrastructure = 0, admin = 0;
    };
    QHash<QString, Counts> counts;
    for (const Building& b : w.programmes().buildings) {
        if (!b.finished())
            continue;
        Counts& k = counts[b.country];
        if (b.type == QLatin1String("factory"))
            ++k.factory;
        else if (b.type == QLatin1String("infrastructure"))
            ++k.infrastructure;
        else if (b.type == QLatin1String("admin"))
            ++k.admin;
    }
    const QVector<Law>& laws = Laws::all();
    for (int i = 0; i < w.countries().size(); ++i) {
        CountryState& c = w.countries()[i];
        if (!c.simulated)
            continue;
        const CountryProgramme& p = w.programmes().countries[i];
        const Counts k = counts.value(c.code);
        // Three factories and two infrastructure buildings give 0.15 + 0.08 = 0.23 points before
        // technology. Each kind reaches its ceiling at 20 buildings.
        double growth = std::min(1.0, 0.05 * k.factory) + std::min(0.8, 0.04 * k.infrastructure) + p.tech_growth_pts;
        // Laws count against the levels the country started with.
        double approval = 0.0, democracy = 0.0;
        // The loop stops at the shortest of the three lists, so a country with fewer stored laws
        // than the catalogue is not read past its end.
        for (int l = 0; l < laws.size() && l < p.laws.size() && l < p.start_laws.size(); ++l) {
            const LawLevel& now = laws[l].levels[p.laws[l]];
            const LawLevel& then = laws[l].levels[p.start_laws[l]];
            // The law tables hold fractions, the results are percentage points: a difference of
            // 0.01 becomes 1 point.
            growth += 100.0 * (now.gap - then.gap);
            democracy += 100.0 * (now.democracy - then.democracy);
            // Approval follows the groups, weighted by their power (a fifth each
            // on average): the security apparatus counts more where democracy is weak.
            for (int g = 0; g < 5; ++g) {
                // The last group weighs 0.1 at 100 % democracy, 0.25 at 50 % and 0.4 at none; the
                // other four stay at 0.2.
                const double weight = g == 4 ? 0.1 + 0.3 * (1.0 - c.democracy_pct / 100.0) : 0.2;
                approval += 100.0 * weight * (now.groups[g] - then.groups[g]);
            }
        }
        c.programme_growth_pts = growth;
        c.programme_approval_pts = approval;
        c.programme_democracy_pts = democracy;
        // A sixth administration centre brings nothing more: five give 5 points of stability and
        // 0.1 capital a day.
        c.programme_stability_pts = std::min(5, k.admin) * 1.0;
        c.programme_capital_per_day = std::min(5, k.admin) * 0.02;
    }
}
