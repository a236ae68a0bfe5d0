/*
 * Checks how CommandLine sorts its arguments into switches with values, bare flags and
 * positionals, and how the bench switch turns into seconds or a message for the user. Each case
 * builds its own object from a literal list.
 */
#include "CommandLine.h"

#include <gtest/gtest.h>

TEST(CommandLineTest, ReadsSwitchesFlagsAndPositionals)
{
    const CommandLine line({"--server=wss://example.org/ws", "--offline", "save.json", "--open=budget",
                            "--open=trade", "--empty=", "--"});
    EXPECT_EQ(line.value("server"), "wss://example.org/ws");
    EXPECT_TRUE(line.has("offline"));
    // The fallback is for an absent switch; one given bare or with nothing after the equals sign
    // yields an empty text.
    EXPECT_EQ(line.value("offline", "x"), "");
    EXPECT_EQ(line.value("empty", "x"), "");
    EXPECT_FALSE(line.has("play"));
    EXPECT_EQ(line.value("play", "DEU"), "DEU");
    // Repeated switches keep their order; the last one is the value.
    EXPECT_EQ(line.value("open"), "trade");
    // server, offline, open twice and empty make five; index 2 is the first open. A lone "--" is
    // no switch and stays a positional.
    ASSERT_EQ(line.switches().size(), 5u);
    EXPECT_EQ(line.switches()[2].second, "budget");
    EXPECT_EQ(line.positional(), (QStringList{"save.json", "--"}));
}

TEST(CommandLineTest, ValueMayContainEqualsSigns)
{
    // The split is at the first equals sign, and the rest belongs to the value.
    const CommandLine line({"--screenshot=/tmp/a=b.png"});
    EXPECT_EQ(line.value("screenshot"), "/tmp/a=b.png");
}

TEST(CommandLineTest, BenchSecondsAndTheirProblems)
{
    // Accepted values run from 1 to 3600 with both ends included, and a comma works as the decimal
    // sign. A missing or empty value means the default length.
    const struct {
        const char* arg;
        double seconds; // 0: refused with a message
    } rows[] = {
        {"--bench=30", 30.0},
        {"--bench=2,5", 2.5},
        {"--bench=1", 1.0},
        {"--bench=3600", 3600.0},
        {"--bench", CommandLine::BENCH_DEFAULT_S},
        {"--bench=0", 0.0},
        {"--bench=0.5", 0.0},
        {"--bench=-10", 0.0},
        {"--bench=3601", 0.0},
        {"--bench=abc", 0.0},
        {"--bench=nan", 0.0},
        {"--bench=inf", 0.0},
        {"--bench=", CommandLine::BENCH_DEFAULT_S},
    };
    for (const auto& row : rows) {
        const CommandLine line({QString::fromLatin1(row.arg)});
        EXPECT_DOUBLE_EQ(line.bench_seconds(), row.seconds) << row.arg;
        const QString problem = line.problem();
        // Seconds and message must agree: a refused value gives 0 and a text, an accepted one
        // gives no text.
        EXPECT_EQ(problem.isEmpty(), row.seconds > 0.0) << row.arg;
        if (!problem.isEmpty()) {
            EXPECT_TRUE(problem.contains(QStringLiteral("--bench")) && problem.contains(QStringLiteral("Sekunden")))
                << problem.toStdString();
        }
    }
    // Zero seconds alone is no error, since it is also the answer when the switch is absent.
    EXPECT_EQ(CommandLine({"--play=DEU"}).bench_seconds(), 0.0);
    EXPECT_TRUE(CommandLine({"--play=DEU"}).problem().isEmpty());
    EXPECT_TRUE(CommandLine::help_text().contains(QStringLiteral("--bench")));
}
