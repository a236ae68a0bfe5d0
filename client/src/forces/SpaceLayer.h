#pragma once
// The strategic side of the world on and above the globe: the satellites on
// their circular orbits at their true places for the game time, the orbit
// rings of the player's own satellites, the missile sites, the buildings of
// the player and the allies (finished or under construction), contaminated
// provinces, and the short animations of missile flights and satellite
// launches (SpaceFlights).
//
// A child of the globe, in the globe frame (unit sphere, +Y north). Real
// orbit heights are shown on three fixed shells. All copies of one model
// (a satellite kind, a building type, the silo) are one ModelBatch. The satellites follow their
// own clock, which runs with the game at most 90 times faster than real
// time; it stands while the game is paused, and a satellite is moved only
// once the move shows, so a paused world with a still camera draws nothing.

#include "RenderNode.h"

#include <QHash>
#include <QJsonObject>
#include <QSet>
#include <QString>
#include <QVector3D>
#include <array>
#include <functional>
#include <memory>
#include <vector>

class GameState;
class LineMesh;
class ModelBatch;
class Mesh;
class MeshNode;
class MultiMeshNode;
class ProvinceData;
class SpaceFlights;

class SpaceLayer : public RenderNode {
    Q_OBJECT
public:
    static constexpr double MU = 398600.4418;
    static constexpr double EARTH_ROTATION = 0.000072921159;
    static constexpr double MAX_VISUAL_SCALE = 90.0;
    static constexpr int MAX_SAT_MODELS = 60;
    static constexpr double SILO_MAX_ALT_KM = 3500.0;
    // A new own satellite animates its launch only after this much run time.
    static constexpr qint64 LAUNCH_MIN_UPTIME_MS = 45000;
    static constexpr int RING_SEGMENTS = 64;
    static constexpr double SITE_RADIUS = 1.0015;
    static constexpr double CONTAMINATION_RADIUS = 1.006;
    // Orbit heights the layer believes, in km above the surface: from the
    // lowest orbit that lasts days to well past the Moon.
    static constexpr double MIN_ALT_KM = 80.0;
    static constexpr double MAX_ALT_KM = 500000.0;
    // The building types with a model of their own; any other is a plain block.
    static constexpr std::array<const char*, 15> BUILDING_TYPES{
        "factory",   "infrastructure", "research",  "admin",      "barracks", "airbase", "shipyard", "radar_station",
        "oil_field", "gas_field",      "coal_mine", "metal_mine", "farm",     "sawmill", "spaceport"};
    // Model keys of building sites and missile silos, and the parts that move.
    static constexpr const char* SITE_MODEL = "site";
    static constexpr const char* SILO_MODEL = "silo";
    static constexpr const char* SPIN_PART = "Spin";
    static constexpr const char* PUMP_PART = "Pump";

    explicit SpaceLayer(const GameState& state, RenderNode* parent = nullptr);
    ~SpaceLayer() override;

    // Country code → 0 own, 1 ally, 2 other, 3 enemy; every country is 2 until set.
    std::function<int(const QString& code)> relation_of;
    // Milliseconds the program has run; the frame driver's clock unless set.
    std::function<qint64()> uptime_ms;

    // Stores the graph, starts the satellites' clock at the game time and
    // creates the orbit rings and the contamination markers.
    void setup(const ProvinceData* provinces);
    // Brings satellites, rings, sites, buildings and contamination in line
    // with the strategic data.
    void refresh();
    void set_altitude(double altitude_km);
    // A missile flight between two province nodes; nodes outside the graph
    // are skipped with a warning.
    void start_missile(int from, int target, bool intercepted);
    // The climb of a rocket from the country's first land province.
    void start_satellite_launch(const QString& code);

    // The point under a satellite at `t` (Unix seconds), as a unit vector.
    static QVector3D sat_vector(const QJsonObject& sat, double t);
    // Whether a record describes an orbit that can be drawn.
    static bool orbit_valid(const QJsonObject& sat);
    // The shell on which an orbit of that height is shown.
    static double display_radius(double alt_km);
    // The edge length of sites and buildings at a camera altitude, in globe radii.
    static double site_size(double altitude_km);
    // Where a building stands: its exact point, or beside its node.
    static bool building_point(const QJsonObject& building, const ProvinceData& provinces, double size,
                               QVector3D& out);
    // The model a building gets: its type's, "site" while it is built, "other" for an unknown type.
    static QString building_model_key(const QJsonObject& building);

    // The per-frame work (the frame driver calls it; tests may too).
    void process(double frame_time_s);

    // --- What is shown, for tests and the benchmark -------------------------
    double clock() const { return _clock; }
    // Satellite id → the placement of its model, for the satellites shown.
    QHash<qint64, QMatrix4x4> satellite_placements() const;
    // Placements of the site models in list order.
    std::vector<QMatrix4x4> site_placements() const;
    bool has_building(qint64 id) const;
    QMatrix4x4 building_placement(qint64 id) const;
    // The model key it is drawn with (see building_model_key).
    QString building_model(qint64 id) const;
    int building_count() const { return int(_buildings.size()); }
    // The node holding the sites and buildings (hidden from afar).
    RenderNode* ground() const { return _ground_group; }
    // Instanced drawing layers of all models.
    int draw_layers() const;
    LineMesh* orbit_lines() const { return _ring_mesh.get(); }
    MultiMeshNode* contamination() const { return _contamination; }
    SpaceFlights* flights() const { return _flights; }
    // Whether anything is due to move on the next frames.
    bool is_animating() const;

private:
    struct Satellite {
        QJsonObject record;
        ModelBatch* batch = nullptr;
        int slot = -1;
        double radius = 1.09;
        double scale = 0.05;
        QVector3D placed; // the point it was last drawn at
    };
    struct Building {
        QJsonObject record;
        ModelBatch* batch = nullptr;
        int slot = -1;
        bool site_model = false; // the construction-site model
    };
    struct Moving {
        ModelBatch* batch;
        int slot;
        int part;
        bool spin; // a radar arm turns, a pump beam nods
        double phase;
    };

    // The batch of one model in a group (satellites or ground), made on first use.
    ModelBatch* _batch(RenderNode* group, const QString& key);
    void _sync_satellites();
    void _redraw_rings();
    void _sync_sites();
    void _sync_buildings();
    void _sync_contamination();
    // Every satellite to its point at the clock, or (not all) those whose move shows.
    void _place_satellites(bool all);
    void _place_ground_models();
    void _animate_parts(double frame_time_s);
    void _advance_clock(double frame_time_s);
    int _relation(const QString& code) const;
    bool _node_valid(int node) const;
    void _warn_once(const QString& key, const QString& text);

    const GameState& _state;
    const ProvinceData* _provinces = nullptr;
    double _clock = 0.0;
    double _placed_clock = 0.0;
    double _last_game_time = 0.0;
    double _altitude_km = 99999.0;
    double _parts_time = 0.0;
    bool _first_sync_pending = true;
    bool _ground_shown = false;
    std::vector<Satellite> _satellites;
    QSet<qint64> _seen;
    std::vector<std::pair<QJsonObject, int>> _sites;
    QHash<qint64, Building> _buildings;
    std::vector<Moving> _moving;
    QHash<QString, ModelBatch*> _batches;
    RenderNode* _sat_group = nullptr;
    RenderNode* _ground_group = nullptr;
    MeshNode* _rings = nullptr;
    std::shared_ptr<LineMesh> _ring_mesh;
    MultiMeshNode* _contamination = nullptr;
    SpaceFlights* _flights = nullptr;
    QSet<QString> _warned;
};
