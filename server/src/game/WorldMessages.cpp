/*
 * Turns the state of the world into the JSON objects sent to clients. The economy and politics
 * tables send the column names once and then a bare array for each simulated country, while
 * country_economy describes one country with named keys and works out its interest groups on the
 * way. The snapshot bundles the tables, owners, units and events by calling the same builders. The
 * world is only read and nothing is kept between calls.
 */
#include "WorldMessages.h"

#include "DelegateCommand.h"
#include "DiploRules.h"
#include "EconomyModel.h"
#include "PoliticsModel.h"
#include "StrategicMessages.h"
#include "UnitTypes.h"

#include <QJsonArray>
#include <cmath>

namespace {

// Column names of economy_row(), matched by position alone. A column added, removed or moved here
// must change in the row too, or clients read values under the wrong name.
const char* const ECONOMY_FIELDS[] = {
    "gdp_usd", "gdp_per_capita_usd", "growth_pct", "debt_pct_gdp", "deficit_pct_gdp", "inflation_pct",
    "unemployment_pct", "population", "resource_balance_pct_gdp", "revenue_pct_gdp", "interest_rate_pct",
    "defense_usd",
};
// Column names of politics_row(), bound to it by position in the same way.
const char* const POLITICS_FIELDS[] = {"stability", "approval_pct", "democracy_pct", "legitimacy_pct", "unrest_pct",
                                       "repression_pct"};

// The count is passed in because the array arrives as a bare pointer; callers take it with
// std::size, so it follows the table when that grows.
QJsonArray field_list(const char* const* fields, int n)
{
    QJsonArray a;
    for (int i = 0; i < n; ++i)
        a.push_back(QLatin1String(fields[i]));
    return a;
}

// Values in the order of ECONOMY_FIELDS: gdp_usd is element 0, defense_usd element 11. GDP per
// head, debt ratio and defence spending are worked out by the country on each call.
QJsonArray economy_row(const CountryState& c)
{
    return QJsonArray{c.gdp_usd, c.gdp_per_capita(), c.growth_pct, c.debt_pct_gdp(), c.deficit_pct_gdp,
                      c.inflation_pct, c.unemployment_pct, c.population, c.resource_balance_pct_gdp,
                      c.revenue_pct_gdp, c.interest_rate_pct, c.defense_usd()};
}

// Values in the order of POLITICS_FIELDS. Repression is held as a fraction and sent in percent, so
// 0.35 goes out as 35.
QJsonArray politics_row(const CountryState& c)
{
    return QJsonArray{c.stability, c.approval_pct, c.democracy_pct, c.legitimacy_pct, c.unrest_pct, c.repression * 100.0};
}

} // namespace

// Countries that are not simulated are left out of "values", so a reader must expect a code from
// the country list to have no row.
QJsonObject WorldMessages::economy(const World& world)
{
    QJsonObject values;
    for (const CountryState& c : world.countries())
        if (c.simulated)
            values.insert(c.code, economy_row(c));
    return QJsonObject{{QStringLiteral("fields"), field_list(ECONOMY_FIELDS, std::size(ECONOMY_FIELDS))},
                       {QStringLiteral("values"), values},
                       {QStringLiteral("day"), world.day()},
                       {QStringLiteral("market"), world.market().market_json()}};
}

// Same layout and same filter as economy(), but without the market.
QJsonObject WorldMessages::politics(const World& world)
{
    QJsonObject values;
    for (const CountryState& c : world.countries())
        if (c.simulated)
            values.insert(c.code, politics_row(c));
    return QJsonObject{{QStringLiteral("fields"), field_list(POLITICS_FIELDS, std::size(POLITICS_FIELDS))},
                       {QStringLiteral("values"), values},
                       {QStringLiteral("day"), world.day()}};
}

// Maps country code to owner name. Account 0 means no owner, and such a country is absent rather
// than listed with an empty name.
QJsonObject WorldMessages::owners(const World& world)
{
    QJsonObject o;
    for (const CountryState& c : world.countries())
        if (c.owner_account != 0)
            o.insert(c.code, c.owner_name);
    return QJsonObject{{QStringLiteral("owners"), o}};
}

QJsonObject WorldMessages::time(const GameClock& clock)
{
    return QJsonObject{{QStringLiteral("clock"), clock.to_json()}};
}

// A diplomacy object with nothing in it. The keys are still there, so a reader finds empty lists
// instead of missing values.
QJsonObject WorldMessages::empty_diplomacy()
{
    return QJsonObject{{QStringLiteral("orgs"), QJsonArray()},
                       {QStringLiteral("treaties"), QJsonArray()},
                       {QStringLiteral("unsc"), QJsonArray()},
                       {QStringLiteral("unsc_permanent"), 5},
                       {QStringLiteral("un_sanctioned"), QJsonArray()}};
}

// The same for war. "occupied" is an object while the other two are arrays.
QJsonObject WorldMessages::empty_war()
{
    return QJsonObject{{QStringLiteral("wars"), QJsonArray()},
                       {QStringLiteral("occupied"), QJsonObject()},
                       {QStringLiteral("battles"), QJsonArray()}};
}

// Everything a client needs to start from. Without include_units the "units" list is still sent,
// but empty, so the message keeps its shape.
QJsonObject WorldMessages::snapshot(const World& world, const GameClock& clock, bool include_units)
{
    QJsonArray countries;
    // Lists every country, simulated or not, unlike the economy and politics tables.
    for (const CountryState& c : world.countries())
        countries.push_back(QJsonObject{{QStringLiteral("code"), c.code}, {QStringLiteral("name"), c.name}});
    QJsonArray units;
    if (include_units)
        for (const auto& [id, u] : world.units())
            units.push_back(u.to_json());
    QJsonArray events;
    for (const WorldEvent& e : world.recent_events())
        events.push_back(e.to_json());
    QJsonObject s;
    s.insert(QLatin1String("countries"), countries);
    s.insert(QLatin1String("clock"), clock.to_json());
    s.insert(QLatin1String("day"), world.day());
    s.insert(QLatin1String("economy"), economy(world));
    s.insert(QLatin1String("politics"), politics(world));
    s.insert(QLatin1String("diplomacy"), world.diplomacy().to_json());
    // owners() wraps its map in an object for use as a message of its own; taking the inner map
    // avoids "owners" inside "owners".
    s.insert(QLatin1String("owners"), owners(world).value(QLatin1String("owners")));
    s.insert(QLatin1String("strategic"), StrategicMessages::strategic(world, true));
    s.insert(QLatin1String("war"), world.wars().to_json());
    s.insert(QLatin1String("military"), QJsonObject{{QStringLiteral("types"), UnitTypes::to_json()},
                                                    {QStringLiteral("units"), units}});
    s.insert(QLatin1String("events"), events);
    return s;
}

// An update of units: full data for the changed ones, ids alone for the removed ones. An id in
// changed that the world no longer has is skipped, so a client learns of its end only through
// removed.
QJsonObject WorldMessages::units(const World& world, const QSet<qint64>& changed, const QVector<qint64>& removed)
{
    QJsonArray list;
    for (qint64 id : changed) {
        auto it = world.units().find(id);
        if (it != world.units().end())
            list.push_back(it->second.to_json());
    }
    QJsonArray gone;
    // Sent as a double, which holds whole numbers exactly up to 2^53.
    for (qint64 id : removed)
        gone.push_back(static_cast<double>(id));
    return QJsonObject{{QStringLiteral("units"), list}, {QStringLiteral("removed"), gone},
                       {QStringLiteral("day"), world.day()}};
}

// Full data for a chosen list of units in the same layout as units(), so one reader can handle
// both. "removed" is empty here, ids without a unit are skipped, and the day is the caller's, not
// the world's.
QJsonObject WorldMessages::units_list(const World& world, const QVector<qint64>& ids, int day)
{
    QJsonArray list;
    for (qint64 id : ids) {
        auto it = world.units().find(id);
        if (it != world.units().end())
            list.push_back(it->second.to_json());
    }
    return QJsonObject{{QStringLiteral("units"), list}, {QStringLiteral("removed"), QJsonArray()},
                       {QStringLiteral("day"), day}};
}

// The detail view of one country. The plain figures come first, then market, sanctions, interest
// groups, politics, strategic data, relations and history. The group figures are computed here
// from the current state and stored nowhere.
QJsonObject WorldMessages::country_economy(const World& world, const CountryState& c)
{
    QJsonObject d;
    d.insert(QLatin1String("code"), c.code);
    d.insert(QLatin1String("day"), world.day());
    d.insert(QLatin1String("population"), c.population);
    d.insert(QLatin1String("gdp_usd"), c.gdp_usd);
    d.insert(QLatin1String("gdp_per_capita_usd"), c.gdp_per_capita());
    d.insert(QLatin1String("growth_pct"), c.growth_pct);
    d.insert(QLatin1String("inflation_pct"), c.inflation_pct);
    d.insert(QLatin1String("unemployment_pct"), c.unemployment_pct);
    d.insert(QLatin1String("debt_pct_gdp"), c.debt_pct_gdp());
    d.insert(QLatin1String("defense_usd"), c.defense_usd());
    d.insert(QLatin1String("revenue_pct_gdp"), c.revenue_pct_gdp);
    // Primary spending (everything but interest), as the budget sets it.
    d.insert(QLatin1String("primary_pct_gdp"), c.budget_total_pct_gdp);
    d.insert(QLatin1String("interest_pct_gdp"), c.interest_pct_gdp);
    d.insert(QLatin1String("deficit_pct_gdp"), c.deficit_pct_gdp);
    d.insert(QLatin1String("interest_rate_pct"), c.interest_rate_pct);
    d.insert(QLatin1String("market_rate_pct"), c.market_rate_pct);
    d.insert(QLatin1String("output_gap_pct"), c.output_gap_pct);
    d.insert(QLatin1String("infrastructure_index"), c.infrastructure_index);
    d.insert(QLatin1String("human_capital_index"), c.human_capital_index);
    d.insert(QLatin1String("resource_balance_pct_gdp"), c.resource_balance_pct_gdp);
    // The market addresses countries by their position in the world's list, not by code.
    const int index = world.country_index(c.code);
    d.insert(QLatin1String("resource_income_pct_gdp"), world.market().income_pct_gdp(index));
    d.insert(QLatin1String("import_cost_pct_gdp"), world.market().import_cost_pct_gdp(index));
    d.insert(QLatin1String("taxes"), QJsonObject{{QStringLiteral("income"), c.taxes.income},
                                                 {QStringLiteral("corporate"), c.taxes.corporate},
                                                 {QStringLiteral("vat"), c.taxes.vat}});
    // Shares go out as stored, not normalised, so they need not add up to 1.
    QJsonObject shares;
    for (int i = 0; i < BUDGET_SHARE_COUNT; ++i)
        shares.insert(QLatin1String(BUDGET_SHARE_KEYS[i]), c.shares[i]);
    d.insert(QLatin1String("budget"), QJsonObject{{QStringLiteral("total_pct_gdp"), c.budget_total_pct_gdp},
                                                  {QStringLiteral("shares"), shares}});
    // The areas its player left to the administration.
    d.insert(QLatin1String("delegation"), DelegateCommand::to_json(c));
    d.insert(QLatin1String("resources"), world.market().resources_json(index));
    d.insert(QLatin1String("trade_partners"),
             world.market().partners_json(world.geo(), world.countries(), world.diplomacy(), world.wars(), index));
    QJsonArray imposed, received;
    for (const QString& t : world.diplomacy().imposed_by(c.code))
        imposed.push_back(t);
    for (const QString& t : world.diplomacy().received_by(c.code))
        received.push_back(t);
    d.insert(QLatin1String("sanctions"), QJsonObject{{QStringLiteral("imposed"), imposed},
                                                     {QStringLiteral("received"), received}});

    // Interest groups: workers, middle class, entrepreneurs, rural population,
    // security apparatus.
    const double rural = std::clamp(60.0 - 10.0 * std::log10(std::max(c.gdp_per_capita(), 100.0) / 100.0), 3.0, 60.0);
    // The rural share falls by 10 points for each tenfold rise in GDP per head above 100, within 3
    // to 60. At 10,000 the logarithm is 2, which gives 60 - 20 = 40 percent.
    const double shares_pct[5] = {30.0, 30.0, 8.0, rural, 2.0};
    // Raw weights in the group order above. Democracy strengthens workers and the middle class and
    // weakens the security apparatus, which also gains from repression. At democracy 50 and
    // repression 0.2 they are 20, 22.5, 20, 10 and 29.
    const double power[5] = {15.0 + 0.1 * c.democracy_pct, 15.0 + 0.15 * c.democracy_pct, 20.0,
                             10.0, 10.0 + 30.0 * (1.0 - c.democracy_pct / 100.0) + 20.0 * c.repression};
    const double base = c.approval_pct;
    // Distance from a reference rate in percentage points: an income tax of 0.30 gives 5, which
    // costs workers 2.5 points of satisfaction and the middle class 3.5. A rate below the
    // reference raises satisfaction instead.
    const double tax = (c.taxes.income - 0.25) * 100.0, corp = (c.taxes.corporate - 0.2) * 100.0;
    // Each group starts from the general approval and moves with what concerns it: workers with
    // tax and unemployment above nairu_pct, the middle class with tax and inflation above 3,
    // entrepreneurs with corporate tax and growth against its starting value, the rural population
    // with inflation alone, the security apparatus with repression and defence. Values may leave 0
    // to 100 here and are clamped when written.
    const double sat[5] = {base - 0.5 * tax - (c.unemployment_pct - c.nairu_pct) * 2.0,
                           base - 0.7 * tax - 0.5 * (c.inflation_pct - 3.0),
                           base - 1.0 * corp + 2.0 * (c.growth_pct - c.start_growth_pct),
                           base - 0.3 * (c.inflation_pct - 3.0),
                           base + 30.0 * (c.repression - c.base_repression) + 100.0 * (c.normalised_share(BudgetShare::Defense) - c.start_shares[3])};
    // The weights have no fixed total, so each is divided by their sum. In the example above they
    // add up to 101.5, and the workers' 20 becomes 19.7 percent.
    double total_power = 0;
    for (double p : power)
        total_power += p;
    QJsonArray groups;
    for (int i = 0; i < 5; ++i) {
        // Workers and the middle class split evenly what the rural population and the fixed 8 and
        // 2 leave over, so the five shares add up to 100. With 40 percent rural, each gets (100 -
        // 40 - 10) / 2 = 25.
        const double share = i == 0 || i == 1 ? (100.0 - rural - 10.0) / 2.0 : shares_pct[i];
        groups.push_back(QJsonObject{{QStringLiteral("share_pct"), share},
                                     {QStringLiteral("power_pct"), power[i] / total_power * 100.0},
                                     {QStringLiteral("satisfaction_pct"), std::clamp(sat[i], 0.0, 100.0)}});
    }
    QJsonObject pol;
    pol.insert(QLatin1String("regime_type"), PoliticsModel::regime_type(c));
    pol.insert(QLatin1String("stability"), c.stability);
    pol.insert(QLatin1String("democracy_pct"), c.democracy_pct);
    pol.insert(QLatin1String("legitimacy_pct"), c.legitimacy_pct);
    pol.insert(QLatin1String("approval_pct"), c.approval_pct);
    pol.insert(QLatin1String("unrest_pct"), c.unrest_pct);
    pol.insert(QLatin1String("repression_pct"), c.repression * 100.0);
    pol.insert(QLatin1String("next_election_day"), c.next_election_day);
    pol.insert(QLatin1String("protest_rate_per_year"), PoliticsModel::protest_rate_per_year(c));
    pol.insert(QLatin1String("coup_rate_per_year"), PoliticsModel::coup_rate_per_year(c));
    pol.insert(QLatin1String("revolution_rate_per_year"), PoliticsModel::revolution_rate_per_year(c));
    pol.insert(QLatin1String("groups"), groups);
    pol.insert(QLatin1String("political_capital"), c.political_capital);
    d.insert(QLatin1String("politics"), pol);

    // Research, forces and laws.
    StrategicMessages::fill_detail(world, c, d);
    // For each other simulated country a pair: the opinion asked from this country towards the
    // other, then the reverse, since the two can differ. Scaling by 10 around the rounding keeps
    // one decimal: 12.34 becomes 123.4, then 123, then 12.3.
    QJsonObject relations;
    for (const CountryState& o : world.countries())
        if (o.simulated && o.code != c.code)
            relations.insert(o.code, QJsonArray{std::round(DiploRules::opinion(world, c.code, o.code) * 10.0) / 10.0,
                                                std::round(DiploRules::opinion(world, o.code, c.code) * 10.0) / 10.0});
    d.insert(QLatin1String("diplomacy"), QJsonObject{{QStringLiteral("relations"), relations}});
    d.insert(QLatin1String("history"), world.history().to_json(c.code));
    return d;
}

// Only offers addressed to this country are listed; an empty list is sent when there are none.
QJsonObject WorldMessages::offers(const World& world, const QString& code)
{
    QJsonArray list;
    for (const Offer& o : world.diplomacy().offers_to(code))
        list.push_back(QJsonObject{{QStringLiteral("id"), static_cast<double>(o.id)}, {QStringLiteral("from"), o.from},
                                   {QStringLiteral("kind"), o.kind}, {QStringLiteral("term"), o.term}});
    return QJsonObject{{QStringLiteral("offers"), list}};
}
