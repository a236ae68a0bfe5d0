/*
 * Checks the globe's behaviour through its public state: ray picking, texture-dependent features,
 * view and country settings, the marker and vector borders. Apart from the picking tests, each
 * test builds a coarse globe and then reads parameters and textures back from its materials, so no
 * pixels are drawn here. Tests that depend on maps first create a ClientDir, which points the
 * whole application at a temporary client folder, and add the textures they want before build()
 * looks for them. LogCapture likewise has to exist before build() for its warnings to be seen.
 */
#include "BorderLayer.h"
#include "GeoMath.h"
#include "Globe.h"
#include "GlobeTestSupport.h"
#include "MeshNode.h"

#include <QSignalSpy>
#include <QtMath>
#include <gtest/gtest.h>

using namespace globetest;

namespace {

// Returns a globe that is configured but not yet built, so a test can still set is_mobile or
// maps_in_background before calling build(). The low segment counts keep the mesh cheap, since
// these tests look at state and not at the shape.
std::unique_ptr<Globe> small_globe()
{
    auto g = std::make_unique<Globe>();
    g->radial_segments = 32;
    g->rings = 16;
    return g;
}

} // namespace

// The globe is never built in this test, so pick() has to answer from the sphere of radius 1
// alone, without a mesh.
TEST(GlobePick, RaysAgainstTheSurfaceSphere)
{
    Globe globe;
    struct Row {
        const char* name;
        QVector3D origin, direction;
        bool hit;
        QVector3D position;
    };
    // The edge cases fix the rules: a ray at distance exactly 1 from the centre counts as a hit,
    // one at 1.0001 does not, and a ray starting inside the sphere reports no hit even though it
    // would leave through the surface.
    const Row rows[] = {
        {"head on", {0, 0, -3}, {0, 0, 1}, true, {0, 0, -1}},
        {"unnormalised direction", {0, 0, -3}, {0, 0, 7}, true, {0, 0, -1}},
        {"grazing", {1, 0, -3}, {0, 0, 1}, true, {1, 0, 0}},
        {"just past", {1.0001f, 0, -3}, {0, 0, 1}, false, {}},
        {"pointing away", {0, 0, -3}, {0, 0, -1}, false, {}},
        {"from inside", {0, 0, 0.5f}, {0, 0, 1}, false, {}},
        {"north pole axis", {0, 4, 0}, {0, -1, 0}, true, {0, 1, 0}},
    };
    for (const Row& r : rows) {
        const Globe::Hit hit = globe.pick(r.origin, r.direction);
        EXPECT_EQ(hit.hit, r.hit) << r.name;
        // A miss has no meaningful position, so it is compared for hits only.
        if (r.hit) {
            EXPECT_NEAR((hit.position - r.position).length(), 0, 1e-5) << r.name;
        }
    }
    // Only the latitude is checked here, because every longitude meets at the pole.
    EXPECT_NEAR(globe.pick({0, 4, 0}, {0, -1, 0}).lat, 90.0, 1e-9);
    // Latitude 0, longitude 0 lies at (0, 0, -1), so a ray coming from negative z towards the
    // centre must land there.
    const Globe::Hit lon0 = globe.pick({0, 0, -3}, {0, 0, 1});
    EXPECT_NEAR(lon0.lat, 0, 1e-9);
    EXPECT_NEAR(lon0.lon, 0, 1e-9);
}

TEST(GlobePick, MovedAndTurnedGlobeStillGivesGeographicCoordinates)
{
    RenderNode scene;
    // The scene takes ownership and hands back a plain pointer, which is valid only as long as the
    // scene lives.
    Globe* globe = scene.add_child(small_globe());
    QMatrix4x4 placement;
    placement.translate(5, -2, 1);
    // QMatrix4x4 appends each step on the right, so points are turned about the globe's own centre
    // first and moved afterwards.
    placement.rotate(70, 0, 1, 0);
    globe->set_transform(placement);
    // Aim at Berlin from 2 radii above it.
    const QVector3D berlin = placement.map(GeoMath::lat_lon_to_vector(52.52, 13.405));
    // The factor 3 is applied before the placement, so it scales the distance from the globe's
    // centre. The direction passed to pick() then has length 2, which also covers an unnormalised
    // ray on a moved globe.
    const QVector3D origin = placement.map(GeoMath::lat_lon_to_vector(52.52, 13.405) * 3.0f);
    const Globe::Hit hit = globe->pick(origin, berlin - origin);
    ASSERT_TRUE(hit.hit);
    EXPECT_NEAR(hit.lat, 52.52, 1e-3);
    EXPECT_NEAR(hit.lon, 13.405, 1e-3);
    EXPECT_NEAR((hit.position - berlin).length(), 0, 1e-5);
    // The placement has no scale, so the hit, given in scene coordinates, must still be one radius
    // from the moved centre.
    EXPECT_NEAR((hit.position - QVector3D(5, -2, 1)).length(), 1.0, 1e-5);
}

TEST(Globe, WithoutTexturesItFallsBackToThePlainSurface)
{
    for (bool mobile : {false, true}) {
        ClientDir client;
        LogCapture log;
        auto globe = small_globe();
        globe->is_mobile = mobile;
        globe->build();
        EXPECT_FALSE(globe->has_day_texture());
        const Material& earth = *globe->earth_material();
        EXPECT_FALSE(earth.parameter(QStringLiteral("use_day_texture")).toBool());
        EXPECT_FALSE(earth.parameter(QStringLiteral("use_night_texture")).toBool());
        // Without the maps the parameter is absent altogether, not merely false.
        EXPECT_FALSE(earth.has_parameter(QStringLiteral("use_detail_maps")));
        EXPECT_TRUE(earth.parameter(QStringLiteral("show_graticule")).toBool());
        const QString path = mobile ? QStringLiteral("textures/earth/mobile/earth_day.jpg")
                                    : QStringLiteral("textures/earth/earth_day.jpg");
        // Comparing the whole list also proves that the missing day texture is the only one
        // reported; absent night, cloud and detail textures cause no warning.
        EXPECT_EQ(log.warnings,
                  QStringList{QStringLiteral("Globe: Keine Tagtextur unter '%1' – Gradnetz-Fallback aktiv.").arg(path)});
        // No cloud texture: no clouds, and no cloud shadow on the ground
        // (switching them on draws nothing: GlobeRender).
        EXPECT_EQ(globe->cloud_sphere(), nullptr);
        EXPECT_EQ(globe->clouds_material(), nullptr);
        EXPECT_FALSE(earth.texture(QStringLiteral("cloud_shadow_texture")));
        EXPECT_FALSE(earth.parameter(QStringLiteral("use_cloud_shadow")).toBool());
        // No detail tile: the close-up stays as it is.
        globe->set_view_altitude_km(300.0);
        EXPECT_FALSE(earth.parameter(QStringLiteral("use_surface_detail")).toBool());
    }
}

TEST(Globe, DetailMapsNeedBothReliefAndWater)
{
    // Each round's ClientDir is destroyed before the next is created. This matters because its
    // destructor resets the application-wide client folder, which would pull it away from another
    // one still in use.
    for (const char* only : {"earth_normal.jpg", "earth_specular.jpg"}) {
        ClientDir client;
        client.add_texture(QString::fromLatin1(only), Qt::gray);
        auto globe = small_globe();
        globe->build();
        EXPECT_FALSE(globe->earth_material()->has_parameter(QStringLiteral("use_detail_maps"))) << only;
        // A map that was found but lacks its partner is not bound to the material either.
        EXPECT_FALSE(globe->earth_material()->texture(QStringLiteral("normal_texture"))) << only;
    }
    ClientDir client;
    client.add_texture(QStringLiteral("earth_normal.jpg"), QColor(128, 128, 255));
    client.add_texture(QStringLiteral("earth_specular.jpg"), Qt::white);
    auto globe = small_globe();
    globe->build();
    EXPECT_TRUE(globe->earth_material()->parameter(QStringLiteral("use_detail_maps")).toBool());
}

TEST(Globe, MapsLoadedInTheBackgroundJoinTheBareGlobe)
{
    ClientDir client;
    for (const char* name : {"earth_day.jpg", "earth_night.jpg", "earth_clouds.jpg"})
        client.add_texture(QString::fromLatin1(name), Qt::white);
    auto globe = small_globe();
    globe->maps_in_background = true;
    // The spy has to be connected before build(), or a signal sent early would be missed.
    QSignalSpy ready(globe.get(), &Globe::maps_ready);
    globe->build();
    // Drawable at once, without maps: they are still being decoded.
    const Material& earth = *globe->earth_material();
    EXPECT_FALSE(globe->has_maps());
    EXPECT_FALSE(earth.parameter(QStringLiteral("use_day_texture")).toBool());
    EXPECT_EQ(globe->cloud_sphere(), nullptr);
    ASSERT_NE(globe->surface(), nullptr);
    // wait() runs the event loop until the signal arrives, for ten seconds at most; on a timeout
    // the test stops here.
    ASSERT_TRUE(ready.wait(10000));
    EXPECT_TRUE(globe->has_day_texture());
    // The reference was taken before the maps arrived, so this also shows that they are put into
    // the existing material and do not replace it.
    EXPECT_TRUE(earth.parameter(QStringLiteral("use_day_texture")).toBool());
    EXPECT_TRUE(earth.parameter(QStringLiteral("use_night_texture")).toBool());
    ASSERT_NE(globe->cloud_sphere(), nullptr);
    // A second globe of the same maps shares their textures instead of decoding them again.
    auto twin = small_globe();
    // The twin does not ask for background loading, so its textures must be in place as soon as
    // build() returns.
    twin->build();
    EXPECT_EQ(twin->earth_material()->texture(QStringLiteral("day_texture")),
              earth.texture(QStringLiteral("day_texture")));
}

TEST(Globe, TexturesFoundSwitchTheirFeaturesOn)
{
    ClientDir client;
    for (const char* name : {"earth_day.jpg", "earth_night.jpg", "earth_clouds.jpg", "surface_detail.png"})
        client.add_texture(QString::fromLatin1(name), Qt::white);
    LogCapture log;
    auto globe = small_globe();
    globe->build();
    EXPECT_TRUE(log.warnings.isEmpty());
    EXPECT_TRUE(globe->has_day_texture());
    const Material& earth = *globe->earth_material();
    EXPECT_TRUE(earth.parameter(QStringLiteral("use_day_texture")).toBool());
    EXPECT_TRUE(earth.parameter(QStringLiteral("use_night_texture")).toBool());
    EXPECT_TRUE(earth.texture(QStringLiteral("cloud_shadow_texture")));
    ASSERT_NE(globe->cloud_sphere(), nullptr);
    EXPECT_TRUE(globe->clouds_material()->texture(QStringLiteral("cloud_texture")));

    // Clouds show exactly while show_clouds is on and they are not hidden near
    // the ground; from afar the earth shader draws them instead of their sphere.
    struct Row {
        bool show, near_hidden;
        double altitude_km;
        bool sphere, on_surface;
    };
    // The limit itself already belongs to the far side: at far - 1 the sphere shows, at far the
    // surface shader takes over.
    const double far = Globe::CLOUDS_IN_SURFACE_ABOVE_KM;
    for (const Row r : {Row{true, false, far - 1, true, false}, Row{true, true, far - 1, false, false},
                        Row{false, false, far - 1, false, false}, Row{false, true, far - 1, false, false},
                        Row{true, false, far, false, true}, Row{false, false, far + 5000, false, false},
                        Row{true, false, 2000, true, false}}) {
        // All three settings are made for each row, so no row depends on what the previous one
        // left behind.
        globe->set_show_clouds(r.show);
        globe->set_clouds_near(r.near_hidden);
        globe->set_view_altitude_km(r.altitude_km);
        EXPECT_EQ(globe->cloud_sphere()->is_visible(), r.sphere) << r.show << r.near_hidden << r.altitude_km;
        EXPECT_EQ(earth.parameter(QStringLiteral("clouds_in_surface")).toBool(), r.on_surface)
            << r.show << r.near_hidden << r.altitude_km;
    }
    globe->set_show_graticule(false);
    EXPECT_FALSE(earth.parameter(QStringLiteral("show_graticule")).toBool());

    // The detail layer only below its altitude, and there with its tile.
    EXPECT_TRUE(earth.texture(QStringLiteral("detail_texture")));
    // The limit is exclusive: one kilometre below it the layer is on, exactly at it off. The comma
    // expression below sets the altitude first and then reads the parameter.
    for (const auto& [km, on] : {std::pair{Globe::DETAIL_BELOW_KM - 1.0, true}, std::pair{Globe::DETAIL_BELOW_KM, false},
                                 std::pair{200.0, true}, std::pair{20000.0, false}})
        EXPECT_EQ((globe->set_view_altitude_km(km), earth.parameter(QStringLiteral("use_surface_detail")).toBool()), on)
            << km;
}

TEST(Globe, RunTimeChangesOnlySetParameters)
{
    ClientDir client;
    client.add_texture(QStringLiteral("earth_clouds.jpg"), Qt::white);
    auto globe = small_globe();
    globe->build();
    // The length of 5 must not reach the shaders; both materials receive the unit vector.
    globe->set_sun_direction({0, 0, -5});
    EXPECT_EQ(globe->earth_material()->parameter(QStringLiteral("sun_direction")).value<QVector3D>(),
              QVector3D(0, 0, -1));
    EXPECT_EQ(globe->atmosphere_material()->parameter(QStringLiteral("sun_direction")).value<QVector3D>(),
              QVector3D(0, 0, -1));
    globe->set_selected_country(7);
    globe->set_hovered_country(3);
    globe->set_night_intensity(2.5);
    auto palette = Texture::from_bytes(2, 1, 4, QByteArray(8, '\x7f'));
    // The byte arrays match their sizes: 2 × 1 × 4 and 2 × 2 × 2 both give 8.
    globe->set_country_map(Texture::from_bytes(2, 2, 2, QByteArray(8, '\0')), palette, 0.7);
    const Material& earth = *globe->earth_material();
    EXPECT_EQ(earth.parameter(QStringLiteral("selected_country")).toInt(), 7);
    EXPECT_EQ(earth.parameter(QStringLiteral("hovered_country")).toInt(), 3);
    EXPECT_DOUBLE_EQ(earth.parameter(QStringLiteral("night_intensity")).toDouble(), 2.5);
    EXPECT_TRUE(earth.parameter(QStringLiteral("use_countries")).toBool());
    EXPECT_DOUBLE_EQ(earth.parameter(QStringLiteral("overlay_strength")).toDouble(), 0.7);
    EXPECT_EQ(earth.texture(QStringLiteral("country_palette")), palette);
    // Dropping the palette sets the strength to 0 but keeps the country map, so use_countries
    // stays on.
    globe->set_country_palette(QImage(), 0.0);
    EXPECT_DOUBLE_EQ(earth.parameter(QStringLiteral("overlay_strength")).toDouble(), 0.0);
    EXPECT_TRUE(earth.parameter(QStringLiteral("use_countries")).toBool());
    // The shader looks countries up while a palette shows or a country is highlighted.
    const auto tint = [&earth] { return earth.parameter(QStringLiteral("use_country_tint")).toBool(); };
    // The overlay strength is 0 by now, so only the selected country 7 and the hovered country 3
    // keep the lookup on. Index 0 means no country, and clearing both switches it off.
    EXPECT_TRUE(tint());
    globe->set_selected_country(0);
    EXPECT_TRUE(tint()); // still hovered
    globe->set_hovered_country(0);
    EXPECT_FALSE(tint());
    globe->set_country_palette(palette, 0.7);
    EXPECT_TRUE(tint());
    // That no mesh is rebuilt by these changes is checked where meshes are
    // drawn (GlobeRender).
}

TEST(Globe, MarkerSitsJustAboveTheSurface)
{
    auto globe = small_globe();
    globe->build();
    ASSERT_TRUE(globe->marker());
    EXPECT_FALSE(globe->marker()->is_visible());
    globe->show_marker(52.52, 13.405);
    EXPECT_TRUE(globe->marker()->is_visible());
    // The extra 0.0015 radii are roughly 10 km on a sphere of 6371 km, which keeps the marker
    // clear of the surface.
    EXPECT_NEAR(globe->marker()->position().length(), 1.0015, 1e-6);
    EXPECT_NEAR((globe->marker()->position().normalized() - GeoMath::lat_lon_to_vector(52.52, 13.405)).length(), 0,
                1e-6);
    globe->hide_marker();
    EXPECT_FALSE(globe->marker()->is_visible());
}

TEST(Globe, VectorBordersAreAddedOnceAsAChild)
{
    // Version 1 with a layer count of 1, which must match the single block appended next.
    BorderBytes b(1, 1);
    // Three points at latitudes -10, 0 and 10 give six vertices and two segments of two triangles
    // each, so 12 indices.
    add_meridian(b, BorderLayer::LAND, 0, -10, 10, 3);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("borders.bin"));
    ASSERT_TRUE(BorderBytes::write(path, BorderBytes::zlib(b.data())));
    auto globe = small_globe();
    globe->build();
    ASSERT_TRUE(globe->load_vector_borders(path));
    ASSERT_NE(globe->border_layer(), nullptr);
    EXPECT_EQ(globe->border_layer()->parent_node(), globe.get());
    EXPECT_TRUE(globe->earth_material()->parameter(QStringLiteral("use_vector_borders")).toBool());
    // A repeated load reports success but must keep the same layer object, otherwise the borders
    // would be added twice.
    BorderLayer* first = globe->border_layer();
    EXPECT_TRUE(globe->load_vector_borders(path));
    EXPECT_EQ(globe->border_layer(), first);
}
