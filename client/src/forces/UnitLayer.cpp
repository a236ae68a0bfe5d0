/*
 * Draws the units as flat symbols just above the globe, together with battle stars, occupation
 * marks, sensor rings and the routes of picked units. setup() builds the drawing layers once, and
 * the methods that fill them do nothing before that. rebuild() sorts the unit ids into one list
 * per type, and an id's index in its list is also its instance number in that type's layer.
 * update_positions() then places or collapses those instances and fills `positions`, which the
 * picking methods read. Between two such passes process() shifts just the moving units and the
 * routes, with unit_point() working out where a unit is at the current game time.
 */
#include "UnitLayer.h"

#include "Camera.h"
#include "FrameDriver.h"
#include "GameState.h"
#include "GeoMath.h"
#include "Json.h"
#include "LineMesh.h"
#include "MapModes.h"
#include "Material.h"
#include "MeshNode.h"
#include "MultiMeshNode.h"
#include "PrimitiveMeshes.h"
#include "ProvinceData.h"
#include "Texture.h"
#include "UnitModels.h"

#include <QJsonArray>
#include <QMatrix4x4>
#include <algorithm>
#include <cmath>

namespace {

// Radii are in globe radii, so 1.005 lies half a percent above the surface of the unit sphere.
constexpr double BATTLE_RADIUS = 1.005;
constexpr double ROUTE_RADIUS = 1.005;
constexpr double RING_RADIUS = 1.0045;
constexpr double BATTLE_PX = 26.0;
constexpr double OCCUPIED_PX = 11.0;
// The priorities rise from occupation marks over lines and unit symbols to battle stars; they are
// set on the materials in setup().
constexpr int UNITS_PRIORITY = 9;
constexpr int BATTLES_PRIORITY = 10;
constexpr int OCCUPIED_PRIORITY = 7;
constexpr int LINES_PRIORITY = 8;
// Opacity of a unit that is still in training, unless it is picked.
constexpr double TRAINING_ALPHA = 0.45;
// A path is walked no further than this many nodes: a route around the world
// has a few hundred, anything longer is a broken record.
constexpr int MAX_PATH_NODES = 4096;

// Rises from 0 at e0 to 1 at e1 with a flat start and end; the textures use it for soft edges.
// Halfway, as in smoothstep(0.62, 0.72, 0.67), t is 0.5 and the result 0.25 * 2 = 0.5. The two
// edges must differ, as their distance is the divisor.
double smoothstep(double e0, double e1, double x)
{
    const double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

// The angle between two vectors; exact also for small angles, where acos is not.
double angle_between(const QVector3D& a, const QVector3D& b)
{
    // Both arguments grow with the lengths of a and b, so the lengths cancel and the vectors need
    // not be of unit length. The result lies between 0 and pi.
    return std::atan2(double(QVector3D::crossProduct(a, b).length()), double(QVector3D::dotProduct(a, b)));
}

// Qt's normalized() leaves vectors within 1e-5 of unit length as they are;
// stacking offsets are smaller than that.
QVector3D unit_vector(const QVector3D& v)
{
    // A zero vector comes back unchanged instead of being divided by zero.
    const float length = v.length();
    return length > 0.0f ? v / length : v;
}

// Spherical interpolation between two unit vectors.
QVector3D slerp(const QVector3D& a, const QVector3D& b, double t)
{
    const double angle = angle_between(a, b);
    // For nearly equal points sin(angle) goes to zero and the weights below would divide by it.
    // Over such a short way a straight blend is just as good.
    if (angle < 1e-6)
        return unit_vector(a + (b - a) * float(t));
    // The weights keep the speed along the arc even. For a right angle and t = 0.5 both are sin
    // 45° / sin 90° = 0.707, which puts the result in the middle of the arc at length 1.
    const double s = std::sin(angle);
    const double wa = std::sin((1.0 - t) * angle) / s;
    const double wb = std::sin(t * angle) / s;
    return unit_vector(a * float(wa) + b * float(wb));
}

// A finite number from a record, clamped; anything else gives the fallback.
double finite_num(const QJsonObject& o, QLatin1StringView key, double lo, double hi)
{
    // The fallback is 0 for a missing, infinite or undefined number and is not clamped, so the
    // range passed in should contain 0, as it does in unit_point().
    const double v = json::num(o, key, 0.0);
    return std::isfinite(v) ? std::clamp(v, lo, hi) : 0.0;
}

// Reads a node number given as a JSON number or as a string, the form it has as an object key.
// "12" gives 12, "12a" gives -1 and 12.7 is cut to 12. A string such as "-5" passes as -5, so
// callers must still check both ends of the range.
int node_of(const QJsonValue& v)
{
    if (v.isString()) {
        bool ok = false;
        const int n = v.toString().toInt(&ok);
        return ok ? n : -1;
    }
    // The upper bound keeps the value inside the range of int, since converting a larger double
    // would be undefined.
    const double d = v.toDouble(-1.0);
    return std::isfinite(d) && d >= 0 && d < 2.0e9 ? int(d) : -1;
}

// A pure shift: the size of a symbol is not in its matrix but in the material parameter set by
// _make_quads().
QMatrix4x4 translation(const QVector3D& p)
{
    QMatrix4x4 m;
    m.translate(p);
    return m;
}

// Maps every corner of the quad to one point, so nothing is drawn, while the instance keeps its
// number. The last element stays 1 so that the point has a valid w.
QMatrix4x4 collapsed()
{
    QMatrix4x4 m;
    m.fill(0.0f);
    m(3, 3) = 1.0f;
    return m;
}

// A new QImage holds undefined pixels, hence the fill.
QImage make_image(int size)
{
    QImage image(size, size, QImage::Format_RGBA8888);
    image.fill(Qt::transparent);
    return image;
}

// Channels are clamped because QColor takes an alpha outside 0 to 1 as an invalid colour.
QColor rgba(double r, double g, double b, double a)
{
    return QColor::fromRgbF(float(std::clamp(r, 0.0, 1.0)), float(std::clamp(g, 0.0, 1.0)),
                            float(std::clamp(b, 0.0, 1.0)), float(std::clamp(a, 0.0, 1.0)));
}

} // namespace

// Serves unit types and building types alike; refresh_sensors() asks it for both. 0 means the type
// has no sensor and gets no ring.
double UnitLayer::sensor_km(const QString& type)
{
    if (type == QLatin1String("radar"))
        return 500.0;
    if (type == QLatin1String("drone"))
        return 800.0;
    if (type == QLatin1String("radar_station"))
        return 700.0;
    return 0.0;
}

// Relations are 0 own, 1 ally, 2 other and 3 enemy. A number outside that range is coloured like 2
// in either scheme.
QColor UnitLayer::relation_color(int relation)
{
    // The red-green-safe scheme gives every relation colour on the globe.
    if (MapModes::color_scheme() != MapModes::STANDARD_SCHEME)
        return MapModes::relation_color(relation >= 0 && relation <= 3 ? relation : 2);
    switch (relation) {
    case 0: return COLOR_OWN;
    case 1: return COLOR_ALLY;
    case 3: return COLOR_ENEMY;
    default: return COLOR_OTHER;
    }
}

UnitLayer::UnitLayer(const GameState& state, RenderNode* parent)
    : RenderNode(parent)
    , _state(state)
{
    // The node has no children yet; the layers come with setup().
    setObjectName(QStringLiteral("Units"));
}

UnitLayer::~UnitLayer() = default;

// --- Setup ------------------------------------------------------------------

MultiMeshNode* UnitLayer::_make_quads(const QString& name, const std::shared_ptr<Texture>& texture, double px,
                                      int priority)
{
    // One quad mesh is made on the first call and shared by all symbol layers.
    if (!_quad)
        _quad = PrimitiveMeshes::quad(1.0f, 1.0f);
    auto material = Material::custom(QStringLiteral("forces/symbol"));
    material->set_texture(QStringLiteral("albedo_texture"), texture);
    material->set_parameter(QStringLiteral("side"), px * PIXEL_SIZE * 2.0);
    material->transparent = true;
    material->render_priority = priority;
    material->cull = Material::Cull::None;
    auto* node = add_child(std::make_unique<MultiMeshNode>(_quad, material));
    node->setObjectName(name);
    // The layer stays empty until rebuild() or refresh_war() sets the number of instances.
    node->set_instance_count(0);
    return node;
}

void UnitLayer::setup(const ProvinceData* provinces)
{
    // Runs once: a second call would add all layers again. The graph is kept as a pointer, so it
    // must outlive this layer.
    if (_provinces || !provinces)
        return;
    _provinces = provinces;
    for (int t = 0; t < TYPE_COUNT; ++t) {
        // A negative entry in SYMBOLS means the type has no frame and is drawn as a free
        // silhouette; the others get a framed glyph.
        const QImage image = SYMBOLS[size_t(t)] >= 0 ? _symbol_texture(SYMBOLS[size_t(t)], t) : _symbol_texture(-1, t);
        _type_layers[size_t(t)] =
            _make_quads(QStringLiteral("Units_") + QLatin1String(TYPES[size_t(t)]),
                        Texture::from_image(image, Texture::Filter::Linear, Texture::Wrap::Clamp), SYMBOL_PX,
                        UNITS_PRIORITY);
    }
    _battles = _make_quads(QStringLiteral("Battles"),
                           Texture::from_image(_star_texture(), Texture::Filter::Linear, Texture::Wrap::Clamp),
                           BATTLE_PX, BATTLES_PRIORITY);
    _occupied = _make_quads(QStringLiteral("Occupied"),
                            Texture::from_image(_symbol_texture(DIAMOND), Texture::Filter::Linear, Texture::Wrap::Clamp),
                            OCCUPIED_PX, OCCUPIED_PRIORITY);

    // The mesh is shared between the member and the node, so a later set_points() on the member
    // changes what the node draws.
    auto make_lines = [this](const QString& name, const QColor& color, std::shared_ptr<LineMesh>& mesh) {
        mesh = std::make_shared<LineMesh>(LineMesh::Mode::Segments);
        auto material = Material::unlit(color);
        material->transparent = true;
        material->render_priority = LINES_PRIORITY;
        material->cull = Material::Cull::None;
        auto* node = add_child(std::make_unique<MeshNode>(mesh, material));
        node->setObjectName(name);
        node->cast_shadow = false;
        return node;
    };
    _routes = make_lines(QStringLiteral("SelectedPath"), COLOR_ROUTE, _route_mesh);
    _rings = make_lines(QStringLiteral("SensorRings"), COLOR_RING, _ring_mesh);

    // Without a frame driver nothing is registered, and process() has to be called by hand for
    // units to glide.
    if (FrameDriver* driver = FrameDriver::instance())
        _frame_listener = driver->add_listener(FrameDriver::Phase::Layers, this, [this](double dt) { process(dt); });
}

// --- Textures ---------------------------------------------------------------

bool UnitLayer::_glyph(int type, double x, double y)
{
    // Half the width of a stroke. Coordinates run from -1 to 1 over the image, with y pointing
    // down.
    constexpr double w = 0.085;
    const double r = std::hypot(x, y);
    switch (type) {
    case 0: // infantry: an X
        // |x - y| is the distance from the diagonal times the square root of 2, so the limit of
        // 1.4 * w gives arms about as thick as the other strokes. The first test cuts the arms off
        // at a square.
        return std::max(std::abs(x), std::abs(y)) < 0.36 && std::min(std::abs(x - y), std::abs(x + y)) < 1.4 * w;
    case 1: // armor: an oval ring
        // Dividing by the half axes turns the oval into a unit circle, and the band of 0.32 around
        // it is the ring. On the x axis it runs from 0.42 * 0.68 = 0.29 to 0.42 * 1.32 = 0.55.
        return std::abs(std::hypot(x / 0.42, y / 0.25) - 1.0) < 0.32;
    case 4: // launcher: a bar under an upward chevron
        // The chevron follows y = -0.4 + 1.1 * |x|: its tip is at the top and its arms come down
        // to y = -0.07 at |x| = 0.3.
        return (std::abs(x) < w && std::abs(y) < 0.42)
               || (std::abs(y + 0.4 - 1.1 * std::abs(x)) < 1.3 * w && std::abs(x) < 0.3);
    case 5: // radar: a dot under an arc
        return r < 0.13 || (std::abs(r - 0.36) < w && y < -0.05);
    default: return false;
    }
}

bool UnitLayer::_silhouette(int type, double x, double y)
{
    // Using |x| mirrors a shape about the vertical axis. Only the parts that differ left and
    // right, as on the helicopter and the carrier, test x itself.
    const double a = std::abs(x);
    switch (type) {
    case 2: // air: jet, top view
        // Three strips: the fuselage, the wings and the tail. The term 0.55 * a sweeps the wings
        // back: their middle line is at y = 0.12 by the fuselage and at 0.395 where a is 0.5.
        return (a < 0.09 && std::abs(y) < 0.9) || (std::abs(y - 0.12 - 0.55 * a) < 0.14 && a < 0.72)
               || (std::abs(y - 0.72 - 0.4 * a) < 0.08 && a < 0.3);
    case 8: // bomber
        return (a < 0.13 && std::abs(y) < 0.92) || (std::abs(y + 0.05 - 0.3 * a) < 0.13 && a < 0.95)
               || (std::abs(y - 0.75 - 0.2 * a) < 0.08 && a < 0.34);
    case 9: // helicopter, side view
        return (std::abs(y + 0.42) < 0.06 && a < 0.9) || (a < 0.07 && y > -0.42 && y < -0.2)
               || std::hypot(x + 0.2, y) < 0.32 || (std::abs(y) < 0.07 && x > 0 && x < 0.85);
    case 10: // drone: long straight wing
        return (a < 0.06 && std::abs(y) < 0.8) || (std::abs(y + 0.12) < 0.07 && a < 0.9)
               || (std::abs(y - 0.68) < 0.05 && a < 0.26);
    case 3: // fleet: warship, side view
        // The hull narrows downwards, from a half width of 0.9 at y = 0.1 to about 0.68 at the
        // keel; superstructure and mast stand on it.
        return (y > 0.1 && y < 0.42 && a < 0.9 - 0.7 * (y - 0.1)) || (a < 0.34 && y > -0.2 && y <= 0.1)
               || (a < 0.05 && y > -0.6 && y <= -0.2);
    case 6: // carrier
        return (y > 0.06 && y < 0.4 && a < 0.95 - 0.4 * (y - 0.06)) || (x > 0.28 && x < 0.56 && y > -0.28 && y <= 0.06);
    case 7: // submarine
        return std::hypot(x / 0.92, (y - 0.15) / 0.2) < 1.0 || (a < 0.16 && y > -0.3 && y <= 0.0);
    default: return false;
    }
}

// Draws a white field with a dark border and glyph when `frame` names a shape, or a white
// silhouette with a dark outline when it is negative.
QImage UnitLayer::_symbol_texture(int frame, int type)
{
    constexpr int SIZE = 64;
    QImage image = make_image(SIZE);
    const bool framed = frame >= 0;
    for (int py = 0; py < SIZE; ++py) {
        for (int px = 0; px < SIZE; ++px) {
            // Takes the centre of the pixel, which keeps the picture symmetric: pixel 0 is at
            // -0.984 and pixel 63 at +0.984.
            const double x = (px + 0.5) / SIZE * 2.0 - 1.0;
            const double y = (py + 0.5) / SIZE * 2.0 - 1.0;
            QColor c;
            if (framed) {
                // Only the measure of distance differs between the frames: straight distance for
                // the circle, the larger coordinate for the square, the sum for the diamond. The
                // same limits below then draw all three.
                double d = std::hypot(x, y);
                if (frame == SQUARE)
                    d = std::max(std::abs(x), std::abs(y));
                else if (frame == DIAMOND)
                    d = std::abs(x) + std::abs(y);
                // The white field ends between 0.62 and 0.72 and the border fades out between 0.88
                // and 0.98. At d = 0.8 `fill` is 0 and `edge` is 1, which gives an opaque dark
                // pixel.
                const double fill = 1.0 - smoothstep(0.62, 0.72, d);
                const double edge = 1.0 - smoothstep(0.88, 0.98, d);
                const double alpha = std::max(fill, edge);
                // Share of the border colour: 0 leaves white, 1 gives the dark tone.
                const double k = 1.0 - fill;
                c = rgba(1.0 + (0.05 - 1.0) * k, 1.0 + (0.07 - 1.0) * k, 1.0 + (0.1 - 1.0) * k, alpha);
                // The glyph replaces the colour but keeps the alpha, so it cannot stick out beyond
                // the frame.
                if (type >= 0 && _glyph(type, x, y))
                    c = rgba(0.05, 0.07, 0.1, alpha);
            } else {
                if (_silhouette(type, x, y)) {
                    c = rgba(1, 1, 1, 1);
                } else {
                    // A pixel outside the shape belongs to the outline if one of eight points
                    // around it, 0.08 or about 2.6 pixels away, is inside. The diagonal steps are
                    // shortened so that all eight are equally far off.
                    constexpr double o = 0.08;
                    constexpr double diag = o * 0.70710678;
                    const bool near = _silhouette(type, x + o, y) || _silhouette(type, x - o, y)
                                      || _silhouette(type, x, y + o) || _silhouette(type, x, y - o)
                                      || _silhouette(type, x + diag, y + diag) || _silhouette(type, x - diag, y + diag)
                                      || _silhouette(type, x + diag, y - diag) || _silhouette(type, x - diag, y - diag);
                    c = near ? rgba(0.03, 0.05, 0.08, 0.85) : rgba(0, 0, 0, 0);
                }
            }
            image.setPixelColor(px, py, c);
        }
    }
    return image;
}

QImage UnitLayer::_star_texture()
{
    constexpr int SIZE = 48;
    QImage image = make_image(SIZE);
    for (int py = 0; py < SIZE; ++py) {
        for (int px = 0; px < SIZE; ++px) {
            const double x = (px + 0.5) / SIZE * 2.0 - 1.0;
            const double y = (py + 0.5) / SIZE * 2.0 - 1.0;
            const double r = std::hypot(x, y);
            // The radius of the star in this direction. |cos(4 * angle)| peaks every 45 degrees,
            // which makes eight spikes reaching 0.95 with notches at 0.45; the cube makes the
            // spikes slender.
            const double edge = 0.45 + 0.5 * std::pow(std::abs(std::cos(4.0 * std::atan2(y, x))), 3.0);
            const double alpha = 1.0 - smoothstep(edge - 0.08, edge, r);
            // Green falls from 0.85 in the centre to about 0.47 at the tips, so the star goes from
            // yellow to orange.
            image.setPixelColor(px, py, rgba(1.0, 0.45 + 0.4 * (1.0 - r), 0.1, alpha));
        }
    }
    return image;
}

// --- Geometry ---------------------------------------------------------------

void UnitLayer::tangent_frame(const QVector3D& p, QVector3D& east, QVector3D& north)
{
    // At the poles this cross product vanishes because p is parallel to the axis; any direction
    // will do as east there, and the x axis is taken.
    east = QVector3D::crossProduct(QVector3D(0, 1, 0), p);
    if (east.lengthSquared() < 1e-12f)
        east = QVector3D(1, 0, 0);
    east.normalize();
    // p and east are perpendicular, so the three vectors form a right-angled frame. At (0, 0, 1)
    // east is +x and north is +y.
    north = QVector3D::crossProduct(p, east).normalized();
}

QVector3D UnitLayer::stack_offset(const QVector3D& p, int n, double spread)
{
    // The first unit on a node keeps the exact point.
    if (n <= 0)
        return p;
    QVector3D east, north;
    tangent_frame(p, east, north);
    // Successive units turn by 2.4 radians, about the golden angle, and move out with the square
    // root of n. This spiral fills the area evenly: unit 1 sits at `spread` from the node and unit
    // 4 at twice that.
    const double angle = 2.4 * n;
    const QVector3D dir = east * float(std::cos(angle)) + north * float(std::sin(angle));
    return unit_vector(p + dir * float(spread * std::sqrt(double(n))));
}

bool UnitLayer::unit_point(const QJsonObject& unit, const ProvinceData& provinces, double day, int units_day,
                           QVector3D& out)
{
    // Returns false, leaving `out` untouched, only when the unit's own node is outside the graph.
    // In all other cases `out` is a usable point, at worst the node itself.
    const auto& pos = provinces.positions();
    const int size = provinces.size();
    const int node = json::int32(unit, QLatin1StringView("node"), 0);
    if (node < 0 || node >= size)
        return false;
    QVector3D from = pos[size_t(node)];
    out = from;
    const QJsonArray path = json::arr(unit, QLatin1StringView("path"));
    if (path.isEmpty() || json::str(unit, QLatin1StringView("status")) != QLatin1String("moving"))
        return true;
    // Days since the unit data were current. The clamp keeps a unit from moving backwards when the
    // clock is behind the data, and from running on without end when new data are late.
    double elapsed = day - units_day;
    elapsed = std::isfinite(elapsed) ? std::clamp(elapsed, 0.0, MAX_GLIDE_DAYS) : 0.0;
    const int first = node_of(path.at(0));
    if (first < 0 || first >= size)
        return true;
    // `progress` is a share of the first leg only, so it is turned into kilometres with that leg's
    // length.
    const double l0 = angle_between(from, pos[size_t(first)]) * GeoMath::EARTH_RADIUS_KM;
    const double progress = finite_num(unit, QLatin1StringView("progress"), 0.0, 1.0);
    const double speed = finite_num(unit, QLatin1StringView("speed_km_day"), 0.0, 1.0e6);
    // Distance covered from the unit's node. With a first leg of 500 km, progress 0.4, 300 km a
    // day and half a day elapsed it is 200 + 150 = 350 km, and the unit is drawn at 0.7 of the
    // leg.
    double km = progress * l0 + speed * elapsed;
    const int steps = std::min(int(path.size()), MAX_PATH_NODES);
    for (int i = 0; i < steps; ++i) {
        const int next = node_of(path.at(i));
        if (next < 0 || next >= size)
            break; // the route is drawn as far as it leads through the graph
        const QVector3D to = pos[size_t(next)];
        // The minimum keeps the division below valid when a path names the same node twice in a
        // row.
        const double length = std::max(angle_between(from, to) * GeoMath::EARTH_RADIUS_KM, 0.001);
        if (km < length) {
            out = slerp(from, to, km / length);
            return true;
        }
        // The leg is used up; what remains of the distance counts on the next one.
        km -= length;
        from = to;
    }
    // The distance reaches past the usable path, so the unit waits at its last valid node.
    out = from;
    return true;
}

bool UnitLayer::_node_valid(int node) const
{
    // Also false before setup(), so a true result means that the graph may be indexed with this
    // node.
    return _provinces && node >= 0 && node < _provinces->size();
}

QVector3D UnitLayer::_node_position(int node) const
{
    // An invalid node falls back to the north pole, so the result is a unit vector in any case.
    return _node_valid(node) ? _provinces->positions()[size_t(node)] : QVector3D(0, 1, 0);
}

int UnitLayer::_relation(const QString& code) const
{
    // Until relation_of is set, every country counts as 2, neither own nor enemy.
    return relation_of ? relation_of(code) : 2;
}

void UnitLayer::_warn_once(const QString& key, const QString& text) const
{
    // The key decides, not the text: with a shared key such as "node" only the first unit
    // concerned is reported, which keeps repeated layout passes from flooding the log.
    if (_warned.contains(key))
        return;
    _warned.insert(key);
    qWarning().noquote() << QStringLiteral("UnitLayer: ") + text;
}

// --- Rebuild and layout -------------------------------------------------------

void UnitLayer::rebuild()
{
    if (!_provinces)
        return;
    for (auto& ids : _ids_by_type)
        ids.clear();
    for (auto it = _state.units().constBegin(); it != _state.units().constEnd(); ++it) {
        const QString type = json::str(it.value(), QLatin1StringView("type"));
        // The place of the name in TYPES is also the index of the id list and of the drawing
        // layer.
        const auto found = std::find_if(TYPES.begin(), TYPES.end(), [&](const char* t) { return type == QLatin1String(t); });
        if (found == TYPES.end()) {
            _warn_once(QStringLiteral("type:") + type,
                       QStringLiteral("unbekannter Einheitentyp „%1“ (Einheit %2) wird nicht gezeichnet")
                           .arg(type)
                           .arg(it.key()));
            continue;
        }
        _ids_by_type[size_t(found - TYPES.begin())].push_back(it.key()); // QMap: ascending ids
    }
    // The counts must match the lists before update_positions() writes to the instances by list
    // index.
    for (int t = 0; t < TYPE_COUNT; ++t)
        _type_layers[size_t(t)]->set_instance_count(int(_ids_by_type[size_t(t)].size()));
    refresh_sensors();
    update_positions();
}

void UnitLayer::_place_symbol(int type, int instance, const QVector3D& point, const QColor& color)
{
    MultiMeshNode* layer = _type_layers[size_t(type)];
    // `point` is a unit vector and is lifted to the drawing height only here; `positions` keeps
    // the unlifted one.
    layer->set_instance_transform(instance, translation(point * float(SURFACE)));
    layer->set_instance_color(instance, color);
}

void UnitLayer::_collapse_symbol(int type, int instance)
{
    // Hides one symbol without removing its instance, as that would shift the numbers of those
    // after it.
    MultiMeshNode* layer = _type_layers[size_t(type)];
    layer->set_instance_transform(instance, collapsed());
    layer->set_instance_color(instance, QColor(0, 0, 0, 0));
}

void UnitLayer::update_positions()
{
    if (!_provinces)
        return;
    // Units that are not placed in this pass have no entry afterwards and so cannot be picked.
    positions.clear();
    _moving_symbols.clear();
    _moving_models.clear();
    // Number of units already placed on a node, which is the next unit's place in the spiral.
    // Hidden units do not take a place.
    QHash<int, int> per_node;
    QHash<QString, int> relations;
    // Asks for the relation of a country once per pass, however many units it has.
    auto relation = [&](const QString& code) {
        auto it = relations.constFind(code);
        if (it == relations.constEnd())
            it = relations.insert(code, _relation(code));
        return it.value();
    };
    const double day = _state.game_day_float();
    const int units_day = _state.units_day();
    const auto& units = _state.units();

    for (int t = 0; t < TYPE_COUNT; ++t) {
        const auto& ids = _ids_by_type[size_t(t)];
        for (int i = 0; i < int(ids.size()); ++i) {
            const qint64 id = ids[size_t(i)];
            const auto it = units.constFind(id);
            // The unit has gone since the last rebuild(). Its instance is hidden and the numbering
            // stays valid.
            if (it == units.constEnd()) {
                _collapse_symbol(t, i);
                continue;
            }
            const QJsonObject& unit = it.value();
            const int node = json::int32(unit, QLatin1StringView("node"), 0);
            QVector3D point;
            if (!unit_point(unit, *_provinces, day, units_day, point)) {
                _warn_once(QStringLiteral("node"),
                           QStringLiteral("Einheit %1 steht auf dem Knoten %2 außerhalb des Provinzgraphen und wird "
                                          "nicht gezeichnet")
                               .arg(id)
                               .arg(node));
                _collapse_symbol(t, i);
                continue;
            }
            const QString status = json::str(unit, QLatin1StringView("status"));
            const bool moving = status == QLatin1String("moving");
            // A unit shown as a model needs no symbol, but it keeps its place in the stack and its
            // entry in `positions`, so it can still be picked.
            if (_model_ids.contains(id)) {
                positions.insert(id, stack_offset(point, per_node[node]++, _spread));
                _collapse_symbol(t, i);
                if (moving)
                    _moving_models.push_back(id);
                continue;
            }
            const int rel = relation(json::str(unit, QLatin1StringView("country")));
            // From high up only own and enemy units are shown, plus the selected one; allies are
            // hidden along with the rest.
            if (!_others_shown && rel != 0 && rel != 3 && id != _selected) {
                _collapse_symbol(t, i);
                continue;
            }
            const QVector3D placed = stack_offset(point, per_node[node]++, _spread);
            positions.insert(id, placed);
            QColor color = relation_color(rel);
            // Being picked takes precedence, so a picked unit in training gets the selection
            // colour and not the faded one.
            if (is_picked(id))
                color = COLOR_SELECTED;
            else if (status == QLatin1String("training"))
                color.setAlphaF(float(TRAINING_ALPHA));
            _place_symbol(t, i, placed, color);
            if (moving)
                _moving_symbols.push_back({t, i, id});
        }
    }
    _redraw_routes();
    _update_animating();
}

void UnitLayer::_update_animating()
{
    // A selection or group counts too, because its routes start at the unit's current point. This
    // must run after each change to these lists, or process() would stay idle.
    _animating = !_moving_symbols.empty() || !_moving_models.empty() || _selected >= 0 || !_group.isEmpty();
}

void UnitLayer::process(double)
{
    if (!_animating || !_provinces)
        return;
    const double day = _state.game_day_float();
    const int units_day = _state.units_day();
    const auto& units = _state.units();
    // Only the matrix changes here; the colour stays as update_positions() set it. The point goes
    // in without a stack offset.
    for (const Moving& m : _moving_symbols) {
        const auto it = units.constFind(m.id);
        QVector3D point;
        if (it == units.constEnd() || !unit_point(it.value(), *_provinces, day, units_day, point))
            continue;
        positions.insert(m.id, point);
        MultiMeshNode* layer = _type_layers[size_t(m.type)];
        if (m.instance < layer->instance_count())
            layer->set_instance_transform(m.instance, translation(point * float(SURFACE)));
    }
    // Units shown as models have a collapsed symbol, so only their position is brought up to date.
    for (qint64 id : _moving_models) {
        const auto it = units.constFind(id);
        QVector3D point;
        if (it != units.constEnd() && unit_point(it.value(), *_provinces, day, units_day, point))
            positions.insert(id, point);
    }
    if (_selected >= 0 || !_group.isEmpty())
        _redraw_routes();
}

void UnitLayer::_redraw_routes()
{
    // Needs the graph; both callers check for it first. The group comes first in the list and the
    // selected unit is added only if it is not part of it, so no route is drawn twice.
    std::vector<QVector3D> points;
    QList<qint64> drawn;
    for (qint64 id : _group)
        drawn << id;
    if (_selected >= 0 && !_group_set.contains(_selected))
        drawn << _selected;
    const double day = _state.game_day_float();
    const auto& units = _state.units();
    const auto& pos = _provinces->positions();
    // At most MAX_ROUTES entries of the list are looked at, in list order.
    for (int k = 0; k < std::min<int>(int(drawn.size()), MAX_ROUTES); ++k) {
        const auto it = units.constFind(drawn[k]);
        if (it == units.constEnd())
            continue;
        const QJsonArray path = json::arr(it.value(), QLatin1StringView("path"));
        QVector3D from;
        if (path.isEmpty() || !unit_point(it.value(), *_provinces, day, _state.units_day(), from))
            continue;
        const int steps = std::min(int(path.size()), MAX_PATH_NODES);
        for (int i = 0; i < steps; ++i) {
            const int node = node_of(path.at(i));
            if (!_node_valid(node))
                break;
            const QVector3D to = pos[size_t(node)];
            // One piece per 0.01 radians but at least two: 0.055 radians give five. A long leg
            // drawn as a single straight line would cut through the globe.
            const int segments = std::max(2, int(std::floor(angle_between(from, to) / 0.01)));
            QVector3D prev = from;
            for (int s = 1; s <= segments; ++s) {
                const QVector3D next = slerp(from, to, double(s) / segments);
                // The mesh draws separate segments, so both ends of a piece are stored and inner
                // points appear twice.
                points.push_back(prev * float(ROUTE_RADIUS));
                points.push_back(next * float(ROUTE_RADIUS));
                prev = next;
            }
            from = to;
        }
    }
    _route_mesh->set_points(points);
    _routes->set_visible(!points.empty());
}

void UnitLayer::refresh_sensors()
{
    if (!_provinces)
        return;
    std::vector<QVector3D> points;
    auto add_ring = [&](int node, double km) {
        if (!_node_valid(node))
            return;
        const QVector3D p = _provinces->positions()[size_t(node)];
        QVector3D east, north;
        tangent_frame(p, east, north);
        // The range as an angle at the centre of the globe: 500 km are about 0.078 radians.
        const double r = km / GeoMath::EARTH_RADIUS_KM;
        QVector3D prev;
        // Runs one step past the last segment to close the ring; the first step only sets `prev`.
        for (int s = 0; s <= RING_SEGMENTS; ++s) {
            const double phi = 2.0 * M_PI * s / RING_SEGMENTS;
            // cos(r) along p plus sin(r) along a tangent direction has length 1 and lies at the
            // angle r from p, so the ring follows the curvature of the globe.
            const QVector3D q = (p * float(std::cos(r))
                                 + (east * float(std::cos(phi)) + north * float(std::sin(phi))) * float(std::sin(r)))
                                * float(RING_RADIUS);
            if (s > 0) {
                points.push_back(prev);
                points.push_back(q);
            }
            prev = q;
        }
    };
    QHash<QString, int> relations;
    auto own = [&](const QString& code) {
        auto it = relations.constFind(code);
        if (it == relations.constEnd())
            it = relations.insert(code, _relation(code));
        return it.value() == 0;
    };
    for (const QJsonObject& unit : _state.units()) {
        // Units in training have no ring. The ring is centred on the unit's node, not on its
        // gliding point, so it need not be redrawn per frame.
        const double km = sensor_km(json::str(unit, QLatin1StringView("type")));
        if (km <= 0 || json::str(unit, QLatin1StringView("status")) == QLatin1String("training")
            || !own(json::str(unit, QLatin1StringView("country"))))
            continue;
        add_ring(json::int32(unit, QLatin1StringView("node"), 0), km);
    }
    for (const QJsonValue& v : json::arr(_state.strategic(), QLatin1StringView("buildings"))) {
        const QJsonObject b = v.toObject();
        // Only a building with exactly 0 days left has a ring; a record without that number counts
        // as unfinished. A missing node becomes -1 and is dropped by add_ring().
        const double km = sensor_km(json::str(b, QLatin1StringView("type")));
        if (km <= 0 || json::num(b, QLatin1StringView("days_left"), 1.0) != 0.0
            || !own(json::str(b, QLatin1StringView("country"))))
            continue;
        add_ring(json::int32(b, QLatin1StringView("node"), -1), km);
    }
    _ring_mesh->set_points(points);
    _rings->set_visible(!points.empty());
}

void UnitLayer::refresh_war()
{
    if (!_provinces)
        return;
    const QJsonObject& war = _state.war();
    std::vector<int> battles;
    for (const QJsonValue& v : json::arr(war, QLatin1StringView("battles"))) {
        // A battle may be an object with a "node" field or the bare node number.
        const int node = v.isObject() ? node_of(v.toObject().value(QStringLiteral("node"))) : node_of(v);
        if (_node_valid(node))
            battles.push_back(node);
    }
    // Invalid nodes were dropped before the count is set, so no instance is left without a place.
    _battles->set_instance_count(int(battles.size()));
    for (int i = 0; i < int(battles.size()); ++i)
        _battles->set_instance_transform(i, translation(_node_position(battles[size_t(i)]) * float(BATTLE_RADIUS)));

    // Maps node numbers, written as strings since they are object keys, to the code of the
    // occupying country.
    const QJsonObject occupied = json::obj(war, QLatin1StringView("occupied"));
    std::vector<std::pair<int, QString>> occupations;
    for (auto it = occupied.constBegin(); it != occupied.constEnd(); ++it) {
        const int node = node_of(QJsonValue(it.key()));
        if (_node_valid(node))
            occupations.emplace_back(node, it.value().toString());
    }
    _occupied->set_instance_count(int(occupations.size()));
    for (int i = 0; i < int(occupations.size()); ++i) {
        const auto& [node, code] = occupations[size_t(i)];
        const int rel = _relation(code);
        _occupied->set_instance_transform(i, translation(_node_position(node) * float(SURFACE)));
        // Relation 2 and unknown numbers get a colour made for this mark instead of the general
        // one for other countries.
        _occupied->set_instance_color(i, rel == 2 || rel < 0 || rel > 3 ? COLOR_OCCUPIED_OTHER : relation_color(rel));
    }
}

// --- Camera and selection -------------------------------------------------------

void UnitLayer::set_altitude(double altitude_km)
{
    const bool shown = altitude_km <= OTHERS_MAX_ALT_KM;
    // Stacks spread with the size of the models at this altitude but stay at least MIN_SPREAD
    // apart.
    const double spread = std::max(MIN_SPREAD, 1.15 * UnitModels::model_size(altitude_km));
    // Lays out anew only when other countries' units appear or vanish or the spread changes by
    // more than 15 percent. From 0.010 it has to pass 0.0115 or fall below 0.0085, so a slow zoom
    // does not trigger a pass per frame.
    if (shown == _others_shown && std::abs(spread - _spread) <= 0.15 * _spread)
        return;
    _others_shown = shown;
    _spread = spread;
    update_positions();
}

void UnitLayer::set_selected(qint64 id)
{
    // A negative id means that nothing is selected.
    _selected = id;
    rebuild();
}

void UnitLayer::set_group(const QList<qint64>& ids)
{
    // The list keeps the order for the routes, the set makes the lookup in is_picked() quick.
    _group = ids;
    _group_set = QSet<qint64>(ids.begin(), ids.end());
    update_positions();
}

bool UnitLayer::is_picked(qint64 id) const
{
    // The test for a negative id keeps the "nothing selected" value from matching a unit.
    return (id >= 0 && id == _selected) || _group_set.contains(id);
}

void UnitLayer::set_model_ids(const QSet<qint64>& ids)
{
    // update_positions() must follow at once: it collapses the symbols of the new models and
    // brings back those of units that are no longer models.
    _model_ids = ids;
    update_positions();
}

// --- Picking ----------------------------------------------------------------------

namespace {

// Projects layer points to the camera's viewport pixels with one matrix.
struct Projector {
    QMatrix4x4 m;
    QSizeF viewport;
    // The camera position in the layer's own frame, where the globe is the unit sphere.
    QVector3D camera_local;

    Projector(const Camera& camera, const QMatrix4x4& to_scene)
        : m(camera.projection_matrix() * camera.view_matrix() * to_scene)
        , viewport(camera.viewport_size())
        , camera_local(to_scene.inverted().map(camera.global_position()))
    {
    }
    // A point on the unit sphere is in view if the camera lies above its tangent plane, which is
    // what a product above 1 means. From a distance of 2 radii that holds within 60 degrees of the
    // point below the camera.
    bool facing(const QVector3D& p) const { return QVector3D::dotProduct(p, camera_local) > 1.0f; }
    QPointF screen(const QVector3D& p) const
    {
        // Lifted to the same height as the drawn symbol, so picking hits what is on the screen.
        const QVector4D clip = m * QVector4D(p * float(UnitLayer::SURFACE), 1.0f);
        // A w near zero would divide by zero; the tiny substitute gives a point far off the screen
        // instead.
        const double w = std::abs(clip.w()) < 1e-12f ? 1e-12 : clip.w();
        // Clip coordinates run from -1 to 1 with y up, pixels from the top left corner with y
        // down, hence the reversed sign.
        return {(clip.x() / w + 1.0) / 2.0 * viewport.width(), (1.0 - clip.y() / w) / 2.0 * viewport.height()};
    }
};

} // namespace

QList<qint64> UnitLayer::units_in_rect(const Camera& camera, const QRectF& rect) const
{
    QList<qint64> out;
    if (!_provinces)
        return out;
    const Projector proj(camera, global_transform());
    // A rectangle dragged up or to the left has a negative size and would contain nothing without
    // this.
    const QRectF r = rect.normalized();
    QHash<QString, int> relations;
    const auto& units = _state.units();
    for (const auto& ids : _ids_by_type) {
        for (qint64 id : ids) {
            // No entry means that the unit is not shown at present; units beyond the horizon are
            // left out as well.
            const auto p = positions.constFind(id);
            if (p == positions.constEnd() || !proj.facing(p.value()))
                continue;
            const auto u = units.constFind(id);
            if (u == units.constEnd() || json::str(u.value(), QLatin1StringView("status")) == QLatin1String("training"))
                continue;
            const QString code = json::str(u.value(), QLatin1StringView("country"));
            auto rel = relations.constFind(code);
            if (rel == relations.constEnd())
                rel = relations.insert(code, _relation(code));
            // Only own units that have finished training can be caught with the rectangle.
            if (rel.value() != 0)
                continue;
            if (r.contains(proj.screen(p.value())))
                out << id;
        }
    }
    return out;
}

qint64 UnitLayer::unit_at_screen(const Camera& camera, const QPointF& screen, bool own_only, double radius_px) const
{
    if (!_provinces)
        return -1;
    const Projector proj(camera, global_transform());
    QHash<QString, int> relations;
    const auto& units = _state.units();
    qint64 best = -1;
    // Squared distances are compared, which saves the root. Starting at the squared radius makes
    // units at or beyond it lose from the outset.
    double best_d2 = radius_px * radius_px;
    for (const auto& ids : _ids_by_type) {
        for (qint64 id : ids) {
            const auto p = positions.constFind(id);
            if (p == positions.constEnd() || !proj.facing(p.value()))
                continue;
            const QPointF s = proj.screen(p.value());
            const double dx = s.x() - screen.x(), dy = s.y() - screen.y();
            const double d2 = dx * dx + dy * dy;
            // At equal distance the unit found first stays.
            if (d2 >= best_d2)
                continue;
            // Checked after the distance, so the country is looked up only for units that would
            // win. Units in training can be hit here, unlike in units_in_rect().
            if (own_only) {
                const auto u = units.constFind(id);
                if (u == units.constEnd())
                    continue;
                const QString code = json::str(u.value(), QLatin1StringView("country"));
                auto rel = relations.constFind(code);
                if (rel == relations.constEnd())
                    rel = relations.insert(code, _relation(code));
                if (rel.value() != 0)
                    continue;
            }
            best = id;
            best_d2 = d2;
        }
    }
    return best;
}
