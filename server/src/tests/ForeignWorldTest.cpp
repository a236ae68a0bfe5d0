// The foreign relations of the real start world, a long unplayed run, and
// an exact resume.
#include "DiploRules.h"
#include "ServerHarness.h"
#include "StartDiplomacy.h"
#include "StaticWorld.h"
#include "World.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// Holds the map for the suite and nothing else. Each test builds its own World from it, and the
// resume test builds two, so no simulated state is shared.
class ForeignWorldTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        QString error;
        geo = StaticWorld::load(ServerProcess::real_data(), error).release();
        ASSERT_TRUE(geo) << error.toStdString();
    }
    static void TearDownTestSuite()
    {
        // The counterpart of release() in SetUpTestSuite: the raw pointer owns the map, and it is
        // cleared so that it does not dangle.
        delete geo;
        geo = nullptr;
    }
    static StaticWorld* geo;
};
StaticWorld* ForeignWorldTest::geo = nullptr;

// Gathers the country codes of all start tables into one list and looks each up on the map. A
// mistyped code is then reported by name here instead of silently weakening a relation in the
// game.
TEST_F(ForeignWorldTest, EveryCodeOfTheStartTablesIsOnTheMap)
{
    using namespace start_diplomacy;
    QStringList all;
    for (const OrgRow& r : organisations())
        all += codes(r.members);
    for (const TreatyRow& r : treaties())
        all += QStringList{r.a, r.b};
    for (const SanctionRow& r : sanctions())
        all += codes(r.imposers) + codes(r.targets);
    for (const WarRow& r : wars())
        all += codes(r.attackers) + codes(r.defenders);
    for (const TruceRow& r : truces())
        all += QStringList{r.a, r.b};
    for (const RivalryRow& r : rivalries())
        all += QStringList{r.a, r.b};
    all += codes(un_sanctioned()) + codes(security_council()) + codes(european());
    // EU is the name of an organisation and no country, so it has no index on the map and would
    // fail the lookup below.
    all.removeAll(QStringLiteral("EU"));
    for (const QString& c : all)
        EXPECT_GE(geo->country_index(c), 0) << c.toStdString();
}

TEST_F(ForeignWorldTest, TheWorldStartsAsTheRealOne)
{
    World w(*geo);
    w.init_start();
    const Diplomacy& d = w.diplomacy();
    // Pairs an organisation with its exact number of members; changing the start tables means
    // changing these numbers too.
    struct Size {
        const char* org;
        int members;
    };
    for (const Size& s : {Size{"UN", 193}, Size{"NATO", 32}, Size{"EU", 27}, Size{"BRICS", 10}, Size{"ASEAN", 11},
                          Size{"AU", 55}, Size{"ARAB", 22}, Size{"COMMONWEALTH", 56}})
        EXPECT_EQ(d.org(QLatin1String(s.org))->members.size(), s.members) << s.org;
    EXPECT_EQ(d.org("NATO")->kind, "alliance");
    EXPECT_TRUE(d.allied("DEU", "USA"));
    EXPECT_TRUE(w.has_access("DEU", "POL"));
    EXPECT_TRUE(d.treaty_between("USA", "JPN", "defense_pact"));
    // Day 0 is the start of the game, so a treaty concluded before it carries a negative day.
    EXPECT_LT(d.treaty_between("USA", "JPN", "defense_pact")->since_day, 0);
    EXPECT_TRUE(d.sanctions("DEU", "RUS") && d.sanctions("USA", "IRN") && d.sanctions("RUS", "DEU"));
    EXPECT_FALSE(d.sanctions("DEU", "SYR"));
    EXPECT_TRUE(d.un_sanctioned().contains("PRK"));
    EXPECT_EQ(d.security_council().size(), 15);

    const War* war = w.wars().war_between("RUS", "UKR");
    ASSERT_TRUE(war);
    EXPECT_EQ(war->attackers.front(), "RUS");
    EXPECT_EQ(w.wars().occupied().size(), 6);
    EXPECT_TRUE(w.has_access("RUS", "UKR"));
    EXPECT_TRUE(w.wars().truce("IND", "PAK", 0));
    // war_block returns the reason that forbids a war, or an empty string if it may be declared,
    // as for Germany and Iran below.
    EXPECT_EQ(DiploRules::war_block(w, "IND", "PAK"), "truce");
    EXPECT_EQ(DiploRules::war_block(w, "DEU", "FRA"), "treaty_blocks_war");
    EXPECT_EQ(DiploRules::war_block(w, "RUS", "UKR"), "at_war");
    EXPECT_EQ(DiploRules::war_block(w, "DEU", "IRN"), "");
    EXPECT_TRUE(DiploRules::joiners(w, "RUS", "EST").contains("USA"));

    EXPECT_GT(DiploRules::opinion(w, "DEU", "FRA"), 40);
    EXPECT_LT(DiploRules::opinion(w, "RUS", "UKR"), -90);
    EXPECT_LT(DiploRules::opinion(w, "USA", "IRN"), -40);
    // Compares two opinions with each other instead of with a number, so it still holds if the
    // whole scale shifts.
    EXPECT_LT(DiploRules::opinion(w, "RUS", "USA"), DiploRules::opinion(w, "RUS", "CHN"));
    // Big producers export, big consumers import.
    w.step_day();
    // Trade flows are read only after the first day has been run, since the market works them out
    // in the daily step.
    const int oil = Market::good_index("oil");
    EXPECT_GT(w.market().resource(w.country_index("SAU"), oil).exports, 0);
    EXPECT_GT(w.market().resource(w.country_index("DEU"), oil).imports, 0);
    EXPECT_GT(w.market().balance_pct_gdp(w.country_index("SAU")), 5.0);
    EXPECT_LT(w.market().balance_pct_gdp(w.country_index("JPN")), 0.0);
    // No estimate spread by area or people outweighs a small economy.
    for (const CountryState& c : w.countries()) {
        if (!c.simulated)
            continue;
        EXPECT_LT(std::abs(c.resource_balance_pct_gdp), 31.0) << c.code.toStdString();
    }
}

// Runs ten years of 365 days without any command and checks that the world neither explodes nor
// falls into endless war. Offers are checked daily, the costlier loops over wars and prices every
// thirtieth day, which makes 122 samples from d = 0 to d = 3630.
TEST_F(ForeignWorldTest, TenUnplayedYearsStayPlausible)
{
    World w(*geo);
    w.init_start();
    // One governed country: the others send it offers, which lapse unanswered.
    w.country("DEU")->owner_account = 1;
    int declared = 0, offers = 0;
    for (int d = 0; d < 3650; ++d) {
        const DayResult r = w.step_day();
        for (const WorldEvent& e : r.events)
            declared += e.kind == QLatin1String("war_declared");
        // Adds one for each day on which Germany's offers changed, so this counts days and not
        // single offers.
        offers += r.offers_changed.contains("DEU");
        // An offer must be gone before its age reaches OFFER_DAYS. Nobody answers here, so only
        // the lapse can remove it.
        for (const Offer& o : w.diplomacy().offers_to("DEU"))
            ASSERT_LT(w.day() - o.day, Diplomacy::OFFER_DAYS);
        if (d % 30 != 0)
            continue;
        // Tests every attacker against every defender, because countries that join later could
        // bring two allies onto opposite sides.
        for (const War& war : w.wars().wars())
            for (const QString& a : war.attackers)
                for (const QString& b : war.defenders)
                    ASSERT_FALSE(w.diplomacy().allied(a, b)) << "allies at war on day " << w.day();
        for (int g = 0; g < GOOD_COUNT; ++g) {
            ASSERT_GT(w.market().price_index(g), 0.5) << Market::goods()[g].key << " day " << w.day();
            ASSERT_LT(w.market().price_index(g), 2.0) << Market::goods()[g].key << " day " << w.day();
        }
    }
    EXPECT_LE(declared, 3);
    EXPECT_GT(offers, 0);
    EXPECT_LE(w.diplomacy().treaties().size(), 120);
    for (const CountryState& c : w.countries()) {
        if (!c.simulated)
            continue;
        // Checks for a finite value as well as a positive one, since infinity would pass the
        // comparison with zero.
        ASSERT_TRUE(std::isfinite(c.gdp_usd) && c.gdp_usd > 0) << c.code.toStdString();
        ASSERT_TRUE(std::isfinite(c.resource_balance_pct_gdp)) << c.code.toStdString();
        ASSERT_LT(std::abs(c.foreign_impulse_pct), 10.01) << c.code.toStdString();
    }
    // The real sanctions of the start still stand.
    EXPECT_TRUE(w.diplomacy().sanctions("DEU", "RUS"));
    EXPECT_TRUE(w.diplomacy().sanctions("USA", "PRK"));
}

// Saves a world after 90 days, loads it into a second one and runs both for 60 more. Any state
// that steers the simulation but is absent from the save would make the two drift apart.
TEST_F(ForeignWorldTest, ASaveResumesExactly)
{
    World a(*geo);
    a.init_start();
    for (int d = 0; d < 90; ++d)
        a.step_day();
    // A sanction, a supply deal and a reserve rate are set directly so that the save holds
    // player-made changes besides the state that came about by itself.
    a.diplomacy().set_sanction("DEU", "CHN", true);
    a.market().add_deal("NOR", "DEU", Market::good_index("gas"), 100.0);
    a.market().resource(a.country_index("DEU"), 0).reserve_rate = 0.2;
    const QJsonObject saved = a.to_save_json();
    World b(*geo);
    // The second world is started normally first; loading must then replace all of that state.
    b.init_start();
    QString error;
    ASSERT_TRUE(b.load_save_json(saved, error)) << error.toStdString();
    for (int d = 0; d < 60; ++d) {
        a.step_day();
        b.step_day();
    }
    // Comparing bytes works because QJsonObject keeps its keys sorted, so equal content gives
    // equal text. Numbers must match exactly, with no tolerance.
    EXPECT_EQ(QJsonDocument(a.to_save_json()).toJson(QJsonDocument::Compact),
              QJsonDocument(b.to_save_json()).toJson(QJsonDocument::Compact));
}

} // namespace
