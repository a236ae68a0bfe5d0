/*
 * Checks how game state and start data become per-country values for the map modes, and how a
 * country is classed in relation to the player's. Server messages are framed as packets and handed
 * to an offline connection, and the value functions then read the resulting state together with
 * the country map and the world data. Map and world data are loaded once and shared by the suite,
 * while connection, state and user directory are rebuilt for each test. A test therefore feeds its
 * messages first and asks for values afterwards.
 */
#include "MapValues.h"

#include "../../net/tests/TestPeer.h"
#include "AppPaths.h"
#include "CommandLine.h"
#include "CountryMap.h"
#include "CountryRelations.h"
#include "GameState.h"
#include "Net.h"
#include "TestSupport.h"
#include "WorldData.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

QJsonArray codes(std::initializer_list<const char*> list)
{
    QJsonArray a;
    for (const char* c : list)
        a.append(QString::fromLatin1(c));
    return a;
}

// The real country map and start data, and a client state fed with server messages.
struct MapValuesTest : ::testing::Test {
    // Loaded once in SetUpTestSuite and shared by the tests of this suite, so a test must not
    // change them: the next one would see the change.
    static inline std::unique_ptr<CountryMap> map;
    static inline std::unique_ptr<WorldData> world;
    QTemporaryDir user_dir;
    FrameDriver driver;
    std::unique_ptr<Net> net;
    std::unique_ptr<GameState> state;

    static void SetUpTestSuite()
    {
        const QString client = testsupport::source_dir() + QStringLiteral("/client/");
        map = CountryMap::load_from(client + QString::fromLatin1(CountryMap::DEFAULT_META_PATH));
        world = WorldData::load_from(client + QString::fromLatin1(WorldData::DEFAULT_PATH));
    }
    static void TearDownTestSuite()
    {
        map.reset();
        world.reset();
    }
    MapValuesTest()
    {
        driver.set_manual(true);
        AppPaths::set_user_data_dir(user_dir.path());
        // The global command line carries the offline option only while Net is constructed. It is
        // emptied again before GameState is made, so nothing later in the test runs under that
        // option.
        CommandLine::set_global(CommandLine({QStringLiteral("--offline")}));
        net = std::make_unique<Net>(&driver);
        CommandLine::set_global(CommandLine());
        state = std::make_unique<GameState>(net.get());
    }
    ~MapValuesTest() override
    {
        // Reverse order of construction: the state was given a raw pointer to the net, and the net
        // one to the driver. The data directory is reset as well, because user_dir deletes its
        // folder as soon as this body has ended.
        state.reset();
        net.reset();
        AppPaths::set_user_data_dir(QString());
    }
    // A fatal failure here keeps the test body from running, so the tests can dereference both
    // pointers without checking them again.
    void SetUp() override { ASSERT_TRUE(map && world); }
    void feed(const QString& type, const QJsonObject& payload) { net->handle_packet(testpeer::frame(type, payload)); }
    // Leaves selected_code and player_relations at their defaults; tests that depend on them fill
    // them in on their copy.
    MapValues::Sources sources() const
    {
        MapValues::Sources s;
        s.state = state.get();
        s.country_map = map.get();
        s.world_data = world.get();
        return s;
    }
    // DEU at war with RUS, a defence pact with FRA, an alliance with POL.
    void feed_blocs()
    {
        feed(QStringLiteral("war"),
             QJsonObject{{QStringLiteral("wars"),
                          QJsonArray{QJsonObject{{QStringLiteral("name"), QStringLiteral("Ostkrieg")},
                                                 {QStringLiteral("attackers"), codes({"RUS"})},
                                                 {QStringLiteral("defenders"), codes({"DEU"})}}}}});
        // Each list pairs an entry that counts as a bloc with one that does not: the pact with FRA
        // against a trade agreement with USA, the alliance with POL against a union with AUT. FRA
        // stands before DEU in the pact, so the player's place among the parties must not matter.
        feed(QStringLiteral("diplomacy"),
             QJsonObject{
                 {QStringLiteral("treaties"),
                  QJsonArray{QJsonObject{{QStringLiteral("kind"), QStringLiteral("defense_pact")},
                                         {QStringLiteral("parties"), codes({"FRA", "DEU"})}},
                             QJsonObject{{QStringLiteral("kind"), QStringLiteral("trade_agreement")},
                                         {QStringLiteral("parties"), codes({"DEU", "USA"})}}}},
                 {QStringLiteral("orgs"),
                  QJsonArray{QJsonObject{{QStringLiteral("id"), QStringLiteral("nato")},
                                         {QStringLiteral("kind"), QStringLiteral("alliance")},
                                         {QStringLiteral("members"), codes({"DEU", "POL"})}},
                             QJsonObject{{QStringLiteral("id"), QStringLiteral("eu")},
                                         {QStringLiteral("kind"), QStringLiteral("union")},
                                         {QStringLiteral("members"), codes({"DEU", "AUT"})}}}}});
    }
};

TEST_F(MapValuesTest, RelationsToThePlayersCountry)
{
    feed_blocs();
    auto rel = [&](const char* code) { return CountryRelations::relation_of(*state, QString::fromLatin1(code)); };
    EXPECT_EQ(rel("FRA"), CountryRelations::OTHER); // nobody governed yet
    state->set_player_country(QStringLiteral("DEU"));
    EXPECT_EQ(rel("DEU"), CountryRelations::OWN);
    EXPECT_EQ(rel("RUS"), CountryRelations::ENEMY);
    EXPECT_EQ(rel("FRA"), CountryRelations::ALLY);
    EXPECT_EQ(rel("POL"), CountryRelations::ALLY);
    EXPECT_EQ(rel("USA"), CountryRelations::OTHER); // a trade agreement is no pact
    EXPECT_EQ(rel("AUT"), CountryRelations::OTHER); // a union is no alliance
}

TEST_F(MapValuesTest, PoliticalModeGivesBlocsOnlyOnceThePlayerGoverns)
{
    feed_blocs();
    EXPECT_TRUE(MapValues::values(MapModes::POLITICAL, sources()).isEmpty());

    state->set_player_country(QStringLiteral("DEU"));
    MapValues::Sources s = sources();
    // The second number of each pair decides. CHN's -40 lies below -25 and makes it hostile; USA
    // stays neutral with -25 although its first number is -90. BRA's entry is no array and is
    // dropped, which leaves three.
    s.player_relations = MapValues::opinions_from(QJsonObject{
        {QStringLiteral("CHN"), QJsonArray{10, -40}},
        {QStringLiteral("USA"), QJsonArray{-90, -25}},
        {QStringLiteral("FRA"), QJsonArray{0, -80}},
        {QStringLiteral("BRA"), QStringLiteral("kaputt")},
    });
    EXPECT_EQ(s.player_relations.size(), 3);
    const MapModes::Values v = MapValues::values(MapModes::POLITICAL, s);
    // All entries of the map but one get a class: 0 for the player's own country, 1 for allies, 2
    // for others, 3 for enemies and hostile opinions. FRA's -80 would mean 3, but the pact is
    // decided first.
    EXPECT_EQ(v.size(), map->size() - 1);
    EXPECT_EQ(v.value(QStringLiteral("DEU")).toDouble(), 0.0);
    EXPECT_EQ(v.value(QStringLiteral("FRA")).toDouble(), 1.0); // an ally stays an ally
    EXPECT_EQ(v.value(QStringLiteral("RUS")).toDouble(), 3.0);
    EXPECT_EQ(v.value(QStringLiteral("CHN")).toDouble(), 3.0); // thinks badly of the player
    EXPECT_EQ(v.value(QStringLiteral("USA")).toDouble(), 2.0); // -25 is not below -25
    EXPECT_EQ(v.value(QStringLiteral("BRA")).toDouble(), 2.0);
}

TEST_F(MapValuesTest, RelationsModeShowsTheWorldsOpinionOfTheSelectedCountry)
{
    MapValues::Sources s = sources();
    s.selected_code = QStringLiteral("FRA");
    EXPECT_TRUE(MapValues::values(MapModes::RELATIONS, s).isEmpty());
    // Again the second number is shown: 30 for DEU, -50 for ITA. The selected country has no
    // opinion of itself and gets a marker string instead, which makes three values from two
    // relations.
    const QJsonObject detail{
        {QStringLiteral("code"), QStringLiteral("FRA")},
        {QStringLiteral("diplomacy"),
         QJsonObject{{QStringLiteral("relations"), QJsonObject{{QStringLiteral("DEU"), QJsonArray{10, 30}},
                                                               {QStringLiteral("ITA"), QJsonArray{0, -50}}}}}}};
    feed(QStringLiteral("country_economy"), detail);
    const MapModes::Values v = MapValues::values(MapModes::RELATIONS, s);
    EXPECT_EQ(v.size(), 3);
    EXPECT_EQ(v.value(QStringLiteral("DEU")).toDouble(), 30.0);
    EXPECT_EQ(v.value(QStringLiteral("ITA")).toDouble(), -50.0);
    EXPECT_EQ(v.value(QStringLiteral("FRA")).toString(), QString::fromLatin1(MapModes::SELF_VALUE));

    s.selected_code = QStringLiteral("ITA"); // the detail describes another country
    // The state still holds the detail for FRA. Without comparing the codes, the map would show
    // opinions about FRA as if they were about ITA.
    EXPECT_TRUE(MapValues::values(MapModes::RELATIONS, s).isEmpty());
    EXPECT_TRUE(MapValues::values(MapModes::SATELLITE, s).isEmpty());
}

TEST_F(MapValuesTest, DataModesUseTheStartDataUntilTheServersTableArrives)
{
    const MapModes::Values start = MapValues::values(MapModes::GDP_PER_CAPITA, sources());
    ASSERT_GT(start.size(), 150);
    const double deu = WorldData::lookup(world->get_country(QStringLiteral("DEU")),
                                         QStringLiteral("economy.gdp_per_capita_usd"))
                           .value(QStringLiteral("value"))
                           .toDouble();
    // A missing figure reads as 0 on both sides and would pass the comparison below, so the
    // expected value has to be plausible first.
    EXPECT_GT(deu, 1000.0);
    EXPECT_EQ(start.value(QStringLiteral("DEU")).toDouble(), deu);
    EXPECT_GT(MapValues::values(MapModes::DEBT, sources()).size(), 100);
    // No start figure for the politics and resource columns.
    EXPECT_TRUE(MapValues::values(MapModes::STABILITY, sources()).isEmpty());
    EXPECT_TRUE(MapValues::values(MapModes::RESOURCES, sources()).isEmpty());

    // Columns are found by their name in "fields", here the second one. Once the table is there it
    // replaces the start data entirely, so the result shrinks to its two rows. FRA's row is one
    // value short and yields null, not the start figure.
    feed(QStringLiteral("economy"),
         QJsonObject{{QStringLiteral("fields"), codes({"gdp_usd", "gdp_per_capita_usd"})},
                     {QStringLiteral("values"),
                      QJsonObject{{QStringLiteral("DEU"), QJsonArray{4.1e12, 50000}},
                                  {QStringLiteral("FRA"), QJsonArray{3.0e12}}}},
                     {QStringLiteral("day"), 3}});
    const MapModes::Values live = MapValues::values(MapModes::GDP_PER_CAPITA, sources());
    EXPECT_EQ(live.size(), 2);
    EXPECT_EQ(live.value(QStringLiteral("DEU")).toDouble(), 50000.0);
    EXPECT_TRUE(live.value(QStringLiteral("FRA")).isNull());

    // Two modes read the same row through different columns: stability gives 71, democracy 88.
    feed(QStringLiteral("politics"),
         QJsonObject{{QStringLiteral("fields"), codes({"stability", "democracy_pct"})},
                     {QStringLiteral("values"), QJsonObject{{QStringLiteral("DEU"), QJsonArray{71, 88}}}}});
    EXPECT_EQ(MapValues::values(MapModes::STABILITY, sources()).value(QStringLiteral("DEU")).toDouble(), 71.0);
    EXPECT_EQ(MapValues::values(MapModes::DEMOCRACY, sources()).value(QStringLiteral("DEU")).toDouble(), 88.0);
}

} // namespace
