/*
 * Turns the research share of the budget into daily progress on one chosen project per country and
 * marks the technology as known once its cost is covered. set_research picks the project, step_day
 * pays into it, and grant records the result and frees the slot. Progress is kept per technology
 * in dollars, so changing projects loses nothing. Countries whose visible figures changed are
 * added to the Outcome.
 */
#include "ResearchRules.h"

#include "TechTree.h"
#include "World.h"

#include <algorithm>

double ResearchRules::research_usd(const CountryState& c)
{
    // A GDP of 1e12, a budget of 30 % and a research share of 0.05 give 1.5e10 a year.
    return std::max(0.0, c.gdp_usd * c.budget_total_pct_gdp / 100.0 * c.normalised_share(BudgetShare::Research));
}

QString ResearchRules::set_research(World& w, CountryState& c, const QString& tech, Outcome& out)
{
    const Tech* t = TechTree::find(tech);
    if (!t)
        return QStringLiteral("bad_args");
    CountryProgramme& p = w.programmes().countries[w.country_index(c.code)];
    if (p.known.contains(tech))
        return QStringLiteral("already_known");
    // Only the direct prerequisite is checked; grant adds whole chains, so a known technology
    // normally has its own prerequisites too.
    if (!t->prereq.isEmpty() && !p.known.contains(t->prereq))
        return QStringLiteral("no_tech");
    // Progress made on an earlier project stays with it.
    p.project = tech;
    out.countries.insert(c.code);
    return {};
}

// An unknown country, no project or a technology without a cost gives 0, which also avoids
// dividing by zero.
double ResearchRules::progress_pct(const World& w, const QString& code)
{
    const int i = w.country_index(code);
    if (i < 0)
        return 0.0;
    const CountryProgramme& p = w.programmes().countries[i];
    const Tech* t = TechTree::find(p.project);
    if (!t || t->cost_usd <= 0)
        return 0.0;
    return std::clamp(p.progress_usd.value(p.project) / t->cost_usd * 100.0, 0.0, 100.0);
}

// Walks up the prerequisites first, then marks the technology itself. The recursion ends at one
// without a prerequisite, so the tree must have no cycles. Granting a known technology again does
// no harm.
void ResearchRules::grant(World& w, const QString& code, const QString& tech)
{
    const int i = w.country_index(code);
    const Tech* t = TechTree::find(tech);
    if (i < 0 || !t)
        return;
    CountryProgramme& p = w.programmes().countries[i];
    if (!t->prereq.isEmpty())
        grant(w, code, t->prereq);
    p.known.insert(tech);
    p.progress_usd.remove(tech);
    if (p.project == tech)
        p.project.clear();
}

void ResearchRules::step_day(World& w, Outcome& out)
{
    Programmes& pr = w.programmes();
    for (int i = 0; i < w.countries().size(); ++i) {
        CountryState& c = w.countries()[i];
        CountryProgramme& p = pr.countries[i];
        if (!c.simulated || p.project.isEmpty())
            continue;
        const Tech* t = TechTree::find(p.project);
        // A project the tree does not know, for example from a save, is dropped instead of
        // blocking the country.
        if (!t) {
            p.project.clear();
            continue;
        }
        const int centres = std::min(10, pr.finished_count(c.code, QStringLiteral("research")));
        // Five centres and an index of 1.2 give 1.5 * 1.2 = 1.8 times the normal speed. Centres
        // past the tenth add nothing.
        const double speed = (1.0 + CENTRE_BONUS * centres) * std::clamp(c.research_index, 0.5, 2.0);
        // A reference into the hash, created as 0 on the first day. grant removes the entry, so it
        // must not be used after that call.
        double& done = p.progress_usd[p.project];
        const double before_pct = done / t->cost_usd;
        done += research_usd(c) / 365.0 * speed;
        // The detail shows whole percents: push when one is crossed.
        if (static_cast<int>(done / t->cost_usd * 100.0) != static_cast<int>(before_pct * 100.0))
            out.countries.insert(c.code);
        if (done < t->cost_usd)
            continue;
        // A copy, because grant clears p.project while it still needs the key. Money beyond the
        // cost is not carried over.
        const QString key = p.project;
        grant(w, c.code, key);
        if (key == QLatin1String("automation"))
            p.tech_growth_pts += 0.2;
        out.countries.insert(c.code);
        // The world hears of the strategic ones; the government of every one.
        const bool grave = key == QLatin1String("nuclear_weapons");
        const bool news = grave || key == QLatin1String("space_launch") || key == QLatin1String("missile_defense")
                       || key == QLatin1String("ballistic_missiles");
        const WorldEvent e = w.make_event(QStringLiteral("research"), grave ? 3 : (news ? 2 : 1),
                                          QStringLiteral("%1 hat „%2“ erforscht.").arg(c.name, t->name), c.code);
        if (news)
            out.events.push_back(e);
        else if (c.owner_account != 0)
            out.alerts.push_back({c.code, e});
    }
}
