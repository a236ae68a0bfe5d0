#include "EconomyModel.h"

#include <QJsonValue>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace {

// Shares of GDP that the three taxes fall on, and how fast a rate erodes its
// own base (a simple Laffer curve).
constexpr double INCOME_BASE = 0.45, INCOME_EROSION = 0.6;
constexpr double CORPORATE_BASE = 0.12, CORPORATE_EROSION = 0.8;
constexpr double VAT_BASE = 0.45, VAT_EROSION = 0.5;

double approach(double value, double target, double time_constant_years)
{
    const double k = 1.0 - std::exp(-1.0 / (EconomyModel::DAYS_PER_YEAR * time_constant_years));
    return value + (target - value) * k;
}

// Markets charge for debt above 60 % of GDP and for large deficits, less so
// to rich countries that borrow in their own currency.
double risk_premium(double debt_pct, double deficit_pct, double gdp_pc)
{
    const double weight = std::clamp(1.0 - gdp_pc / 45000.0, 0.15, 1.0);
    return weight * (0.03 * std::max(0.0, debt_pct - 60.0) + 0.2 * std::max(0.0, deficit_pct - 3.0));
}

double grid(double v, double step) { return std::round(v / step) * step; }

QJsonValue node_value(const QJsonObject& start, const char* path)
{
    const QStringList parts = QString::fromLatin1(path).split(QLatin1Char('.'));
    QJsonValue cur = start;
    for (const QString& p : parts) {
        if (!cur.isObject())
            return {};
        cur = cur.toObject().value(p);
    }
    if (cur.isObject())
        return cur.toObject().value(QLatin1String("value"));
    return cur.isDouble() ? cur : QJsonValue();
}

} // namespace

bool EconomyModel::has_start_value(const QJsonObject& start, const char* path)
{
    const QJsonValue v = node_value(start, path);
    return v.isDouble() && std::isfinite(v.toDouble());
}

double EconomyModel::start_value(const QJsonObject& start, const char* path, double fallback)
{
    const QJsonValue v = node_value(start, path);
    if (!v.isDouble() || !std::isfinite(v.toDouble()))
        return fallback;
    return v.toDouble();
}

double EconomyModel::tax_take_pct(const TaxRates& t, double compliance)
{
    const double raw = INCOME_BASE * t.income * (1.0 - INCOME_EROSION * t.income)
                     + CORPORATE_BASE * t.corporate * (1.0 - CORPORATE_EROSION * t.corporate)
                     + VAT_BASE * t.vat * (1.0 - VAT_EROSION * t.vat);
    return 100.0 * compliance * raw;
}

bool EconomyModel::init_from_start(CountryState& c, const QJsonObject& s)
{
    double pop = start_value(s, "general.population", 0.0);
    double gdp = start_value(s, "economy.gdp_usd", 0.0);
    const double pc = start_value(s, "economy.gdp_per_capita_usd", 0.0);
    if (gdp <= 0 && pc > 0 && pop > 0)
        gdp = pc * pop;
    if (pop <= 0 && gdp > 0 && pc > 0)
        pop = gdp / pc;
    if (gdp <= 0 || pop <= 0)
        return false;
    c.simulated = true;
    c.population = pop;
    c.gdp_usd = gdp;
    const double gdp_pc = gdp / pop;

    // Growth: the start figure is the trend of the first year; outliers of the
    // statistics (post-war rebounds, collapses) are pulled into a normal band.
    c.start_growth_pct = std::clamp(start_value(s, "economy.gdp_growth_pct", 2.5), -6.0, 9.0);
    c.potential_growth_pct = c.start_growth_pct;
    c.growth_pct = c.start_growth_pct;
    c.pop_growth = gdp_pc < 2000 ? 0.025 : gdp_pc < 10000 ? 0.012 : gdp_pc < 30000 ? 0.005 : 0.002;
    if (has_start_value(s, "general.population_growth_pct"))
        c.pop_growth = std::clamp(start_value(s, "general.population_growth_pct", 1.0), -3.0, 5.0) / 100.0;

    c.inflation_pct = std::clamp(start_value(s, "economy.inflation_pct", 3.0), -5.0, 300.0);
    c.inflation_anchor_pct = c.inflation_pct;
    c.unemployment_pct = std::clamp(start_value(s, "economy.unemployment_pct", 6.0), 0.5, 45.0);
    c.nairu_pct = c.unemployment_pct;

    const double debt_pct = std::clamp(start_value(s, "economy.gov_debt_pct_gdp", 50.0), 0.0, 400.0);
    c.debt_usd = debt_pct / 100.0 * gdp;
    const double risk = risk_premium(debt_pct, 0.0, gdp / pop);
    c.market_rate_pct = std::clamp(1.0 + 0.6 * std::max(0.0, c.inflation_pct) + risk, 0.3, 40.0);
    c.interest_rate_pct = c.market_rate_pct;

    // Revenue: the start rates follow the country's revenue level; the
    // compliance factor then reproduces the reported revenue exactly.
    const double revenue = std::clamp(start_value(s, "economy.central_gov_revenue_pct_gdp", 20.0), 5.0, 60.0);
    const double scale = std::clamp(revenue / 22.0, 0.4, 1.8);
    c.taxes.income = std::clamp(grid(0.25 * scale, 0.005), 0.05, 0.6);
    c.taxes.corporate = std::clamp(grid(0.21 * std::clamp(scale, 0.6, 1.4), 0.005), 0.05, 0.4);
    c.taxes.vat = std::clamp(grid(0.16 * scale, 0.005), 0.03, 0.27);
    c.other_revenue_pct = 0.1 * revenue;
    const double raw = tax_take_pct(c.taxes, 1.0);
    c.tax_compliance = std::clamp(0.9 * revenue / std::max(raw, 1e-6), 0.2, 2.5);

    // Primary spending: reported expense minus interest, kept within a
    // plausible distance of revenue.
    const double interest_pct = debt_pct * c.interest_rate_pct / 100.0;
    const double expense = start_value(s, "economy.central_gov_expense_pct_gdp", revenue + 2.0);
    const double tax_rev = tax_take_pct(c.taxes, c.tax_compliance) + c.other_revenue_pct;
    double primary = std::clamp(expense - interest_pct, tax_rev - 8.0, tax_rev + 8.0);
    c.budget_total_pct_gdp = std::clamp(grid(primary, 0.1), 5.0, 70.0);

    // Budget shares: defence from the military statistics, the rest in a
    // typical split.
    c.military_personnel = std::max(0.0, start_value(s, "military.personnel", 0.0));
    c.military_spending_usd = std::max(0.0, start_value(s, "military.spending_usd", 0.0));
    double mil_pct = start_value(s, "military.spending_pct_gdp", -1.0);
    if (mil_pct < 0)
        mil_pct = c.military_spending_usd > 0 ? c.military_spending_usd / gdp * 100.0 : 1.5;
    const double defense = std::clamp(mil_pct / c.budget_total_pct_gdp, 0.0, 0.6);
    const double rest[] = {0.35, 0.15, 0.12, 0.0, 0.10, 0.12, 0.03};
    double rest_sum = 0;
    for (double r : rest)
        rest_sum += r;
    for (int i = 0; i < BUDGET_SHARE_COUNT; ++i)
        c.shares[i] = grid(i == static_cast<int>(BudgetShare::Defense) ? defense : rest[i] / rest_sum * (1.0 - defense), 0.005);
    c.start_shares = c.shares;

    refresh_budget(c);
    c.ref_spending_pct = c.budget_total_pct_gdp;
    c.ref_tax_burden_pct = tax_burden_pct(c);
    return true;
}

double EconomyModel::burden(const CountryState& c)
{
    // Interest, instability, repression and inflation; each is bounded, so a
    // crisis that fades cannot turn into a boom.
    return 0.3 * std::clamp(c.interest_pct_gdp - 3.0, 0.0, 10.0)
         + 0.08 * std::clamp(40.0 - c.stability, 0.0, 40.0)
         + 2.0 * c.repression
         + 0.04 * std::clamp(c.inflation_pct - 10.0, 0.0, 50.0);
}

void EconomyModel::calibrate(CountryState& c)
{
    refresh_budget(c);
    c.start_burden = burden(c);
    c.burden_calibrated = true;
}

void EconomyModel::refresh_budget(CountryState& c)
{
    c.revenue_pct_gdp = tax_take_pct(c.taxes, c.tax_compliance) + c.other_revenue_pct;
    c.interest_pct_gdp = c.debt_pct_gdp() * c.interest_rate_pct / 100.0;
    c.deficit_pct_gdp = c.budget_total_pct_gdp + c.interest_pct_gdp - c.revenue_pct_gdp;
}

void EconomyModel::step_day(CountryState& c)
{
    if (!c.simulated)
        return;
    const double dt = 1.0 / DAYS_PER_YEAR;
    refresh_budget(c);
    const double debt_pct = c.debt_pct_gdp();

    // Long-run factors: spending on infrastructure, education and research
    // builds capital indices that lift potential growth over years.
    auto ratio = [&](BudgetShare s) {
        const int i = static_cast<int>(s);
        const double start = std::max(c.start_shares[i], 0.005);
        return std::clamp(c.normalised_share(s) / start, 0.0, 4.0);
    };
    c.infrastructure_index = approach(c.infrastructure_index, 0.7 + 0.3 * ratio(BudgetShare::Infrastructure), 8.0);
    c.human_capital_index = approach(c.human_capital_index, 0.8 + 0.2 * ratio(BudgetShare::Education), 12.0);
    c.research_index = approach(c.research_index, 0.8 + 0.2 * ratio(BudgetShare::Research), 10.0);
    const double capital_effect = 1.5 * (c.infrastructure_index - 1.0) + 1.5 * (c.human_capital_index - 1.0)
                                + 1.0 * (c.research_index - 1.0);
    // The trend itself converges on a long-run rate over decades (poor
    // countries catch up, rich ones settle near 1.5 %).
    const double gdp_pc = c.gdp_per_capita();
    const double long_run = std::clamp(1.5 + 1.2 * std::log10(std::max(20000.0 / std::max(gdp_pc, 100.0), 1.0)), 1.0, 5.0);
    c.potential_growth_pct = approach(c.potential_growth_pct, long_run, 25.0);

    // Short-run demand: spending above and taxes below the slowly following
    // reference push output up for a while.
    const double tax_burden = tax_burden_pct(c);
    const double impulse = 0.35 * (c.budget_total_pct_gdp - c.ref_spending_pct) - 0.3 * (tax_burden - c.ref_tax_burden_pct);
    c.ref_spending_pct = approach(c.ref_spending_pct, c.budget_total_pct_gdp, 1.5);
    c.ref_tax_burden_pct = approach(c.ref_tax_burden_pct, tax_burden, 1.5);

    // Burdens count against their level at the start, which the start growth
    // already reflects.
    if (!c.burden_calibrated)
        calibrate(c);
    const double drag = burden(c) - c.start_burden;
    const double target = std::clamp(c.potential_growth_pct + c.programme_growth_pts
                                          + std::clamp(capital_effect + impulse - drag + c.foreign_impulse_pct, -10.0, 4.0),
                                     -15.0, 15.0);
    c.growth_pct = approach(c.growth_pct, target, 0.25);
    c.output_gap_pct = approach(c.output_gap_pct, impulse - drag * 0.5, 0.5);

    c.gdp_usd *= std::pow(1.0 + c.growth_pct / 100.0, dt);
    c.population *= std::pow(1.0 + c.pop_growth, dt);

    // Labour market (Okun) and prices (Phillips, anchored expectations; a
    // large deficit with high debt adds inflation).
    const double u_target = std::clamp(c.nairu_pct - 0.4 * (c.growth_pct - c.potential_growth_pct), 0.5, 50.0);
    c.unemployment_pct = approach(c.unemployment_pct, u_target, 0.5);
    c.inflation_anchor_pct = approach(c.inflation_anchor_pct, 3.0, 4.0);
    const double monetised = debt_pct > 100.0 ? 0.15 * std::max(0.0, c.deficit_pct_gdp - 4.0) : 0.0;
    const double infl_target = c.inflation_anchor_pct + 0.3 * c.output_gap_pct + monetised + c.import_inflation_pct;
    c.inflation_pct = std::clamp(approach(c.inflation_pct, infl_target, 1.0), -10.0, 500.0);

    // Interest: markets price inflation and debt risk; the average rate on the
    // debt follows as it rolls over (about seven years).
    const double risk = risk_premium(debt_pct, c.deficit_pct_gdp, gdp_pc);
    c.market_rate_pct = std::clamp(1.0 + 0.6 * std::max(0.0, c.inflation_pct) + risk, 0.3, 60.0);
    c.interest_rate_pct = approach(c.interest_rate_pct, c.market_rate_pct, 7.0);

    // The deficit adds to the debt; inflation erodes it (GDP is counted in
    // constant dollars, the debt is nominal).
    refresh_budget(c);
    // The real rate on the debt never falls below −3 %.
    const double erosion = std::min(std::max(0.0, c.inflation_pct), c.interest_rate_pct + 3.0) / 100.0 * c.debt_usd;
    c.debt_usd = std::max(0.0, c.debt_usd + (c.deficit_pct_gdp / 100.0 * c.gdp_usd - erosion) * dt);
}
