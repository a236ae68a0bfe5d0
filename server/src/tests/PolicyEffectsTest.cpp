// The government's levers act in the expected direction on the real start
// data, and repression given twice (budget and repression command) counts once.
#include "EconomyModel.h"
#include "PoliticsModel.h"
#include "ServerHarness.h"
#include "StaticWorld.h"
#include "World.h"

#include <QJsonArray>
#include <gtest/gtest.h>

namespace {

// Checks policy levers in two ways. For long-term effects a world is built inside the test, one
// country is changed and a year is simulated, and the result is compared with an unchanged run.
// For immediate effects commands go to a real server whose clock is paused, and the figures it
// sends back are compared. The static world data is loaded once and shared by the simulated runs.
class PolicyEffectsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        QString error;
        geo = StaticWorld::load(ServerProcess::real_data(), error).release();
        ASSERT_TRUE(geo) << error.toStdString();
    }
    static void TearDownTestSuite()
    {
        delete geo;
        geo = nullptr;
    }
    // A year of the world with `change` applied to Germany at the start; the
    // country is marked governed so the rule-based government keeps out.
    static CountryState year_with(const std::function<void(CountryState&)>& change)
    {
        // A new world for each call gives every run the same starting point, so differences from
        // the base run come from the change passed in.
        World w(*geo);
        w.init_start();
        CountryState* c = w.country(QStringLiteral("DEU"));
        c->owner_account = 1;
        change(*c);
        // Has to follow the change, so that the budget figures derived from the levers are up to
        // date before the first day is stepped.
        EconomyModel::refresh_budget(*c);
        for (int d = 0; d < 365; ++d)
            w.step_day();
        // Returned as a copy, because the world and its countries end with this function.
        return *w.country(QStringLiteral("DEU"));
    }
    static StaticWorld* geo;
};
StaticWorld* PolicyEffectsTest::geo = nullptr;

TEST_F(PolicyEffectsTest, LeversMoveTheEconomyTheRightWay)
{
    const CountryState base = year_with([](CountryState&) {});
    const CountryState taxed = year_with([](CountryState& c) { c.taxes.income += 0.1; });
    // Ten points more income tax must raise revenue by over two points of GDP within the year; the
    // margin keeps a tiny shift from passing as an effect.
    EXPECT_GT(taxed.revenue_pct_gdp, base.revenue_pct_gdp + 2.0);
    EXPECT_LT(taxed.growth_pct, base.growth_pct);
    EXPECT_LT(taxed.debt_pct_gdp(), base.debt_pct_gdp());
    EXPECT_LT(taxed.approval_pct, base.approval_pct);

    const CountryState spent = year_with([](CountryState& c) { c.budget_total_pct_gdp += 5.0; });
    // Of the five points of extra spending more than four must still show in the deficit after a
    // year, although growth is higher as well.
    EXPECT_GT(spent.deficit_pct_gdp, base.deficit_pct_gdp + 4.0);
    EXPECT_GT(spent.growth_pct, base.growth_pct);
    EXPECT_GT(spent.debt_pct_gdp(), base.debt_pct_gdp() + 3.0);

    // Far above the revenue-maximising rate, a higher rate brings in less.
    TaxRates low, high;
    // Only the corporate rate differs between the two sets, so the smaller take at 0.8 than at 0.6
    // is due to that rate alone.
    low.corporate = 0.6;
    high.corporate = 0.8;
    EXPECT_LT(EconomyModel::tax_take_pct(high, 1.0), EconomyModel::tax_take_pct(low, 1.0));

    const CountryState repressed = year_with([](CountryState& c) { PoliticsModel::set_repression(c, 0.8); });
    EXPECT_LT(repressed.democracy_pct, base.democracy_pct - 5.0);
    EXPECT_LT(repressed.growth_pct, base.growth_pct);
    EXPECT_LT(repressed.approval_pct, base.approval_pct);
}

TEST_F(PolicyEffectsTest, RepressionSentByBudgetAndRepressionCommandIsAppliedOnce)
{
    ServerProcess server;
    ASSERT_TRUE(server.start({"-singleplayer", "-name", "Repression", "-timescale", "1"})) << server.output().toStdString();
    TestClient c;
    ASSERT_TRUE(c.join(server.url(), true));
    // With the clock paused no day passes between the measurements, so differences in stability
    // and approval come from the commands.
    ASSERT_EQ(c.command("pause", {{"paused", true}}), "");
    ASSERT_EQ(c.command("claim_country", {{"country", "DEU"}}), "");
    ASSERT_EQ(c.command("subscribe_country", {{"country", "DEU"}}), "");
    // Sends one command and returns the politics part of the next country detail, which arrives
    // because of the subscription above. The count is taken first so that an older detail is not
    // mistaken for the answer. EXPECT is used because ASSERT needs a function that returns
    // nothing.
    auto politics_after = [&](const QString& type, const QJsonObject& args) {
        const int from = c.count();
        EXPECT_EQ(c.command(type, args), "");
        auto m = c.wait_for("country_economy", 5000, from);
        return m ? m->payload.value("politics").toObject() : QJsonObject();
    };
    // Sets a low level first, so that the later step to 0.6 has a known starting point and must
    // raise stability.
    const QJsonObject before = politics_after("set_repression", {{"country", "DEU"}, {"level", 0.1}});
    const QJsonObject after_budget = politics_after("set_budget", {{"country", "DEU"}, {"total_pct_gdp", 30.0}, {"repression", 0.6}});
    const QJsonObject after_level = politics_after("set_repression", {{"country", "DEU"}, {"level", 0.6}});
    EXPECT_DOUBLE_EQ(after_budget.value("repression_pct").toDouble(), 60.0);
    EXPECT_GT(after_budget.value("stability").toDouble(), before.value("stability").toDouble());
    // The level is already 0.6 from the budget, so sending it again must change nothing; an effect
    // added per command would push stability up a second time.
    EXPECT_DOUBLE_EQ(after_level.value("stability").toDouble(), after_budget.value("stability").toDouble());
    EXPECT_DOUBLE_EQ(after_level.value("approval_pct").toDouble(), after_budget.value("approval_pct").toDouble());
}

// The tables follow a changed lever at once, also while the clock stands:
// the HUD reads the own budget balance and approval from them.
TEST_F(PolicyEffectsTest, TheTablesFollowALeverWhilePaused)
{
    ServerProcess server;
    ASSERT_TRUE(server.start({"-singleplayer", "-name", "Tabellen", "-timescale", "1"})) << server.output().toStdString();
    TestClient c;
    ASSERT_TRUE(c.join(server.url(), true));
    ASSERT_EQ(c.command("pause", {{"paused", true}}), "");
    ASSERT_EQ(c.command("claim_country", {{"country", "DEU"}}), "");
    auto cell = [](const QJsonObject& table, const QString& column) {
        const QJsonArray fields = table.value("fields").toArray();
        int i = 0;
        // Stops at the column's index or, if the name is missing, at the array's size. Reading
        // there gives the default of -1e9, a value no real figure takes, and so does a table
        // without a row for DEU.
        while (i < fields.size() && fields.at(i).toString() != column)
            ++i;
        return table.value("values").toObject().value("DEU").toArray().at(i).toDouble(-1e9);
    };
    const double deficit_before = cell(c.messages()[1].payload.value("economy").toObject(), "deficit_pct_gdp");
    const double approval_before = cell(c.messages()[1].payload.value("politics").toObject(), "approval_pct");
    const int from = c.count();
    ASSERT_EQ(c.command("set_taxes", {{"country", "DEU"}, {"income", 0.6}, {"corporate", 0.4}, {"vat", 0.3}}), "");
    ASSERT_EQ(c.command("set_repression", {{"country", "DEU"}, {"level", 0.9}}), "");
    // Waits for a table whose cell differs from the snapshot, since a table sent with unchanged
    // figures proves nothing.
    auto economy = c.wait_for_where("economy", [&](const QJsonObject& p) { return cell(p, "deficit_pct_gdp") != deficit_before; },
                                    5000, from);
    ASSERT_TRUE(economy);
    EXPECT_LT(cell(economy->payload, "deficit_pct_gdp"), deficit_before - 1.0);
    auto politics = c.wait_for_where("politics", [&](const QJsonObject& p) { return cell(p, "approval_pct") != approval_before; },
                                     5000, from);
    ASSERT_TRUE(politics);
    EXPECT_LT(cell(politics->payload, "approval_pct"), approval_before);
    // The day is still 0, so the new figures come from the commands themselves and not from a
    // daily step.
    EXPECT_EQ(economy->payload.value("day").toInt(), 0);
}

} // namespace
