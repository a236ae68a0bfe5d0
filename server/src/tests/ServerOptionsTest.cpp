// The launcher's argument forms: single or double dash, value after a space
// or '=', Go-style booleans, durations.
#include "ServerOptions.h"

#include <gtest/gtest.h>

namespace {

TEST(ServerOptionsTest, TheLaunchersArgumentsInItsOrder)
{
    QString error;
    bool help = false;
    // The bare -singleplayer must not swallow the -name after it as its value, while -fresh-start
    // takes its value after the '='.
    const auto o = ServerOptions::parse({"-singleplayer", "-name", "Spiel 2026-03-12 18-05-09", "-save-dir", "/tmp/s",
                                         "-data", "/d/world_2026.json", "-addr", "127.0.0.1:8790", "-timescale", "3600",
                                         "-fresh-start=true", "-snapshot-interval", "5m", "-parent-pid", "4242"},
                                        error, help);
    ASSERT_TRUE(o) << error.toStdString();
    EXPECT_TRUE(o->singleplayer);
    EXPECT_EQ(o->name, "Spiel 2026-03-12 18-05-09");
    EXPECT_EQ(o->save_dir, "/tmp/s");
    EXPECT_EQ(o->port, 8790);
    EXPECT_TRUE(o->host.isLoopback());
    EXPECT_EQ(o->timescale, 3600.0);
    EXPECT_TRUE(o->fresh_start);
    EXPECT_EQ(o->snapshot_interval_ms, 5 * 60 * 1000);
    EXPECT_EQ(o->parent_pid, 4242);
}

TEST(ServerOptionsTest, OtherForms)
{
    QString error;
    bool help = false;
    // A bare boolean directly before another option, an explicit false, and an IPv6 host whose
    // brackets keep its own colons apart from the one before port 9000.
    auto o = ServerOptions::parse({"--data=/w.json", "-fresh-start", "-dev=true", "-singleplayer=false", "--addr", "[::1]:9000"},
                                  error, help);
    ASSERT_TRUE(o) << error.toStdString();
    EXPECT_TRUE(o->fresh_start);
    EXPECT_TRUE(o->dev);
    EXPECT_FALSE(o->singleplayer);
    EXPECT_EQ(o->port, 9000);
    o = ServerOptions::parse({"-data", "/w.json", "-fresh-start=false"}, error, help);
    ASSERT_TRUE(o);
    EXPECT_FALSE(o->fresh_start);
    // Only the help flag matters here; the returned options are not looked at.
    ServerOptions::parse({"-h"}, error, help);
    EXPECT_TRUE(help);
}

TEST(ServerOptionsTest, BadValuesAreRefused)
{
    const QStringList bad[] = {
        {"-parent-pid", "4294967297"},   // would be cut to process 1
        {"-parent-pid", "0"},
        {"-parent-pid", "-1"},
        {"-timescale", "nan"},
        {"-timescale", "inf"},
        {"-timescale", "0"},
        {"-addr", "127.0.0.1:65536"},
        {"-addr", "127.0.0.1:"},
        {"-name", ".."},
    };
    // Each pair is added to arguments that already name the data file, so a missing -data cannot
    // be the reason for the refusal. A refusal needs both an empty result and an error text.
    for (const QStringList& args : bad) {
        QString error;
        bool help = false;
        EXPECT_FALSE(ServerOptions::parse(QStringList{"-data", "/w.json"} + args, error, help)) << args.join(' ').toStdString();
        EXPECT_FALSE(error.isEmpty()) << args.join(' ').toStdString();
    }
}

TEST(ServerOptionsTest, Durations)
{
    struct Case {
        const char* text;
        qint64 ms;
    };
    // A number without a unit means seconds, and fractions are allowed: 1.5m is 1.5 * 60000 =
    // 90000 ms. 30d gives 2592000000 ms, more than a 32-bit int holds, hence qint64. Zero is a
    // valid duration, so refused text is reported as -1: an unknown unit, a negative number, no
    // text, or a unit without a number.
    const Case cases[] = {{"1500ms", 1500}, {"90s", 90000}, {"90", 90000}, {"5m", 300000}, {"2h", 7200000},
                          {"30d", 2592000000LL}, {"1.5m", 90000}, {"0", 0}, {"5x", -1}, {"-5m", -1}, {"", -1}, {"m", -1}};
    for (const Case& k : cases)
        EXPECT_EQ(ServerOptions::parse_duration_ms(QString::fromLatin1(k.text)), k.ms) << k.text;
}

} // namespace
