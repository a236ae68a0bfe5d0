// The handshake, the snapshot's shape and the refusals of malformed input,
// against a real veltriond.
#include "ServerHarness.h"

#include <QJsonArray>
#include <gtest/gtest.h>

namespace {

// Starts one real server for the whole suite; each test then connects its own TestClient and
// checks the order of messages, the shape of their payloads and the code each command comes back
// with. The static server pointer is shared, so the tests work on one process and one world. Apart
// from one country subscription the commands sent here are meant to be refused, so no test leaves
// a changed world behind for the next.
class HandshakeTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        server = new ServerProcess;
        // The pointer is set before this assertion, so after a failed start TearDownTestSuite
        // still has the object to delete. The time scale of 600 given here is the value the
        // snapshot's clock is compared with later.
        ASSERT_TRUE(server->start({QStringLiteral("-timescale"), QStringLiteral("600")})) << server->output().toStdString();
    }
    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
    }
    static ServerProcess* server;
};
ServerProcess* HandshakeTest::server = nullptr;

TEST_F(HandshakeTest, WelcomeComesFirstThenOneSnapshotOfTheWholeWorld)
{
    TestClient c;
    ASSERT_TRUE(c.join(server->url()));
    // Guards the two index accesses below: with fewer than two messages the test ends here instead
    // of reading past the list.
    ASSERT_GE(c.count(), 2);
    EXPECT_EQ(c.messages()[0].type, "welcome");
    EXPECT_EQ(c.messages()[1].type, "snapshot");
    const QJsonObject welcome = c.messages()[0].payload;
    EXPECT_FALSE(welcome.value("session").toString().isEmpty());
    EXPECT_FALSE(welcome.contains("instance")); // none was given
    const QJsonObject world = welcome.value("world").toObject();
    EXPECT_EQ(world.value("name").toString(), "Testwelt");
    // The default of true makes a missing key fail: each of these three flags has to be present
    // and false, not merely absent.
    EXPECT_FALSE(world.value("dev").toBool(true));
    EXPECT_FALSE(world.value("time_control").toBool(true));
    EXPECT_FALSE(world.value("singleplayer").toBool(true));
    EXPECT_EQ(world.value("start_date").toString(), "2026-01-01");

    const QJsonObject snap = c.messages()[1].payload;
    EXPECT_GT(snap.value("countries").toArray().size(), 200);
    const QJsonObject clock = snap.value("clock").toObject();
    // 1.7e12 ms since 1970 falls in November 2023 and 2026-01-01 is about 1.767e12, so a clock in
    // Unix milliseconds passes while one in seconds, about 1.767e9, fails.
    EXPECT_GT(clock.value("game_time_ms").toDouble(), 1.7e12);
    EXPECT_EQ(clock.value("time_scale").toDouble(), 600.0);
    const QJsonObject economy = snap.value("economy").toObject();
    QStringList fields;
    for (const QJsonValue& f : economy.value("fields").toArray())
        fields << f.toString();
    for (const char* col : {"gdp_usd", "gdp_per_capita_usd", "growth_pct", "debt_pct_gdp", "deficit_pct_gdp",
                            "inflation_pct", "unemployment_pct", "population", "resource_balance_pct_gdp"})
        EXPECT_TRUE(fields.contains(QLatin1String(col))) << col;
    const QJsonArray deu = economy.value("values").toObject().value("DEU").toArray();
    // The table is stored by columns: "fields" names them once and each country has a bare row in
    // the same order. Equal lengths are what makes indexOf() on the names a valid index into the
    // row. A missing "gdp_usd" would give index -1, which reads as 0 and fails the next check.
    ASSERT_EQ(deu.size(), fields.size());
    EXPECT_GT(deu.at(fields.indexOf("gdp_usd")).toDouble(), 3e12);
    const QJsonObject politics = snap.value("politics").toObject();
    QStringList pfields;
    for (const QJsonValue& f : politics.value("fields").toArray())
        pfields << f.toString();
    for (const char* col : {"stability", "approval_pct", "democracy_pct"})
        EXPECT_TRUE(pfields.contains(QLatin1String(col))) << col;
    EXPECT_TRUE(snap.value("diplomacy").isObject());
    EXPECT_TRUE(snap.value("owners").isObject());
    EXPECT_TRUE(snap.value("strategic").isObject());
    EXPECT_TRUE(snap.value("war").isObject());
    const QJsonObject military = snap.value("military").toObject();
    QStringList types;
    for (const QJsonValue& t : military.value("types").toArray())
        types << t.toObject().value("key").toString() + ":" + t.toObject().value("domain").toString();
    for (const char* t : {"infantry:land", "armor:land", "air:air", "fleet:sea", "launcher:land", "radar:land",
                          "carrier:sea", "submarine:sea", "bomber:air", "helicopter:air", "drone:air"})
        EXPECT_TRUE(types.contains(QLatin1String(t))) << t;
    // A multiplayer client without a country sees no units at all.
    EXPECT_TRUE(military.value("units").toArray().isEmpty());
    EXPECT_TRUE(snap.value("events").isArray());
    // The player's own lists follow the snapshot before any update, then the
    // day the snapshot's units refer to.
    ASSERT_TRUE(c.wait_for("units").has_value());
    // Of the three messages that follow the snapshot "units" is the last, so once it has arrived
    // the indexes 2 to 4 can be read.
    EXPECT_EQ(c.messages()[2].type, "intel");
    EXPECT_EQ(c.messages()[3].type, "offers");
    ASSERT_EQ(c.messages()[4].type, "units");
    EXPECT_TRUE(c.messages()[4].payload.value("units").toArray().isEmpty());
    // The differing defaults, -1 here and 0 for the snapshot, keep two missing days from comparing
    // as equal.
    EXPECT_EQ(c.messages()[4].payload.value("day").toDouble(-1), snap.value("day").toDouble());
}

TEST_F(HandshakeTest, EveryCommandIsAckedAndMalformedInputIsRefusedWithoutHarm)
{
    TestClient c;
    ASSERT_TRUE(c.join(server->url()));
    struct Case {
        const char* name;
        QString type;
        QJsonObject args;
        QString code;
    };
    // The cases also fix which check wins when several apply. No client is logged in here, yet a
    // claim of "XXX" must answer unknown_country and a claim with the number 7 bad_args, so the
    // form of the arguments and the country come before the login. Only the valid claim of "DEU"
    // gets as far as login_required.
    const Case cases[] = {
        {"unknown command", "fly_to_moon", {}, "unknown_command"},
        {"war without login", "declare_war", {{"country", "DEU"}, {"target", "FRA"}}, "login_required"},
        {"pause without time control", "pause", {{"paused", true}}, "not_permitted"},
        {"speed without time control", "set_speed", {{"time_scale", 3600}}, "not_permitted"},
        {"save in multiplayer", "save", {}, "not_permitted"},
        {"shutdown in multiplayer", "shutdown", {}, "not_permitted"},
        {"claim without login", "claim_country", {{"country", "DEU"}}, "login_required"},
        {"claim of an unknown country", "claim_country", {{"country", "XXX"}}, "unknown_country"},
        {"claim with a number", "claim_country", {{"country", 7}}, "bad_args"},
        {"release without login", "release_country", {}, "login_required"},
        {"subscribe unknown", "subscribe_country", {{"country", "QQQ"}}, "unknown_country"},
        {"subscribe wrong type", "subscribe_country", {{"country", QJsonArray{1}}}, "bad_args"},
        {"taxes without login", "set_taxes", {{"country", "DEU"}, {"income", 0.3}}, "login_required"},
        {"move unknown unit", "move_unit", {{"unit_id", 99999999}, {"target", 1}}, "unknown_unit"},
        {"move with a text id", "move_unit", {{"unit_id", "1"}, {"target", 1}}, "bad_args"},
        {"move with a fraction", "move_unit", {{"unit_id", 1.5}, {"target", 1}}, "bad_args"},
        {"login with a number", "auth_login", {{"name", 5}, {"password", "x"}}, "invalid_name"},
        {"resume with nothing", "auth_resume", {}, "session_invalid"},
        {"resume with a forged token", "auth_resume", {{"token", "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"}}, "session_invalid"},
    };
    for (const Case& k : cases)
        EXPECT_EQ(c.command(k.type, k.args), k.code) << k.name;

    // Frames that are not JSON objects: an "error", and the link stays.
    const int before = c.count();
    c.send_raw(QStringLiteral("not json"));
    c.send_raw(QStringLiteral("[1,2,3]"));
    // The search starts at the count taken before the bad frames, so an earlier message cannot
    // satisfy it. One error is enough here, although two frames were sent.
    auto err = c.wait_for("error", 5000, before);
    ASSERT_TRUE(err.has_value());
    EXPECT_FALSE(err->payload.value("code").toString().isEmpty());
    // args that are not an object, and a command without a type
    c.send_raw(QStringLiteral("{\"t\":\"cmd\",\"seq\":900,\"p\":{\"type\":\"pause\",\"args\":[1]}}"));
    // Raw frames carry their sequence number in the text, so the test picks 900 and 901 itself and
    // asks for the ack with that number.
    EXPECT_EQ(c.ack(900), "bad_args");
    c.send_raw(QStringLiteral("{\"t\":\"cmd\",\"seq\":901,\"p\":{}}"));
    EXPECT_EQ(c.ack(901), "unknown_command");
    EXPECT_TRUE(c.connected());
    EXPECT_EQ(c.command("subscribe_country", {{"country", "DEU"}}), "");
    // The refused subscriptions above must not have produced this message; the accepted one for
    // DEU does, which also shows that the link still works after the bad frames.
    auto detail = c.wait_for("country_economy", 5000, before);
    ASSERT_TRUE(detail.has_value());
    EXPECT_EQ(detail->payload.value("code").toString(), "DEU");
}

TEST_F(HandshakeTest, CommandsBeforeHelloAreRefusedWithoutEffect)
{
    TestClient c;
    // open() is used in place of join(), so no hello has been sent. The subscription is the same
    // one that succeeds after a join in the test above, which leaves the missing hello as the
    // reason for its refusal.
    ASSERT_TRUE(c.open(server->url()));
    EXPECT_EQ(c.command("subscribe_country", {{"country", "DEU"}}), "hello_required");
    c.send_raw(QStringLiteral("{\"t\":\"ping\"}"));
    EXPECT_TRUE(c.wait_for("error", 5000).has_value());
    // Absence can only be checked for a limited time: if no country detail arrives within 200 ms,
    // the refused subscription is taken to have had no effect.
    EXPECT_FALSE(c.wait_for("country_economy", 200).has_value());
    EXPECT_TRUE(c.connected());
}

} // namespace
