// Research, satellites, missiles, laws and agent networks through the
// protocol: a single-player server governed as the USA, every refusal and
// the pushes each command promises.
#include "ServerHarness.h"
#include "StaticWorld.h"

#include <QJsonArray>
#include <gtest/gtest.h>

namespace {

// Each test gets its own server process and client, since gtest builds the fixture anew per test,
// while the static world is loaded once for the suite. The tests use that world to look up
// province numbers and send them in commands, so both sides must number provinces alike. A command
// that succeeds answers with an empty string, a refused one with its error code.
class ProgrammeCommandsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        QString error;
        // release() hands the loaded world to the raw static pointer, which TearDownTestSuite
        // deletes. A failed load leaves it null and stops the suite with the loader's message.
        geo = StaticWorld::load(ServerProcess::real_data(), error).release();
        ASSERT_TRUE(geo) << error.toStdString();
    }
    static void TearDownTestSuite()
    {
        delete geo;
        geo = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(server.start({"-singleplayer", "-fresh-start=false"})) << server.output().toStdString();
        ASSERT_TRUE(client.join(server.url(), true));
        // Pausing comes before the claim so that no game day slips in between a command and its
        // check; a new agent network, for one, must still show its full 90 days.
        ASSERT_EQ(client.command("pause", {{"paused", true}}), "");
        ASSERT_EQ(client.command("claim_country", {{"country", "USA"}}), "");
        ASSERT_EQ(client.command("subscribe_country", {{"country", "USA"}}), "");
    }
    // Works on its own copy of the arguments. A "country" already among them would be overwritten.
    QJsonObject usa(QJsonObject args) const
    {
        args.insert("country", "USA");
        return args;
    }
    // The detail pushed after `from`.
    QJsonObject detail_after(int from)
    {
        // Waits up to ten seconds, looking from message number `from` onwards. On a timeout the
        // caller gets an empty object, whose lookups give zeros and empty lists.
        const auto d = client.wait_for_where("country_economy", [](const QJsonObject& p) { return p.value("code") == "USA"; },
                                             10000, from);
        return d ? d->payload : QJsonObject();
    }
    static StaticWorld* geo;
    ServerProcess server;
    TestClient client;
};
StaticWorld* ProgrammeCommandsTest::geo = nullptr;

TEST_F(ProgrammeCommandsTest, SatellitesAndMissilesFollowTheirRules)
{
    // Joining leaves the welcome at index 0 and the snapshot at index 1.
    const QJsonObject snapshot = client.messages()[1].payload.value("strategic").toObject();
    ASSERT_FALSE(snapshot.value("techs").toArray().isEmpty());
    ASSERT_FALSE(snapshot.value("building_types").toArray().isEmpty());
    ASSERT_FALSE(snapshot.value("deposits").toArray().isEmpty());
    // Zero stands for "not found": the loop keeps the first site of each country, and the checks
    // after it demand ids above zero.
    qint64 own_site = 0, foreign_site = 0;
    int recon = 0;
    for (const QJsonValue& v : snapshot.value("sites").toArray()) {
        const QJsonObject s = v.toObject();
        if (s.value("country") == "USA" && !own_site)
            own_site = static_cast<qint64>(s.value("id").toDouble());
        if (s.value("country") == "RUS" && !foreign_site)
            foreign_site = static_cast<qint64>(s.value("id").toDouble());
    }
    // The count at the start is the baseline, because the USA may already have such satellites;
    // the launch is judged by the difference.
    for (const QJsonValue& v : snapshot.value("satellites").toArray())
        recon += v.toObject().value("country") == "USA" && v.toObject().value("kind") == "recon" ? 1 : 0;
    ASSERT_GT(own_site, 0);
    ASSERT_GT(foreign_site, 0);

    // The message count is noted before the command, so that a push arriving before the wait
    // begins is still found.
    int from = client.count();
    ASSERT_EQ(client.command("launch_satellite", usa({{"kind", "recon"}})), "");
    auto own_recon = [](const QJsonObject& p) {
        int n = 0;
        for (const QJsonValue& v : p.value("satellites").toArray())
            n += v.toObject().value("country") == "USA" && v.toObject().value("kind") == "recon" ? 1 : 0;
        return n;
    };
    // Strategic pushes that do not yet show the new satellite are passed over. The wait accepts
    // any higher count; the check after it demands exactly one more.
    const auto orbit = client.wait_for_where("strategic", [&](const QJsonObject& p) { return own_recon(p) > recon; },
                                             10000, from);
    ASSERT_TRUE(orbit);
    int after = 0;
    for (const QJsonValue& v : orbit->payload.value("satellites").toArray())
        after += v.toObject().value("country") == "USA" && v.toObject().value("kind") == "recon" ? 1 : 0;
    EXPECT_EQ(after, recon + 1);
    // The snapshot carried the technology catalogue; the push after a launch leaves it out.
    EXPECT_FALSE(orbit->payload.contains("techs"));
    EXPECT_TRUE(client.wait_for_where("event", [](const QJsonObject& p) { return p.value("kind") == "satellite"; }, 5000,
                                      from));
    EXPECT_EQ(client.command("launch_satellite", usa({{"kind", "laser"}})), "bad_args");

    const int moscow = geo->nearest_province("RUS", 55.75, 37.6);
    struct Case {
        const char* why;
        QJsonObject args;
        const char* code;
    };
    // The rows also pin the order of the checks. The second row aims at Moscow without a war, as
    // the first does, yet answers "no_missile", so the site is judged before the war. Site ids
    // travel as doubles because JSON has one number type, and an id sent as text is refused rather
    // than converted.
    const Case refusals[] = {
        {"a country not at war", usa({{"site", static_cast<double>(own_site)}, {"target", moscow}}), "need_war"},
        {"another country's site", usa({{"site", static_cast<double>(foreign_site)}, {"target", moscow}}), "no_missile"},
        {"a target at sea", usa({{"site", static_cast<double>(own_site)}, {"target", geo->province_count}}), "unknown_node"},
        {"a site as text", usa({{"site", "1"}, {"target", moscow}}), "bad_args"},
    };
    for (const Case& c : refusals)
        EXPECT_EQ(client.command("launch_missile", c.args), c.code) << c.why;

    // At war the missile flies: intercepted or not, every client sees it.
    ASSERT_EQ(client.command("declare_war", usa({{"target", "IRN"}})), "");
    const int tehran = geo->nearest_province("IRN", 35.7, 51.4);
    // Counted again, so that the waits below see only what follows this launch.
    from = client.count();
    ASSERT_EQ(client.command("launch_missile", usa({{"site", static_cast<double>(own_site)}, {"target", tehran}})), "");
    const auto flight = client.wait_for("missile_launch", 10000, from);
    ASSERT_TRUE(flight);
    EXPECT_EQ(flight->payload.value("target").toInt(), tehran);
    EXPECT_TRUE(flight->payload.value("intercepted").isBool());
    // The hit shows in a strategic push, apart from the "missile_launch" message, so it is waited
    // for separately from the same starting point.
    const auto struck = client.wait_for_where("strategic", [&](const QJsonObject& p) {
        return p.value("contaminated").toArray().contains(tehran);
    }, 10000, from);
    ASSERT_TRUE(struck);
    // Iran has no missile defence: the province is contaminated.
    EXPECT_FALSE(flight->payload.value("intercepted").toBool());
    EXPECT_TRUE(struck->payload.value("contaminated").toArray().contains(tehran));
    // The war with Iran gives no right to strike Russia: the rule looks at the country that holds
    // the target.
    EXPECT_EQ(client.command("launch_missile", usa({{"site", static_cast<double>(own_site)}, {"target", moscow}})),
              "need_war");
}

TEST_F(ProgrammeCommandsTest, ResearchAndLawsShowInTheDetail)
{
    int from = client.count();
    EXPECT_EQ(client.command("set_research", usa({{"tech", "warp"}})), "bad_args");
    EXPECT_EQ(client.command("set_research", usa({{"tech", "drones"}})), "already_known");
    // Searching from message 0 finds the detail that the subscription in SetUp brought, before
    // this test began.
    const QJsonObject start = detail_after(0);
    const QJsonObject pol = start.value("politics").toObject();
    const QJsonArray laws = pol.value("policies").toArray();
    ASSERT_GE(laws.size(), 5);
    const double capital = pol.value("political_capital").toDouble();
    const double cost = pol.value("policy_cost").toDouble();
    // The change of law below must be affordable, or it would be refused for want of capital.
    ASSERT_GE(capital, cost);
    // Pins the stock of the start world, so changed start data must change this number too.
    EXPECT_EQ(start.value("strategic").toObject().value("warheads").toInt(), 5177);

    QString law;
    int level = -1;
    for (const QJsonValue& v : laws)
        if (v.toObject().value("key") == "conscription") {
            law = "conscription";
            level = v.toObject().value("level").toInt();
            EXPECT_EQ(v.toObject().value("levels").toArray().size(), 3);
        }
    ASSERT_FALSE(law.isEmpty());
    // Picks a level that differs from the present one and stays within 0 to 2: from 2 it goes to
    // 1, from 0 or 1 it goes to 2.
    const int other = level == 2 ? 1 : 2;
    EXPECT_EQ(client.command("set_policy", usa({{"policy", "monarchy"}, {"level", 1}})), "bad_args");
    // With three levels numbered from 0, level 3 is the first one out of range.
    EXPECT_EQ(client.command("set_policy", usa({{"policy", law}, {"level", 3}})), "bad_args");
    from = client.count();
    ASSERT_EQ(client.command("set_policy", usa({{"policy", law}, {"level", other}})), "");
    const QJsonObject changed = detail_after(from).value("politics").toObject();
    EXPECT_NEAR(changed.value("political_capital").toDouble(), capital - cost, 0.5);
    for (const QJsonValue& v : changed.value("policies").toArray()) {
        if (v.toObject().value("key") == law) {
            EXPECT_EQ(v.toObject().value("level").toInt(), other);
        }
    }
    // The rest of the capital does not pay for a second change.
    if (capital - cost < cost) {
        EXPECT_EQ(client.command("set_policy", usa({{"policy", law}, {"level", level}})), "no_capital");
    }
}

TEST_F(ProgrammeCommandsTest, AgentNetworksAreStartedWithinTheirLimitAndDissolved)
{
    // The list of the claimed country, sent with its "auth".
    const auto first = client.last("intel");
    ASSERT_TRUE(first);
    const int max = first->payload.value("max").toInt();
    // One place goes to Russia and at least one more must remain for the loop that fills the
    // limit.
    ASSERT_GE(max, 2);
    EXPECT_GT(first->payload.value("start_cost_usd").toDouble(), 0);
    int from = client.count();
    ASSERT_EQ(client.command("spy_start", usa({{"target", "RUS"}})), "");
    const auto intel = client.wait_for("intel", 10000, from);
    ASSERT_TRUE(intel);
    const QJsonArray nets = intel->payload.value("networks").toArray();
    ASSERT_EQ(nets.size(), 1);
    EXPECT_EQ(nets[0].toObject().value("target"), "RUS");
    EXPECT_EQ(nets[0].toObject().value("days_left").toInt(), 90);
    EXPECT_EQ(client.command("spy_start", usa({{"target", "RUS"}})), "network_exists");
    EXPECT_EQ(client.command("spy_start", usa({{"target", "USA"}})), "bad_args");
    EXPECT_EQ(client.command("spy_start", usa({{"target", "XXX"}})), "unknown_country");
    const char* targets[] = {"CHN", "IRN", "PRK", "CUB", "VEN", "SYR", "BLR"};
    // Russia already holds one place, so the loop starts at 1 and adds max - 1 networks: with a
    // max of 3 it takes CHN and IRN. The seven codes last up to a max of 8.
    for (int i = 1; i < max; ++i)
        ASSERT_EQ(client.command("spy_start", usa({{"target", targets[i - 1]}})), "");
    // France has no network yet, so the answer can only come from the limit and not from a
    // duplicate.
    EXPECT_EQ(client.command("spy_start", usa({{"target", "FRA"}})), "network_limit");
    from = client.count();
    ASSERT_EQ(client.command("spy_stop", usa({{"target", "RUS"}})), "");
    const auto stopped = client.wait_for("intel", 10000, from);
    ASSERT_TRUE(stopped);
    EXPECT_EQ(stopped->payload.value("networks").toArray().size(), max - 1);
    // The network is already gone, and stopping one that does not exist is refused.
    EXPECT_EQ(client.command("spy_stop", usa({{"target", "RUS"}})), "bad_args");
}

} // namespace
