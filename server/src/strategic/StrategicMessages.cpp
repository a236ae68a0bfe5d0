/*
 * Turns the programme state of the world into the JSON objects that clients receive. One path
 * builds the lists shared by everybody; the other adds the strategic, political and military parts
 * to a detail object for one country. The world is only read here. The country path works on an
 * object the caller has begun: it reads back the "politics" part, changes it and puts it in again,
 * so the group figures must be there before the call.
 */
#include "StrategicMessages.h"

#include "BuildingTypes.h"
#include "ForceRules.h"
#include "Laws.h"
#include "ResearchRules.h"
#include "TechTree.h"
#include "UnitTypes.h"
#include "World.h"

#include <QJsonArray>
#include <algorithm>

namespace {

// Ids are cast to double, which holds whole numbers exactly up to 2^53.
QJsonArray lists_buildings(const Programmes& p)
{
    QJsonArray a;
    for (const Building& b : p.buildings)
        a.push_back(QJsonObject{{QStringLiteral("id"), static_cast<double>(b.id)}, {QStringLiteral("country"), b.country},
                                {QStringLiteral("type"), b.type}, {QStringLiteral("node"), b.node},
                                {QStringLiteral("days_left"), b.days_left}, {QStringLiteral("lat"), b.lat},
                                {QStringLiteral("lon"), b.lon}});
    return a;
}

} // namespace

QJsonObject StrategicMessages::strategic(const World& w, bool full)
{
    const Programmes& p = w.programmes();
    QJsonObject o;
    // Without `full` these three keys are absent rather than empty, so their absence doesn't mean
    // that the lists were cleared.
    if (full) {
        o.insert(QLatin1String("techs"), TechTree::to_json());
        o.insert(QLatin1String("building_types"), BuildingTypes::to_json());
        QJsonArray deps;
        for (const Deposit& d : p.deposits)
            deps.push_back(QJsonObject{{QStringLiteral("good"), d.good}, {QStringLiteral("country"), d.country},
                                       {QStringLiteral("lat"), d.lat}, {QStringLiteral("lon"), d.lon},
                                       {QStringLiteral("radius_km"), d.radius_km}, {QStringLiteral("name"), d.name}});
        o.insert(QLatin1String("deposits"), deps);
    }
    o.insert(QLatin1String("buildings"), lists_buildings(p));
    QJsonArray sats;
    for (const Satellite& s : p.satellites)
        sats.push_back(QJsonObject{{QStringLiteral("id"), static_cast<double>(s.id)}, {QStringLiteral("kind"), s.kind},
                                   {QStringLiteral("country"), s.country}, {QStringLiteral("alt_km"), s.alt_km},
                                   {QStringLiteral("inc_deg"), s.inc_deg}, {QStringLiteral("raan_deg"), s.raan_deg},
                                   {QStringLiteral("phase_deg"), s.phase_deg}});
    o.insert(QLatin1String("satellites"), sats);
    QJsonArray sites;
    for (const MissileSite& s : p.sites)
        sites.push_back(QJsonObject{{QStringLiteral("id"), static_cast<double>(s.id)}, {QStringLiteral("country"), s.country},
                                    {QStringLiteral("name"), s.name}, {QStringLiteral("node"), s.node},
                                    {QStringLiteral("missiles"), s.missiles}});
    o.insert(QLatin1String("sites"), sites);
    QJsonArray cont;
    for (int n : p.contaminated)
        cont.push_back(n);
    o.insert(QLatin1String("contaminated"), cont);
    return o;
}

// Runs from 20 at 0 % democracy to 30 at 100 %; at 50 % it is 20 + 10 * 0.5 = 25. The clamp keeps
// it in that range for odd input.
double StrategicMessages::policy_cost(const CountryState& c)
{
    // Parliaments make a change dearer.
    return 20.0 + 10.0 * std::clamp(c.democracy_pct, 0.0, 100.0) / 100.0;
}

void StrategicMessages::fill_detail(const World& w, const CountryState& c, QJsonObject& d, bool own)
{
    // A code the world doesn't know leaves the detail untouched; the index below relies on this
    // check.
    const int ci = w.country_index(c.code);
    if (ci < 0)
        return;
    const CountryProgramme& p = w.programmes().countries[ci];
    // Sorted, so that the same set of technologies gives the same list whatever order the
    // container yields.
    QStringList known(p.known.begin(), p.known.end());
    std::sort(known.begin(), known.end());
    // These go out only to the country itself; for others the "intel" key stays, with an empty
    // array.
    const QJsonArray reports = w.programmes().reports.value(c.code);
    d.insert(QLatin1String("strategic"),
             QJsonObject{{QStringLiteral("research_usd"), ResearchRules::research_usd(c)},
                         {QStringLiteral("known"), QJsonArray::fromStringList(known)},
                         {QStringLiteral("project"), p.project},
                         {QStringLiteral("progress_pct"), ResearchRules::progress_pct(w, c.code)},
                         {QStringLiteral("warheads"), p.warheads},
                         {QStringLiteral("intel"), own ? reports : QJsonArray()}});

    // toObject() returns a copy, so the changes count only once `pol` is inserted into `d` again
    // below.
    QJsonObject pol = d.value(QLatin1String("politics")).toObject();
    pol.insert(QLatin1String("policy_cost"), policy_cost(c));
    pol.insert(QLatin1String("political_capital"), c.political_capital);
    pol.insert(QLatin1String("policies"), Laws::to_json(p.laws));
    // The laws move each group's satisfaction against the start levels.
    QJsonArray groups = pol.value(QLatin1String("groups")).toArray();
    const QVector<Law>& laws = Laws::all();
    // At most five groups are shifted; further ones pass through unchanged.
    for (int g = 0; g < groups.size() && g < 5; ++g) {
        // Sum over the laws of the current level's effect minus the start level's, as a fraction.
        // A law still at its start level adds 0; one going from 0.01 to 0.03 gives 0.02, which
        // lifts 60 % to 62 %.
        double shift = 0;
        for (int l = 0; l < laws.size() && l < p.laws.size() && l < p.start_laws.size(); ++l)
            shift += laws[l].levels[p.laws[l]].groups[g] - laws[l].levels[p.start_laws[l]].groups[g];
        QJsonObject go = groups[g].toObject();
        // The shift is added to the value found in `d`, so a second call on the same object would
        // add it twice.
        go.insert(QLatin1String("satisfaction_pct"),
                  std::clamp(go.value(QLatin1String("satisfaction_pct")).toDouble() + 100.0 * shift, 0.0, 100.0));
        groups[g] = go;
    }
    pol.insert(QLatin1String("groups"), groups);
    d.insert(QLatin1String("politics"), pol);

    // The laws and the political capital above stay visible to others; a "military" part the
    // caller may have put in is taken out.
    if (!own) {
        d.remove(QLatin1String("military"));
        return;
    }
    QJsonObject costs, counts;
    double upkeep = 0;
    // Each type starts at 0, so types without units are listed too.
    for (const UnitType& t : UnitTypes::all()) {
        costs.insert(t.key, t.cost_usd);
        counts.insert(t.key, 0);
    }
    for (const auto& [id, u] : w.units()) {
        if (u.country != c.code)
            continue;
        // A missing key reads as 0, so a unit of an unlisted type is still counted, though it adds
        // nothing to the upkeep.
        counts.insert(u.type, counts.value(u.type).toInt() + 1);
        if (const UnitType* t = UnitTypes::find(u.type))
            upkeep += t->cost_usd;
    }
    // The readiness target depends on the upkeep, so this has to follow the loop over the units.
    d.insert(QLatin1String("military"), QJsonObject{{QStringLiteral("upkeep_usd"), upkeep},
                                                    {QStringLiteral("available_usd"), ForceRules::available_usd(c)},
                                                    {QStringLiteral("readiness_target"), ForceRules::readiness_target(w, c, upkeep)},
                                                    {QStringLiteral("unit_cost_usd"), costs},
                                                    {QStringLiteral("counts"), counts}});
}
