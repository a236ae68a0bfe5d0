// What the server pushes by itself: a country's detail only to the client
// that follows it, one subscription at a time, and the clock every few seconds.
#include "ServerHarness.h"
#include "TestSupport.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

// The countries of every "country_economy" a client received from index `from` on.
QStringList details(const TestClient& c, int from = 0)
{
    QStringList out;
    for (int i = from; i < c.count(); ++i)
        if (c.messages()[i].type == QLatin1String("country_economy"))
            out << c.messages()[i].payload.value("code").toString();
    return out;
}

// Lets the server run for `ms` (the periodic pushes come once a real second here).
void run_for(int ms)
{
    testsupport::wait_until([] { return false; }, ms);
}

TEST(PushTest, ACountrysDetailGoesOnlyToItsSubscriberAndANewSubscriptionReplacesTheOld)
{
    ServerProcess server;
    // A development world: anyone may pull the levers; a day per real second.
    ASSERT_TRUE(server.start({"-dev", "-timescale", "86400"})) << server.output().toStdString();
    TestClient follower, bystander;
    ASSERT_TRUE(follower.join(server.url()));
    ASSERT_TRUE(bystander.join(server.url()));

    int from = follower.count();
    ASSERT_EQ(follower.command("subscribe_country", {{"country", "FRA"}}), "");
    ASSERT_TRUE(follower.wait_for("country_economy", 5000, from));
    run_for(2500);
    QStringList got = details(follower, from);
    EXPECT_GE(got.size(), 2) << "at once and with the periodic pushes";
    EXPECT_EQ(QSet<QString>(got.begin(), got.end()), QSet<QString>{"FRA"});

    // The new subscription replaces the old one: from its ack on only Germany.
    ASSERT_EQ(follower.command("subscribe_country", {{"country", "DEU"}}), "");
    from = follower.count();
    // A change to France reaches nobody now; one to Germany the follower.
    ASSERT_EQ(bystander.command("set_taxes", {{"country", "FRA"}, {"income", 0.5}}), "");
    ASSERT_EQ(bystander.command("set_taxes", {{"country", "DEU"}, {"income", 0.5}}), "");
    run_for(2500);
    got = details(follower, from);
    EXPECT_GE(got.size(), 2);
    EXPECT_EQ(QSet<QString>(got.begin(), got.end()), QSet<QString>{"DEU"});

    // Following nobody: no details at all (the follower governs no country).
    ASSERT_EQ(follower.command("subscribe_country", {{"country", ""}}), "");
    from = follower.count();
    ASSERT_EQ(bystander.command("set_taxes", {{"country", "DEU"}, {"income", 0.4}}), "");
    run_for(2000);
    EXPECT_TRUE(details(follower, from).isEmpty());

    // The bystander subscribed to nothing and heard nothing of either.
    EXPECT_TRUE(details(bystander).isEmpty());
    // Both got the world's tables all the while.
    EXPECT_TRUE(bystander.last("economy"));
}

TEST(PushTest, TheClockIsPushedEveryFewSecondsWithoutAnyCommand)
{
    ServerProcess server;
    ASSERT_TRUE(server.start({"-timescale", "600"})) << server.output().toStdString();
    TestClient a, b;
    ASSERT_TRUE(a.join(server.url()));
    ASSERT_TRUE(b.join(server.url()));
    const double start_ms = a.messages()[1].payload.value("clock").toObject().value("game_time_ms").toDouble();
    ASSERT_GT(start_ms, 0);
    for (TestClient* c : {&a, &b}) {
        const auto first = c->wait_for("time", 8000);
        ASSERT_TRUE(first) << "no clock within 8 s";
        const QJsonObject clock = first->payload.value("clock").toObject();
        EXPECT_GT(clock.value("game_time_ms").toDouble(), start_ms);
        EXPECT_EQ(clock.value("time_scale").toDouble(), 600.0);
        EXPECT_FALSE(clock.value("paused").toBool(true));
    }
    // And again: it is periodic, not a one-off after the join.
    int from = 0;
    for (int i = 0; i < a.count(); ++i)
        if (a.messages()[i].type == QLatin1String("time"))
            from = i + 1;
    EXPECT_TRUE(a.wait_for("time", 8000, from));
}

} // namespace
