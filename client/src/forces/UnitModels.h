#pragma once
// Small animated 3D models in place of the unit symbols when the camera is
// close to the ground: the units nearest to the centre of the view get a
// model that stands on the globe, faces its direction of march, carries a
// ring in its relation colour and moves as its kind does (aircraft circle,
// helicopters hover, ships rock). Also the model toolkit of the globe view:
// loading and normalising a model file, the model light layer, and the
// procedural buildings, construction sites and missile silos.
//
// A child of the globe, in the globe frame. Assemblies are pooled per unit
// type and never destroyed, so moving the camera builds nothing once the
// pools are warm; the choice of units runs four times a second.

#include "RenderNode.h"

#include <QColor>
#include <QHash>
#include <QSet>
#include <QString>
#include <algorithm>
#include <array>
#include <memory>
#include <vector>

class Camera;
class GameState;
class Material;
class Mesh;
class MeshNode;
class UnitLayer;

class UnitModels : public RenderNode {
    Q_OBJECT
public:
    static constexpr double MODEL_MAX_ALT_KM = 2400.0;
    static constexpr int MAX_MODELS = 120;
    // The render layer of models (layer 2, bit value 2); the model light lights only it.
    static constexpr quint32 MODEL_LAYER = 2;
    static constexpr double REFRESH_S = 0.25;
    static constexpr double DEFAULT_SIZE = 1.5;
    static constexpr const char* MODEL_PATH = "models/units/%1.glb";

    struct Def {
        const char* type;
        const char* file;
        double yaw_deg;
        double size;
    };
    static constexpr std::array<Def, 11> DEFS{{
        {"infantry", "hq_infantry", 180, 0.75},
        {"armor", "hq_armor", 180, 0.85},
        {"launcher", "hq_launcher", 180, 0.95},
        {"radar", "hq_radar", 180, 0.9},
        {"air", "hq_air", 180, 0.8},
        {"bomber", "hq_bomber", 0, 1.1},
        {"helicopter", "hq_helicopter", 90, 0.8},
        {"drone", "drone_globalhawk", 180, 0.8},
        {"fleet", "hq_fleet", 180, 1.3},
        {"carrier", "hq_carrier", 0, 1.8},
        {"submarine", "hq_submarine", 0, 1.1},
    }};
    // The further model files: satellites and the rocket.
    static constexpr std::array<const char*, 3> EXTRA_FILES{"sat_tdrs", "sat_goes", "missile_maskor"};

    explicit UnitModels(const GameState& state, RenderNode* parent = nullptr);
    ~UnitModels() override;

    // Set by the game scene before the layer enters the globe.
    UnitLayer* unit_layer = nullptr;
    void set_view(const Camera* camera, double altitude_km);

    // The unit scale of models at a camera altitude, in globe radii.
    static double model_size(double altitude_km) { return std::clamp(altitude_km / 6371.0 * 0.055, 0.0006, 0.03); }
    // The model of "models/units/<file>.glb", standing on the ground plane,
    // centred, its longest side 1, turned by the yaw; nullptr when the file
    // is missing or invalid.
    static std::unique_ptr<RenderNode> build_model(const QString& file, double yaw_deg);
    // Puts every part of the node on render layers 1 and MODEL_LAYER.
    static void mark(RenderNode* node);
    static std::unique_ptr<RenderNode> build_building(const QString& key);
    static std::unique_ptr<RenderNode> build_site();
    static std::unique_ptr<RenderNode> build_silo();
    static QColor steel_color() { return QColor::fromRgbF(0.5f, 0.54f, 0.58f); }

    // One frame: the choice when its countdown runs out, then the animation.
    void process(double frame_time_s);
    // Chooses the units that get models now.
    void choose();

    // Unit id → its assembly node, for the units that have a model.
    QHash<qint64, RenderNode*> active_nodes() const;
    // How many assemblies were ever built.
    int built_count() const { return int(_assemblies.size()); }
    // The ring colour of a unit's assembly (invalid without a model).
    QColor ring_color(qint64 id) const;
    // Whether the assembly's part of that name ("Wake", "Exhaust", "Shadow") shows.
    bool part_visible(qint64 id, const QString& part) const;

private:
    struct Assembly {
        RenderNode* node = nullptr;
        MeshNode* ring = nullptr;
        MeshNode* shadow = nullptr;
        MeshNode* wake = nullptr;
        MeshNode* exhaust = nullptr;
        std::shared_ptr<Material> ring_material;
        int type = -1;
        bool picked = false;
    };

    Assembly* _take(int type);
    void _release_all();
    void _animate();
    void _set_ring(Assembly& a, qint64 id, bool picked);
    static int _type_index(const QString& type);
    bool _has_model_file(int type);

    const GameState& _state;
    const Camera* _camera = nullptr;
    double _altitude_km = 99999.0;
    double _countdown = 0.0;
    double _clock = 0.0;
    std::vector<std::unique_ptr<Assembly>> _assemblies;
    std::array<std::vector<Assembly*>, DEFS.size()> _pools;
    QHash<qint64, Assembly*> _active;
    // Per type: 1 the model file loads, 0 it is missing, -1 not tried yet.
    std::array<int, DEFS.size()> _file_state;
    std::shared_ptr<Mesh> _ring_mesh;
    std::shared_ptr<Mesh> _shadow_mesh;
    std::shared_ptr<Material> _shadow_material;
    std::shared_ptr<Mesh> _wake_mesh;
    std::shared_ptr<Material> _wake_material;
    std::shared_ptr<Mesh> _exhaust_mesh;
    std::shared_ptr<Material> _exhaust_material;
};
