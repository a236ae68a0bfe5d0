// The globe's overlays: label placement for a view change with every
// country and capital of the real map facing the camera (aim: below 1 ms),
// and the frame time of the globe with its overlays (labels, capital dots,
// flags, the minimap's picture) next to the globe alone along the same
// camera flight, in the same run (aim: ratio at most 1.15).
// Needs a display: xvfb-run -a -s "-screen 0 1920x1080x24" bench_overlays
#include "AppPaths.h"
#include "Camera.h"
#include "CountryMap.h"
#include "GeoMath.h"
#include "Globe.h"
#include "LabelLayer.h"
#include "MapModes.h"
#include "OffscreenRenderer.h"
#include "Scene.h"
#include "TextLabelNode.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSurfaceFormat>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <memory>

namespace {

constexpr QSize FRAME(1920, 1080);
constexpr int FLIGHT_FRAMES = 40;

const CountryMap* country_map()
{
    static const auto map = CountryMap::load_from(AppPaths::asset(QString::fromLatin1(CountryMap::DEFAULT_META_PATH)));
    return map.get();
}

// Frame i of the flight: from 6000 km over Europe down to 500 km and back,
// drifting east, so that the names change from frame to frame.
void place(Camera& camera, int i, double* altitude = nullptr)
{
    const double t = double(i % FLIGHT_FRAMES) / FLIGHT_FRAMES;
    const double altitude_km = 500.0 + 5500.0 * (0.5 + 0.5 * std::cos(t * 2 * M_PI));
    camera.look_at(GeoMath::lat_lon_to_vector(50.0 - 10.0 * t, 10.0 + 30.0 * t) *
                       float(1.0 + altitude_km / GeoMath::EARTH_RADIUS_KM),
                   {0, 0, 0});
    if (altitude)
        *altitude = altitude_km;
}

double g_place_us = 0;
int g_candidates = 0;
int g_shown = 0;

// Every entry faces the camera: the layer is placed inside a camera that
// stands far out, while the altitude handed in lets every name pass its size test.
void BM_LabelPlacementAllFacing(benchmark::State& state)
{
    const CountryMap* map = country_map();
    if (!map) {
        state.SkipWithError("no country map");
        return;
    }
    Scene scene;
    auto* layer = scene.root()->add_child(std::make_unique<LabelLayer>());
    layer->setup(*map);
    auto* camera = scene.root()->add_child(std::make_unique<Camera>());
    camera->set_viewport_size(QSizeF(FRAME));
    // The point faces the camera when direction · eye > 1.02: an eye 1000
    // radii out sees nearly every entry facing; turning the eye changes the view.
    int i = 0;
    QElapsedTimer timer;
    qint64 ns = 0;
    for (auto _ : state) {
        camera->look_at(GeoMath::lat_lon_to_vector(0, 0.01 * (i % 100)) * 1000.0f, {0, 0, 0});
        camera->set_fov_deg(0.12f); // the disc fills the frame
        timer.start();
        layer->update(*camera, 1.0, 0);
        ns += timer.nsecsElapsed();
        ++i;
    }
    int facing = 0;
    const QVector3D eye = camera->global_position();
    for (const auto& e : layer->entries())
        facing += QVector3D::dotProduct(e.direction, eye) > LabelLayer::FACING_MIN;
    g_place_us = double(ns) / i / 1e3;
    g_candidates = facing;
    g_shown = layer->visible_count();
    state.counters["entries"] = double(layer->entries().size());
    state.counters["facing"] = facing;
    state.counters["shown"] = g_shown;
}

OffscreenRenderer* g_renderer = nullptr;
double g_globe_ms = 0;
double g_overlay_ms = 0;

struct GlobeScene {
    Scene scene;
    Camera* camera = nullptr;
    Globe* globe = nullptr;
    LabelLayer* labels = nullptr;
    explicit GlobeScene(bool overlays)
    {
        globe = scene.root()->add_child(std::make_unique<Globe>());
        globe->build();
        if (const CountryMap* map = country_map()) {
            globe->set_country_map(*map, MapModes::build_palette(*map, MapModes::POLITICAL),
                                   MapModes::overlay_strength(MapModes::POLITICAL, globe->has_day_texture()));
            if (overlays) {
                labels = globe->add_child(std::make_unique<LabelLayer>());
                labels->setup(*map);
            }
        }
        globe->load_vector_borders();
        globe->set_sun_direction(GeoMath::lat_lon_to_vector(10, -30));
        camera = scene.root()->add_child(std::make_unique<Camera>());
        camera->set_near(0.004f);
        camera->set_far(40.0f);
        camera->set_viewport_size(QSizeF(FRAME));
    }
    double frame(int i)
    {
        double altitude = 0;
        place(*camera, i, &altitude);
        if (labels)
            labels->update(*camera, altitude, 0);
        QElapsedTimer t;
        t.start();
        g_renderer->render_only(scene, *camera, FRAME, 4, true);
        return double(t.nsecsElapsed()) / 1e6;
    }
};

void BM_GlobeWithOverlaysVersusGlobe(benchmark::State& state)
{
    if (!g_renderer->is_valid()) {
        state.SkipWithError("no OpenGL 3.3 context");
        return;
    }
    g_renderer->make_current();
    auto plain = std::make_unique<GlobeScene>(false);
    auto full = std::make_unique<GlobeScene>(true);
    plain->frame(0);
    full->frame(0);
    double plain_ms = 0, full_ms = 0;
    int i = 0;
    for (auto _ : state) {
        plain_ms += plain->frame(i);
        full_ms += full->frame(i);
        ++i;
    }
    g_globe_ms = plain_ms / i;
    g_overlay_ms = full_ms / i;
    state.counters["ratio"] = g_overlay_ms / g_globe_ms;
    g_renderer->release_scene(plain->scene);
    g_renderer->release_scene(full->scene);
}

} // namespace

BENCHMARK(BM_LabelPlacementAllFacing)->Unit(benchmark::kMicrosecond)->Iterations(400);
BENCHMARK(BM_GlobeWithOverlaysVersusGlobe)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(FLIGHT_FRAMES);

int main(int argc, char** argv)
{
    QSurfaceFormat format;
    format.setVersion(3, 3);
    format.setProfile(QSurfaceFormat::CoreProfile);
    format.setDepthBufferSize(24);
    QSurfaceFormat::setDefaultFormat(format);
    QApplication app(argc, argv);
    AppPaths::set_client_dir(QStringLiteral(VELTRION_SOURCE_DIR) + QStringLiteral("/client"));
    OffscreenRenderer offscreen;
    g_renderer = &offscreen;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (g_place_us > 0)
        std::printf("label placement: %.1f us per view change with %d of the map's names facing, %d shown: "
                    "%.3f of the 1 ms aim\n",
                    g_place_us, g_candidates, g_shown, g_place_us / 1000.0);
    if (g_globe_ms > 0)
        std::printf("globe with overlays %.2f ms, globe alone %.2f ms per %dx%d frame: ratio %.3f\n", g_overlay_ms,
                    g_globe_ms, FRAME.width(), FRAME.height(), g_overlay_ms / g_globe_ms);
    benchmark::Shutdown();
    return 0;
}
