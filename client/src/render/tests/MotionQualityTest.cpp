// The moving frames' scale: led by measured frame times towards the budget,
// in steps, within its bounds, and only where frames are expensive.
#include "MotionQuality.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

bool on_step(double scale)
{
    const double steps = scale / MotionQuality::SCALE_STEP;
    return std::abs(steps - std::round(steps)) < 1e-9;
}

} // namespace

TEST(MotionQuality, WithoutAdaptingMovingFramesAreLikeStillOnes)
{
    MotionQuality q;
    q.frame_measured(1.0, 1000.0);
    EXPECT_EQ(q.scale(), 1.0);
    EXPECT_EQ(q.samples(4), 4);
}

TEST(MotionQuality, MeasuredTimesLeadTheScaleToTheBudgetWithinItsBounds)
{
    struct Case {
        const char* name;
        double frame_ms_at_full; // what a full-size moving frame would take
        double expected;         // where the scale settles
        double within;
    };
    // Time grows with the pixel count: at scale s a frame takes full × s².
    const Case cases[] = {
        {"far too slow reaches the floor", 40.0 * MotionQuality::BUDGET_MS, MotionQuality::MIN_SCALE, 1e-9},
        {"twice the budget", 2.0 * MotionQuality::BUDGET_MS, 0.70, MotionQuality::SCALE_STEP},
        {"cheap frames go back to full size", 0.2 * MotionQuality::BUDGET_MS, 1.0, 1e-9},
    };
    for (const Case& c : cases) {
        MotionQuality q;
        q.set_adaptive(true);
        EXPECT_EQ(q.samples(4), 0) << c.name;
        for (int i = 0; i < 40; ++i) {
            const double s = q.scale();
            q.frame_measured(s, c.frame_ms_at_full * s * s);
            ASSERT_GE(q.scale(), MotionQuality::MIN_SCALE) << c.name;
            ASSERT_LE(q.scale(), 1.0) << c.name;
            ASSERT_TRUE(on_step(q.scale())) << c.name << " " << q.scale();
        }
        EXPECT_NEAR(q.scale(), c.expected, c.within + 1e-9) << c.name;
    }
}

TEST(MotionQuality, SenselessTimesChangeNothing)
{
    MotionQuality q;
    q.set_adaptive(true);
    for (double ms : {0.0, -5.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()})
        q.frame_measured(q.scale(), ms);
    q.frame_measured(0.0, 10.0);
    EXPECT_EQ(q.scale(), MotionQuality::START_SCALE);
}
