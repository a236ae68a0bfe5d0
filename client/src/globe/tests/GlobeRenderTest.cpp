// The globe drawn for real (Xvfb): pixels where a fault would show.
#include "AppPaths.h"
#include "BorderLayer.h"
#include "Camera.h"
#include "CountryMap.h"
#include "GeoMath.h"
#include "GlFunctions.h"
#include "Globe.h"
#include "GlobeCamera.h"
#include "GlobeTestSupport.h"
#include "MapModes.h"
#include "MeshNode.h"
#include "OffscreenRenderer.h"
#include "Scene.h"
#include "TestSupport.h"

#include <QJsonArray>
#include <QOpenGLFunctions_3_3_Core>
#include <gtest/gtest.h>

using namespace globetest;

namespace {

// Serves as both viewport and image size, so pixels from screen_of can be read straight from the
// rendered image.
constexpr QSize SIZE(256, 256);

// The sum of the three channels, from 0 for black to 765 for white. The thresholds in the tests
// below are on this scale.
int brightness(const QImage& img, QPoint p)
{
    const QColor c(img.pixel(p));
    return c.red() + c.green() + c.blue();
}

// A globe scene with its own client folder, camera above a point.
struct GlobeScene {
    // The order of the members matters: the client folder exists before the globe is built from
    // it, and the scene is destroyed before the renderer. The globe and camera pointers are not
    // owning, since the scene tree holds both nodes.
    ClientDir client;
    OffscreenRenderer renderer;
    Scene scene;
    Globe* globe = nullptr;
    Camera* camera = nullptr;

    explicit GlobeScene(const std::function<void(ClientDir&)>& textures = {})
    {
        // The textures have to be in the folder before build(), which picks up what it finds
        // there. Without the callback the globe gets its plain surface.
        if (textures)
            textures(client);
        globe = scene.root()->add_child(std::make_unique<Globe>());
        // Set before build(), where the sphere's mesh takes its shape.
        globe->radial_segments = 128;
        globe->rings = 64;
        globe->build();
        camera = scene.root()->add_child(std::make_unique<Camera>());
        camera->set_near(0.004f);
        camera->set_far(40.0f);
        look_from(0, 0, 6000);
    }
    // Runs before any member is destroyed, so the scene's GL resources are given back while the
    // renderer and its context still exist.
    ~GlobeScene() { renderer.release_scene(scene); }

    void look_from(double lat, double lon, double altitude_km)
    {
        // Altitude in kilometres becomes a distance in globe radii: 6000 km gives about 1.94.
        const float d = static_cast<float>(1.0 + altitude_km / GeoMath::EARTH_RADIUS_KM);
        camera->look_at(GeoMath::lat_lon_to_vector(lat, lon) * d, {0, 0, 0});
        // Set here and not left to the renderer, because tests ask for pixel positions before the
        // first frame is drawn.
        camera->set_viewport_size(QSizeF(SIZE));
    }
    // Projects without checking whether the globe itself hides the point, so callers have to
    // choose places on the near side.
    QPoint screen_of(double lat, double lon) const
    {
        return camera->unproject_position(GeoMath::lat_lon_to_vector(lat, lon)).toPoint();
    }
    // Zero samples: no multisampling, so thin lines and edges are not blended with their
    // neighbours.
    QImage shot() { return renderer.render(scene, *camera, SIZE, 0); }
};

const CountryMap* real_country_map()
{
    // Loaded once and shared by the tests that need real countries. Callers check the pointer
    // before using it.
    static const std::unique_ptr<CountryMap> map = CountryMap::load_from(
        testsupport::source_dir() + QStringLiteral("/client/data/geo/countries.json"));
    return map.get();
}

} // namespace

TEST(GlobeRender, HoveredAndSelectedCountriesAreTintedAtTheirCapitals)
{
    const CountryMap* map = real_country_map();
    ASSERT_TRUE(map) << "client/data/geo/countries.json";
    GlobeScene s;
    if (!s.renderer.is_valid())
        GTEST_SKIP() << "no OpenGL 3.3 context";
    s.globe->set_sun_direction(GeoMath::lat_lon_to_vector(50, 10));
    s.globe->set_country_map(*map, MapModes::build_palette(*map, MapModes::POLITICAL),
                             MapModes::overlay_strength(MapModes::POLITICAL, false));
    s.look_from(50, 8, 3000);
    const int deu = map->index_of(QStringLiteral("DEU"));
    const int fra = map->index_of(QStringLiteral("FRA"));
    // Index 0 does not stand for a country; real ones start at 1.
    ASSERT_GT(deu, 0);
    const QJsonObject berlin = map->get_country(deu).value(QStringLiteral("capital")).toObject();
    const QJsonObject paris = map->get_country(fra).value(QStringLiteral("capital")).toObject();
    const QPoint pb = s.screen_of(berlin[QStringLiteral("lat")].toDouble(), berlin[QStringLiteral("lon")].toDouble());
    const QPoint pp = s.screen_of(paris[QStringLiteral("lat")].toDouble(), paris[QStringLiteral("lon")].toDouble());
    // Reading a pixel outside the image would give no usable colour, so both capitals have to be
    // in the frame before anything is compared.
    ASSERT_TRUE(QRect(QPoint(), SIZE).contains(pb));
    ASSERT_TRUE(QRect(QPoint(), SIZE).contains(pp));

    // The same view drawn before and after marking, so lighting and palette cancel out and what
    // remains is the tint.
    const QImage plain = s.shot();
    s.globe->set_hovered_country(deu);
    s.globe->set_selected_country(fra);
    const QImage marked = s.shot();
    EXPECT_GT(brightness(marked, pb), brightness(plain, pb) + 40);
    EXPECT_GT(brightness(marked, pp), brightness(plain, pp) + 40);
    // The selection tint is warm: more red than blue gained.
    EXPECT_GT(QColor(marked.pixel(pp)).red() - QColor(plain.pixel(pp)).red(),
              QColor(marked.pixel(pp)).blue() - QColor(plain.pixel(pp)).blue());
    // Elsewhere nothing changed: Madrid.
    const QPoint pm = s.screen_of(40.4, -3.7);
    // Exact equality, which also shows that two frames of the same view come out alike.
    EXPECT_EQ(QColor(marked.pixel(pm)), QColor(plain.pixel(pm)));
}

TEST(GlobeRender, NightSideIsDarkerThanTheDaySide)
{
    GlobeScene s([](ClientDir& c) {
        c.add_texture(QStringLiteral("earth_day.jpg"), QColor(60, 110, 60));
        c.add_texture(QStringLiteral("earth_night.jpg"), QColor(10, 10, 10));
    });
    if (!s.renderer.is_valid())
        GTEST_SKIP() << "no OpenGL 3.3 context";
    ASSERT_TRUE(s.globe->has_day_texture());
    // The sun over longitude 60 W: the view centre at 0 is lit, 100 E is night.
    s.globe->set_sun_direction(GeoMath::lat_lon_to_vector(0, -40));
    s.look_from(0, 30, 20000);
    const QImage img = s.shot();
    // The probes are 50 degrees to either side of the view centre at 30 E, so both are seen at the
    // same slant. With the sun over 40 W the first is 20 degrees from the point under it, while
    // the second is 120 degrees away and past the terminator at 90.
    const QPoint day = s.screen_of(0, -20);
    const QPoint night = s.screen_of(0, 80);
    EXPECT_GT(brightness(img, day), 3 * brightness(img, night) + 30);
    EXPECT_GT(QColor(img.pixel(day)).green(), QColor(img.pixel(day)).red());
}

TEST(GlobeRender, DaySideAndNightSideDrawnApartLookAsTheWholeSurfaceDrawnAtOnce)
{
    GlobeScene s([](ClientDir& c) {
        c.add_texture(QStringLiteral("earth_day.jpg"), QColor(60, 110, 60));
        // Bright city lights, so that the night half has something to compare and two black areas
        // do not pass as equal.
        c.add_texture(QStringLiteral("earth_night.jpg"), QColor(220, 200, 120));
        c.add_texture(QStringLiteral("earth_normal.jpg"), QColor(128, 128, 255));
        c.add_texture(QStringLiteral("earth_specular.jpg"), Qt::white);
    });
    if (!s.renderer.is_valid())
        GTEST_SKIP() << "no OpenGL 3.3 context";
    // The terminator across the middle of the disc, lit glint and city lights on either side.
    s.globe->set_sun_direction(GeoMath::lat_lon_to_vector(10, -40));
    s.look_from(20, 40, 8000);
    const QImage apart = s.shot();
    // The first frame draws the lit and the dark part as separate nodes. Hiding both and lifting
    // the band from the main surface makes that one node cover the whole globe for the second
    // frame.
    s.globe->surface_day()->set_visible(false);
    s.globe->surface_night()->set_visible(false);
    s.globe->surface()->set_cluster_band(std::nullopt);
    const QImage whole = s.shot();
    ASSERT_EQ(apart.size(), whole.size());
    int differing = 0;
    for (int y = 0; y < apart.height(); ++y)
        for (int x = 0; x < apart.width(); ++x) {
            const QColor a(apart.pixel(x, y)), b(whole.pixel(x, y));
            // A difference of two steps per channel is allowed for rounding between the drawing
            // paths; a seam or a missing strip at the terminator would exceed it.
            if (std::abs(a.red() - b.red()) > 2 || std::abs(a.green() - b.green()) > 2 ||
                std::abs(a.blue() - b.blue()) > 2)
                ++differing;
        }
    EXPECT_EQ(differing, 0);
    // Both sides are there to compare.
    EXPECT_GT(brightness(apart, s.screen_of(20, 10)), 3 * brightness(apart, s.screen_of(20, 100)));
    EXPECT_GT(brightness(apart, s.screen_of(20, 100)), 30);
}

TEST(GlobeRender, AtmosphereGlowsAroundTheLitLimbOnly)
{
    GlobeScene s;
    if (!s.renderer.is_valid())
        GTEST_SKIP() << "no OpenGL 3.3 context";
    s.globe->set_sun_direction(GeoMath::lat_lon_to_vector(0, -90));
    s.look_from(0, 0, 20000);
    const QImage img = s.shot();
    // Just beyond the left and right edges of the disc (west is lit, east is night).
    const QPoint west_edge = s.screen_of(0, -89);
    const QPoint east_edge = s.screen_of(0, 89);
    // From about 4.14 radii a point 89 degrees from the view centre projects to 0.243 of the focal
    // length, against 0.249 for the limb itself. Three pixels outwards get from there into the
    // glow.
    const QPoint lit_glow(west_edge.x() - 3, west_edge.y());
    const QPoint dark_glow(east_edge.x() + 3, east_edge.y());
    EXPECT_GT(brightness(img, lit_glow), 120);
    EXPECT_GT(QColor(img.pixel(lit_glow)).blue(), QColor(img.pixel(lit_glow)).red());
    EXPECT_LT(brightness(img, dark_glow), brightness(img, lit_glow) / 4);
    EXPECT_LT(brightness(img, QPoint(2, 2)), 10); // space stays black

    // The shell is rasterised over the ring round the limb, not over the disc it leaves to the surface.
    s.globe->surface()->set_visible(false);
    auto* f = GlFunctions::get();
    ASSERT_NE(f, nullptr);
    GLuint query = 0;
    f->glGenQueries(1, &query);
    f->glBeginQuery(GL_SAMPLES_PASSED, query);
    s.renderer.render_only(s.scene, *s.camera, SIZE, 0, true);
    f->glEndQuery(GL_SAMPLES_PASSED);
    GLuint shaded = 0;
    // Waits until the GPU has finished the counted drawing, so the number is final.
    f->glGetQueryObjectuiv(query, GL_QUERY_RESULT, &shaded);
    f->glDeleteQueries(1, &query);
    // Both points lie on the equator, level with the camera, so the sum of the coordinate
    // differences is simply the horizontal radius. A radius of 60 pixels would mean an area of
    // about 11,300 and a limit of about 4,500 samples.
    const double disc_radius = (west_edge - s.screen_of(0, 0)).manhattanLength();
    const double disc_area = M_PI * disc_radius * disc_radius;
    // Guards the upper limit below: a shell that was not drawn at all would pass that one too.
    EXPECT_GT(shaded, 0u);
    EXPECT_LT(shaded, 0.4 * disc_area);
}

TEST(GlobeRender, CloudsCoverTheDiscOnlyWhileShown)
{
    GlobeScene s([](ClientDir& c) {
        c.add_texture(QStringLiteral("earth_day.jpg"), QColor(40, 90, 40));
        c.add_texture(QStringLiteral("earth_clouds.jpg"), Qt::white);
    });
    if (!s.renderer.is_valid())
        GTEST_SKIP() << "no OpenGL 3.3 context";
    ASSERT_NE(s.globe->cloud_sphere(), nullptr);
    s.globe->set_sun_direction(GeoMath::lat_lon_to_vector(0, 0));
    s.look_from(0, 0, 6000);
    // Off the glint at the centre: dense cloud is nearly white; without it the green ground shows.
    const QPoint p = s.screen_of(20, -20);
    const QColor cloudy(s.shot().pixel(p));
    EXPECT_GT(cloudy.red() + cloudy.green() + cloudy.blue(), 550);
    // Nearly equal red and green mean white cloud and not the green ground shining through.
    EXPECT_LT(std::abs(cloudy.red() - cloudy.green()), 30);
    // This switch takes the clouds away, as for a camera close to the ground.
    s.globe->set_clouds_near(true);
    const QColor clear(s.shot().pixel(p));
    EXPECT_GT(clear.green(), clear.red() + 30);
    EXPECT_LT(clear.red() + clear.green() + clear.blue(), cloudy.red() + cloudy.green() + cloudy.blue() - 200);
}

TEST(GlobeRender, PlainSurfaceWithGraticuleWithoutTextures)
{
    GlobeScene s;
    if (!s.renderer.is_valid())
        GTEST_SKIP() << "no OpenGL 3.3 context";
    ASSERT_FALSE(s.globe->has_day_texture());
    // The sun off to the side, so the ocean's glint stays away from the probes.
    s.globe->set_sun_direction(GeoMath::lat_lon_to_vector(30, 40));
    s.look_from(0, 7.5, 6000);
    const QImage img = s.shot();
    // Between grid lines: a lit blue ocean, not black.
    const QColor ocean(img.pixel(s.screen_of(7.5, 7.5)));
    EXPECT_GT(ocean.blue(), ocean.red());
    EXPECT_GT(ocean.blue(), 40);
    // The equator is a grid line: brighter than the surface a few pixels off it.
    const QPoint on = s.screen_of(0, 7.5);
    EXPECT_GT(brightness(img, on), brightness(img, on + QPoint(0, 5)) + 30);
    s.globe->set_show_graticule(false);
    const QImage without = s.shot();
    // The same two pixels as before: with the grid off their difference disappears, so it was the
    // line that made it.
    EXPECT_LT(std::abs(brightness(without, on) - brightness(without, on + QPoint(0, 5))), 10);
    // Without a cloud texture, switching the clouds on draws nothing.
    s.globe->set_show_clouds(true);
    // Both switches now allow clouds, so the missing texture is the one reason left for an
    // unchanged picture.
    s.globe->set_clouds_near(false);
    EXPECT_EQ(s.shot(), without);
}

TEST(GlobeRender, RunTimeChangesRebuildNoMesh)
{
    GlobeScene s([](ClientDir& c) {
        c.add_texture(QStringLiteral("earth_day.jpg"), QColor(40, 90, 40));
        c.add_texture(QStringLiteral("earth_clouds.jpg"), Qt::white);
    });
    if (!s.renderer.is_valid())
        GTEST_SKIP() << "no OpenGL 3.3 context";
    const CountryMap* map = real_country_map();
    ASSERT_TRUE(map);
    // Meshes are uploaded when first drawn, so the counts mean something only after one frame.
    s.shot();
    std::vector<std::pair<const MeshNode*, int>> uploads;
    // Nodes hidden in the first frame are left out: they may still upload their mesh when they
    // first appear, and that is no rebuild.
    for (RenderNode* child : s.globe->children())
        if (auto* m = qobject_cast<MeshNode*>(child); m && m->is_visible()) {
            EXPECT_GT(m->mesh()->upload_count(), 0) << m->objectName().toStdString() << " was not drawn";
            uploads.emplace_back(m, m->mesh()->upload_count());
        }
    ASSERT_GE(uploads.size(), 3u); // surface, clouds, atmosphere
    // Everything that changes while the game runs: parameters, not geometry.
    s.globe->set_sun_direction(GeoMath::lat_lon_to_vector(10, 80));
    s.globe->set_country_map(*map, MapModes::build_palette(*map, MapModes::POLITICAL), 0.7);
    s.globe->set_selected_country(map->index_of(QStringLiteral("FRA")));
    s.globe->set_hovered_country(map->index_of(QStringLiteral("DEU")));
    s.globe->set_night_intensity(2.5);
    s.globe->set_show_graticule(false);
    s.globe->set_show_clouds(false);
    s.globe->set_clouds_near(true);
    s.globe->show_marker(52.5, 13.4);
    s.look_from(40, 20, 2000);
    s.shot();
    // Compared after another frame, because a changed mesh would be uploaded while drawing and not
    // in the setters.
    for (const auto& [node, count] : uploads)
        EXPECT_EQ(node->mesh()->upload_count(), count) << node->objectName().toStdString();
}

TEST(GlobeRender, BorderLinesKeepTheirPixelWidthAndDisputedOnesAreDashed)
{
    // The second number matches the lines added below, one along 10 E and one along 20 E.
    BorderBytes b(1, 2);
    add_meridian(b, BorderLayer::LAND, 10, -40, 40, 80);
    add_meridian(b, BorderLayer::DISPUTED, 20, -40, 40, 80);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("borders.bin"));
    ASSERT_TRUE(BorderBytes::write(path, BorderBytes::zlib(b.data())));
    GlobeScene s;
    if (!s.renderer.is_valid())
        GTEST_SKIP() << "no OpenGL 3.3 context";
    ASSERT_TRUE(s.globe->load_vector_borders(path));
    s.globe->set_show_graticule(false);
    s.globe->set_sun_direction(GeoMath::lat_lon_to_vector(30, 50));

    std::vector<int> widths;
    // Eight times the altitude: a line with a width on the ground would shrink to a fraction, one
    // with a width in pixels stays as it is.
    for (double altitude : {1500.0, 12000.0}) {
        s.look_from(0, 10, altitude);
        const QImage img = s.shot();
        const QPoint on = s.screen_of(0, 10);
        EXPECT_GT(brightness(img, on), brightness(img, on + QPoint(4, 0)) + 60) << altitude;
        EXPECT_GT(brightness(img, on), brightness(img, on - QPoint(4, 0)) + 60) << altitude;
        // Taken six pixels to the side, just outside the eleven pixels counted below, so the line
        // itself does not raise the reference.
        const int surface = brightness(img, on + QPoint(6, 0));
        int width = 0;
        for (int dx = -5; dx <= 5; ++dx)
            width += brightness(img, on + QPoint(dx, 0)) > surface + 150;
        widths.push_back(width);
    }
    EXPECT_GE(widths[0], 1);
    EXPECT_LE(widths[0], 2);
    EXPECT_EQ(widths[0], widths[1]);

    // Dashes of 25 km: from 1500 km up the disputed line alternates along its length.
    s.look_from(0, 20, 1500);
    const QImage img = s.shot();
    const QPoint centre = s.screen_of(0, 20);
    const int surface = brightness(img, centre + QPoint(6, 0));
    int lit = 0, dark = 0;
    // The camera is above the equator on the line's own meridian, so the line runs straight up the
    // image and these 81 pixels follow it. Each counts as dash or gap, and at least 16 of both are
    // required.
    for (int dy = -40; dy <= 40; ++dy) {
        const int v = brightness(img, centre + QPoint(0, dy));
        (v > surface + 100 ? lit : dark) += 1;
    }
    EXPECT_GT(lit, 15);
    EXPECT_GT(dark, 15);
    // The line colour is orange: red over blue.
    bool orange = false;
    for (int dy = -40; dy <= 40 && !orange; ++dy) {
        // One orange pixel is enough, since the column also crosses gaps that show the ground.
        const QColor c(img.pixel(centre + QPoint(0, dy)));
        orange = c.red() > c.blue() + 40;
    }
    EXPECT_TRUE(orange);
}

TEST(GlobeRender, BordersBehindTheGlobeAreHidden)
{
    BorderBytes b(1, 1);
    // The line is on the far side, exactly opposite the camera at longitude 0.
    add_meridian(b, BorderLayer::LAND, 180, -40, 40, 80);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("borders.bin"));
    ASSERT_TRUE(BorderBytes::write(path, BorderBytes::zlib(b.data())));
    GlobeScene s;
    if (!s.renderer.is_valid())
        GTEST_SKIP() << "no OpenGL 3.3 context";
    s.globe->set_show_graticule(false);
    s.look_from(0, 0, 12000);
    // Taken before the borders are loaded, so the line is the one difference there could be
    // between the two frames.
    const QImage without = s.shot();
    ASSERT_TRUE(s.globe->load_vector_borders(path));
    const QImage with = s.shot();
    EXPECT_EQ(with, without);
}

// Every country selected and flown to as the game does, at a few altitudes,
// with the game's own textures and multisampling. Where the limb is seen
// edge-on, a software rasteriser's anisotropic sampler once worked on one
// pixel for minutes (France at 5 189.8 km, 1600 x 900): the last view is that
// one, drawn where the limb crosses the frame. A frame that never finishes is
// caught by the test's time limit.
TEST(GlobeRender, EveryCountrySelectedDrawsAtEveryAltitude)
{
    const CountryMap* map = real_country_map();
    ASSERT_TRUE(map) << "client/data/geo/countries.json";
    // The folder is a setting shared by the whole program. It is put back as soon as build() has
    // read the textures, and on the skip path too, so that later tests do not inherit it.
    AppPaths::set_client_dir(testsupport::source_dir() + QStringLiteral("/client"));
    OffscreenRenderer renderer;
    if (!renderer.is_valid()) {
        AppPaths::set_client_dir(QString());
        GTEST_SKIP() << "no OpenGL 3.3 context";
    }
    Scene scene;
    auto* globe = scene.root()->add_child(std::make_unique<Globe>());
    globe->build();
    AppPaths::set_client_dir(QString());
    ASSERT_TRUE(globe->has_day_texture());
    globe->set_country_map(*map, MapModes::build_palette(*map, MapModes::POLITICAL),
                           MapModes::overlay_strength(MapModes::POLITICAL, true));
    globe->set_sun_direction(GeoMath::lat_lon_to_vector(-1.1, 0.0));
    auto* camera = scene.root()->add_child(std::make_unique<Camera>());
    camera->set_near(GlobeCamera::NEAR_PLANE);
    // Uses the rig's own placement with tilt, so the limb appears at the angles seen in the game.
    // The clouds go below 3000 km, which means that of the altitudes in the loop just 1500 km is
    // drawn without them.
    auto place = [&](double lat, double lon, double altitude_km) {
        const GlobeCamera::Pose pose =
            GlobeCamera::place(lat, lon, 1.0 + altitude_km / GeoMath::EARTH_RADIUS_KM, true);
        camera->look_at(pose.eye, pose.target, pose.up);
        globe->set_clouds_near(altitude_km < 3000.0);
    };

    int drawn = 0;
    for (int index = 1; index < map->size(); ++index) {
        const QJsonArray label = map->get_country(index).value(QStringLiteral("label")).toArray();
        // A country without a label position cannot be flown to and is passed over.
        if (label.size() < 2)
            continue;
        globe->set_selected_country(index);
        globe->set_hovered_country(index);
        for (const double altitude_km : {6400.0, 5190.0, 1500.0}) {
            place(label.at(0).toDouble(), label.at(1).toDouble(), altitude_km);
            // Small frames without reading back an image: the point is that drawing finishes, and
            // several hundred frames have to fit into the time limit.
            renderer.render_only(scene, *camera, QSize(192, 108), 4, false);
            ++drawn;
        }
    }
    // More than 600 frames at three altitudes means over 200 countries, so the test cannot pass by
    // skipping most of them.
    EXPECT_GT(drawn, 600);

    const int fra = map->index_of(QStringLiteral("FRA"));
    globe->set_selected_country(fra);
    globe->set_hovered_country(fra);
    place(46.6961, 2.5523, 5189.8);
    // The scissor calls below go straight to OpenGL, outside the renderer, and need its context to
    // be current.
    ASSERT_TRUE(renderer.make_current());
    auto* f = GlFunctions::get();
    f->glEnable(GL_SCISSOR_TEST);
    // Limits the work to 150 x 100 pixels, about one percent of the full frame, while the
    // projection stays that of 1600 x 900. The rows 380 to 480 contain the vertical middle at 450.
    f->glScissor(100, 380, 150, 100); // from the bottom left: the left limb
    renderer.render_only(scene, *camera, QSize(1600, 900), 4, true);
    // The scissor stays in force until it is switched off. The box starts at row 380, above the
    // whole of the 90-row frame drawn next, which would otherwise stay empty.
    f->glDisable(GL_SCISSOR_TEST);
    // The frame is real: the globe covers the middle of the view.
    const QImage last = renderer.render(scene, *camera, QSize(160, 90), 4);
    EXPECT_GT(brightness(last, QPoint(80, 45)), 0);
    // This test builds its scene without GlobeScene, so it has to release the GL resources itself
    // while the renderer is still alive.
    renderer.release_scene(scene);
}
