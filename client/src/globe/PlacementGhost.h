#pragma once
// While the player places a building: a pulsing ring and a model of the
// building under the pointer, green where building is allowed and red where
// not; and a short expanding ring wherever a build or move order was given.
// Rings and model keep a similar size on screen at every altitude. A child
// of the globe; advanced every frame by the game scene.

#include "RenderNode.h"

#include <QColor>
#include <QString>
#include <QVector3D>
#include <functional>
#include <memory>
#include <vector>

class Material;
class Mesh;
class MeshNode;

class PlacementGhost : public RenderNode {
    Q_OBJECT
public:
    static inline const QColor VALID = QColor::fromRgbF(0.3f, 1.0f, 0.5f);
    static inline const QColor INVALID = QColor::fromRgbF(1.0f, 0.25f, 0.2f);
    static constexpr double MARK_LIFE_S = 1.4;
    static constexpr double RING_OPACITY = 0.85;

    explicit PlacementGhost(RenderNode* parent = nullptr);
    ~PlacementGhost() override;

    void set_altitude(double altitude_km);
    // Starts, changes or ends ("") placing.
    void set_building(const QString& type);
    void update_place(const QVector3D& point, bool on_globe, bool ok);
    void mark_target(const QVector3D& point, const QColor& color);
    // Advances the pulse and the order marks; true while anything is shown.
    bool process(double frame_time_s);

    const QString& building() const { return _type; }
    MeshNode* ring() const { return _ring; }
    RenderNode* model() const { return _model; }
    int mark_count() const { return int(_marks.size()); }
    double size() const;

    // Globe units: clamp(altitude / 6371 × 0.075, 0.0016, 0.05).
    static double size_for(double altitude_km);
    // The surface frame at a point: x east, y out of the globe, z south, scaled and placed.
    static QMatrix4x4 surface_frame(const QVector3D& point, double scale, double lift);
    // Makes the model of a building type: base at the origin, about one unit
    // across. The game scene hands in the unit models' buildings; until then
    // a plain hall stands in (placeholder_model).
    std::function<std::unique_ptr<RenderNode>(const QString& type)> model_factory = &PlacementGhost::placeholder_model;
    static std::unique_ptr<RenderNode> placeholder_model(const QString& type);

private:
    MeshNode* _make_ring(const QColor& color);

    QString _type;
    MeshNode* _ring = nullptr;
    RenderNode* _model = nullptr;
    std::shared_ptr<Mesh> _torus;
    QVector3D _point{0, 1, 0};
    double _altitude_km = 8000.0;
    double _time = 0.0;
    struct Mark {
        MeshNode* ring;
        double life;
        QVector3D point;
    };
    std::vector<Mark> _marks;
};
