#pragma once
// The short animations of the space layer: missile flights that strike or are
// intercepted, and the climb of a rocket that puts a satellite into orbit.
// Each flight draws a rocket, a glowing spark behind it and a trail along its
// arc; its end leaves effects (a fading trail, a flash, the four parts of an
// explosion) that grow, fade and vanish on their own.
//
// Flights and effects run on real frame time, also while the game is paused,
// and are not tied to server data. While none is in progress the per-frame
// work touches nothing, so a still view draws no new frame.

#include "RenderNode.h"

#include <QColor>
#include <QString>
#include <QVector3D>
#include <memory>
#include <vector>

class LineMesh;
class Material;
class Mesh;
class ModelBatch;
class MeshNode;

class SpaceFlights : public RenderNode {
    Q_OBJECT
public:
    static constexpr double MISSILE_SECONDS = 8.0;
    static constexpr double LAUNCH_SECONDS = 6.0;
    // An intercepted missile is stopped at this share of its path.
    static constexpr double INTERCEPT_AT = 0.86;
    static constexpr double ROCKET_SCALE = 0.05;
    static constexpr int TRAIL_POINTS = 41;

    enum class Kind { Missile, Launch };

    explicit SpaceFlights(RenderNode* parent = nullptr);
    ~SpaceFlights() override;

    // A missile from a to b (unit vectors), stopped at INTERCEPT_AT when intercepted.
    void start_missile(const QVector3D& a, const QVector3D& b, bool intercepted);
    // A rocket climbing from a (a unit vector) into orbit.
    void start_launch(const QVector3D& a);

    // Advances every flight and effect by the frame time.
    void process(double frame_time_s);
    bool active() const { return !_flights.empty() || !_effects.empty(); }

    // The point of a flight at progress x (0..1): along the great circle from
    // a to b, raised by the arc height h (a missile up and down, a launch steadily).
    static QVector3D point(Kind kind, const QVector3D& a, const QVector3D& b, double h, double x);
    // The arc height of a missile between two points.
    static double missile_height(const QVector3D& a, const QVector3D& b);

    // What is on screen, for tests and the benchmark.
    struct FlightInfo {
        Kind kind;
        double progress;
        double end;
        QVector3D rocket; // the rocket's position
    };
    std::vector<FlightInfo> flights() const;
    struct EffectInfo {
        QString kind; // "fade", "flash", "shock", "smoke", "cap"
        QVector3D position;
        double age;
        double lifetime;
    };
    std::vector<EffectInfo> effects() const;

private:
    struct Flight {
        Kind kind = Kind::Missile;
        QVector3D a, b;
        double h = 0.0;
        double progress = 0.0;
        double duration = 1.0;
        double end = 1.0;
        bool intercepted = false;
        int rocket = -1; // its slot among the rockets
        MeshNode* trail = nullptr;
        MeshNode* glow = nullptr;
        std::shared_ptr<LineMesh> trail_mesh;
    };
    struct Effect {
        RenderNode* visual = nullptr;
        std::shared_ptr<Material> material;
        QString kind;
        double lifetime = 1.0;
        double age = 0.0;
        double growth = 0.0;
        QVector3D at;     // where it was made
        QVector3D ground; // the ground point under it
        double size = 1.0;
        QColor color;
    };

    void _start(Kind kind, const QVector3D& a, const QVector3D& b, double h, double duration, double end,
                bool intercepted);
    void _advance(Flight& f, double frame_time_s);
    void _finish(Flight& f, const QVector3D& p);
    void _explode(const QVector3D& ground);
    MeshNode* _sphere(const QColor& color, std::shared_ptr<Material>& material);
    void _add_effect(RenderNode* visual, std::shared_ptr<Material> material, const QString& kind, double lifetime,
                     double growth = 0.0, const QVector3D& at = {}, double size = 1.0);
    void _animate_effect(Effect& e);
    void _remove(RenderNode* node);

    std::vector<Flight> _flights;
    std::vector<Effect> _effects;
    ModelBatch* _rockets = nullptr; // every rocket in flight, drawn together
    std::shared_ptr<Mesh> _sphere_mesh;
    std::shared_ptr<Material> _glow_material;
};
