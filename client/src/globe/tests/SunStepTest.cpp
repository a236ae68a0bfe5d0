#include "GeoMath.h"
#include "SunStep.h"

#include <QtMath>
#include <cmath>
#include <gtest/gtest.h>

// The sun is shown again once it moved by half a pixel of ground at the view's
// centre: often close to the ground, rarely from afar, at once after a jump.
TEST(SunStep, AcceptsAShiftOnceItShowsAtTheCurrentAltitude)
{
    const QVector3D start = GeoMath::lat_lon_to_vector(-23.0, 0.0);
    // Half a pixel at 14 000 km on 900 rows with 50 degrees: about 0.065 degrees.
    EXPECT_NEAR(SunStep::visible_deg(14000.0, 900.0, 50.0), 0.0655, 0.001);
    EXPECT_LT(SunStep::visible_deg(600.0, 900.0, 50.0), SunStep::visible_deg(14000.0, 900.0, 50.0) / 20.0);

    const struct {
        double turn_deg;
        double altitude_km;
        bool shows;
    } cases[] = {
        {0.0, 14000.0, false},
        {0.004, 14000.0, false}, // a second at normal speed
        {0.05, 14000.0, false},
        {0.05, 600.0, true},
        {0.08, 14000.0, true},
        {30.0, 14000.0, true},
    };
    for (const auto& c : cases) {
        SunStep step;
        ASSERT_TRUE(step.accept(start, c.altitude_km, 900.0, 50.0)); // the first one always
        const QVector3D moved = GeoMath::lat_lon_to_vector(-23.0, c.turn_deg / std::cos(qDegreesToRadians(23.0)));
        EXPECT_EQ(step.accept(moved, c.altitude_km, 900.0, 50.0), c.shows) << c.turn_deg << " " << c.altitude_km;
    }

    // Small steps add up: they are compared with the direction last shown, not the last offered.
    SunStep step;
    step.accept(start, 14000.0, 900.0, 50.0);
    int shown = 0;
    for (int second = 1; second <= 60; ++second) // a minute at normal speed: 0.25 degrees
        shown += step.accept(GeoMath::lat_lon_to_vector(-23.0, -0.25 * second / 60.0 / std::cos(qDegreesToRadians(23.0))),
                             14000.0, 900.0, 50.0)
                     ? 1
                     : 0;
    EXPECT_GE(shown, 3);
    EXPECT_LE(shown, 4);
}
