/*
 * Checks the stepping between time scales and the effect of a clock request on an offline game,
 * where the state changes without a server.
 */
#include "ClockControl.h"

#include "CommandLine.h"
#include "FrameDriver.h"
#include "GameState.h"
#include "Net.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(ClockControl, NextTimeScale)
{
    // The steps are 1, 24, 600, 3600 and 21600, and both ends hold. A value in between goes to the
    // next step in the asked direction, but 600.2 counts as 600 and so goes down to 24.
    const struct {
        double current;
        bool up;
        double expected;
    } rows[] = {
        {1, true, 24},     {24, true, 600},  {600, true, 3600}, {3600, true, 21600},
        {21600, true, 21600}, {100, true, 600}, {100, false, 24}, {1, false, 1},
        {24, false, 1},    {21600, false, 3600}, {0, true, 1},   {600.2, false, 24},
    };
    for (const auto& r : rows)
        EXPECT_EQ(ClockControl::next_time_scale(r.current, r.up), r.expected) << r.current << (r.up ? " up" : " down");
}

TEST(ClockControl, OfflineTheDisplayedClockChangesAtOnce)
{
    FrameDriver driver;
    driver.set_manual(true);
    QTemporaryDir dir;
    // The global command line says offline only while Net and GameState are built.
    CommandLine::set_global(CommandLine({QStringLiteral("--offline")}));
    Net net(&driver);
    GameState state(&net);
    CommandLine::set_global(CommandLine());

    const double before = state.game_time();
    EXPECT_EQ(ClockControl::request_clock(state, net, 24.0, true), QString());
    EXPECT_TRUE(state.paused());
    EXPECT_EQ(state.time_scale(), 24.0);
    EXPECT_NEAR(state.game_time(), before, 1e-3);
    state.advance_offline(10.0);
    EXPECT_NEAR(state.game_time(), before, 1e-3); // paused

    EXPECT_EQ(ClockControl::request_clock(state, net, 3600.0, false), QString());
    state.advance_offline(1.0);
    // One second at scale 3600 moves the clock by 3600.
    EXPECT_NEAR(state.game_time(), before + 3600.0, 1e-3);
}

} // namespace
