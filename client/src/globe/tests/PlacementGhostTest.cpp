// The placement ghost: its ring and model under the pointer, its size by
// altitude and the fading order marks.
#include "PlacementGhost.h"

#include "GeoMath.h"
#include "MeshNode.h"

#include <QMatrix4x4>
#include <gtest/gtest.h>

TEST(PlacementGhost, SizeFollowsTheAltitudeWithinItsBounds)
{
    // Between the bounds the size is altitude over Earth radius times 0.075. At 50 km that would
    // be 0.0006, raised to 0.0016; at 20000 km 0.235, cut to 0.05.
    const struct {
        double km, size;
    } rows[] = {{50, 0.0016}, {1000, 1000 / 6371.0 * 0.075}, {4000, 4000 / 6371.0 * 0.075}, {20000, 0.05}};
    for (const auto& r : rows)
        EXPECT_NEAR(PlacementGhost::size_for(r.km), r.size, 1e-12) << r.km;
}

TEST(PlacementGhost, SurfaceFrameLiesFlatWithItsAxisOutOfTheGlobe)
{
    // The pole is included because east has no direction there, yet the frame must still come out
    // valid.
    for (const auto& [lat, lon] : {std::pair{0.0, 0.0}, {48.0, 11.0}, {-33.0, 151.0}, {90.0, 0.0}}) {
        const QVector3D p = GeoMath::lat_lon_to_vector(lat, lon);
        const QMatrix4x4 m = PlacementGhost::surface_frame(p, 2.0, 1.002);
        // map() includes the translation and so tests the lift to 1.002, while mapVector() ignores
        // it and tests the axes and their scale alone.
        EXPECT_LT((m.map(QVector3D(0, 0, 0)) - p * 1.002f).length(), 1e-5f);
        EXPECT_LT((m.mapVector(QVector3D(0, 1, 0)) - p * 2.0f).length(), 1e-5f) << lat;
        // x and z stay in the tangent plane.
        EXPECT_NEAR(QVector3D::dotProduct(m.mapVector(QVector3D(1, 0, 0)), p), 0.0, 1e-5);
        EXPECT_NEAR(QVector3D::dotProduct(m.mapVector(QVector3D(0, 0, 1)), p), 0.0, 1e-5);
    }
}

TEST(PlacementGhost, PlacingShowsRingAndModelOnlyOnTheGlobeInTheCheckColour)
{
    PlacementGhost ghost;
    const QVector3D p = GeoMath::lat_lon_to_vector(25, 46);
    ghost.update_place(p, true, true);
    EXPECT_FALSE(ghost.ring()->is_visible()) << "nothing is placed yet";

    ghost.set_building(QStringLiteral("oil_field"));
    ASSERT_NE(ghost.model(), nullptr);
    // Choosing a building creates the model but leaves it hidden until update_place gives it a
    // position.
    EXPECT_FALSE(ghost.model()->is_visible());
    ghost.update_place(p, true, true);
    EXPECT_TRUE(ghost.ring()->is_visible());
    EXPECT_TRUE(ghost.model()->is_visible());
    QColor c = ghost.ring()->material()->parameter(QStringLiteral("albedo_color")).value<QColor>();
    EXPECT_EQ(c.rgb(), PlacementGhost::VALID.rgb());
    EXPECT_NEAR(c.alphaF(), 0.85, 0.01);
    ghost.update_place(p, true, false);
    c = ghost.ring()->material()->parameter(QStringLiteral("albedo_color")).value<QColor>();
    EXPECT_EQ(c.rgb(), PlacementGhost::INVALID.rgb());
    ghost.set_altitude(1000);
    ghost.process(0.1);
    // Column 3 of the transform is the translation: the model sits slightly above the surface.
    EXPECT_LT((ghost.model()->transform().column(3).toVector3D() - p * 1.0015f).length(), 1e-5f);

    // The same key again changes nothing; the ring stays as it is.
    RenderNode* model = ghost.model();
    ghost.set_building(QStringLiteral("oil_field"));
    // The same pointer shows that the model was kept, not built anew.
    EXPECT_EQ(ghost.model(), model);
    EXPECT_TRUE(ghost.ring()->is_visible());

    // Off the globe both parts hide, even though the place is reported as valid.
    ghost.update_place(p, false, true);
    EXPECT_FALSE(ghost.ring()->is_visible());
    EXPECT_FALSE(ghost.model()->is_visible());
    // An empty key ends placing and drops the model, so the pointer saved above must not be used
    // from here on.
    ghost.set_building(QString());
    EXPECT_EQ(ghost.model(), nullptr);
}

TEST(PlacementGhost, OrderMarksGrowFadeAndGoAfterTheirLife)
{
    PlacementGhost ghost;
    ghost.set_altitude(2000);
    const QVector3D p = GeoMath::lat_lon_to_vector(10, 10);
    ghost.mark_target(p, PlacementGhost::VALID);
    // Marks are set at 0, 0.25, 0.5 and 0.75 s, so they run out one after another.
    for (int i = 0; i < 3; ++i) {
        ghost.process(0.25);
        ghost.mark_target(p, QColor::fromRgbF(0.4f, 0.9f, 1.0f));
    }
    EXPECT_EQ(ghost.mark_count(), 4) << "a build order and three move orders within a second";
    EXPECT_TRUE(ghost.process(0.5));
    // The first mark, 1.25 s old, is large and faint.
    EXPECT_EQ(ghost.mark_count(), 4);
    // The first mark is now 1.45 s old and gone; the second, at 1.2 s, is still within its life.
    ghost.process(0.2);
    EXPECT_EQ(ghost.mark_count(), 3);
    for (int i = 0; i < 20; ++i)
        ghost.process(0.1);
    EXPECT_EQ(ghost.mark_count(), 0);
    // process() returns true while marks are still fading and false once none are left.
    EXPECT_FALSE(ghost.process(0.1));
}
