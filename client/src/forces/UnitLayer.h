#pragma once
// Every military unit the server reports, as a small map symbol on the globe
// in its relation colour (own gold, ally blue, other grey, enemy red), moved
// along its path by game day while it marches; the sensor rings of the
// player's radars and drones, battle and occupation markers, and the route
// of the selected unit or group. It answers the scene's picking questions:
// the unit under a screen point and the own units inside a dragged band.
//
// A child of the globe, working in the globe frame (unit sphere, +Y north).
// One instanced quad layer per unit type holds all units of that type, so
// thousands of units cost eleven draw calls; the per-frame work touches only
// marching units and stops when nothing moves and nothing is selected.

#include "RenderNode.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QJsonObject>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSet>
#include <QString>
#include <QVector3D>
#include <array>
#include <functional>
#include <memory>
#include <vector>

class Camera;
class GameState;
class LineMesh;
class Material;
class Mesh;
class MeshNode;
class MultiMeshNode;
class ProvinceData;
class Texture;

class UnitLayer : public RenderNode {
    Q_OBJECT
public:
    static constexpr int TYPE_COUNT = 11;
    static constexpr std::array<const char*, TYPE_COUNT> TYPES{
        "infantry", "armor", "air", "fleet", "launcher", "radar", "carrier", "submarine", "bomber", "helicopter", "drone"};
    // Frame shapes of the framed symbols.
    enum Frame { CIRCLE = 0, SQUARE = 1, DIAMOND = 3 };
    // Frame per type index; -1 for the types drawn as a silhouette.
    static constexpr std::array<int, TYPE_COUNT> SYMBOLS{CIRCLE, SQUARE, -1, -1, SQUARE, CIRCLE, -1, -1, -1, -1, -1};
    // Sensor range in km of a unit or building type; 0 without a sensor.
    static double sensor_km(const QString& type);

    static constexpr double SYMBOL_PX = 15.0;
    static constexpr double PIXEL_SIZE = 0.0006;
    static constexpr double SURFACE = 1.004;
    static constexpr int RING_SEGMENTS = 72;
    static constexpr double OTHERS_MAX_ALT_KM = 5000.0;
    static constexpr double MIN_SPREAD = 0.0016;
    // Past the last units message a marching unit glides on for at most this long.
    static constexpr double MAX_GLIDE_DAYS = 2.0;
    static constexpr int MAX_ROUTES = 40;

    static inline const QColor COLOR_OWN = QColor::fromRgbF(1.0f, 0.82f, 0.25f);
    static inline const QColor COLOR_ALLY = QColor::fromRgbF(0.4f, 0.7f, 1.0f);
    static inline const QColor COLOR_OTHER = QColor::fromRgbF(0.62f, 0.65f, 0.7f);
    static inline const QColor COLOR_ENEMY = QColor::fromRgbF(1.0f, 0.22f, 0.18f);
    static inline const QColor COLOR_SELECTED = QColor::fromRgbF(1.0f, 1.0f, 1.0f);
    static inline const QColor COLOR_OCCUPIED_OTHER = QColor::fromRgbF(0.9f, 0.6f, 0.2f);
    static inline const QColor COLOR_ROUTE = QColor::fromRgbF(1.0f, 0.9f, 0.4f, 0.9f);
    static inline const QColor COLOR_RING = QColor::fromRgbF(0.3f, 0.95f, 0.85f, 0.4f);
    // Relation code 0..3 → colour (anything else counts as 2).
    static QColor relation_color(int relation);

    explicit UnitLayer(const GameState& state, RenderNode* parent = nullptr);
    ~UnitLayer() override;

    // Country code → 0 own, 1 ally, 2 other, 3 enemy; every country is 2 until set.
    std::function<int(const QString& code)> relation_of;
    // Unit id → current point on the unit sphere, for every unit that is shown
    // (as a symbol or as a 3D model).
    QHash<qint64, QVector3D> positions;

    // Stores the graph and creates the drawing layers and their textures.
    void setup(const ProvinceData* provinces);
    const ProvinceData* provinces() const { return _provinces; }

    void rebuild();
    void update_positions();
    void refresh_sensors();
    void refresh_war();
    void set_altitude(double altitude_km);
    void set_selected(qint64 id);
    qint64 selected() const { return _selected; }
    void set_group(const QList<qint64>& ids);
    bool is_picked(qint64 id) const;
    void set_model_ids(const QSet<qint64>& ids);
    bool others_shown() const { return _others_shown; }
    double spread() const { return _spread; }
    // Whether the per-frame update is switched on.
    bool is_animating() const { return _animating; }

    // The units a screen rectangle encloses: own, not in training, on the visible side.
    QList<qint64> units_in_rect(const Camera& camera, const QRectF& rect) const;
    // The unit nearest to a screen point within `radius_px`, or -1.
    qint64 unit_at_screen(const Camera& camera, const QPointF& screen, bool own_only, double radius_px = 24.0) const;

    // The per-frame update (the frame driver calls it; tests may too).
    void process(double frame_time_s);

    // A unit's point at game day `day` (without stacking), following its path;
    // false when the unit cannot be placed (its node lies outside the graph).
    static bool unit_point(const QJsonObject& unit, const ProvinceData& provinces, double day, int units_day,
                           QVector3D& out);
    // The tangent frame at a unit vector: east and north.
    static void tangent_frame(const QVector3D& p, QVector3D& east, QVector3D& north);
    // The n-th unit on a node, spread in a sunflower spiral.
    static QVector3D stack_offset(const QVector3D& p, int n, double spread);

    // Texture makers (64 x 64, the star 48 x 48) and the shape tests behind them.
    static QImage _symbol_texture(int frame, int type = -1);
    static QImage _star_texture();
    static bool _glyph(int type, double x, double y);
    static bool _silhouette(int type, double x, double y);

    // The drawing layers, for tests and benchmarks.
    MultiMeshNode* type_layer(int type) const { return _type_layers[size_t(type)]; }
    MultiMeshNode* battles_layer() const { return _battles; }
    MultiMeshNode* occupied_layer() const { return _occupied; }
    LineMesh* route_lines() const { return _route_mesh.get(); }
    LineMesh* ring_lines() const { return _ring_mesh.get(); }
    // Ids of a type layer in instance order.
    const std::vector<qint64>& ids_of_type(int type) const { return _ids_by_type[size_t(type)]; }

private:
    struct Moving {
        int type;
        int instance;
        qint64 id;
    };

    int _relation(const QString& code) const;
    QVector3D _node_position(int node) const;
    bool _node_valid(int node) const;
    void _place_symbol(int type, int instance, const QVector3D& point, const QColor& color);
    void _collapse_symbol(int type, int instance);
    void _redraw_routes();
    void _update_animating();
    void _warn_once(const QString& key, const QString& text) const;
    MultiMeshNode* _make_quads(const QString& name, const std::shared_ptr<Texture>& texture, double px, int priority);

    const GameState& _state;
    const ProvinceData* _provinces = nullptr;
    qint64 _selected = -1;
    QList<qint64> _group;
    QSet<qint64> _group_set;
    QSet<qint64> _model_ids;
    bool _others_shown = true;
    double _spread = MIN_SPREAD;
    bool _animating = false;
    int _frame_listener = 0;

    std::array<std::vector<qint64>, TYPE_COUNT> _ids_by_type;
    std::vector<Moving> _moving_symbols;
    std::vector<qint64> _moving_models;

    std::array<MultiMeshNode*, TYPE_COUNT> _type_layers{};
    MultiMeshNode* _battles = nullptr;
    MultiMeshNode* _occupied = nullptr;
    MeshNode* _routes = nullptr;
    MeshNode* _rings = nullptr;
    std::shared_ptr<Mesh> _quad;
    std::shared_ptr<LineMesh> _route_mesh;
    std::shared_ptr<LineMesh> _ring_mesh;
    mutable QSet<QString> _warned;
};
