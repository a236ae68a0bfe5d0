/*
 * Plays the programmes of simulated countries that have no owning account. Every REVIEW_DAYS a
 * country gets one review, in which the helpers each take at most one step: a technology, a unit
 * raised or disbanded, a building, a satellite, an agent network and, in the worst case, a nuclear
 * strike. The helpers choose, and the same rule classes that hold the checks and effects carry the
 * choice out. Results are collected in a local Outcome first, from which step_day() passes on
 * selected parts.
 */
#include "ProgrammeAi.h"

#include "BuildRules.h"
#include "BuildingTypes.h"
#include "DiploRules.h"
#include "ForceRules.h"
#include "IntelRules.h"
#include "Market.h"
#include "MissileRules.h"
#include "ResearchRules.h"
#include "SpaceRules.h"
#include "TechTree.h"
#include "UnitTypes.h"
#include "WarState.h"
#include "World.h"

#include <algorithm>
#include <cmath>

namespace {

// The cheapest technology it may start; weapons of mass destruction are
// never a routine choice.
void research(World& w, CountryState& c, CountryProgramme& p, Outcome& out)
{
    // A running project is left to finish; a new one is picked at the first review after it ends.
    if (!p.project.isEmpty())
        return;
    const Tech* best = nullptr;
    for (const Tech& t : TechTree::all()) {
        if (p.known.contains(t.key) || t.key == QLatin1String("nuclear_weapons"))
            continue;
        if (!t.prereq.isEmpty() && !p.known.contains(t.prereq))
            continue;
        // The strict comparison lets the earlier entry win a tie.
        if (!best || t.cost_usd < best->cost_usd)
            best = &t;
    }
    // Only what ten years of its research can pay for.
    if (best && best->cost_usd <= ResearchRules::research_usd(c) * 10.0)
        ResearchRules::set_research(w, c, best->key, out);
}

int units_of(const World& w, const QString& code)
{
    int n = 0;
    for (const auto& [id, u] : w.units())
        n += u.country == code ? 1 : 0;
    return n;
}

// Keeps upkeep within a band around the available budget. With 10e9 available, a unit is cut above
// 11.5e9, and a new one is raised only if the total stays within 9e9. The gap in between prevents
// raising and disbanding in turn.
void forces(World& w, CountryState& c, bool at_war, Outcome& out)
{
    const double upkeep = ForceRules::upkeep_usd(w, c.code);
    const double available = ForceRules::available_usd(c);
    if (upkeep > available * 1.15) {
        // Cut the dearest unit that is not in training.
        qint64 dearest = 0;
        // The id 0 stands for "none found". One unit goes per review, so a large overspend is
        // worked off over several reviews.
        double cost = 0;
        for (const auto& [id, u] : w.units())
            if (u.country == c.code && u.training_days_left == 0)
                if (const UnitType* t = UnitTypes::find(u.type); t && t->cost_usd > cost) {
                    cost = t->cost_usd;
                    dearest = id;
                }
        if (dearest)
            ForceRules::disband(w, dearest, out);
        return;
    }
    // Peacetime armies stay near their size; a war fills the budget.
    const int cap = std::max(2, static_cast<int>(std::lround(c.military_personnel / 60000.0 + c.defense_usd() / 10e9)));
    if (!at_war && units_of(w, c.code) >= cap)
        return;
    const bool coast = ForceRules::home_node(w, c.code, true) >= 0;
    const char* choice = "infantry";
    const double r = w.programmes().random();
    // A draw that fails its budget or coast test falls through to the next branches. A country
    // with a budget of 3e9 that draws 0.1 is refused armor, air and fleet in turn and ends up with
    // a drone. From 0.5 upwards it stays with infantry.
    if (r < 0.2 && c.defense_usd() > 10e9)
        choice = "armor";
    else if (r < 0.35 && c.defense_usd() > 5e9)
        choice = "air";
    else if (r < 0.45 && coast && c.defense_usd() > 5e9)
        choice = "fleet";
    else if (r < 0.5)
        choice = "drone";
    const UnitType* t = UnitTypes::find(QLatin1String(choice));
    if (t && upkeep + t->cost_usd <= available * 0.9)
        ForceRules::recruit(w, c, QLatin1String(choice), 0, out);
}

void build(World& w, CountryState& c, const CountryProgramme& p, Outcome& out)
{
    Programmes& pr = w.programmes();
    if (c.gdp_usd < 30e9 || pr.running_sites(c.code) >= 2)
        return;
    int own = 0;
    for (const Building& b : pr.buildings)
        own += b.country == c.code ? 1 : 0;
    // The allowance counts open sites too: a GDP of 1000e9 gives 3 + 5 = 8 buildings, and 25 is
    // the ceiling. The random draw comes last and lets a country with room to build pass up many
    // reviews, which spreads construction out.
    if (own >= std::min(25, 3 + static_cast<int>(c.gdp_usd / 200e9)) || pr.random() > 0.35)
        return;
    QString type;
    int node = -1;
    // A deposit not yet worked comes first, while the market pays well for
    // its good; then what the country lacks.
    for (const Deposit& d : pr.deposits) {
        const int g = Market::good_index(d.good);
        if (d.country != c.code || g < 0 || w.market().price_index(g) < 1.0)
            continue;
        // running_sites() is asked about the country, not this type, so a deposit is taken up only
        // while the country has no open site at all and no finished building of the type.
        for (const BuildingType& bt : BuildingTypes::all())
            if (bt.good == d.good && pr.finished_count(c.code, bt.key) + pr.running_sites(c.code) == 0) {
                type = bt.key;
                // The province nearest the deposit's centre is taken, to satisfy the distance
                // check in BuildRules.
                node = w.geo().nearest_province(c.code, d.lat, d.lon);
            }
        if (!type.isEmpty())
            break;
    }
    if (type.isEmpty()) {
        const char* order[] = {"barracks", "radar_station", "research", "factory", "infrastructure", "admin", "airbase"};
        for (const char* k : order) {
            const BuildingType* bt = BuildingTypes::find(QLatin1String(k));
            // Factories and infrastructure are wanted up to three times, the rest once. The
            // pointer comparison works because k is copied from the same array. If everything is
            // in place, type stays unset, bt is null below and nothing is built.
            if (pr.finished_count(c.code, bt->key) > (k == order[3] || k == order[4] ? 2 : 0))
                continue;
            if (!bt->requires_tech.isEmpty() && !p.known.contains(bt->requires_tech))
                continue;
            type = bt->key;
            break;
        }
        const QVector<int>& provs = w.geo().provinces_of(c.code);
        // The remainder keeps the index within the list even if the draw were to reach 1.
        if (!provs.isEmpty())
            node = provs[static_cast<int>(pr.random() * provs.size()) % provs.size()];
    }
    // A building costs it at most half a percent of its GDP.
    const BuildingType* bt = BuildingTypes::find(type);
    // This is far stricter than the 5 % in BuildRules: a factory at 2e9 needs a GDP of 400e9. The
    // coordinates 0/0 mean no exact point. A refusal is ignored, and a later review chooses again.
    if (bt && node >= 0 && bt->cost_usd <= 0.005 * c.gdp_usd)
        BuildRules::build(w, c, type, node, 0.0, 0.0, out);
}

void satellites(World& w, CountryState& c, const CountryProgramme& p, Outcome& out)
{
    if (!p.known.contains(QStringLiteral("space_launch")))
        return;
    const Programmes& pr = w.programmes();
    // A GDP of 5e12 asks for 1 + 2 = 3 reconnaissance satellites. The chain below tries one launch
    // per review, and the other kinds wait until this number is reached.
    const int want_recon = std::min(8, 1 + static_cast<int>(c.gdp_usd / 2e12));
    if (pr.satellites_of(c.code, QStringLiteral("recon")) < want_recon)
        SpaceRules::launch(w, c, QStringLiteral("recon"), out);
    else if (p.known.contains(QStringLiteral("missile_defense")) && pr.satellites_of(c.code, QStringLiteral("early")) < 1)
        SpaceRules::launch(w, c, QStringLiteral("early"), out);
    else if (c.gdp_usd > 2e12 && pr.satellites_of(c.code, QStringLiteral("nav")) < 3)
        SpaceRules::launch(w, c, QStringLiteral("nav"), out);
}

// A network against its enemies at war first, then against the country it
// likes least among the larger ones.
void intelligence(World& w, CountryState& c, const CountryProgramme& p, Outcome& out)
{
    if (c.defense_usd() < 5e9)
        return;
    // A defence budget of 120e9 asks for 1 + 2 = 3 networks, unless max_networks() allows fewer.
    const int want = std::min(IntelRules::max_networks(c), 1 + static_cast<int>(c.defense_usd() / 50e9));
    if (p.networks.size() >= want)
        return;
    auto watched = [&](const QString& t) {
        return std::any_of(p.networks.begin(), p.networks.end(), [&](const AgentNetwork& n) { return n.target == t; });
    };
    QString target;
    for (const QString& e : w.wars().enemies_of(c.code))
        if (!watched(e)) {
            target = e;
            break;
        }
    if (target.isEmpty()) {
        // Starting at -10 sets the threshold: a country is considered only if the opinion of it is
        // below that, so without enemies or real dislike no network is started.
        double worst = -10.0;
        for (const CountryState& o : w.countries()) {
            if (o.code == c.code || !o.simulated || o.gdp_usd < 100e9 || watched(o.code))
                continue;
            const double op = DiploRules::opinion(w, c.code, o.code);
            if (op < worst) {
                worst = op;
                target = o.code;
            }
        }
    }
    if (!target.isEmpty())
        IntelRules::start(w, c, target, out);
}

// The gravest case: the own capital held by an enemy at war.
void last_resort(World& w, CountryState& c, CountryProgramme& p, Outcome& out)
{
    if (p.warheads <= 0)
        return;
    const int capital = ForceRules::home_node(w, c.code, false);
    if (capital < 0 || !war_state::occupied(w, capital))
        return;
    // Occupation alone is not enough; the holder itself must be at war with this country.
    const QString holder = w.wars().holder(w.geo(), capital);
    if (!war_state::at_war(w, c.code, holder))
        return;
    const int target = ForceRules::home_node(w, holder, false);
    for (MissileSite& s : w.programmes().sites)
        if (s.country == c.code && s.missiles > 0 && target >= 0) {
            // Returning after the first loaded site limits the answer to one missile per review.
            MissileRules::fire(w, s, target, out);
            return;
        }
}

} // namespace

void ProgrammeAi::step_day(World& w, Outcome& out)
{
    Programmes& pr = w.programmes();
    for (int i = 0; i < w.countries().size(); ++i) {
        CountryState& c = w.countries()[i];
        CountryProgramme& p = pr.countries[i];
        if (!c.simulated || c.owner_account != 0 || w.day() < p.ai_next_day)
            continue;
        // Set before the choices are made, so the next review is a full interval away even if
        // nothing could be done in this one.
        p.ai_next_day = w.day() + REVIEW_DAYS;
        const bool at_war = w.wars().at_war(c.code);
        // Its choices are its own business: nothing of it goes to the players
        // but what the rules publish anyway (news, "strategic").
        Outcome quiet;
        research(w, c, p, quiet);
        forces(w, c, at_war, quiet);
        build(w, c, p, quiet);
        satellites(w, c, p, quiet);
        intelligence(w, c, p, quiet);
        if (at_war)
            last_resort(w, c, p, quiet);
        // Copied field by field because Outcome::merge() would also hand on intel, which stays
        // behind here. A field added to Outcome is not passed on until it gets a line of its own.
        out.units_changed.unite(quiet.units_changed);
        out.units_removed += quiet.units_removed;
        out.strategic = out.strategic || quiet.strategic;
        out.missiles += quiet.missiles;
        out.events += quiet.events;
        out.alerts += quiet.alerts;
        out.countries.unite(quiet.countries);
    }
}
