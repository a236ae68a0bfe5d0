/*
 * Checks the frame rate and interval percentiles that FrameTimes derives from added time stamps.
 */
#include "FrameTimes.h"

#include <gtest/gtest.h>

TEST(FrameTimesTest, RateOverTheSpanAndNearestRankPercentiles)
{
    FrameTimes times;
    EXPECT_EQ(times.interval_percentile(50), 0.0);
    // Intervals 10, 20, ..., 100 ms, in shuffled order of occurrence.
    double at = 0.0;
    times.add(at);
    for (const double step : {70.0, 10.0, 100.0, 40.0, 20.0, 90.0, 30.0, 60.0, 50.0, 80.0}) {
        at += step;
        times.add(at);
    }
    // Ten intervals need eleven stamps, and 11 frames over 2000 ms give 5.5 per second.
    EXPECT_EQ(times.frames(), 11);
    EXPECT_DOUBLE_EQ(times.per_second(2000.0), 5.5);
    EXPECT_EQ(times.per_second(0.0), 0.0);
    // The rank is rounded up: 11 % of ten intervals is 1.1, hence the second smallest, 20 ms.
    const struct {
        double p, ms;
    } rows[] = {{0, 10}, {10, 10}, {11, 20}, {50, 50}, {90, 90}, {99, 100}, {100, 100}, {150, 100}};
    for (const auto& row : rows)
        EXPECT_DOUBLE_EQ(times.interval_percentile(row.p), row.ms) << row.p;
    times.clear();
    times.add(5.0);
    // A single stamp has no interval.
    EXPECT_EQ(times.interval_percentile(99), 0.0);
}
