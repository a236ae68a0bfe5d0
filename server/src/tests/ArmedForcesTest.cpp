// Raising, disbanding and building through the protocol against a real
// single-player server on the real world: every refusal, the follow-up
// pushes, construction that finishes in game time and a base that trains
// faster.
#include "ServerHarness.h"
#include "StaticWorld.h"

#include <QJsonArray>
#include <gtest/gtest.h>

namespace {

// gtest builds a fresh fixture object for each test, so every test gets its own server and client,
// while the static geo is loaded once for the suite. The tests send indices into geo->nodes as the
// "node" argument, so this copy must number its nodes as the server does.
class ArmedForcesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        QString error;
        // release() gives up the smart pointer's ownership to the raw static pointer, so
        // TearDownTestSuite has to delete it. A failed load leaves geo null, and the assertion
        // below then reports the loader's error text.
        geo = StaticWorld::load(ServerProcess::real_data(), error).release();
        ASSERT_TRUE(geo) << error.toStdString();
    }
    static void TearDownTestSuite()
    {
        delete geo;
        geo = nullptr;
    }
    // A fast world, paused, governed as Germany with its forces.
    void SetUp() override
    {
        ASSERT_TRUE(server.start({"-singleplayer", "-fresh-start=false", "-timescale", "4000000"}))
            << server.output().toStdString();
        ASSERT_TRUE(client.join(server.url(), true));
        // Pausing comes before any building or recruiting, so that no game days slip by between a
        // command and the checks on it. An expected 120 days left would otherwise already have
        // shrunk at this speed.
        ASSERT_EQ(client.command("pause", {{"paused", true}}), "");
        ASSERT_EQ(client.command("claim_country", {{"country", "DEU"}}), "");
        // The units test waits for a country_economy message without subscribing itself, so it
        // depends on this subscription.
        ASSERT_EQ(client.command("subscribe_country", {{"country", "DEU"}}), "");
    }
    static QJsonObject building_of(const QJsonObject& strategic, const QString& type)
    {
        // Returns the first German building of the type, or an empty object if there is none.
        // Callers test presence with isEmpty() and read days_left with a default of -1, so a
        // missing building is not mistaken for a finished one, which has 0.
        for (const QJsonValue& v : strategic.value("buildings").toArray())
            if (v.toObject().value("country") == "DEU" && v.toObject().value("type") == type)
                return v.toObject();
        return {};
    }
    static QJsonObject build_args(const QString& type, int node)
    {
        // The node is used unchecked as an index into geo->nodes, so it must be valid here. A case
        // that needs a bad node therefore starts from a valid one and overwrites the field
        // afterwards.
        return {{"country", "DEU"}, {"type", type}, {"node", node}, {"lat", geo->nodes[node].lat}, {"lon", geo->nodes[node].lon}};
    }
    static StaticWorld* geo;
    ServerProcess server;
    TestClient client;
};
StaticWorld* ArmedForcesTest::geo = nullptr;

TEST_F(ArmedForcesTest, BuildingsRiseUnderTheRulesAndFinishInGameTime)
{
    const int thuringia = geo->nearest_province("DEU", 50.9, 11.0);
    const int lusatia = geo->nearest_province("DEU", 51.5, 14.3);
    const int france = geo->nearest_province("FRA", 47.0, 2.5);
    // The shipyard refusal further down counts on this province lying inland. If the map data
    // changed, the test should stop here rather than fail there for an unclear reason.
    ASSERT_FALSE(geo->nodes[thuringia].coastal);
    // The message count is taken before the command, because the push may arrive before the wait
    // begins. Starting the search at this position finds it and skips anything older.
    int from = client.count();
    ASSERT_EQ(client.command("build", build_args("barracks", thuringia)), "");
    const auto pushed = client.wait_for_where("strategic", [](const QJsonObject& p) {
        return !building_of(p, "barracks").isEmpty();
    }, 10000, from);
    ASSERT_TRUE(pushed);
    const QJsonObject barracks = building_of(pushed->payload, "barracks");
    EXPECT_EQ(barracks.value("node").toInt(), thuringia);
    // The clock stands still, so the full building time is still left.
    EXPECT_EQ(barracks.value("days_left").toInt(), 120);
    EXPECT_TRUE(pushed->payload.contains("satellites") && pushed->payload.contains("sites")
                && pushed->payload.contains("contaminated"));

    // QJsonObject::insert replaces the value of a key that exists, so each of these three differs
    // from a valid factory order in just one field.
    QJsonObject foreign = build_args("factory", thuringia);
    foreign.insert("country", "FRA");
    QJsonObject no_point = build_args("factory", thuringia);
    no_point.insert("node", "1");
    QJsonObject beyond = build_args("factory", thuringia);
    beyond.insert("node", 999999);
    struct Case {
        const char* why;
        QJsonObject args;
        const char* code;
    };
    // The first case needs the barracks ordered above. Each refusal must also leave no site
    // behind: the count of sites under construction further down would otherwise reach its limit
    // too early and an accepted order would fail.
    const Case refusals[] = {
        {"same type on the same node", build_args("barracks", thuringia), "build_denied"},
        {"a foreign province", build_args("factory", france), "build_denied"},
        {"a shipyard inland", build_args("shipyard", thuringia), "build_denied"},
        {"oil where the country has none", build_args("oil_field", thuringia), "build_denied"},
        {"coal outside the coal fields", build_args("coal_mine", geo->nearest_province("DEU", 53.6, 10.0)), "build_denied"},
        {"a silo without missiles", build_args("silo", thuringia), "no_tech"},
        {"an unknown type", build_args("castle", thuringia), "bad_args"},
        {"a node beyond the graph", beyond, "unknown_node"},
        {"a node as text", no_point, "bad_args"},
        {"another country's government", foreign, "not_owner"},
    };
    for (const Case& c : refusals)
        EXPECT_EQ(client.command("build", c.args), c.code) << c.why;

    // Seven more sites make eight under construction; the ninth waits.
    for (const char* t : {"factory", "infrastructure", "research", "admin", "farm", "sawmill"})
        ASSERT_EQ(client.command("build", build_args(t, thuringia)), "") << t;
    // With the barracks and the six types of the loop this makes 1 + 6 + 1 = 8 sites. The same
    // type was refused at 53.6, 10.0 and is accepted here, so the location decides.
    ASSERT_EQ(client.command("build", build_args("coal_mine", lusatia)), "");
    // Lusatia has no radar station yet, so the one-per-node rule can't be the cause. The identical
    // order succeeds at the end of the test, once sites have finished, which shows that the limit
    // was what stopped it.
    EXPECT_EQ(client.command("build", build_args("radar_station", lusatia)), "build_denied");

    // Taken before the clock starts, so neither the finishing push nor the alert can be missed
    // however fast the days run.
    from = client.count();
    ASSERT_EQ(client.command("pause", {{"paused", false}}), "");
    const auto done = client.wait_for_where("strategic", [](const QJsonObject& p) {
        return building_of(p, "barracks").value("days_left").toInt(-1) == 0;
    }, 20000, from);
    ASSERT_TRUE(done);
    ASSERT_EQ(client.command("pause", {{"paused", true}}), "");
    // The search begins again at the same position as the wait before it, because the alert may
    // have come ahead of the strategic push that ended that wait.
    EXPECT_TRUE(client.wait_for_where("alert", [](const QJsonObject& p) { return p.value("kind") == "building_done"; },
                                      5000, from));
    // Finished sites no longer count: a radar station may start now.
    EXPECT_EQ(client.command("build", build_args("radar_station", lusatia)), "");
}

TEST_F(ArmedForcesTest, UnitsAreRaisedAtBasesWithinTheBudgetAndDisbanded)
{
    const int thuringia = geo->nearest_province("DEU", 50.9, 11.0);
    const int before = client.count();
    ASSERT_EQ(client.command("build", build_args("barracks", thuringia)), "");
    const auto pushed = client.wait_for_where("strategic", [](const QJsonObject& p) {
        return !building_of(p, "barracks").isEmpty();
    }, 10000, before);
    ASSERT_TRUE(pushed);
    // JSON numbers are doubles, so the id is read as one and cast. Whole numbers stay exact up to
    // 2 to the power of 53.
    const qint64 barracks = static_cast<qint64>(building_of(pushed->payload, "barracks").value("id").toDouble());
    // The recruit calls below pass 0 when they name no particular base, so a real building must
    // have an id above it.
    ASSERT_GT(barracks, 0);

    // The building is a QJsonValue rather than a number, so that a case can also send text in its
    // place.
    auto recruit = [](const char* type, QJsonValue building) {
        return QJsonObject{{"country", "DEU"}, {"type", type}, {"building", building}};
    };
    struct Case {
        const char* why;
        QJsonObject args;
        const char* code;
    };
    // The barracks case works only while the game is paused, since the building must still be
    // unfinished. The same id is accepted for infantry after construction ends.
    const Case refusals[] = {
        {"an unknown type", recruit("tank", 0), "bad_args"},
        {"a carrier without the research", recruit("carrier", 0), "no_tech"},
        {"a base under construction", recruit("infantry", static_cast<double>(barracks)), "no_base"},
        {"a base that does not exist", recruit("infantry", 424242), "no_base"},
        {"a base as text", recruit("infantry", "1"), "bad_args"},
    };
    for (const Case& c : refusals)
        EXPECT_EQ(client.command("recruit_unit", c.args), c.code) << c.why;

    int from = client.count();
    ASSERT_EQ(client.command("pause", {{"paused", false}}), "");
    ASSERT_TRUE(client.wait_for_where("strategic", [](const QJsonObject& p) {
        return building_of(p, "barracks").value("days_left").toInt(-1) == 0;
    }, 20000, from));
    ASSERT_EQ(client.command("pause", {{"paused", true}}), "");

    // At the finished barracks: training a quarter shorter, on its node.
    EXPECT_EQ(client.command("recruit_unit", recruit("air", static_cast<double>(barracks))), "no_base");
    // The air unit just refused shows that a finished base is not enough: it must also suit the
    // type. The position is taken after that refusal, so the next units message belongs to the
    // infantry.
    from = client.count();
    ASSERT_EQ(client.command("recruit_unit", recruit("infantry", static_cast<double>(barracks))), "");
    const auto raised = client.wait_for("units", 10000, from);
    ASSERT_TRUE(raised);
    const QJsonArray list = raised->payload.value("units").toArray();
    // Germany already has forces in this start, yet the message lists one unit: it carries the new
    // one and not the whole army.
    ASSERT_EQ(list.size(), 1);
    const QJsonObject unit = list[0].toObject();
    EXPECT_EQ(unit.value("status"), "training");
    EXPECT_EQ(unit.value("node").toInt(), thuringia);
    // 60 days, a quarter less at the base, a fifth more for a professional army.
    EXPECT_EQ(unit.value("training_days_left").toInt(), 54);
    EXPECT_EQ(unit.value("country"), "DEU");
    // Uses the position from before the recruit command again, so it doesn't matter which of the
    // two messages came first.
    const auto detail = client.wait_for("country_economy", 10000, from);
    ASSERT_TRUE(detail);
    const QJsonObject military = detail->payload.value("military").toObject();
    EXPECT_GT(military.value("counts").toObject().value("infantry").toInt(), 0);
    EXPECT_LE(military.value("upkeep_usd").toDouble(), military.value("available_usd").toDouble());

    const qint64 id = static_cast<qint64>(unit.value("id").toDouble());
    from = client.count();
    ASSERT_EQ(client.command("disband_unit", {{"unit_id", static_cast<double>(id)}}), "");
    const auto removed = client.wait_for("units", 10000, from);
    ASSERT_TRUE(removed);
    // Compares the whole array, so the message must name this unit and no other.
    EXPECT_EQ(removed->payload.value("removed").toArray(), QJsonArray{static_cast<double>(id)});
    EXPECT_EQ(client.command("disband_unit", {{"unit_id", static_cast<double>(id)}}), "unknown_unit");
    EXPECT_EQ(client.command("disband_unit", {{"unit_id", "7"}}), "bad_args");

    // Armour until the upkeep reaches the available money; then refused.
    QString code;
    // The loop ends at the first non-empty code, whatever it is. The cap of 80 keeps it finite: if
    // all were accepted, code would stay empty and the check below would fail. The paused clock
    // keeps game days from changing the finances meanwhile.
    for (int i = 0; i < 80 && code.isEmpty(); ++i)
        code = client.command("recruit_unit", recruit("armor", 0));
    EXPECT_EQ(code, "budget");
}

} // namespace
