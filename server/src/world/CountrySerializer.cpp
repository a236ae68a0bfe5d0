/*
 * Writes a country's state to JSON and lays a saved record back over a state that already holds
 * start values. Plain numbers run through one table that serves both directions, while taxes,
 * shares, ownership and delegation are handled by hand. Limits apply only on loading; saving
 * writes the values as they are.
 */
#include "CountrySerializer.h"

#include "Json.h"

#include <QJsonArray>
#include <algorithm>
#include <cmath>

namespace {

// The member pointer lets one loop read or write any double of CountryState; lo and hi are the
// inclusive limits used on loading.
struct Field {
    const char* key;
    double CountryState::*member;
    double lo, hi;
};

// A new row is both saved and restored. Changing a key makes older saves fall back to the start
// value for that figure.
const Field FIELDS[] = {
    {"population", &CountryState::population, 0, 1e13},
    {"pop_growth", &CountryState::pop_growth, -0.1, 0.1},
    {"gdp_usd", &CountryState::gdp_usd, 0, 1e22},
    {"growth_pct", &CountryState::growth_pct, -50, 50},
    {"potential_growth_pct", &CountryState::potential_growth_pct, -50, 50},
    {"start_growth_pct", &CountryState::start_growth_pct, -50, 50},
    {"inflation_pct", &CountryState::inflation_pct, -50, 10000},
    {"inflation_anchor_pct", &CountryState::inflation_anchor_pct, -50, 10000},
    {"unemployment_pct", &CountryState::unemployment_pct, 0, 100},
    {"nairu_pct", &CountryState::nairu_pct, 0, 100},
    {"debt_usd", &CountryState::debt_usd, 0, 1e30},
    {"interest_rate_pct", &CountryState::interest_rate_pct, 0, 100},
    {"market_rate_pct", &CountryState::market_rate_pct, 0, 100},
    {"output_gap_pct", &CountryState::output_gap_pct, -100, 100},
    {"tax_compliance", &CountryState::tax_compliance, 0, 10},
    {"other_revenue_pct", &CountryState::other_revenue_pct, 0, 100},
    {"infrastructure_index", &CountryState::infrastructure_index, 0, 10},
    {"human_capital_index", &CountryState::human_capital_index, 0, 10},
    {"research_index", &CountryState::research_index, 0, 10},
    {"ref_spending_pct", &CountryState::ref_spending_pct, 0, 100},
    {"ref_tax_burden_pct", &CountryState::ref_tax_burden_pct, 0, 100},
    {"start_burden", &CountryState::start_burden, -1e6, 1e6},
    {"budget_total_pct_gdp", &CountryState::budget_total_pct_gdp, 5, 70},
    {"repression", &CountryState::repression, 0, 1},
    {"base_repression", &CountryState::base_repression, 0, 1},
    {"stability", &CountryState::stability, 0, 100},
    {"base_stability", &CountryState::base_stability, 0, 100},
    {"democracy_pct", &CountryState::democracy_pct, 0, 100},
    {"base_democracy_pct", &CountryState::base_democracy_pct, 0, 100},
    {"approval_pct", &CountryState::approval_pct, 0, 100},
    {"legitimacy_pct", &CountryState::legitimacy_pct, 0, 100},
    {"unrest_pct", &CountryState::unrest_pct, 0, 100},
    {"political_capital", &CountryState::political_capital, 0, 100},
};

} // namespace

// Code, name and the simulated flag are not written, so the caller has to know which country a
// record belongs to. Revenue, interest and deficit are left out too; refresh_budget derives them
// again from the saved figures.
QJsonObject CountrySerializer::to_json(const CountryState& c)
{
    QJsonObject o;
    for (const Field& f : FIELDS)
        o.insert(QLatin1String(f.key), c.*(f.member));
    QJsonObject taxes;
    taxes.insert(QLatin1String("income"), c.taxes.income);
    taxes.insert(QLatin1String("corporate"), c.taxes.corporate);
    taxes.insert(QLatin1String("vat"), c.taxes.vat);
    o.insert(QLatin1String("taxes"), taxes);
    QJsonObject shares, start_shares;
    for (int i = 0; i < BUDGET_SHARE_COUNT; ++i) {
        // Shares are stored by name, not by position, so a save does not depend on the order of
        // the enum.
        shares.insert(QLatin1String(BUDGET_SHARE_KEYS[i]), c.shares[i]);
        start_shares.insert(QLatin1String(BUDGET_SHARE_KEYS[i]), c.start_shares[i]);
    }
    o.insert(QLatin1String("shares"), shares);
    o.insert(QLatin1String("start_shares"), start_shares);
    o.insert(QLatin1String("burden_calibrated"), c.burden_calibrated);
    o.insert(QLatin1String("next_election_day"), c.next_election_day);
    o.insert(QLatin1String("ai_next_review_day"), c.ai_next_review_day);
    // JSON numbers are doubles, which hold whole numbers exactly up to 2^53.
    o.insert(QLatin1String("owner_account"), static_cast<double>(c.owner_account));
    o.insert(QLatin1String("owner_name"), c.owner_name);
    QJsonArray delegated;
    for (int a = 0; a < GOV_AREA_COUNT; ++a)
        if (c.delegated[a])
            delegated.push_back(QLatin1String(GOV_AREA_KEYS[a]));
    o.insert(QLatin1String("delegated"), delegated);
    return o;
}

// The state must be filled with its start values before this call, because they are the fallback
// for whatever the record lacks.
void CountrySerializer::apply_json(CountryState& c, const QJsonObject& o)
{
    for (const Field& f : FIELDS) {
        const QJsonValue v = o.value(QLatin1String(f.key));
        // The finite test has to come before the clamp, which would let NaN through. A saved
        // budget total of 3 becomes 5, one of 80 becomes 70.
        if (v.isDouble() && std::isfinite(v.toDouble()))
            c.*(f.member) = std::clamp(v.toDouble(), f.lo, f.hi);
    }
    const QJsonObject taxes = json::obj(o, QLatin1StringView("taxes"));
    // The clamp also covers the fallback, so a rate already in the state is limited as well.
    c.taxes.income = std::clamp(json::num(taxes, QLatin1StringView("income"), c.taxes.income), 0.0, 0.8);
    c.taxes.corporate = std::clamp(json::num(taxes, QLatin1StringView("corporate"), c.taxes.corporate), 0.0, 0.8);
    c.taxes.vat = std::clamp(json::num(taxes, QLatin1StringView("vat"), c.taxes.vat), 0.0, 0.4);
    const QJsonObject shares = json::obj(o, QLatin1StringView("shares"));
    const QJsonObject start_shares = json::obj(o, QLatin1StringView("start_shares"));
    for (int i = 0; i < BUDGET_SHARE_COUNT; ++i) {
        const QLatin1StringView k(BUDGET_SHARE_KEYS[i]);
        // Each share is limited on its own and the sum is not forced to 1; normalised_share does
        // the scaling when a share is used.
        c.shares[i] = std::clamp(json::num(shares, k, c.shares[i]), 0.0, 0.8);
        c.start_shares[i] = std::clamp(json::num(start_shares, k, c.start_shares[i]), 0.0, 1.0);
    }
    // Belongs with start_burden: if the flag were lost, the next economy step would calibrate
    // again and take the current burdens as the starting level.
    c.burden_calibrated = json::boolean(o, QLatin1StringView("burden_calibrated"), c.burden_calibrated);
    c.next_election_day = json::int32(o, QLatin1StringView("next_election_day"), c.next_election_day);
    c.ai_next_review_day = json::int32(o, QLatin1StringView("ai_next_review_day"), c.ai_next_review_day);
    // Unlike the other fields, a missing owner does not keep the present one: it becomes 0, as
    // does a negative number, and the country counts as ungoverned.
    c.owner_account = std::max<qint64>(0, json::integer(o, QLatin1StringView("owner_account"), 0));
    c.owner_name = c.owner_account > 0 ? json::str(o, QLatin1StringView("owner_name")) : QString();
    // Only a governed country delegates; unknown area names are dropped.
    c.delegated = {};
    // Without an owner the flags stay false, which changes nothing, as administered() is then true
    // for every area. Entries that are not strings match no key.
    if (c.owner_account > 0)
        for (const QJsonValue v : o.value(QLatin1String("delegated")).toArray())
            for (int a = 0; a < GOV_AREA_COUNT; ++a)
                if (v.toString() == QLatin1String(GOV_AREA_KEYS[a]))
                    c.delegated[a] = true;
}
