/*
 * Runs missile flights and rocket launches as short timed animations, and the effects they leave
 * behind. _start() takes a rocket slot from one shared ModelBatch and adds a trail and a glow
 * node; process() then moves each flight along its arc through _advance(). When a flight reaches
 * its end, _finish() gives the rocket slot back, hands the trail over to a fade effect and may add
 * a flash or an explosion. Effects age in the same process() call, after the flights, and an entry
 * is erased once its slot or node has been given up.
 */
#include "SpaceFlights.h"

#include "LineMesh.h"
#include "Material.h"
#include "ModelBatch.h"
#include "MeshNode.h"
#include "PrimitiveMeshes.h"
#include "UnitLayer.h"
#include "UnitModels.h"

#include <QMatrix4x4>
#include <QQuaternion>
#include <algorithm>
#include <cmath>

namespace {

constexpr int EFFECT_PRIORITY = 11;
constexpr double GLOW_RADIUS = 0.005;
// Half the rocket's drawn length: the model is 1 long and scaled by ROCKET_SCALE, so its tail lies
// 0.5 * 0.05 = 0.025 behind its middle.
constexpr double GLOW_BEHIND = 0.025;
constexpr double FADE_S = 2.5;

QColor rgba(double r, double g, double b, double a)
{
    return QColor::fromRgbF(float(std::clamp(r, 0.0, 1.0)), float(std::clamp(g, 0.0, 1.0)),
                            float(std::clamp(b, 0.0, 1.0)), float(std::clamp(a, 0.0, 1.0)));
}

// A zero vector comes back unchanged instead of being divided by zero into NaN.
QVector3D unit_vector(const QVector3D& v)
{
    const float length = v.length();
    return length > 0.0f ? v / length : v;
}

// atan2 of cross and dot stays accurate for tiny angles, where acos loses precision, and doesn't
// need unit vectors.
double angle_between(const QVector3D& a, const QVector3D& b)
{
    return std::atan2(double(QVector3D::crossProduct(a, b).length()), double(QVector3D::dotProduct(a, b)));
}

QVector3D slerp(const QVector3D& a, const QVector3D& b, double t)
{
    const double angle = angle_between(a, b);
    // The sine in the divisor goes to zero here; over so short a way the straight line is as good.
    if (angle < 1e-6)
        return unit_vector(a + (b - a) * float(t));
    const double s = std::sin(angle);
    return unit_vector(a * float(std::sin((1.0 - t) * angle) / s) + b * float(std::sin(t * angle) / s));
}

// The surface frame at a ground point: x east, y away from the centre, z south.
QMatrix4x4 surface_frame(const QVector3D& g, const QVector3D& at, const QVector3D& scale)
{
    QVector3D east, north;
    UnitLayer::tangent_frame(g, east, north);
    QMatrix4x4 m;
    m.setColumn(0, QVector4D(east * scale.x(), 0));
    m.setColumn(1, QVector4D(g * scale.y(), 0));
    // East × up is -north, so the negated axis keeps the frame right-handed.
    m.setColumn(2, QVector4D(-north * scale.z(), 0));
    m.setColumn(3, QVector4D(at, 1));
    return m;
}

std::shared_ptr<Material> effect_material(const QColor& color)
{
    auto m = Material::unlit(color);
    m->transparent = true;
    m->cull = Material::Cull::None;
    m->render_priority = EFFECT_PRIORITY;
    return m;
}

// The base colour comes from the caller and is not read back from the material, so calls in
// successive frames don't multiply their fading.
void set_alpha(Material& m, const QColor& base, double alpha)
{
    QColor c = base;
    c.setAlphaF(float(std::clamp(alpha, 0.0, 1.0)));
    m.set_parameter(QStringLiteral("albedo_color"), c);
}

// The rocket model with its nose along -z and its middle at the origin, so
// that the glow behind the flight's point sits at its tail (the file stands
// it upright, nose up, its base at the origin and its length 1).
std::unique_ptr<RenderNode> make_rocket()
{
    auto rocket = std::make_unique<RenderNode>();
    rocket->setObjectName(QStringLiteral("Rocket"));
    auto* pitch = rocket->add_child(std::make_unique<RenderNode>());
    // Turning by -90° about x takes the nose from +y to -z. The model then spans z from 0 to -1,
    // and the shift by 0.5 centres it.
    pitch->set_trs({0, 0, 0.5f}, QQuaternion::fromAxisAndAngle(1, 0, 0, -90.0f));
    if (auto model = UnitModels::build_model(QStringLiteral("missile_maskor"), 0.0)) {
        pitch->add_child(std::move(model));
    } else {
        // Without the file a plain white rocket of the same length.
        auto body = std::make_unique<MeshNode>(PrimitiveMeshes::cylinder(0.06f, 0.06f, 0.8f, 10), Material::lit(Qt::white));
        // The body covers heights 0 to 0.8 and the nose 0.8 to 1, together the length of 1 that
        // the pitch node expects.
        body->set_position({0, 0.4f, 0});
        pitch->add_child(std::move(body));
        auto nose = std::make_unique<MeshNode>(PrimitiveMeshes::cylinder(0.0f, 0.06f, 0.2f, 10), Material::lit(Qt::white));
        nose->set_position({0, 0.9f, 0});
        pitch->add_child(std::move(nose));
    }
    UnitModels::mark(rocket.get());
    return rocket;
}

} // namespace

SpaceFlights::SpaceFlights(RenderNode* parent)
    : RenderNode(parent)
{
    setObjectName(QStringLiteral("Flights"));
    _sphere_mesh = PrimitiveMeshes::sphere(1.0f, 16, 10);
    _glow_material = effect_material(rgba(1.0, 0.7, 0.2, 0.95));
    // All glows share this material, which is possible because a glow is removed without fading.
    _glow_material->blend = Material::Blend::Additive;
}

SpaceFlights::~SpaceFlights() = default;

double SpaceFlights::missile_height(const QVector3D& a, const QVector3D& b)
{
    return 0.12 + 0.32 * angle_between(a, b);
}

QVector3D SpaceFlights::point(Kind kind, const QVector3D& a, const QVector3D& b, double h, double x)
{
    // The sine is zero at both ends, so a missile lands again, with its peak at x = 0.5. A launch
    // rises evenly and ends at the full height h. The 1.002 in the next line keeps the path just
    // above the ground.
    const double lift = kind == Kind::Missile ? std::sin(M_PI * x) : x;
    return slerp(a, b, x) * float(1.002 + h * lift);
}

void SpaceFlights::start_missile(const QVector3D& a, const QVector3D& b, bool intercepted)
{
    _start(Kind::Missile, a, b, missile_height(a, b), MISSILE_SECONDS, intercepted ? INTERCEPT_AT : 1.0, intercepted);
}

void SpaceFlights::start_launch(const QVector3D& a)
{
    // The second point only gives the climb a direction to lean in; the flight ends above it at
    // radius 1.202.
    _start(Kind::Launch, a, unit_vector(a + QVector3D(0.3f, 0.2f, 0.1f)), 0.2, LAUNCH_SECONDS, 1.0, false);
}

MeshNode* SpaceFlights::_sphere(const QColor& color, std::shared_ptr<Material>& material)
{
    // Each sphere gets a fresh material, handed back through the reference, so that one effect can
    // fade without the others.
    material = effect_material(color);
    auto* node = add_child(std::make_unique<MeshNode>(_sphere_mesh, material));
    node->cast_shadow = false;
    return node;
}

void SpaceFlights::_start(Kind kind, const QVector3D& a, const QVector3D& b, double h, double duration, double end,
                          bool intercepted)
{
    Flight f;
    f.kind = kind;
    f.a = unit_vector(a);
    f.b = unit_vector(b);
    f.h = h;
    f.duration = duration;
    f.end = end;
    f.intercepted = intercepted;
    // The rocket batch is built at the first flight and kept. The prototype lives only until the
    // end of this statement; the batch shares its meshes and materials.
    if (!_rockets)
        _rockets = add_child(std::make_unique<ModelBatch>(*make_rocket()));
    f.rocket = _rockets->add(QMatrix4x4());
    f.trail_mesh = std::make_shared<LineMesh>(LineMesh::Mode::Strip);
    // Not shared between flights, because _finish() lets each trail fade on its own.
    auto trail_material = Material::unlit(Qt::white);
    trail_material->transparent = true;
    trail_material->cull = Material::Cull::None;
    trail_material->render_priority = EFFECT_PRIORITY;
    f.trail = add_child(std::make_unique<MeshNode>(f.trail_mesh, trail_material));
    f.trail->setObjectName(QStringLiteral("Trail"));
    f.trail->cast_shadow = false;
    f.glow = add_child(std::make_unique<MeshNode>(_sphere_mesh, _glow_material));
    f.glow->setObjectName(QStringLiteral("Glow"));
    f.glow->cast_shadow = false;
    _flights.push_back(f);
    _advance(_flights.back(), 0.0); // placed before its first frame is drawn
}

void SpaceFlights::process(double frame_time_s)
{
    if (!active())
        return;
    // A negative or non-finite frame time counts as zero, so no animation runs backwards or gets a
    // NaN progress.
    const double dt = std::isfinite(frame_time_s) ? std::max(0.0, frame_time_s) : 0.0;
    // Newest first; finished flights leave the list after the pass.
    for (auto it = _flights.rbegin(); it != _flights.rend(); ++it)
        _advance(*it, dt);
    // _finish() runs inside the loop above and only marks a flight with slot -1; erasing there
    // would upset the iteration.
    _flights.erase(std::remove_if(_flights.begin(), _flights.end(), [](const Flight& f) { return f.rocket < 0; }),
                   _flights.end());
    for (Effect& e : _effects) {
        e.age += dt;
        _animate_effect(e);
    }
    _effects.erase(std::remove_if(_effects.begin(), _effects.end(), [](const Effect& e) { return !e.visual; }),
                   _effects.end());
}

void SpaceFlights::_advance(Flight& f, double dt)
{
    // Progress is a share of the whole path: 0.016 s of an 8 s missile flight adds 0.002. It may
    // overshoot the end, so the drawn position uses the capped x.
    f.progress += dt / f.duration;
    const double x = std::min(f.progress, f.end);
    const QVector3D p = point(f.kind, f.a, f.b, f.h, x);
    // The heading comes from a point slightly further along the arc. At x = 1 both points
    // coincide, and the outward direction takes over.
    const QVector3D q = point(f.kind, f.a, f.b, f.h, std::min(x + 0.01, 1.0));
    QVector3D forward = q - p;
    forward = forward.lengthSquared() > 1e-14f ? unit_vector(forward) : unit_vector(p);
    QVector3D side = QVector3D::crossProduct(forward, unit_vector(p));
    // A rocket heading straight up or down has no sideways direction from the cross product, so a
    // fixed axis supplies one.
    if (side.lengthSquared() < 1e-12f)
        side = QVector3D::crossProduct(forward, QVector3D(1, 0, 0));
    side = unit_vector(side);
    const QVector3D up = QVector3D::crossProduct(side, forward);

    QMatrix4x4 m;
    m.setColumn(0, QVector4D(side * float(ROCKET_SCALE), 0));
    m.setColumn(1, QVector4D(up * float(ROCKET_SCALE), 0));
    m.setColumn(2, QVector4D(-forward * float(ROCKET_SCALE), 0));
    m.setColumn(3, QVector4D(p, 1));
    _rockets->set_placement(f.rocket, m);
    QMatrix4x4 glow;
    glow.translate(p - forward * float(GLOW_BEHIND));
    glow.scale(float(GLOW_RADIUS));
    f.glow->set_transform(glow);

    std::vector<QVector3D> points;
    std::vector<QVector4D> colors;
    points.reserve(TRAIL_POINTS);
    colors.reserve(TRAIL_POINTS);
    for (int s = 0; s < TRAIL_POINTS; ++s) {
        // The points always span the path from the start to the rocket, so they move apart as it
        // flies. Opacity grows from 0.12 at the start to 0.87 at the rocket.
        const double k = double(s) / (TRAIL_POINTS - 1);
        points.push_back(point(f.kind, f.a, f.b, f.h, x * k));
        colors.emplace_back(1.0f, 0.75f, 0.4f, float(0.12 + 0.75 * k));
    }
    f.trail_mesh->set_points(points, colors);

    if (f.progress >= f.end)
        _finish(f, p);
}

// Ends a flight at p. The trail node isn't removed but passes to the fade effect, which deletes it
// later; the cleared pointer keeps the flight from using it again.
void SpaceFlights::_finish(Flight& f, const QVector3D& p)
{
    _rockets->remove(f.rocket);
    _remove(f.glow);
    f.rocket = -1;
    f.glow = nullptr;
    _add_effect(f.trail, f.trail->material(), QStringLiteral("fade"), FADE_S);
    f.trail = nullptr;
    if (f.kind == Kind::Launch)
        return;
    if (f.intercepted) {
        std::shared_ptr<Material> m;
        MeshNode* flash = _sphere(rgba(1.0, 0.9, 0.6, 0.9), m);
        flash->setObjectName(QStringLiteral("Flash"));
        m->blend = Material::Blend::Additive; // light, not paint
        _add_effect(flash, m, QStringLiteral("flash"), 1.2, 2.0, p, 0.03);
        // _add_effect() only records the sphere, which still has radius 1 at the origin until this
        // call sets its place and size.
        _animate_effect(_effects.back());
        return;
    }
    _explode(unit_vector(p));
}

// Builds the four parts at one ground point g, a unit vector. The variable m is replaced with each
// sphere; the earlier materials live on in their effects.
void SpaceFlights::_explode(const QVector3D& g)
{
    std::shared_ptr<Material> m;
    MeshNode* flash = _sphere(rgba(1.0, 1.0, 0.85, 1.0), m);
    m->blend = Material::Blend::Additive;
    _add_effect(flash, m, QStringLiteral("flash"), 0.9, 5.0, g * 1.003f, 0.007);
    _animate_effect(_effects.back());

    MeshNode* shock = _sphere(rgba(1.0, 0.6, 0.25, 0.55), m);
    _add_effect(shock, m, QStringLiteral("shock"), 3.0, 0.0, g);
    _animate_effect(_effects.back());

    MeshNode* stem = _sphere(rgba(0.55, 0.42, 0.32, 0.9), m);
    // The stem reaches 0.018 up and down from 1.016, so its foot is hidden in the ground at 0.998.
    // It is placed once, since the smoke branch changes only the opacity.
    stem->set_transform(surface_frame(g, g * 1.016f, QVector3D(0.7f, 4.0f, 0.7f) * 0.0045f));
    _add_effect(stem, m, QStringLiteral("smoke"), 9.0, 0.0, g);

    MeshNode* cap = _sphere(rgba(1.0, 0.45, 0.15, 0.95), m);
    _add_effect(cap, m, QStringLiteral("cap"), 9.0, 0.0, g);
    _animate_effect(_effects.back()); // the cap places itself
}

void SpaceFlights::_add_effect(RenderNode* visual, std::shared_ptr<Material> material, const QString& kind,
                               double lifetime, double growth, const QVector3D& at, double size)
{
    Effect e;
    e.visual = visual;
    // Must be read before the next line moves the material away.
    e.color = material->parameter(QStringLiteral("albedo_color")).value<QColor>();
    e.material = std::move(material);
    e.kind = kind;
    e.lifetime = lifetime;
    e.growth = growth;
    e.at = at;
    e.ground = unit_vector(at);
    e.size = size;
    _effects.push_back(std::move(e));
}

// Sets the look from age alone, so calling it twice at the same age changes nothing. At the end of
// its lifetime the node is deleted and the null visual marks the entry for process() to erase.
void SpaceFlights::_animate_effect(Effect& e)
{
    const double t = e.age / e.lifetime;
    if (t >= 1.0) {
        _remove(e.visual);
        e.visual = nullptr;
        return;
    }
    Material& m = *e.material;
    if (e.kind == QLatin1String("fade")) {
        set_alpha(m, e.color, e.color.alphaF() * (1.0 - t));
    } else if (e.kind == QLatin1String("flash")) {
        // With growth 5 and size 0.007 an explosion's flash swells from 0.007 to 0.042 while it
        // fades.
        e.visual->set_trs(e.at, QQuaternion(), QVector3D(1, 1, 1) * float(e.size * (1.0 + e.growth * t)));
        set_alpha(m, e.color, 1.0 - t);
    } else if (e.kind == QLatin1String("shock")) {
        // The disc widens from 0.008 to 0.048 and keeps a height of 0.00064, flat on the ground.
        const float across = float(0.008 * (1.0 + 5.0 * t));
        e.visual->set_transform(surface_frame(e.ground, e.ground * 1.001f, QVector3D(across, 0.008f * 0.08f, across)));
        set_alpha(m, e.color, 0.55 * (1.0 - t));
    } else if (e.kind == QLatin1String("smoke")) {
        // The square keeps the smoke dense for long: halfway through, three quarters of the
        // opacity is left.
        set_alpha(m, e.color, 0.9 * (1.0 - t * t));
    } else if (e.kind == QLatin1String("cap")) {
        // The cap has risen from 1.006 to 1.032 and doubled its width after a third of its life, 3
        // of 9 seconds; after that it only fades and cools.
        const double rise = std::min(3.0 * t, 1.0);
        const float across = float(0.012 * (1.0 + rise));
        e.visual->set_transform(surface_frame(e.ground, e.ground * float(1.006 + 0.026 * rise),
                                              QVector3D(across, float(0.012 * (0.75 + 0.3 * rise)), across)));
        // The colour goes from fiery orange to grey-brown and arrives there at t = 0.45, about 4
        // seconds in.
        const double k = std::min(2.2 * t, 1.0);
        const QColor c = rgba(1.0 + (0.42 - 1.0) * k, 0.45 + (0.37 - 0.45) * k, 0.15 + (0.34 - 0.15) * k,
                              0.95 * (1.0 - t * t));
        m.set_parameter(QStringLiteral("albedo_color"), c);
    }
}

void SpaceFlights::_remove(RenderNode* node)
{
    if (node)
        take_child(node).reset();
}

std::vector<SpaceFlights::FlightInfo> SpaceFlights::flights() const
{
    std::vector<FlightInfo> out;
    // Every listed flight still holds a valid slot, as finished ones were erased at the end of the
    // flight pass.
    for (const Flight& f : _flights)
        out.push_back({f.kind, f.progress, f.end, _rockets->placement(f.rocket).column(3).toVector3D()});
    return out;
}

std::vector<SpaceFlights::EffectInfo> SpaceFlights::effects() const
{
    std::vector<EffectInfo> out;
    for (const Effect& e : _effects)
        out.push_back({e.kind, e.visual ? e.visual->position() : e.at, e.age, e.lifetime});
    return out;
}
