// The strategic start of the real world: deposits where the country can
// build on them, the nine nuclear-armed states, satellites on plausible
// orbits and research levels that follow spending and income.
#include "BuildRules.h"
#include "ServerHarness.h"
#include "StaticWorld.h"
#include "TechTree.h"
#include "World.h"

#include <gtest/gtest.h>

namespace {

// Loading the real world once serves the whole suite. The tests share this one world and only read
// it; a test that changed it would make the others depend on their order.
class StartAssetsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        QString error;
        geo = StaticWorld::load(ServerProcess::real_data(), error).release();
        ASSERT_TRUE(geo) << error.toStdString();
        world = new World(*geo);
        world->init_start();
    }
    static void TearDownTestSuite()
    {
        // The world was built from *geo, so it goes first.
        delete world;
        delete geo;
    }
    // The index is used unchecked, so the code must belong to a country of the loaded world.
    static const CountryProgramme& of(const char* code) { return world->programmes().countries[world->country_index(code)]; }
    static StaticWorld* geo;
    static World* world;
};
StaticWorld* StartAssetsTest::geo = nullptr;
World* StartAssetsTest::world = nullptr;

TEST_F(StartAssetsTest, EveryDepositLiesWhereItsCountryCanExtractIt)
{
    const Programmes& p = world->programmes();
    // The minimum keeps the loop below from passing on an empty or nearly empty list.
    ASSERT_GE(p.deposits.size(), 60u);
    QSet<QString> goods;
    for (const Deposit& d : p.deposits) {
        goods.insert(d.good);
        const int node = geo->nearest_province(d.country, d.lat, d.lon);
        // A negative node means that no province was found; the test stops before using it as an
        // index.
        ASSERT_GE(node, 0) << d.name.toStdString();
        EXPECT_TRUE(BuildRules::in_deposit_region(*world, d.good, d.country, node)) << d.name.toStdString();
    }
    // Equal sets check both directions: each of the four goods has a deposit, and no other good
    // appears.
    EXPECT_EQ(goods, (QSet<QString>{"oil", "gas", "coal", "metals"}));
}

TEST_F(StartAssetsTest, TheNineNuclearStatesHoldTheirWarheadsAndSites)
{
    const QHash<QString, int> expected{{"RUS", 5459}, {"USA", 5177}, {"CHN", 600}, {"FRA", 290}, {"GBR", 225},
                                       {"IND", 180},  {"PAK", 170},  {"ISR", 90},  {"PRK", 50}};
    int armed = 0;
    for (const CountryState& c : world->countries()) {
        const int w = of(c.code.toLatin1().constData()).warheads;
        if (w > 0)
            ++armed;
        // Countries outside the table are expected to have 0, so this also catches warheads in a
        // country that should have none.
        EXPECT_EQ(w, expected.value(c.code, 0)) << c.code.toStdString();
    }
    // The loop visits only countries that exist in the world. If one of the nine were absent, no
    // comparison above would fail, but this count would be 8.
    EXPECT_EQ(armed, 9);
    QSet<QString> with_sites;
    for (const MissileSite& s : world->programmes().sites) {
        EXPECT_EQ(geo->nodes[s.node].country, s.country) << s.name.toStdString();
        EXPECT_GT(s.missiles, 0);
        // An unlisted country yields 0 here, which together with the check for more than 0
        // missiles rejects a site in an unarmed state. Each site is compared with its country's
        // total on its own; the sites are not added up.
        EXPECT_LE(s.missiles, expected.value(s.country)) << s.name.toStdString();
        with_sites.insert(s.country);
    }
    EXPECT_EQ(with_sites.size(), 9);
    EXPECT_TRUE(of("PRK").known.contains("nuclear_weapons"));
    EXPECT_FALSE(of("DEU").known.contains("nuclear_weapons"));
}

TEST_F(StartAssetsTest, SatellitesCircleOnTheOrbitsOfTheirKind)
{
    const Programmes& p = world->programmes();
    ASSERT_GE(p.satellites.size(), 40u);
    QSet<qint64> ids;
    for (const Satellite& s : p.satellites) {
        EXPECT_FALSE(ids.contains(s.id));
        ids.insert(s.id);
        if (s.kind == "recon") {
            EXPECT_LT(s.alt_km, 1000) << s.country.toStdString();
        } else if (s.kind == "early") {
            EXPECT_GT(s.alt_km, 30000);
        } else {
            // A satellite of any further kind fails here until its orbit gets a branch of its own.
            EXPECT_EQ(s.kind, "nav");
        }
        // Reconnaissance satellites are exempt: a country may own one without knowing how to
        // launch it.
        EXPECT_TRUE(of(s.country.toLatin1().constData()).known.contains("space_launch") || s.kind == "recon")
            << s.country.toStdString();
    }
    EXPECT_GE(p.satellites_of("USA", "early"), 1);
}

TEST_F(StartAssetsTest, ResearchLevelFollowsSpendingAndIncome)
{
    // Every known technology has its prerequisite known too.
    for (const CountryProgramme& p : world->programmes().countries) {
        for (const QString& k : p.known) {
            const Tech* t = TechTree::find(k);
            ASSERT_TRUE(t);
            // An empty prereq marks a technology that depends on nothing.
            if (!t->prereq.isEmpty()) {
                EXPECT_TRUE(p.known.contains(t->prereq)) << k.toStdString();
            }
        }
    }
    EXPECT_EQ(of("USA").known.size(), TechTree::all().size());
    EXPECT_GT(of("DEU").known.size(), of("POL").known.size());
    EXPECT_GE(of("POL").known.size(), of("MLI").known.size());
    EXPECT_TRUE(of("MLI").known.isEmpty());
    EXPECT_TRUE(of("DEU").known.contains("drones"));
    EXPECT_FALSE(of("DEU").known.contains("carriers"));
}

} // namespace
