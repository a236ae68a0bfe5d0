// The model on the real start data: in the first game year every country's
// figures move like an economy does, without anyone governing.
#include "ServerHarness.h"
#include "StaticWorld.h"
#include "World.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

TEST(EconomyCalibrationTest, FirstYearOnTheRealStartDataStaysWithinRealisticBands)
{
    QString error;
    auto geo = StaticWorld::load(ServerProcess::real_data(), error);
    ASSERT_TRUE(geo) << error.toStdString();
    World world(*geo);
    world.init_start();
    const QVector<CountryState> start = world.countries();
    for (int d = 0; d < 365; ++d)
        world.step_day();
    int simulated = 0;
    for (int i = 0; i < start.size(); ++i) {
        const CountryState& a = start[i];
        const CountryState& b = world.countries()[i];
        if (!a.simulated)
            continue;
        ++simulated;
        const std::string code = a.code.toStdString();
        const double gdp_change = (b.gdp_usd / a.gdp_usd - 1.0) * 100.0;
        // Real growth of the year: close to the start figure, never explosive.
        EXPECT_GT(gdp_change, -12.0) << code;
        EXPECT_LT(gdp_change, 12.0) << code;
        EXPECT_NEAR(gdp_change, a.growth_pct, 3.0) << code;
        EXPECT_LT(std::abs(b.unemployment_pct - a.unemployment_pct), 4.0) << code;
        EXPECT_LT(std::abs(b.inflation_pct - a.inflation_pct), std::max(5.0, 0.5 * std::abs(a.inflation_pct))) << code;
        // Debt moves by about one year's deficit less inflation.
        EXPECT_LT(std::abs(b.debt_pct_gdp() - a.debt_pct_gdp()), 15.0) << code;
        EXPECT_GT(b.population, a.population * 0.97) << code;
        EXPECT_LT(b.population, a.population * 1.05) << code;
        EXPECT_GE(b.stability, 0.0);
        EXPECT_LE(b.stability, 100.0);
        EXPECT_LT(std::abs(b.stability - a.stability), 25.0) << code;
        EXPECT_LT(std::abs(b.approval_pct - a.approval_pct), 30.0) << code;
        EXPECT_TRUE(std::isfinite(b.deficit_pct_gdp)) << code;
    }
    EXPECT_GT(simulated, 150);
    // Germany as one known case: real growth near 1 %, debt near 63 % of GDP.
    const CountryState* deu = world.country(QStringLiteral("DEU"));
    ASSERT_TRUE(deu);
    EXPECT_GT(deu->growth_pct, -1.5);
    EXPECT_LT(deu->growth_pct, 3.5);
    EXPECT_GT(deu->debt_pct_gdp(), 40.0);
    EXPECT_LT(deu->debt_pct_gdp(), 90.0);
}

} // namespace
