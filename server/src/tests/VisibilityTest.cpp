// Governments on one multiplayer server (a fast clock): one that is not
// allied never learns of another's units, by no message at all, until its
// agents in that country see them; then they arrive, and they go again when
// the agents are withdrawn. An ally sees them from the start.
#include "ServerHarness.h"
#include "StaticWorld.h"
#include "TestSupport.h"

#include <QJsonArray>
#include <gtest/gtest.h>

namespace {

bool governs(TestClient& c, const QString& url, const char* name, const char* country)
{
    if (!c.join(url))
        return false;
    if (c.command("auth_register", {{"name", name}, {"password", "Kraut-und-Rueben-42"}}, 30000) != "")
        return false;
    return c.command("claim_country", {{"country", country}}) == "";
}

// Every unit record a client was sent, by id.
QSet<qint64> units_in(const TestClient& c, const QString& country, int from = 0)
{
    QSet<qint64> ids;
    auto take = [&](const QJsonArray& list) {
        for (const QJsonValue& v : list)
            if (v.toObject().value("country") == country)
                ids.insert(static_cast<qint64>(v.toObject().value("id").toDouble()));
    };
    for (int i = from; i < c.count(); ++i) {
        const Message& m = c.messages()[i];
        if (m.type == "units")
            take(m.payload.value("units").toArray());
        else if (m.type == "snapshot")
            take(m.payload.value("military").toObject().value("units").toArray());
    }
    return ids;
}

qint64 infantry_of(const TestClient& c, const QString& country)
{
    for (const Message& m : c.messages()) {
        const QJsonArray list = m.type == "snapshot" ? m.payload.value("military").toObject().value("units").toArray()
                                                     : m.payload.value("units").toArray();
        if (m.type != "units" && m.type != "snapshot")
            continue;
        for (const QJsonValue& v : list)
            if (v.toObject().value("country") == country && v.toObject().value("type") == "infantry")
                return static_cast<qint64>(v.toObject().value("id").toDouble());
    }
    return 0;
}

TEST(VisibilityTest, AForeignGovernmentLearnsNothingOfUnitsItsSensorsDoNotSee)
{
    QString error;
    auto geo = StaticWorld::load(ServerProcess::real_data(), error);
    ASSERT_TRUE(geo) << error.toStdString();
    ServerProcess server;
    ASSERT_TRUE(server.start({"-fresh-start=false", "-timescale", "2000000"})) << server.output().toStdString();
    TestClient poland, argentina;
    ASSERT_TRUE(governs(poland, server.url(), "Warschau_1", "POL"));
    ASSERT_TRUE(governs(argentina, server.url(), "Buenos_Aires_1", "ARG"));

    // Poland knows its own units; a unit raised and a march follow.
    QSet<qint64> polish = units_in(poland, "POL");
    ASSERT_GT(polish.size(), 3);
    ASSERT_EQ(poland.command("recruit_unit", {{"country", "POL"}, {"type", "infantry"}, {"building", 0}}), "");
    const qint64 mover = infantry_of(poland, "POL");
    ASSERT_GT(mover, 0);
    const int east = geo->nearest_province("POL", 51.2, 23.0);
    ASSERT_EQ(poland.command("move_unit", {{"unit_id", static_cast<double>(mover)}, {"target", east}}), "");
    ASSERT_TRUE(poland.wait_for_where("units", [](const QJsonObject& p) {
        return p.value("units").toArray().size() == 1 && p.value("units").toArray()[0].toObject().value("status") == "training";
    }));
    polish = units_in(poland, "POL");

    // Portugal asks about them in every way it can.
    ASSERT_EQ(argentina.command("subscribe_country", {{"country", "POL"}}), "");
    EXPECT_EQ(argentina.command("move_unit", {{"unit_id", static_cast<double>(mover)}, {"target", east}}), "unknown_unit");
    EXPECT_EQ(argentina.command("disband_unit", {{"unit_id", static_cast<double>(mover)}}), "unknown_unit");
    EXPECT_EQ(argentina.command("disband_unit", {{"unit_id", 99999999}}), "unknown_unit");
    const auto detail = argentina.wait_for_where("country_economy", [](const QJsonObject& p) { return p.value("code") == "POL"; });
    ASSERT_TRUE(detail);
    EXPECT_FALSE(detail->payload.contains("military"));
    EXPECT_TRUE(detail->payload.value("strategic").toObject().value("intel").toArray().isEmpty());
    EXPECT_TRUE(units_in(argentina, "POL").isEmpty());
    // No Polish unit id is named in anything Portugal received.
    for (const Message& m : argentina.messages()) {
        if (m.type != "units")
            continue;
        for (const QJsonValue& id : m.payload.value("removed").toArray())
            EXPECT_FALSE(polish.contains(static_cast<qint64>(id.toDouble())));
    }

    // An ally far away sees them all at once.
    TestClient portugal;
    ASSERT_TRUE(governs(portugal, server.url(), "Lissabon_1", "PRT"));
    EXPECT_TRUE(testsupport::wait_until([&]() { return units_in(portugal, "POL").size() >= polish.size(); }, 5000));

    // Agents in Poland: once the network works, the Polish units arrive.
    ASSERT_EQ(argentina.command("spy_start", {{"country", "ARG"}, {"target", "POL"}}), "");
    int from = argentina.count();
    ASSERT_TRUE(argentina.wait_for_where("intel", [](const QJsonObject& p) {
        const QJsonArray n = p.value("networks").toArray();
        return !n.isEmpty() && n[0].toObject().value("days_left").toInt() == 0;
    }, 20000, from));
    ASSERT_TRUE(testsupport::wait_until([&]() { return !units_in(argentina, "POL", from).isEmpty(); }, 10000));
    from = argentina.count();
    ASSERT_EQ(argentina.command("spy_stop", {{"country", "ARG"}, {"target", "POL"}}), "");
    ASSERT_TRUE(argentina.wait_for_where("units", [](const QJsonObject& p) { return !p.value("removed").toArray().isEmpty(); },
                                        10000, from));
}

} // namespace
