#pragma once
// The live state of one country: the figures the simulation moves every game
// day, the settings its government controls and who governs it. Plain data;
// the models change it, the world serialiser saves it.

#include <QString>
#include <array>

enum class BudgetShare { Social, Health, Education, Defense, Infrastructure, Administration, Research, Count };
inline constexpr int BUDGET_SHARE_COUNT = static_cast<int>(BudgetShare::Count);
inline constexpr const char* BUDGET_SHARE_KEYS[BUDGET_SHARE_COUNT] = {
    "social", "health", "education", "defense", "infrastructure", "administration", "research"};

// The areas of government a player can hand to the administration (the
// rule-based government that runs every country nobody governs).
enum class GovArea { Budget, Trade, Policy, Count };
inline constexpr int GOV_AREA_COUNT = static_cast<int>(GovArea::Count);
inline constexpr const char* GOV_AREA_KEYS[GOV_AREA_COUNT] = {"budget", "trade", "policy"};

struct TaxRates {
    double income = 0.25;
    double corporate = 0.2;
    double vat = 0.15;
};

struct CountryState {
    QString code;
    QString name;
    bool simulated = false;  // has start statistics and an economy row

    // Economy (GDP in constant US$; flows per year)
    double population = 0.0;
    double pop_growth = 0.0;            // fraction per year
    double gdp_usd = 0.0;
    double growth_pct = 0.0;            // current real growth, smoothed
    double potential_growth_pct = 0.0;
    double start_growth_pct = 0.0;
    double inflation_pct = 2.0;
    double inflation_anchor_pct = 2.0;
    double unemployment_pct = 5.0;
    double nairu_pct = 5.0;
    double debt_usd = 0.0;
    double interest_rate_pct = 2.0;     // effective rate on the stock of debt
    double market_rate_pct = 2.0;       // rate on new borrowing
    double output_gap_pct = 0.0;
    double tax_compliance = 1.0;        // calibrates the tax take to the start revenue
    double other_revenue_pct = 2.0;     // non-tax revenue, percent of GDP
    double revenue_pct_gdp = 0.0;       // derived each day
    double interest_pct_gdp = 0.0;
    double deficit_pct_gdp = 0.0;
    double infrastructure_index = 1.0;
    double human_capital_index = 1.0;
    double research_index = 1.0;
    double resource_balance_pct_gdp = 0.0;
    // Growth points and inflation from abroad (trade, war, treaties), set by
    // the market each day before the economy's step; zero at the start.
    double foreign_impulse_pct = 0.0;
    double import_inflation_pct = 0.0;
    // Reference points the short-run demand effects are measured against; they
    // follow the actual settings slowly, so a change gives a passing impulse.
    double ref_spending_pct = 20.0;
    double ref_tax_burden_pct = 20.0;
    double start_burden = 0.0;
    bool burden_calibrated = false;

    // Government settings
    TaxRates taxes;
    double budget_total_pct_gdp = 20.0; // primary spending, percent of GDP
    std::array<double, BUDGET_SHARE_COUNT> shares{0.35, 0.15, 0.12, 0.05, 0.10, 0.2, 0.03};
    std::array<double, BUDGET_SHARE_COUNT> start_shares{};
    double repression = 0.1;            // 0..1
    double base_repression = 0.1;

    // Politics (0..100)
    double stability = 50.0;
    double base_stability = 50.0;
    double democracy_pct = 50.0;
    double base_democracy_pct = 50.0;
    double approval_pct = 50.0;
    double legitimacy_pct = 50.0;
    double unrest_pct = 10.0;
    double political_capital = 50.0;
    int next_election_day = -1;

    // Military start figures (for the starting forces and the detail view)
    double military_personnel = 0.0;
    double military_spending_usd = 0.0;

    // Effects of buildings, technologies and laws, recomputed every day by
    // the programme rules (not saved).
    double programme_growth_pts = 0.0;     // added to the growth target
    double programme_approval_pts = 0.0;   // added to the approval target
    double programme_stability_pts = 0.0;  // added to the stability target
    double programme_democracy_pts = 0.0;  // added to the democracy target
    double programme_capital_per_day = 0.0;

    // Government: who governs, and the rule-based government when nobody does
    qint64 owner_account = 0;
    QString owner_name;
    int ai_next_review_day = 0;
    // Areas of a governed country that its player left to the administration.
    std::array<bool, GOV_AREA_COUNT> delegated{};

    // Whether the administration decides in the area: always in a country
    // nobody governs, in a governed one where its player delegated it.
    bool administered(GovArea a) const { return owner_account == 0 || delegated[static_cast<int>(a)]; }
    bool any_administered() const;

    double gdp_per_capita() const { return population > 0 ? gdp_usd / population : 0.0; }
    double share(BudgetShare s) const { return shares[static_cast<int>(s)]; }
    double share_sum() const;
    // Shares scaled to sum to 1 (the client's sliders are not normalised).
    double normalised_share(BudgetShare s) const;
    double defense_usd() const { return gdp_usd * budget_total_pct_gdp / 100.0 * normalised_share(BudgetShare::Defense); }
    double debt_pct_gdp() const { return gdp_usd > 0 ? debt_usd / gdp_usd * 100.0 : 0.0; }
};

inline bool CountryState::any_administered() const
{
    for (int a = 0; a < GOV_AREA_COUNT; ++a)
        if (administered(static_cast<GovArea>(a)))
            return true;
    return false;
}

inline double CountryState::share_sum() const
{
    double s = 0;
    for (double v : shares)
        s += v;
    return s;
}

inline double CountryState::normalised_share(BudgetShare s) const
{
    const double sum = share_sum();
    return sum > 1e-9 ? shares[static_cast<int>(s)] / sum : 1.0 / BUDGET_SHARE_COUNT;
}
