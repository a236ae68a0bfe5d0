// Frame time of the globe with all its layers (textures, relief, night
// lights, clouds, atmosphere, country overlay, vector borders, marker) along a
// fixed camera flight at 1920x1080, next to a bare textured sphere of the same
// size along the same flight, in the same run. The ratio is the figure.
// A second figure: the game's window as the player sees it, the globe in its
// view with the game HUD and one frosted side panel over it (the HUD's 0.2 s
// refresh included), against the same window with the globe alone, frames
// composed and handed to the display.
// Needs a display: xvfb-run -a -s "-screen 0 1920x1080x24" bench_globe
// BENCH_GLOBE_OFF and BENCH_GLOBE_SAMPLES: see below; BENCH_GLOBE_CLIENT_DIR: another asset folder.
#include "AppPaths.h"
#include "BorderLayer.h"
#include "Camera.h"
#include "CountryMap.h"
#include "FrameDriver.h"
#include "FrostSource.h"
#include "GameHud.h"
#include "GameSettings.h"
#include "GlSupport.h"
#include "HudOverlay.h"
#include "GeoMath.h"
#include "Globe.h"
#include "MapModes.h"
#include "Material.h"
#include "MeshNode.h"
#include "OffscreenRenderer.h"
#include "PrimitiveMeshes.h"
#include "RenderView.h"
#include "Scene.h"
#include "UiTheme.h"

#include <QEventLoop>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QTimer>

#include <QApplication>
#include <QOpenGLContext>
#include <QElapsedTimer>
#include <QSurfaceFormat>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <memory>

namespace {

constexpr QSize FRAME(1920, 1080);
// The multisampling of the game's default quality on this renderer (set in
// main); BENCH_GLOBE_SAMPLES overrides it.
int SAMPLES = 4;
constexpr int FLIGHT_FRAMES = 120;

double g_bare_ms = 0;
double g_globe_ms = 0;
// Processor time of all threads (llvmpipe renders on many): less swayed by
// other work on a shared machine than the wall clock.
double g_bare_cpu_ms = 0;
double g_globe_cpu_ms = 0;

OffscreenRenderer* g_renderer = nullptr;

OffscreenRenderer& renderer()
{
    return *g_renderer;
}

// Frame i of the flight: from 2500 km over Central Europe out to 16000 km
// and round to Asia, the sun fixed over the Atlantic. Returns the altitude in km.
double place(Camera& camera, int i)
{
    const double t = static_cast<double>(i % FLIGHT_FRAMES) / FLIGHT_FRAMES;
    const double altitude_km = 2500.0 + 13500.0 * (0.5 - 0.5 * std::cos(t * 2 * M_PI));
    const double lon = 10.0 + 80.0 * std::sin(t * M_PI);
    const double lat = 50.0 - 15.0 * t;
    camera.look_at(GeoMath::lat_lon_to_vector(lat, lon) * static_cast<float>(1.0 + altitude_km / 6371.0), {0, 0, 0});
    return altitude_km;
}

Camera* add_camera(Scene& scene)
{
    auto* camera = scene.root()->add_child(std::make_unique<Camera>());
    camera->set_near(0.004f);
    camera->set_far(40.0f);
    camera->set_fov_deg(50.0f);
    return camera;
}

struct BareScene {
    Scene scene;
    Camera* camera;
    BareScene()
    {
        auto material = Material::unlit(Qt::white);
        material->set_texture(QStringLiteral("albedo_texture"),
                              Texture::load(AppPaths::asset(QStringLiteral("textures/earth/earth_day.jpg"))));
        material->set_parameter(QStringLiteral("use_texture"), true);
        scene.root()->add_child(std::make_unique<MeshNode>(PrimitiveMeshes::sphere(1.0f, 256, 128), material));
        camera = add_camera(scene);
    }
};

struct GlobeScene {
    Scene scene;
    Camera* camera;
    Globe* globe;
    GlobeScene()
    {
        scene.set_sky_panorama(Texture::load(AppPaths::asset(QStringLiteral("textures/earth/stars.jpg")),
                                             Texture::Filter::LinearMipmapNearest),
                               0.55f);
        globe = scene.root()->add_child(std::make_unique<Globe>());
        globe->build();
        static const auto map =
            CountryMap::load_from(AppPaths::asset(QString::fromLatin1(CountryMap::DEFAULT_META_PATH)));
        if (map) {
            globe->set_country_map(*map, MapModes::build_palette(*map, MapModes::POLITICAL),
                                   MapModes::overlay_strength(MapModes::POLITICAL, globe->has_day_texture()));
            globe->set_hovered_country(map->index_of(QStringLiteral("DEU")));
            globe->set_selected_country(map->index_of(QStringLiteral("FRA")));
        }
        globe->load_vector_borders();
        globe->set_sun_direction(GeoMath::lat_lon_to_vector(10, -30));
        globe->show_marker(52.52, 13.405);
        // BENCH_GLOBE_OFF=clouds,atmosphere,borders,sky,surface (and earth shader switches such as
        // use_detail_maps) turns parts off to find their costs.
        const QByteArray off = qgetenv("BENCH_GLOBE_OFF");
        if (off.contains("clouds"))
            globe->set_clouds_near(true);
        if (off.contains("atmosphere"))
            globe->atmosphere()->set_visible(false);
        if (off.contains("borders") && globe->border_layer())
            globe->border_layer()->set_visible(false);
        if (off.contains("surface"))
            globe->surface()->set_visible(false);
        if (off.contains("sky"))
            scene.set_sky_panorama(nullptr);
        // Features of the earth shader.
        for (const char* param : {"use_detail_maps", "use_cloud_shadow", "show_graticule", "use_countries",
                                  "use_night_texture"})
            if (off.contains(param))
                globe->earth_material()->set_parameter(QString::fromLatin1(param), false);
        camera = add_camera(scene);
    }
};

double process_cpu_ms()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

struct FrameTime {
    double wall_ms;
    double cpu_ms;
};

// The globe, when given, follows the altitude as in the game.
FrameTime timed_frame(Scene& scene, Camera& camera, int frame, Globe* globe = nullptr)
{
    const double altitude_km = place(camera, frame);
    if (globe)
        globe->set_view_altitude_km(altitude_km);
    QElapsedTimer t;
    const double cpu0 = process_cpu_ms();
    t.start();
    renderer().render_only(scene, camera, FRAME, SAMPLES, true);
    return {static_cast<double>(t.nsecsElapsed()) / 1e6, process_cpu_ms() - cpu0};
}

// The two scenes frame by frame in turn, so that both meet the same load of the machine.
void BM_GlobeVersusBareSphere(benchmark::State& state)
{
    if (!renderer().is_valid()) {
        state.SkipWithError("no OpenGL 3.3 context");
        return;
    }
    renderer().make_current();
    auto bare = std::make_unique<BareScene>();
    auto globe = std::make_unique<GlobeScene>();
    // One frame each before timing: uploads happen once, not in the flight.
    timed_frame(bare->scene, *bare->camera, 0);
    timed_frame(globe->scene, *globe->camera, 0, globe->globe);
    double bare_ms = 0, globe_ms = 0, bare_cpu = 0, globe_cpu = 0;
    int frame = 0;
    for (auto _ : state) {
        const FrameTime b = timed_frame(bare->scene, *bare->camera, frame);
        const FrameTime g = timed_frame(globe->scene, *globe->camera, frame, globe->globe);
        bare_ms += b.wall_ms;
        bare_cpu += b.cpu_ms;
        globe_ms += g.wall_ms;
        globe_cpu += g.cpu_ms;
        ++frame;
    }
    g_bare_ms = bare_ms / frame;
    g_globe_ms = globe_ms / frame;
    g_bare_cpu_ms = bare_cpu / frame;
    g_globe_cpu_ms = globe_cpu / frame;
    state.counters["bare_ms"] = g_bare_ms;
    state.counters["globe_ms"] = g_globe_ms;
    state.counters["ratio"] = g_globe_ms / g_bare_ms;
    renderer().release_scene(bare->scene);
    renderer().release_scene(globe->scene);
}

double g_window_globe_ms = 0;
double g_window_hud_ms = 0;

// A side panel of the game's kind: a titled window with rows of text and buttons.
QWidget* make_side_panel(QWidget* parent)
{
    auto* panel = new QFrame(parent);
    auto* column = new QVBoxLayout(panel);
    auto* title = new QLabel(QStringLiteral("Haushalt – Deutschland"));
    column->addWidget(title);
    column->addWidget(UiTheme::section(QStringLiteral("Steuern")));
    for (int i = 0; i < 12; ++i)
        column->addWidget(new QLabel(QStringLiteral("Zeile %1: 1.234,5 Mrd. US$").arg(i + 1)));
    column->addStretch(1);
    column->addWidget(new QPushButton(QStringLiteral("Anwenden")));
    column->addWidget(new QPushButton(QStringLiteral("Schließen")));
    UiTheme::windowize(panel, title, QStringLiteral("coins"));
    panel->setGeometry(parent->width() - 440, 80, 420, 760);
    return panel;
}

// One frame of the window: the view draws, the window is composed and swapped.
double window_frame(RenderView& view, Camera& camera, Globe& globe, int frame)
{
    globe.set_view_altitude_km(place(camera, frame));
    QElapsedTimer t;
    t.start();
    QEventLoop loop;
    const auto done = QObject::connect(&view, &QOpenGLWidget::frameSwapped, &loop, &QEventLoop::quit);
    QTimer::singleShot(2000, &loop, &QEventLoop::quit);
    view.update();
    loop.exec();
    QObject::disconnect(done);
    // The frame driver's tick of the game: the HUD counts towards its 0.2 s refresh.
    FrameDriver::instance()->step(1.0 / 60.0);
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

// Blocks of frames with and without the HUD in turn, so that both meet the same load.
void BM_HudOverGlobeWindow(benchmark::State& state)
{
    FrameDriver::instance()->set_manual(true);
    QWidget window;
    window.resize(FRAME);
    auto* view = new RenderView(&window, SAMPLES, 1.0);
    view->setGeometry(window.rect());
    Scene& scene = view->scene();
    Globe* globe = scene.root()->add_child(std::make_unique<Globe>());
    globe->build();
    static const auto map = CountryMap::load_from(AppPaths::asset(QString::fromLatin1(CountryMap::DEFAULT_META_PATH)));
    if (map)
        globe->set_country_map(*map, MapModes::build_palette(*map, MapModes::POLITICAL),
                               MapModes::overlay_strength(MapModes::POLITICAL, globe->has_day_texture()));
    globe->load_vector_borders();
    globe->set_sun_direction(GeoMath::lat_lon_to_vector(10, -30));
    Camera* camera = add_camera(scene);
    view->set_camera(camera);

    // BENCH_GLOBE_OFF=frost keeps the frosted controls without their backdrop, to find its cost.
    const bool frosted = !qgetenv("BENCH_GLOBE_OFF").contains("frost");
    if (frosted) {
        view->set_backdrop_source([view] { return FrostSource::instance()->shapes_over(view); });
        FrostSource::instance()->add_view(view);
        QObject::connect(FrostSource::instance(), &FrostSource::shapes_changed, view, &RenderView::backdrop_changed);
    }
    auto* hud = new GameHud(&window);
    hud->toast(QStringLiteral("Du regierst jetzt Deutschland."), 3600.0);
    QWidget* panel = make_side_panel(&window);
    auto show_hud = [&](bool on) {
        hud->setVisible(on);
        hud->overlay()->setVisible(on);
        panel->setVisible(on);
    };
    window.show();
    show_hud(false);
    for (int i = 0; i < 5; ++i)
        window_frame(*view, *camera, *globe, 0);
    show_hud(true);
    for (int i = 0; i < 5; ++i)
        window_frame(*view, *camera, *globe, 0);

    constexpr int BLOCK = 10;
    double globe_ms = 0, hud_ms = 0;
    int globe_frames = 0, hud_frames = 0, frame = 0;
    for (auto _ : state) {
        const bool with_hud = (frame / BLOCK) % 2 == 1;
        if (frame % BLOCK == 0) {
            show_hud(with_hud);
            window_frame(*view, *camera, *globe, frame); // the first frame after the switch repaints everything
        }
        const double ms = window_frame(*view, *camera, *globe, frame);
        (with_hud ? hud_ms : globe_ms) += ms;
        ++(with_hud ? hud_frames : globe_frames);
        ++frame;
    }
    g_window_globe_ms = globe_ms / std::max(1, globe_frames);
    g_window_hud_ms = hud_ms / std::max(1, hud_frames);
    state.counters["globe_ms"] = g_window_globe_ms;
    state.counters["hud_ms"] = g_window_hud_ms;
    state.counters["ratio"] = g_window_hud_ms / g_window_globe_ms;
    window.hide();
}

} // namespace

BENCHMARK(BM_HudOverGlobeWindow)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(FLIGHT_FRAMES);
BENCHMARK(BM_GlobeVersusBareSphere)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(FLIGHT_FRAMES);

int main(int argc, char** argv)
{
    QSurfaceFormat format;
    format.setVersion(3, 3);
    format.setProfile(QSurfaceFormat::CoreProfile);
    format.setDepthBufferSize(24);
    QSurfaceFormat::setDefaultFormat(format);
    QApplication app(argc, argv);
    // BENCH_GLOBE_CLIENT_DIR measures other shaders or maps against the same build.
    const QString client_dir = qEnvironmentVariable("BENCH_GLOBE_CLIENT_DIR");
    AppPaths::set_client_dir(client_dir.isEmpty() ? QStringLiteral(VELTRION_SOURCE_DIR) + QStringLiteral("/client")
                                                  : client_dir);
    UiTheme::install();
    OffscreenRenderer offscreen;
    g_renderer = &offscreen;
    if (qEnvironmentVariableIsSet("BENCH_GLOBE_SAMPLES"))
        SAMPLES = qEnvironmentVariableIntValue("BENCH_GLOBE_SAMPLES");
    else if (offscreen.make_current())
        SAMPLES = GameSettings::quality_row(GameSettings::DEFAULTS.value(QStringLiteral("quality")).toInt(),
                                            GlSupport::is_software(QOpenGLContext::currentContext()))
                      .msaa_samples;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (g_bare_ms > 0 && g_globe_ms > 0)
        std::printf("globe with all layers %.2f ms, bare textured sphere %.2f ms per %dx%d frame (%d samples): "
                    "ratio %.2f\n",
                    g_globe_ms, g_bare_ms, FRAME.width(), FRAME.height(), SAMPLES, g_globe_ms / g_bare_ms);
    if (g_bare_cpu_ms > 0 && g_globe_cpu_ms > 0)
        std::printf("processor time of all threads: globe %.2f ms, bare sphere %.2f ms per frame: ratio %.2f\n",
                    g_globe_cpu_ms, g_bare_cpu_ms, g_globe_cpu_ms / g_bare_cpu_ms);
    if (g_window_globe_ms > 0 && g_window_hud_ms > 0)
        std::printf("window of %dx%d with the game HUD and a frosted side panel %.2f ms, globe alone %.2f ms per "
                    "composed frame: ratio %.2f\n",
                    FRAME.width(), FRAME.height(), g_window_hud_ms, g_window_globe_ms,
                    g_window_hud_ms / g_window_globe_ms);
    benchmark::Shutdown();
    return 0;
}
