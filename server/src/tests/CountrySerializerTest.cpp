// A resumed save is the world that was saved: a country's live state comes
// back unchanged, also the figures of a game that has run for a century or
// two, while the values of a damaged save are held in their ranges.
#include "CountrySerializer.h"

#include <QJsonDocument>
#include <gtest/gtest.h>
#include <cmath>

namespace {

CountryState through_save(const CountryState& c)
{
    // Through the bytes of the save file, as a resume reads them.
    const QJsonObject o = QJsonDocument::fromJson(QJsonDocument(CountrySerializer::to_json(c)).toJson()).object();
    CountryState back;
    back.code = c.code;
    back.simulated = true;
    CountrySerializer::apply_json(back, o);
    return back;
}

TEST(CountrySerializerTest, FiguresOfALongGameSurviveTheSave)
{
    // India after about two centuries of growth and deficits.
    CountryState c;
    c.code = QStringLiteral("IND");
    c.simulated = true;
    c.population = 2.3e11;
    c.gdp_usd = 4.1e17;
    c.debt_usd = 9.5e19;
    c.growth_pct = 5.5;
    c.inflation_pct = 480.0;
    c.interest_rate_pct = 59.0;
    c.repression = 0.8;
    c.stability = 12.5;
    c.taxes.vat = 0.4;
    c.shares = {0.05, 0.05, 0.8, 0.0, 0.8, 0.01, 0.8};
    c.next_election_day = 73000;
    c.owner_account = 7;
    c.owner_name = QStringLiteral("Ravi");
    const CountryState b = through_save(c);
    EXPECT_DOUBLE_EQ(b.population, c.population);
    EXPECT_DOUBLE_EQ(b.gdp_usd, c.gdp_usd);
    EXPECT_DOUBLE_EQ(b.debt_usd, c.debt_usd);
    EXPECT_DOUBLE_EQ(b.debt_pct_gdp(), c.debt_pct_gdp());
    EXPECT_DOUBLE_EQ(b.growth_pct, c.growth_pct);
    EXPECT_DOUBLE_EQ(b.inflation_pct, c.inflation_pct);
    EXPECT_DOUBLE_EQ(b.interest_rate_pct, c.interest_rate_pct);
    EXPECT_DOUBLE_EQ(b.repression, c.repression);
    EXPECT_DOUBLE_EQ(b.stability, c.stability);
    EXPECT_DOUBLE_EQ(b.taxes.vat, c.taxes.vat);
    for (int i = 0; i < BUDGET_SHARE_COUNT; ++i)
        EXPECT_DOUBLE_EQ(b.shares[i], c.shares[i]) << BUDGET_SHARE_KEYS[i];
    EXPECT_EQ(b.next_election_day, c.next_election_day);
    EXPECT_EQ(b.owner_account, c.owner_account);
    EXPECT_EQ(b.owner_name, c.owner_name);
}

TEST(CountrySerializerTest, ADamagedSaveIsHeldInRange)
{
    CountryState start;
    start.code = QStringLiteral("DEU");
    const double gdp_before = start.gdp_usd;
    QJsonObject o{{"gdp_usd", "viel"}, {"stability", 250.0}, {"repression", -3.0}, {"population", 1e300},
                  {"taxes", QJsonObject{{"income", 7.0}}}, {"owner_account", -4.0}};
    CountrySerializer::apply_json(start, o);
    EXPECT_EQ(start.gdp_usd, gdp_before);
    EXPECT_EQ(start.stability, 100.0);
    EXPECT_EQ(start.repression, 0.0);
    EXPECT_TRUE(std::isfinite(start.population));
    EXPECT_LT(start.population, 1e14);
    EXPECT_EQ(start.taxes.income, 0.8);
    EXPECT_EQ(start.owner_account, 0);
}

} // namespace
