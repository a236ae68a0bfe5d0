// Frame time of the globe with the space layer on it at 1920x1080, as a ratio
// to the globe alone along the same camera path, in the same run: 60
// satellites on their orbits with the own ones' rings, 20 missile flights in
// the air at all times (a finished one is started again), 200 own and allied
// buildings (a quarter of them building sites), the missile sites and some
// contaminated provinces, with the game running at speed 600:
//   1. near the ground (3000 km), where buildings and sites show;
//   2. from afar (20000 km), where all satellites and rings are in view.
// Needs a display: xvfb-run -a -s "-screen 0 1920x1080x24" bench_space
#include "AppPaths.h"
#include "BenchArc.h"
#include "Camera.h"
#include "DirectionalLight.h"
#include "FrameDriver.h"
#include "GameState.h"
#include "GeoMath.h"
#include "Globe.h"
#include "Net.h"
#include "OffscreenRenderer.h"
#include "ProvinceData.h"
#include "Scene.h"
#include "SpaceFlights.h"
#include "SpaceLayer.h"
#include "UnitModels.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>
#include <memory>

namespace {

// Sets up the client's globe scene by hand, feeds it generated strategic data and times offscreen
// frames with the space layer hidden and shown. The data goes from strategic() through this
// wrapper and Net::handle_packet() towards the GameState on which the SpaceLayer is built; the
// layer is then set up and refreshed explicitly, since the message was handled before it existed.
// Each pass moves the camera by frame index, so both variants see the same views. Clock, flights
// and layer updates advance only in passes with the layer shown, so their cost counts as the
// layer's. Random choices come from fixed seeds.
QByteArray frame(const QString& type, const QJsonObject& payload)
{
    return QJsonDocument(QJsonObject{{QStringLiteral("t"), type}, {QStringLiteral("p"), payload}}).toJson(QJsonDocument::Compact);
}

constexpr QSize FRAME(1920, 1080);
constexpr int SATELLITES = 60;
constexpr int FLIGHTS = 20;
constexpr int BUILDINGS = 200;
constexpr int SITES = 25;
// One pass is 40 frames; with 3 rounds and two variants, each case measures 240 frames after the
// warm-up.
constexpr int FRAMES = 40;
constexpr int ROUNDS = 3;

// A linear congruential generator with a fixed seed, so successive calls give the same sequence in
// every run. The unsigned multiplication wraps modulo 2^64 by design. Shifting by 33 keeps the
// upper 31 bits, which are better mixed than the low ones and stay non-negative when converted to
// int.
struct Lcg {
    quint64 s = 4242;
    quint32 next()
    {
        s = s * 6364136223846793005ULL + 1442695040888963407ULL;
        return quint32(s >> 33);
    }
};

const char* const TYPES[] = {"factory", "infrastructure", "research", "admin", "barracks", "airbase", "shipyard",
                             "radar_station", "oil_field", "gas_field", "coal_mine", "metal_mine", "farm", "sawmill",
                             "spaceport"};

// All random picks share one generator, so adding or removing a draw changes every later
// satellite, building and site.
QJsonObject strategic(const ProvinceData& provinces)
{
    Lcg rng;
    QJsonArray sats;
    const char* const countries[] = {"DEU", "USA", "CHN", "RUS", "FRA"};
    for (int i = 0; i < SATELLITES; ++i) {
        // Kind, altitude and inclination follow i % 3 and the country follows i % 5, so the
        // pairing repeats every 15 satellites: each of the three shells gets 20 of the 60, and
        // each country 12.
        const int shell = i % 3;
        sats.append(QJsonObject{{QStringLiteral("id"), i + 1},
                                {QStringLiteral("kind"), shell == 0 ? "recon" : shell == 1 ? "nav" : "early"},
                                {QStringLiteral("country"), countries[i % 5]},
                                {QStringLiteral("alt_km"), shell == 0 ? 500.0 : shell == 1 ? 20200.0 : 35786.0},
                                {QStringLiteral("inc_deg"), shell == 0 ? 97.5 : shell == 1 ? 55.0 : 0.0},
                                {QStringLiteral("raan_deg"), double(rng.next() % 360)},
                                {QStringLiteral("phase_deg"), double(rng.next() % 360)}});
    }
    // Buildings on the provinces of Germany and its allies in view.
    std::vector<int> nodes;
    // The index in the country list is the province's node number, so n itself is stored and later
    // sent as "node".
    for (int n = 0; n < provinces.province_count(); ++n) {
        const QString& c = provinces.countries()[size_t(n)];
        if (c == QLatin1String("DEU") || c == QLatin1String("FRA") || c == QLatin1String("POL"))
            nodes.push_back(n);
    }
    QJsonArray buildings;
    // The check for an empty list also protects the modulo below from a division by zero; without
    // matching provinces the message simply carries no buildings. A province may be drawn more
    // than once.
    for (int i = 0; i < BUILDINGS && !nodes.empty(); ++i) {
        const int node = nodes[rng.next() % nodes.size()];
        // Days are left where i % 4 is 0, which makes 50 of the 200 building sites; the others are
        // sent as finished with 0.
        buildings.append(QJsonObject{{QStringLiteral("id"), i + 1},
                                     {QStringLiteral("type"), TYPES[i % std::size(TYPES)]},
                                     {QStringLiteral("country"), provinces.countries()[size_t(node)]},
                                     {QStringLiteral("node"), node},
                                     {QStringLiteral("days_left"), i % 4 == 0 ? 30 : 0}});
    }
    QJsonArray sites;
    QJsonArray contaminated;
    // Unlike the buildings, sites are drawn from all provinces. The contaminated province is a
    // separate draw, so it need not be the one holding the site.
    for (int i = 0; i < SITES; ++i) {
        const int node = int(rng.next() % quint32(provinces.province_count()));
        sites.append(QJsonObject{{QStringLiteral("id"), i + 1},
                                 {QStringLiteral("country"), provinces.countries()[size_t(node)]},
                                 {QStringLiteral("name"), QStringLiteral("Stellung %1").arg(i + 1)},
                                 {QStringLiteral("node"), node},
                                 {QStringLiteral("missiles"), 10}});
        contaminated.append(int(rng.next() % quint32(provinces.province_count())));
    }
    return QJsonObject{{QStringLiteral("satellites"), sats}, {QStringLiteral("buildings"), buildings},
                       {QStringLiteral("sites"), sites}, {QStringLiteral("contaminated"), contaminated}};
}

void place(Camera& camera, int i, double altitude_km)
{
    bench::place_on_arc(camera, i, FRAMES, altitude_km, FRAME);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    AppPaths::set_client_dir(QStringLiteral(VELTRION_SOURCE_DIR "/client"));
    QTemporaryDir user_dir;
    AppPaths::set_user_data_dir(user_dir.path());
    FrameDriver driver;
    driver.set_manual(true);
    Net net(&driver);
    GameState state(&net);
    OffscreenRenderer renderer;
    if (!renderer.is_valid()) {
        std::fprintf(stderr, "bench_space: kein OpenGL-3.3-Kontext (Xvfb?)\n");
        return 1;
    }
    // Owned here and lent to the layer as a plain pointer further down. It is declared before the
    // scene, so it is destroyed after it.
    const auto provinces = ProvinceData::load_from(AppPaths::asset(QString::fromLatin1(ProvinceData::PATH)));
    if (!provinces) {
        std::fprintf(stderr, "bench_space: Provinzdaten fehlen\n");
        return 1;
    }
    // The same code is relation 0 in relation_of below; change both together.
    state.set_player_country(QStringLiteral("DEU"));
    state.set_offline_clock(state.start_unix_time() + 30 * 86400.0, 600.0, false);
    net.handle_packet(frame(QStringLiteral("strategic"), strategic(*provinces)));

    Scene scene;
    // The scene tree takes ownership through add_child() and hands back a plain pointer, which is
    // valid only as long as the node stays in the tree.
    Globe* globe = scene.root()->add_child(std::make_unique<Globe>());
    globe->build();
    globe->load_vector_borders();
    auto* sun = scene.root()->add_child(std::make_unique<DirectionalLight>());
    // The light takes the direction in which it shines, the globe the direction towards the sun,
    // hence the opposite signs. Both must use the same coordinates, or ground shading and lighting
    // would disagree.
    sun->set_direction(-GeoMath::lat_lon_to_vector(20, -20));
    globe->set_sun_direction(GeoMath::lat_lon_to_vector(20, -20));
    Camera* camera = scene.root()->add_child(std::make_unique<Camera>());
    camera->set_near(0.002f);
    camera->set_far(40.0f);
    // A child of the camera, so it moves along with the view; the mask limits it to the layer of
    // the models.
    auto* model_light = camera->add_child(std::make_unique<DirectionalLight>());
    model_light->set_light_mask(UnitModels::MODEL_LAYER);
    model_light->set_energy(1.25f);

    SpaceLayer* space = globe->add_child(std::make_unique<SpaceLayer>(state));
    // 0 is the player's own country, 1 an ally and 2 anyone else. The allies are the two other
    // countries for which strategic() places buildings.
    space->relation_of = [](const QString& code) {
        if (code == QLatin1String("DEU"))
            return 0;
        return code == QLatin1String("FRA") || code == QLatin1String("POL") ? 1 : 2;
    };
    space->setup(provinces.get());
    space->refresh();

    // Launch sites and targets across Europe and Asia, in view of both cameras.
    Lcg rng;
    const int land = provinces->province_count();
    // Tops the flights up to the fixed number before each shown frame. One that ends during
    // process() is therefore replaced on the next frame, which keeps the load nearly constant.
    auto keep_flying = [&] {
        while (int(space->flights()->flights().size()) < FLIGHTS)
            space->start_missile(int(rng.next() % quint32(land)), int(rng.next() % quint32(land)), rng.next() % 3 == 0);
    };

    auto frames = [&](double altitude_km, bool layer) {
        // Visibility and altitude are set before the timer starts, so switching them is not
        // measured.
        space->set_visible(layer);
        space->set_altitude(altitude_km);
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < FRAMES; ++i) {
            place(*camera, i, altitude_km);
            if (layer) {
                // A fixed step instead of the measured frame time: a pass advances by 40/60, about
                // 0.67 s, however fast the machine draws.
                state.advance_offline(1.0 / 60.0);
                keep_flying();
                space->process(1.0 / 60.0);
            }
            renderer.render_only(scene, *camera, FRAME, 4, true);
        }
        // Mean milliseconds per frame: 200 ms for the pass gives 5 ms.
        return double(timer.nsecsElapsed()) / 1e6 / FRAMES;
    };

    struct Case {
        const char* name;
        double altitude_km;
        double bare_ms = 0;
        double layer_ms = 0;
    };
    Case cases[] = {{"3000 km: Gebäude, Stellungen, Flüge, Satelliten", 3000.0},
                    {"20000 km: alle Satelliten, Bahnen, Flüge", 20000.0}};
    frames(3000.0, true); // warm-up: shaders, uploads
    frames(20000.0, true);
    // Both variants run directly after one another in each round, so slow drifts of the machine
    // affect them alike. Adding a third of each result leaves the mean: 6, 9 and 6 ms add up as 2
    // + 3 + 2 = 7.
    for (int r = 0; r < ROUNDS; ++r)
        for (Case& c : cases) {
            c.bare_ms += frames(c.altitude_km, false) / ROUNDS;
            c.layer_ms += frames(c.altitude_km, true) / ROUNDS;
        }
    // Apart from the flights, the object counts come from the layer and not from the constants, so
    // data that never reached it would show here.
    std::printf("Bild 1920x1080, %d Bilder x %d Runden je Fall; %d Satelliten, %d Flüge, %d Gebäude, %d Stellungen, "
                "%d Zeichenebenen der Modelle\n",
                FRAMES, ROUNDS, int(space->satellite_placements().size()), FLIGHTS, space->building_count(),
                int(space->site_placements().size()), space->draw_layers());
    for (const Case& c : cases)
        std::printf("%-50s Globus %.2f ms, mit Weltraumebene %.2f ms, Verhältnis %.3f\n", c.name, c.bare_ms, c.layer_ms,
                    c.layer_ms / c.bare_ms);

    // The cost of a refresh with all of it (every strategic message).
    QElapsedTimer timer;
    timer.start();
    constexpr int REFRESHES = 20;
    for (int i = 0; i < REFRESHES; ++i)
        space->refresh();
    std::printf("refresh mit allen Daten: %.2f ms\n", double(timer.nsecsElapsed()) / 1e6 / REFRESHES);
    // Done while the renderer still exists, as the scene's graphics resources belong to its
    // context.
    renderer.release_scene(scene);
    return 0;
}
