// Unit orders against a real server on the real province graph: routes,
// the refusals, and a march that arrives in game time.
#include "ServerHarness.h"
#include "StaticWorld.h"
#include "TestSupport.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

// Sends move orders to a real server and checks either the refusal code or the unit's later
// updates. Targets are picked from a province graph that the suite loads once from the harness's
// real data, while the units come from the snapshot each client receives at join; a node number
// means the same on both sides only as long as both use the same data. The graph is shared and
// only read, but each test starts a server of its own, so orders given in one do not reach
// another.
class MarchTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        QString error;
        // release() hands the graph from its smart pointer to the static raw pointer, which
        // TearDownTestSuite has to delete. A failed load leaves it null with the reason in error.
        geo = StaticWorld::load(ServerProcess::real_data(), error).release();
        ASSERT_TRUE(geo) << error.toStdString();
    }
    static void TearDownTestSuite()
    {
        delete geo;
        geo = nullptr;
    }
    // The country's province nearest to a point (names may change with the data).
    static int node(const QString& country, double lat, double lon)
    {
        return geo->nearest_province(country, lat, lon);
    }
    // Returns the first match in the snapshot sent at join, so the node in it is the starting
    // position, not where the unit stands after an order. With no match the object is empty, which
    // callers have to check.
    static QJsonObject unit_of(const TestClient& c, const QString& country, const QString& type)
    {
        for (const QJsonValue& v : c.messages()[1].payload.value("military").toObject().value("units").toArray())
            if (v.toObject().value("country").toString() == country && v.toObject().value("type").toString() == type)
                return v.toObject();
        return {};
    }
    // JSON numbers are doubles, so the id is converted back to an integer here. An empty unit
    // gives 0, which the tests treat as not found.
    static qint64 id(const QJsonObject& u) { return static_cast<qint64>(u.value("id").toDouble()); }
    static StaticWorld* geo;
};
StaticWorld* MarchTest::geo = nullptr;

TEST_F(MarchTest, RefusalsFollowDomainAccessAndRange)
{
    ServerProcess server;
    // In a development world this client can see and order units without claiming a country. At
    // 600 one real second is ten game minutes, so units have hardly moved while the cases run.
    ASSERT_TRUE(server.start({"-dev", "-timescale", "600"})) << server.output().toStdString();
    TestClient c;
    ASSERT_TRUE(c.join(server.url()));
    const QJsonObject inf = unit_of(c, "USA", "infantry");
    const QJsonObject air = unit_of(c, "USA", "air");
    const QJsonObject fleet = unit_of(c, "USA", "fleet");
    ASSERT_FALSE(inf.isEmpty());
    ASSERT_FALSE(air.isEmpty());
    ASSERT_FALSE(fleet.isEmpty());
    const int texas = node("USA", 31.1, -98.8), hawaii = node("USA", 21.5, -158.0);
    const int mexico_land = geo->provinces_of("MEX").first();
    ASSERT_GE(texas, 0);
    ASSERT_GE(hawaii, 0);
    int inland = -1;
    // Keeps the first province without a coast; the test on inland < 0 stops later ones from
    // replacing it.
    for (int n : geo->provinces_of("USA"))
        if (!geo->nodes[n].coastal && inland < 0)
            inland = n;
    ASSERT_GE(inland, 0);
    int open_sea = -1;
    // Walks two edges from the fleet's node, first to a sea node and from there to another sea
    // node, so a route by water exists by construction. The last match is kept.
    for (int n : geo->nodes[fleet.value("node").toInt()].neighbors)
        if (geo->nodes[n].sea)
            for (int m : geo->nodes[n].neighbors)
                if (geo->nodes[m].sea && m != n)
                    open_sea = m;
    ASSERT_GE(open_sea, 0);
    struct Case {
        const char* why;
        qint64 unit;
        qint64 target;
        QString code;
    };
    // Provinces are numbered before the sea nodes, so province_count is the first index behind the
    // provinces and serves as a sea target, while nodes.size() is one past the last valid node.
    // Hawaii belongs to the unit's own country, so lack of access cannot explain those two
    // refusals: infantry finds no route there and the aircraft lacks the range. An empty code
    // means the order is accepted.
    const Case cases[] = {
        {"land unit to sea", id(inf), geo->province_count, "no_route"},
        {"land unit into a foreign country", id(inf), mexico_land, "no_access"},
        {"land unit overseas", id(inf), hawaii, "no_route"},
        {"land unit over land", id(inf), texas, ""},
        {"aircraft beyond 2 500 km", id(air), hawaii, "out_of_range"},
        {"aircraft into a foreign country", id(air), mexico_land, "no_access"},
        {"ship inland", id(fleet), inland, "no_route"},
        {"ship to the open sea", id(fleet), open_sea, ""},
        {"aircraft within range", id(air), texas, ""},
        {"node outside the graph", id(inf), geo->nodes.size(), "unknown_node"},
        {"negative node", id(inf), -1, "unknown_node"},
    };
    for (const Case& k : cases)
        EXPECT_EQ(c.command("move_unit", {{"unit_id", static_cast<double>(k.unit)}, {"target", static_cast<double>(k.target)}}), k.code) << k.why;
}

TEST_F(MarchTest, AMarchArrivesInGameTime)
{
    ServerProcess server;
    // Ten game days per real second.
    ASSERT_TRUE(server.start({"-dev", "-timescale", "864000"})) << server.output().toStdString();
    TestClient c;
    ASSERT_TRUE(c.join(server.url()));
    const QJsonObject inf = unit_of(c, "DEU", "infantry");
    ASSERT_FALSE(inf.isEmpty());
    const int target = node("DEU", 48.9, 11.4);
    ASSERT_GE(target, 0);
    // A unit already at the target would have no march to observe.
    ASSERT_NE(inf.value("node").toInt(), target);
    const int from = c.count();
    ASSERT_EQ(c.command("move_unit", {{"unit_id", inf.value("id")}, {"target", target}}), "");
    // Looks for the first update in which this unit is moving. An update without the unit counts
    // as no match, so the wait goes on.
    auto moving = c.wait_for_where("units", [&](const QJsonObject& p) {
        for (const QJsonValue& u : p.value("units").toArray())
            if (u.toObject().value("id") == inf.value("id"))
                return u.toObject().value("status").toString() == "moving";
        return false;
    }, 5000, from);
    ASSERT_TRUE(moving);
    QJsonObject rec;
    for (const QJsonValue& u : moving->payload.value("units").toArray())
        if (u.toObject().value("id") == inf.value("id"))
            rec = u.toObject();
    const QJsonArray path = rec.value("path").toArray();
    ASSERT_FALSE(path.isEmpty());
    EXPECT_EQ(path.last().toInt(), target);
    EXPECT_GT(rec.value("speed_km_day").toDouble(), 0);
    EXPECT_TRUE(moving->payload.value("day").isDouble());
    // Every step of the path is an edge of the graph.
    int prev = inf.value("node").toInt();
    // The path leaves out the starting node, so the check begins there: for a path of a, b and
    // target it tests start to a, a to b and b to target.
    for (const QJsonValue& n : path) {
        EXPECT_TRUE(geo->nodes[prev].neighbors.contains(n.toInt()));
        prev = n.toInt();
    }
    // Arrival needs both conditions, since being on the target node while still "moving" is not
    // enough. The 20 seconds allowed are 200 game days at this speed.
    auto arrived = c.wait_for_where("units", [&](const QJsonObject& p) {
        for (const QJsonValue& u : p.value("units").toArray())
            if (u.toObject().value("id") == inf.value("id"))
                return u.toObject().value("node").toInt() == target && u.toObject().value("status").toString() == "idle";
        return false;
    }, 20000, from);
    ASSERT_TRUE(arrived);
    EXPECT_GT(arrived->payload.value("day").toDouble(), moving->payload.value("day").toDouble());
}

TEST_F(MarchTest, UnitsInTrainingRefuseOrdersAndFreshStartsHaveNoForces)
{
    ServerProcess server;
    // At time scale 1 the game runs in real time, so the 30 days of training set below cannot run
    // out during the test. The fresh start takes effect when a country is claimed, which is why
    // the Polish unit still exists at join.
    const QStringList args{"-singleplayer", "-name", "Ausbildung", "-timescale", "1", "-fresh-start=true"};
    ASSERT_TRUE(server.start(args)) << server.output().toStdString();
    qint64 pol_unit = 0;
    {
        TestClient c;
        ASSERT_TRUE(c.join(server.url(), true));
        pol_unit = id(unit_of(c, "POL", "infantry"));
        ASSERT_GT(pol_unit, 0);
        ASSERT_EQ(c.command("save"), "");
    }
    // The server has to be gone before the file is edited; a later save of its own would overwrite
    // the change.
    server.kill();
    // Put the unit into training in the save, then resume it.
    const QString path = server.save_root() + "/Ausbildung/world.json";
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QJsonObject doc = QJsonDocument::fromJson(f.readAll()).object();
    f.close();
    QJsonObject world = doc.value("world").toObject();
    QJsonArray units = world.value("units").toArray();
    for (int i = 0; i < units.size(); ++i) {
        QJsonObject u = units[i].toObject();
        if (static_cast<qint64>(u.value("id").toDouble()) == pol_unit) {
            // Qt's JSON classes hold values, so this changes a copy. The unit is put back into the
            // array, the array into the world and the world into the document; leaving out one
            // step would lose the edit.
            u.insert("training_days_left", 30);
            units[i] = u;
        }
    }
    world.insert("units", units);
    doc.insert("world", world);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QJsonDocument(doc).toJson());
    f.close();

    // A development world lets any client give orders.
    ServerProcess again;
    ASSERT_TRUE(again.start(args + QStringList{"-dev", "-save-dir", server.save_root()})) << again.output().toStdString();
    TestClient c;
    ASSERT_TRUE(c.join(again.url(), true));
    EXPECT_EQ(c.command("move_unit", {{"unit_id", static_cast<double>(pol_unit)}, {"target", geo->provinces_of("POL").last()}}), "in_training");
    // Taking over with a fresh start removes the country's forces.
    const int from = c.count();
    // The claim comes after the training check because it removes the unit that check needs.
    ASSERT_EQ(c.command("claim_country", {{"country", "POL"}}), "");
    auto removed = c.wait_for_where("units", [&](const QJsonObject& p) { return !p.value("removed").toArray().isEmpty(); }, 5000, from);
    ASSERT_TRUE(removed);
    bool listed = false;
    // The message may list other units of the country too, so the test looks for this id among
    // them. The same order then changes its answer from in_training to unknown_unit.
    for (const QJsonValue& v : removed->payload.value("removed").toArray())
        listed = listed || static_cast<qint64>(v.toDouble()) == pol_unit;
    EXPECT_TRUE(listed);
    EXPECT_EQ(c.command("move_unit", {{"unit_id", static_cast<double>(pol_unit)}, {"target", geo->provinces_of("POL").first()}}), "unknown_unit");
}

} // namespace
