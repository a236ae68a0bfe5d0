// The globe's overlays: label placement for a view change with every
// country and capital of the real map facing the camera (aim: below 1 ms),
// and the frame time of the globe with its overlays (labels, capital dots,
// flags with the ring and radiation symbols, the minimap's repaint) next to the globe alone along the same
// camera flight, in the same run (aim: ratio at most 1.15).
// Needs a display: xvfb-run -a -s "-screen 0 1920x1080x24" bench_overlays
#include "AppPaths.h"
#include "Camera.h"
#include "CountryMap.h"
#include "GeoMath.h"
#include "Globe.h"
#include "CommandLine.h"
#include "FlagLayer.h"
#include "FrameDriver.h"
#include "GameState.h"
#include "LabelLayer.h"
#include "MapModes.h"
#include "Minimap.h"
#include "Net.h"
#include "OffscreenRenderer.h"
#include "ProvinceData.h"
#include "Scene.h"
#include "TextLabelNode.h"
#include "UiTheme.h"

#include <QJsonArray>
#include <QJsonObject>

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

// A client state with a player at war, the largest economies and nuclear
// sites, so that the flag layer shows what a game shows.
struct World {
    FrameDriver driver;
    std::unique_ptr<Net> net;
    std::unique_ptr<GameState> state;
    std::unique_ptr<ProvinceData> provinces;
    World()
    {
        driver.set_manual(true);
        CommandLine::set_global(CommandLine({QStringLiteral("--offline")}));
        net = std::make_unique<Net>(&driver);
        state = std::make_unique<GameState>(net.get());
        provinces = ProvinceData::load_from(AppPaths::asset(QString::fromLatin1(ProvinceData::PATH)));
        const QStringList big{"USA", "CHN", "DEU", "JPN", "IND", "GBR", "FRA", "ITA", "CAN", "BRA", "RUS", "KOR"};
        QJsonObject values;
        for (int i = 0; i < big.size(); ++i)
            values.insert(big[i], QJsonArray{1e13 / (i + 1)});
        emit net->message_received(QStringLiteral("economy"), 0,
                                   QJsonObject{{QStringLiteral("fields"), QJsonArray{QStringLiteral("gdp_usd")}},
                                               {QStringLiteral("values"), values}});
        QJsonArray sites;
        const QStringList nuclear{"USA", "RUS", "CHN", "GBR", "FRA", "IND", "PAK", "ISR", "PRK"};
        for (int i = 0; i < nuclear.size() && provinces; ++i)
            sites.append(QJsonObject{{QStringLiteral("country"), nuclear[i]},
                                     {QStringLiteral("node"), (i * 97) % provinces->size()},
                                     {QStringLiteral("missiles"), 10}});
        emit net->message_received(QStringLiteral("strategic"), 0, QJsonObject{{QStringLiteral("sites"), sites}});
        state->set_player_country(QStringLiteral("DEU"));
    }
};

struct GlobeScene {
    Scene scene;
    Camera* camera = nullptr;
    Globe* globe = nullptr;
    LabelLayer* labels = nullptr;
    FlagLayer* flags = nullptr;
    std::unique_ptr<Minimap> minimap;
    QImage minimap_picture;
    GlobeScene(bool overlays, World* world)
    {
        globe = scene.root()->add_child(std::make_unique<Globe>());
        globe->build();
        if (const CountryMap* map = country_map()) {
            const QImage palette = MapModes::build_palette(*map, MapModes::POLITICAL);
            globe->set_country_map(*map, palette,
                                   MapModes::overlay_strength(MapModes::POLITICAL, globe->has_day_texture()));
            if (overlays) {
                labels = globe->add_child(std::make_unique<LabelLayer>());
                labels->setup(*map);
                for (int i = 1; i < map->size(); ++i)
                    UiTheme::flag_codes().insert(map->get_country(i).value(QStringLiteral("code")).toString(),
                                                 map->get_country(i).value(QStringLiteral("iso_a2")).toString());
                flags = globe->add_child(std::make_unique<FlagLayer>(*world->state));
                flags->map = map;
                flags->provinces = world->provinces.get();
                flags->refresh();
                minimap = std::make_unique<Minimap>();
                minimap->set_country_map(map, palette);
                minimap->resize(minimap->sizeHint());
                minimap_picture = QImage(minimap->size(), QImage::Format_ARGB32_Premultiplied);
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
        QElapsedTimer t;
        t.start();
        // What the game scene does for a view change, then the frame.
        if (labels)
            labels->update(*camera, altitude, 0);
        if (flags) {
            flags->set_altitude(altitude);
            flags->process(1.0 / 60.0);
        }
        if (minimap) {
            minimap->set_view_center(50.0 - 10.0 * i / FLIGHT_FRAMES, 10.0 + 30.0 * i / FLIGHT_FRAMES);
            minimap->render(&minimap_picture); // the marker moves over the kept picture
        }
        g_renderer->make_current();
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
    World world;
    auto plain = std::make_unique<GlobeScene>(false, nullptr);
    auto full = std::make_unique<GlobeScene>(true, &world);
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
    if (full->flags) {
        state.counters["flags"] = full->flags->flagged().size();
        state.counters["radiation"] = full->flags->nuclear().size();
    }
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
