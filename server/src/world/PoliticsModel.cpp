/*
 * Turns a country's governance data into starting political figures and moves them a day at a
 * time. The base values stay fixed as anchors, while approval, stability and democracy drift
 * toward targets computed from economic gaps, programmes and repression. Approval is updated
 * first, because stability, legitimacy, unrest and the election result build on the new value. A
 * change of repression acts twice: at once as a shock, then daily through its distance from the
 * base level. The rate functions and the regime name are read straight from the current figures.
 */
#include "PoliticsModel.h"

#include "EconomyModel.h"

#include <algorithm>
#include <cmath>

namespace {

// Exponential approach: under a fixed target about 37 % of the gap is left after one time
// constant. With 0.3 years k is about 0.0091, so a gap of 10 points closes by 0.09 on the first
// day. The time constant must be above zero.
double approach(double value, double target, double time_constant_years)
{
    const double k = 1.0 - std::exp(-1.0 / (EconomyModel::DAYS_PER_YEAR * time_constant_years));
    return value + (target - value) * k;
}

constexpr int ELECTION_PERIOD_DAYS = 4 * 365;

} // namespace

void PoliticsModel::init_from_start(CountryState& c, const QJsonObject& s, int country_index)
{
    const double ps = std::clamp(EconomyModel::start_value(s, "governance.political_stability", -0.2), -2.5, 2.5);
    const double va = std::clamp(EconomyModel::start_value(s, "governance.voice_accountability", -0.2), -2.5, 2.5);
    // With the fallback score of -0.2 this gives 55 - 3.6 = 51.4, and democracy below becomes 46.
    c.base_stability = std::clamp(55.0 + 18.0 * ps, 5.0, 95.0);
    c.stability = c.base_stability;
    c.base_democracy_pct = std::clamp(50.0 + 20.0 * va, 2.0, 98.0);
    c.democracy_pct = c.base_democracy_pct;
    // Rounded to hundredths: democracy 46 gives 54 / 100 * 50 = 27, so 0.27.
    c.base_repression = std::clamp(std::round((100.0 - c.democracy_pct) / 100.0 * 50.0) / 100.0, 0.0, 0.6);
    c.repression = c.base_repression;
    c.approval_pct = std::clamp(45.0 + 6.0 * ps, 15.0, 75.0);
    c.legitimacy_pct = std::clamp(0.5 * c.approval_pct + 0.5 * c.democracy_pct, 5.0, 95.0);
    // Same formula as in step_day, so the start value fits the daily ones.
    c.unrest_pct = std::clamp(95.0 - 0.6 * c.stability - 0.5 * c.approval_pct - 25.0 * c.repression, 0.0, 100.0);
    c.political_capital = 50.0;
    // Democracies hold elections every four years, spread over the period.
    c.next_election_day = c.democracy_pct >= 50.0 ? 60 + (country_index * 97) % ELECTION_PERIOD_DAYS : -1;
}

void PoliticsModel::set_repression(CountryState& c, double level)
{
    level = std::clamp(level, 0.0, 1.0);
    const double change = level - c.repression;
    if (std::abs(change) < 1e-9)
        return;
    // Tightening buys order at the cost of approval (more so in a democracy);
    // loosening costs a little order at first.
    if (change > 0) {
        c.stability = std::clamp(c.stability + 15.0 * change, 0.0, 100.0);
        // Going from 0.2 to 0.4 at democracy 80 adds 3 stability and costs 26 * 0.2 = 5.2
        // approval.
        c.approval_pct = std::clamp(c.approval_pct - (10.0 + 20.0 * c.democracy_pct / 100.0) * change, 0.0, 100.0);
    } else {
        // The change is negative here, so this lowers stability while the next line raises
        // approval.
        c.stability = std::clamp(c.stability + 8.0 * change, 0.0, 100.0);
        c.approval_pct = std::clamp(c.approval_pct - 5.0 * change, 0.0, 100.0);
    }
    c.repression = level;
}

PoliticsModel::Election PoliticsModel::step_day(CountryState& c, int day)
{
    Election outcome = Election::None;
    if (!c.simulated)
        return outcome;
    const double growth_gap = c.growth_pct - c.start_growth_pct;
    const double jobless = c.unemployment_pct - c.nairu_pct;
    // Only inflation above the anchor, or above 3 % if that is higher, hurts, and at most 20
    // points count.
    const double prices = std::min(20.0, std::max(0.0, c.inflation_pct - std::max(c.inflation_anchor_pct, 3.0)));
    const double tax_shift = EconomyModel::tax_burden_pct(c) - c.ref_tax_burden_pct;
    const double welfare = (c.normalised_share(BudgetShare::Social) + c.normalised_share(BudgetShare::Health))
                         - (c.start_shares[0] + c.start_shares[1]);
    const double extra_repression = c.repression - c.base_repression;

    const double approval_target = std::clamp(
        45.0 + (c.stability - 55.0) / 3.0 + 3.0 * growth_gap - 1.5 * jobless - 0.5 * prices
            - 1.5 * tax_shift + 40.0 * welfare - 30.0 * extra_repression * c.democracy_pct / 100.0
            - 0.3 * std::max(0.0, c.deficit_pct_gdp - 6.0) + c.programme_approval_pts,
        3.0, 97.0);
    c.approval_pct = approach(c.approval_pct, approval_target, 0.3);

    // The subtracted term is the approval that base stability alone would bring: base 70 gives 50,
    // so approval 40 pulls the target down by 2.
    const double stability_target = std::clamp(
        c.base_stability + 2.0 * growth_gap - 1.0 * jobless - 0.3 * prices + 0.2 * (c.approval_pct - (45.0 + (c.base_stability - 55.0) / 3.0))
            + 20.0 * extra_repression + c.programme_stability_pts,
        0.0, 100.0);
    c.stability = approach(c.stability, stability_target, 0.5);

    // Repression above the country's habit erodes democracy; below it the
    // country recovers its start level slowly.
    const double democracy_target =
        std::clamp(c.base_democracy_pct + c.programme_democracy_pts - 60.0 * std::max(0.0, extra_repression), 0.0, 100.0);
    c.democracy_pct = approach(c.democracy_pct, democracy_target, extra_repression > 0 ? 3.0 : 8.0);

    c.legitimacy_pct = approach(c.legitimacy_pct,
                                std::clamp(0.5 * c.approval_pct + 0.3 * c.democracy_pct + 0.2 * c.stability, 0.0, 100.0), 0.5);
    c.unrest_pct = std::clamp(95.0 - 0.6 * c.stability - 0.5 * c.approval_pct - 25.0 * c.repression, 0.0, 100.0);
    c.political_capital =
        std::clamp(c.political_capital + (0.05 + c.approval_pct / 1000.0) + c.programme_capital_per_day, 0.0, 100.0);

    if (c.next_election_day >= 0 && day >= c.next_election_day) {
        // Counted from the scheduled day, which keeps the four-year rhythm.
        c.next_election_day += ELECTION_PERIOD_DAYS;
        // Voters judge the government by its approval: below 45 % it is voted
        // out, and the new one starts with goodwill and fresh capital.
        if (c.approval_pct < 45.0) {
            c.approval_pct = 55.0;
            c.political_capital = 60.0;
            c.stability = std::clamp(c.stability - 3.0, 0.0, 100.0);
            outcome = Election::VotedOut;
        } else {
            c.political_capital = std::min(100.0, c.political_capital + 10.0);
            outcome = Election::Confirmed;
        }
    }
    // The gap between 55 and 40 keeps a country near one limit from switching elections on and
    // off; in between, the present state stays.
    if (c.next_election_day < 0 && c.democracy_pct >= 55.0)
        c.next_election_day = day + 365;
    else if (c.next_election_day >= 0 && c.democracy_pct < 40.0)
        c.next_election_day = -1;
    return outcome;
}

double PoliticsModel::protest_rate_per_year(const CountryState& c)
{
    return std::clamp(c.unrest_pct / 10.0, 0.0, 12.0);
}

double PoliticsModel::coup_rate_per_year(const CountryState& c)
{
    // Stability 30 and democracy 20 give 0.1 * 0.8 = 0.08 a year; from stability 50 upward the
    // rate is zero.
    return std::clamp((50.0 - c.stability) / 200.0 * (1.0 - c.democracy_pct / 100.0), 0.0, 1.0);
}

double PoliticsModel::revolution_rate_per_year(const CountryState& c)
{
    return std::clamp((c.unrest_pct - 60.0) / 200.0, 0.0, 1.0);
}

QString PoliticsModel::regime_type(const CountryState& c)
{
    if (c.democracy_pct >= 75)
        return QStringLiteral("Vollständige Demokratie");
    if (c.democracy_pct >= 55)
        return QStringLiteral("Unvollständige Demokratie");
    if (c.democracy_pct >= 35)
        return QStringLiteral("Hybridregime");
    return QStringLiteral("Autoritäres Regime");
}
