#include "CommandLine.h"

#include <gtest/gtest.h>

TEST(CommandLineTest, ReadsSwitchesFlagsAndPositionals)
{
    const CommandLine line({"--server=wss://example.org/ws", "--offline", "save.json", "--open=budget",
                            "--open=trade", "--empty=", "--"});
    EXPECT_EQ(line.value("server"), "wss://example.org/ws");
    EXPECT_TRUE(line.has("offline"));
    EXPECT_EQ(line.value("offline", "x"), "");
    EXPECT_EQ(line.value("empty", "x"), "");
    EXPECT_FALSE(line.has("play"));
    EXPECT_EQ(line.value("play", "DEU"), "DEU");
    // Repeated switches keep their order; the last one is the value.
    EXPECT_EQ(line.value("open"), "trade");
    ASSERT_EQ(line.switches().size(), 5u);
    EXPECT_EQ(line.switches()[2].second, "budget");
    EXPECT_EQ(line.positional(), (QStringList{"save.json", "--"}));
}

TEST(CommandLineTest, ValueMayContainEqualsSigns)
{
    const CommandLine line({"--screenshot=/tmp/a=b.png"});
    EXPECT_EQ(line.value("screenshot"), "/tmp/a=b.png");
}
