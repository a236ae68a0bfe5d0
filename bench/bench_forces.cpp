// Frame time of the globe with the forces on it at 1920x1080, each as a
// ratio to the globe alone along the same camera path, in the same run:
//   1. 5000 unit symbols, 1000 of them marching (moved every frame), from afar;
//   2. the same units near the ground, with the 120 nearest as 3D models;
// and the time of picking a unit under the pointer among the 5000.
// Needs a display: xvfb-run -a -s "-screen 0 1920x1080x24" bench_forces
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
#include "UnitLayer.h"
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

// A server frame as it arrives on the socket.
QByteArray frame(const QString& type, const QJsonObject& payload)
{
    // The envelope has the type under "t" and the payload under "p", as compact JSON, for example
    // {"p":{...},"t":"units"}.
    return QJsonDocument(QJsonObject{{QStringLiteral("t"), type}, {QStringLiteral("p"), payload}}).toJson(QJsonDocument::Compact);
}

constexpr QSize FRAME(1920, 1080);
constexpr int UNITS = 5000;
constexpr int MARCHING = 1000;
// Both the number of frames in one run and the length of the arc, so each run travels the camera
// path exactly once.
constexpr int FRAMES = 40;
constexpr int ROUNDS = 3;

// A small deterministic generator, so that every run places the same units.
struct Lcg {
    quint64 s = 12345;
    quint32 next()
    {
        // The multiplication wraps at 64 bits on purpose. The shift keeps the upper 31 bits, as
        // the low bits of such a generator repeat after short periods.
        s = s * 6364136223846793005ULL + 1442695040888963407ULL;
        return quint32(s >> 33);
    }
};

// Builds the unit list for the snapshot. The draws come from one sequence, so an additional draw
// anywhere shifts the places and paths of all units after it. The province count must be above
// zero, as it is the divisor for choosing a node.
QJsonArray make_units(const ProvinceData& provinces)
{
    Lcg rng;
    QJsonArray units;
    const int land = provinces.province_count();
    for (int i = 0; i < UNITS; ++i) {
        const int node = int(rng.next() % quint32(land));
        // Only the first 1000 units may march, and only from a province with neighbours; the
        // others keep an empty path and become "idle".
        const bool marching = i < MARCHING && !provinces.neighbours(node).empty();
        QJsonArray path;
        if (marching) {
            int at = node;
            // A random walk of up to four steps that may turn back on itself. The start is not
            // part of the path: 7 to 12, 9, 12, 30 is stored as [12, 9, 12, 30].
            for (int k = 0; k < 4; ++k) {
                const auto& next = provinces.neighbours(at);
                if (next.empty())
                    break;
                at = next[rng.next() % next.size()];
                path.append(at);
            }
        }
        units.append(QJsonObject{{QStringLiteral("id"), i + 1},
                                 {QStringLiteral("type"), QLatin1String(UnitLayer::TYPES[size_t(i % UnitLayer::TYPE_COUNT)])},
                                 {QStringLiteral("country"), provinces.countries()[size_t(node)]},
                                 {QStringLiteral("name"), QStringLiteral("Einheit %1").arg(i + 1)},
                                 {QStringLiteral("node"), node},
                                 {QStringLiteral("status"), path.isEmpty() ? QStringLiteral("idle") : QStringLiteral("moving")},
                                 {QStringLiteral("path"), path},
                                 {QStringLiteral("progress"), 0.1},
                                 {QStringLiteral("speed_km_day"), 40.0}});
    }
    return units;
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
    // A temporary folder stands in for the user's data folder, so a run leaves the player's own
    // files alone; it is removed at the end.
    AppPaths::set_user_data_dir(user_dir.path());
    FrameDriver driver;
    driver.set_manual(true);
    Net net(&driver);
    GameState state(&net);
    OffscreenRenderer renderer;
    if (!renderer.is_valid()) {
        std::fprintf(stderr, "bench_forces: kein OpenGL-3.3-Kontext (Xvfb?)\n");
        return 1;
    }
    // The unit layer later gets a bare pointer to this data, so it is declared before the scene
    // and outlives it.
    const auto provinces = ProvinceData::load_from(AppPaths::asset(QString::fromLatin1(ProvinceData::PATH)));
    if (!provinces) {
        std::fprintf(stderr, "bench_forces: Provinzdaten fehlen\n");
        return 1;
    }
    // The units come in through the packet handler, like a message from the server, rather than
    // being written into the game state directly. That has to happen before the layer's rebuild
    // below.
    net.handle_packet(frame(
        QStringLiteral("snapshot"),
        QJsonObject{{QStringLiteral("military"), QJsonObject{{QStringLiteral("units"), make_units(*provinces)}}}}));
    net.handle_packet(frame(QStringLiteral("units"),
                                      QJsonObject{{QStringLiteral("units"), QJsonArray{}}, {QStringLiteral("day"), 0}}));

    Scene scene;
    Globe* globe = scene.root()->add_child(std::make_unique<Globe>());
    globe->build();
    globe->load_vector_borders();
    auto* sun = scene.root()->add_child(std::make_unique<DirectionalLight>());
    // The light wants the direction in which it shines, the globe the direction towards the sun,
    // hence the opposite signs of the same vector.
    sun->set_direction(-GeoMath::lat_lon_to_vector(20, -20));
    globe->set_sun_direction(GeoMath::lat_lon_to_vector(20, -20));
    Camera* camera = scene.root()->add_child(std::make_unique<Camera>());
    camera->set_near(0.002f);
    camera->set_far(40.0f);
    // As a child of the camera this light turns with the view, and its mask limits it to the
    // models' layer.
    auto* model_light = camera->add_child(std::make_unique<DirectionalLight>());
    model_light->set_light_mask(UnitModels::MODEL_LAYER);
    model_light->set_energy(1.25f);

    UnitLayer* units = globe->add_child(std::make_unique<UnitLayer>(state));
    const QSet<QString> allies{QStringLiteral("FRA"), QStringLiteral("POL"), QStringLiteral("NLD")};
    // Yields 0 for DEU, 1 for the three allies, 3 for RUS and 2 for any other country, such as
    // ITA. The function holds `allies` by reference, so the set must exist whenever it is called.
    units->relation_of = [&](const QString& code) {
        if (code == QLatin1String("DEU"))
            return 0;
        if (allies.contains(code))
            return 1;
        return code == QLatin1String("RUS") ? 3 : 2;
    };
    units->setup(provinces.get());
    units->rebuild();
    UnitModels* models = globe->add_child(std::make_unique<UnitModels>(state));
    models->unit_layer = units;

    // Lives outside the lambda so that the game clock runs on from one run to the next and never
    // jumps back.
    double day = 0.0;
    // Returns the mean milliseconds per frame over one arc. With forces the time includes setting
    // the clock and processing both layers as well as drawing; without them both layers are hidden
    // and not processed, so the difference is their full cost. Visibility and altitude are set
    // before the timer starts.
    auto frames = [&](double altitude_km, bool forces) {
        units->set_visible(forces);
        models->set_visible(forces);
        units->set_altitude(altitude_km);
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < FRAMES; ++i) {
            place(*camera, i, altitude_km);
            if (forces) {
                // 0.02 days are 1728 s of game time; at 40 km a day a marching unit covers 0.8 km
                // per frame, about 32 km in a run of 40 frames.
                day += 0.02;
                state.set_offline_clock(state.start_unix_time() + day * 86400.0, 1.0, true);
                // The models get the camera after it was placed and before they are processed, so
                // that they work with this frame's view.
                models->set_view(camera, altitude_km);
                units->process(1.0 / 60.0);
                models->process(1.0 / 60.0);
            }
            renderer.render_only(scene, *camera, FRAME, 4, true);
        }
        return double(timer.nsecsElapsed()) / 1e6 / FRAMES;
    };

    struct Case {
        const char* name;
        double altitude_km;
        double bare_ms = 0;
        double forces_ms = 0;
    };
    Case cases[] = {{"5000 Einheiten (1000 auf dem Marsch), 4000 km", 4000.0},
                    {"120 Modelle und Symbole, 1200 km", 1200.0}};
    frames(4000.0, true); // warm-up: shaders, uploads, pools
    frames(1200.0, true);
    // Each round measures the bare globe and the forces right after one another, so a slow phase
    // of the machine touches both sides of the ratio. Adding a third per round gives the mean: 10,
    // 11 and 12 ms become 11 ms.
    for (int r = 0; r < ROUNDS; ++r)
        for (Case& c : cases) {
            c.bare_ms += frames(c.altitude_km, false) / ROUNDS;
            c.forces_ms += frames(c.altitude_km, true) / ROUNDS;
        }
    std::printf("Bild 1920x1080, %d Bilder x %d Runden je Fall\n", FRAMES, ROUNDS);
    for (const Case& c : cases)
        std::printf("%-48s Globus %.2f ms, mit Streitkräften %.2f ms, Verhältnis %.3f\n", c.name, c.bare_ms, c.forces_ms,
                    c.forces_ms / c.bare_ms);
    // The last run was the one at 1200 km with forces, so the active models are those of the near
    // case.
    std::printf("Modelle aktiv: %lld, gebaut: %d\n", qint64(models->active_nodes().size()), models->built_count());

    // Picking among all units from afar.
    units->set_altitude(4000.0);
    // Frame 0 puts the camera over 50° N, 10° E, where it stays for all picks; the call also sets
    // the viewport size.
    place(*camera, 0, 4000.0);
    const int picks = 2000;
    qint64 hits = 0;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < picks; ++i) {
        // Spreads the pointer over x from 200 to 1699 and y from 100 to 979, inside the frame. i =
        // 41 gives (217, 513). The pairs repeat only after 66,000 steps, so all 2000 points
        // differ.
        const QPointF at(200.0 + (i * 37) % 1500, 100.0 + (i * 53) % 880);
        // A negative result means no unit was hit; the comparison adds 1 for a hit and 0
        // otherwise.
        hits += units->unit_at_screen(*camera, at, false) >= 0;
    }
    const double pick_ms = double(timer.nsecsElapsed()) / 1e6 / picks;
    std::printf("Einheit unter dem Zeiger unter %d: %.4f ms je Suche (%lld Treffer in %d Suchen), %d Einheiten gezeigt\n",
                UNITS, pick_ms, hits, picks, int(units->positions.size()));
    renderer.release_scene(scene);
    return 0;
}
