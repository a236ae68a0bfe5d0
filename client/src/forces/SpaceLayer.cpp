/*
 * Shows the strategic data of the game state on the globe: satellites with the player's orbit
 * rings, missile sites, buildings and contaminated nodes. refresh() matches the records against
 * the copies held in ModelBatch objects, which _batch() creates once per group and model.
 * Placement is a separate step: satellites follow a smoothed clock, ground models the camera
 * altitude. setup() has to run first, since it creates the nodes; refresh(), process() and the
 * flight starters do nothing before it. Each frame process() advances the clock, then the
 * satellites, the moving parts and the flights.
 */
#include "SpaceLayer.h"

#include "FrameDriver.h"
#include "GameState.h"
#include "GeoMath.h"
#include "Json.h"
#include "LineMesh.h"
#include "ModelBatch.h"
#include "Material.h"
#include "MeshNode.h"
#include "MultiMeshNode.h"
#include "PrimitiveMeshes.h"
#include "ProvinceData.h"
#include "SpaceFlights.h"
#include "Texture.h"
#include "UnitLayer.h"
#include "UnitModels.h"

#include <QImage>
#include <QJsonArray>
#include <QMatrix4x4>
#include <QQuaternion>
#include <QtMath>
#include <algorithm>
#include <cmath>

namespace {

constexpr double RING_ALPHA = 0.28;
constexpr double RECON_SCALE = 0.045;
constexpr double SAT_SCALE = 0.05;
constexpr double CONTAMINATION_SIDE = 0.012;
constexpr int RINGS_PRIORITY = 8;
constexpr int CONTAMINATION_PRIORITY = 7;
// A satellite moves once its move would show by a quarter pixel of a tall
// view (2160 pixels, the camera's 50° field of view).
constexpr double VIEW_HEIGHT_PX = 2160.0;
constexpr double VIEW_FOV_DEG = 50.0;
constexpr double VISIBLE_PX = 0.5;
// Spin of a radar arm, rad per second (0.03 rad a frame at 60 frames a second).
constexpr double SPIN_RATE = 1.8;
// A game clock that moves by more than this beyond what its speed explains
// has jumped (a server's first clock, a loaded save): the satellites follow.
constexpr double CLOCK_JUMP_S = 60.0;

// Covers a value that is present but not finite as well, so callers can compare and calculate
// without further checks.
double finite_num(const QJsonObject& o, QLatin1StringView key, double fallback = 0.0)
{
    const double v = json::num(o, key, fallback);
    return std::isfinite(v) ? v : fallback;
}

// A node number from a number or a text; -1 for anything else.
int node_value(const QJsonValue& v)
{
    // Both 12 and the text "12" give 12, while "12.5", -3, true and an unreadable text give -1. A
    // failed text conversion returns 0, a valid node, so the result counts only together with ok.
    // The upper limit keeps the cast within int.
    bool ok = v.isDouble();
    const double d = v.isString() ? v.toString().toDouble(&ok) : v.toDouble(-1.0);
    return ok && std::isfinite(d) && d >= 0 && d < 2.0e9 && d == std::floor(d) ? int(d) : -1;
}

int node_of(const QJsonObject& o, QLatin1StringView key)
{
    return node_value(o.value(key));
}

qint64 id_of(const QJsonObject& o)
{
    return json::integer(o, QLatin1StringView("id"), -1);
}

// x east, y away from the centre, z south (forward, the model's -z, north).
QMatrix4x4 upright_at(const QVector3D& p, const QVector3D& at, double scale)
{
    QVector3D east, north;
    UnitLayer::tangent_frame(p, east, north);
    const float s = float(scale);
    QMatrix4x4 m;
    m.setColumn(0, QVector4D(east * s, 0));
    // The position p serves as the up axis too, so it has to be a unit vector or the model would
    // be stretched.
    m.setColumn(1, QVector4D(p * s, 0));
    m.setColumn(2, QVector4D(-north * s, 0));
    m.setColumn(3, QVector4D(at, 1));
    return m;
}

std::shared_ptr<Texture> white_texture()
{
    QImage image(4, 4, QImage::Format_RGBA8888);
    image.fill(Qt::white);
    return Texture::from_image(image, Texture::Filter::Nearest, Texture::Wrap::Clamp);
}

} // namespace

SpaceLayer::SpaceLayer(const GameState& state, RenderNode* parent)
    : RenderNode(parent)
    , _state(state)
{
    setObjectName(QStringLiteral("Space"));
}

SpaceLayer::~SpaceLayer() = default;

// --- Orbits -------------------------------------------------------------------

bool SpaceLayer::orbit_valid(const QJsonObject& sat)
{
    // A missing altitude becomes NaN and fails the test, whereas a missing angle counts as 0. The
    // other functions rely on this check before they use the orbit's numbers.
    const double alt = json::num(sat, QLatin1StringView("alt_km"), std::nan(""));
    if (!std::isfinite(alt) || alt < MIN_ALT_KM || alt > MAX_ALT_KM)
        return false;
    for (const char* key : {"inc_deg", "raan_deg", "phase_deg"}) {
        const double v = json::num(sat, QLatin1StringView(key), 0.0);
        if (!std::isfinite(v) || std::abs(v) > 1.0e6)
            return false;
    }
    return true;
}

QVector3D SpaceLayer::sat_vector(const QJsonObject& sat, double t)
{
    // An orbit or time that can't be computed gives a fixed unit vector, so callers never get NaN.
    if (!orbit_valid(sat) || !std::isfinite(t))
        return QVector3D(0, 1, 0);
    const double r = GeoMath::EARTH_RADIUS_KM + json::num(sat, QLatin1StringView("alt_km"));
    // The angular speed of a circular orbit, sqrt(MU / r³) with r from the Earth's centre: the
    // higher the orbit, the slower the satellite.
    const double n = std::sqrt(MU / (r * r * r));
    // Whole turns taken out first: n · t is some million radians.
    const double u = qDegreesToRadians(json::num(sat, QLatin1StringView("phase_deg"))) + std::fmod(n * t, 2.0 * M_PI);
    const double i = qDegreesToRadians(json::num(sat, QLatin1StringView("inc_deg")));
    // Rounding can push the product just past 1, where asin would return NaN. A quarter turn after
    // the node crossing, u = 90°, the latitude equals the inclination: 50° for an orbit inclined
    // by 50°.
    const double lat = qRadiansToDegrees(std::asin(std::clamp(std::sin(i) * std::sin(u), -1.0, 1.0)));
    // The longitude is that of the ascending node plus the way along the orbit as seen from above,
    // less the Earth's own turn since t = 0. atan2 keeps the right quadrant over the whole orbit.
    const double lon = json::num(sat, QLatin1StringView("raan_deg"))
                       + qRadiansToDegrees(std::atan2(std::cos(i) * std::sin(u), std::cos(u)))
                       - qRadiansToDegrees(std::fmod(EARTH_ROTATION * t, 2.0 * M_PI));
    return GeoMath::lat_lon_to_vector(lat, GeoMath::wrap_longitude(lon));
}

// Satellites are drawn on three shells, in Earth radii, instead of at their true height: one at
// 20000 km would really be more than four radii out but is drawn at 1.4. An altitude of exactly
// 1000 km already belongs to the middle shell.
double SpaceLayer::display_radius(double alt_km)
{
    if (alt_km < 1000.0)
        return 1.09;
    if (alt_km < 10000.0)
        return 1.22;
    return 1.4;
}

// Ground models grow with the camera's altitude so that they stay readable. With an Earth radius
// of 6371 km the lower limit holds below about 127 km and the upper one above about 3820 km.
double SpaceLayer::site_size(double altitude_km)
{
    return std::clamp(altitude_km / GeoMath::EARTH_RADIUS_KM * 0.05, 0.001, 0.03);
}

// --- Setup ----------------------------------------------------------------------

void SpaceLayer::setup(const ProvinceData* provinces)
{
    // Only the first call with province data counts; repeating it would create all nodes and the
    // frame listener twice.
    if (_provinces || !provinces)
        return;
    _provinces = provinces;
    // All three start from the same time, so the first frame sees neither a jump nor a move.
    _clock = _state.game_time();
    _placed_clock = _clock;
    _last_game_time = _clock;

    _sat_group = add_child(std::make_unique<RenderNode>());
    _sat_group->setObjectName(QStringLiteral("Satellites"));
    _ground_group = add_child(std::make_unique<RenderNode>());
    _ground_group->setObjectName(QStringLiteral("Ground"));
    // An altitude set before setup() was only stored; here it decides whether the ground models
    // start visible.
    _ground_shown = _altitude_km <= SILO_MAX_ALT_KM;
    _ground_group->set_visible(_ground_shown);

    _ring_mesh = std::make_shared<LineMesh>(LineMesh::Mode::Segments);
    QColor gold = UnitLayer::COLOR_OWN;
    // Only a starting colour: _redraw_rings() sets it again from the current relation colours.
    gold.setAlphaF(float(RING_ALPHA));
    auto ring_material = Material::unlit(gold);
    ring_material->transparent = true;
    ring_material->render_priority = RINGS_PRIORITY;
    ring_material->cull = Material::Cull::None;
    _rings = add_child(std::make_unique<MeshNode>(_ring_mesh, ring_material));
    _rings->setObjectName(QStringLiteral("OrbitRings"));
    _rings->cast_shadow = false;
    _rings->set_visible(false);

    auto marker = Material::custom(QStringLiteral("forces/symbol"));
    marker->set_texture(QStringLiteral("albedo_texture"), white_texture());
    marker->set_parameter(QStringLiteral("side"), CONTAMINATION_SIDE);
    marker->transparent = true;
    marker->render_priority = CONTAMINATION_PRIORITY;
    marker->cull = Material::Cull::None;
    _contamination = add_child(std::make_unique<MultiMeshNode>(PrimitiveMeshes::quad(1.0f, 1.0f), marker));
    _contamination->setObjectName(QStringLiteral("Contaminated"));
    _contamination->set_instance_count(0);

    _flights = add_child(std::make_unique<SpaceFlights>());

    // Without a frame driver nothing is registered here, and process() has to be called from
    // elsewhere.
    if (FrameDriver* driver = FrameDriver::instance())
        driver->add_listener(FrameDriver::Phase::Layers, this, [this](double dt) { process(dt); });
}

int SpaceLayer::_relation(const QString& code) const
{
    // Without a callback every country gets 2, which is neither 0 nor 1, so no rings and no
    // buildings are drawn.
    return relation_of ? relation_of(code) : 2;
}

bool SpaceLayer::_node_valid(int node) const
{
    return _provinces && node >= 0 && node < _provinces->size();
}

// refresh() meets the same bad record again and again; the key limits it to one message for the
// life of the layer.
void SpaceLayer::_warn_once(const QString& key, const QString& text)
{
    if (_warned.contains(key))
        return;
    _warned.insert(key);
    qWarning().noquote() << QStringLiteral("SpaceLayer: ") + text;
}

// --- Refresh ----------------------------------------------------------------------

void SpaceLayer::refresh()
{
    if (!_provinces)
        return;
    // New sites and buildings are added with an identity placement, so _place_ground_models() must
    // come last to put them on the globe. Satellites are placed within their own sync step.
    _sync_satellites();
    _sync_sites();
    _sync_buildings();
    _sync_contamination();
    _place_ground_models();
}

// Returns the batch for a model, building it on first use; later calls find it under the group's
// name and the key. The prototype is needed only while the batch reads it and is gone when the
// function returns.
ModelBatch* SpaceLayer::_batch(RenderNode* group, const QString& key)
{
    const QString id = group->objectName() + QLatin1Char('/') + key;
    if (ModelBatch* batch = _batches.value(id))
        return batch;
    std::unique_ptr<RenderNode> prototype;
    if (group == _sat_group) {
        prototype = UnitModels::build_model(key, 0.0);
        if (!prototype) {
            // Without the file a body with two panels.
            prototype = std::make_unique<RenderNode>();
            auto body = Material::lit(QColor::fromRgbF(0.85f, 0.82f, 0.7f));
            prototype->add_child(std::make_unique<MeshNode>(PrimitiveMeshes::box({0.3f, 0.3f, 0.3f}), body))
                ->set_position({0, 0.15f, 0});
            auto panel = Material::lit(QColor::fromRgbF(0.2f, 0.3f, 0.6f));
            prototype->add_child(std::make_unique<MeshNode>(PrimitiveMeshes::box({1.0f, 0.02f, 0.25f}), panel))
                ->set_position({0, 0.15f, 0});
        }
    } else if (key == QLatin1String(SITE_MODEL)) {
        prototype = UnitModels::build_site();
    } else if (key == QLatin1String(SILO_MODEL)) {
        prototype = UnitModels::build_silo();
    } else {
        prototype = UnitModels::build_building(key);
    }
    // The batch names itself after the prototype, and building_model() gets the key back from that
    // name.
    prototype->setObjectName(key);
    UnitModels::mark(prototype.get());
    // Both part names are passed for every model. A model without such a part simply reports false
    // from has_moving_part().
    auto* batch = group->add_child(std::make_unique<ModelBatch>(*prototype, QStringList{SPIN_PART, PUMP_PART}));
    // Satellites behind the Earth cost vertex work and show nothing. The test
    // takes the origin of a model's part, which lies within its size of every
    // point of it: the sphere is smaller than the Earth by twice that and more.
    if (group == _sat_group)
        batch->set_occluder_radius(float(1.0 - 2.5 * SAT_SCALE));
    _batches.insert(id, batch);
    return batch;
}

QString SpaceLayer::building_model_key(const QJsonObject& building)
{
    // Any building with days left looks like a construction site, whatever its type.
    if (finite_num(building, QLatin1StringView("days_left")) > 0.0)
        return QLatin1String(SITE_MODEL);
    const QString type = json::str(building, QLatin1StringView("type"));
    const bool known = std::any_of(BUILDING_TYPES.begin(), BUILDING_TYPES.end(),
                                   [&](const char* t) { return type == QLatin1String(t); });
    return known ? type : QStringLiteral("other"); // every unknown type is the same plain block
}

// Decides first which records to show, then removes the copies that dropped out and adds the
// missing ones. Copies that stay keep their slot, so a refresh without changes adds and removes
// nothing.
void SpaceLayer::_sync_satellites()
{
    const QJsonArray list = json::arr(_state.strategic(), QLatin1StringView("satellites"));
    // MAX_SAT_MODELS drawable records by id: the player's own first (a new
    // one must show even in a crowded sky), then the others, each by list order.
    QHash<qint64, QJsonObject> wanted;
    std::vector<qint64> order;
    const QString& player = _state.player_country();
    // The first pass takes only the player's satellites, the second only the others. If the
    // player's own fill the limit, the second pass stops at its first record. A record is examined
    // in one pass only, so it can't be taken twice.
    for (const bool own_pass : {true, false}) {
        for (const QJsonValue& v : list) {
            if (int(order.size()) >= MAX_SAT_MODELS)
                break;
            const QJsonObject sat = v.toObject();
            const bool own = !player.isEmpty() && json::str(sat, QLatin1StringView("country")) == player;
            if (own != own_pass)
                continue;
            const qint64 id = id_of(sat);
            // Checked before the record is counted, so an undrawable satellite uses up none of the
            // limited places.
            if (!orbit_valid(sat)) {
                _warn_once(QStringLiteral("orbit:%1").arg(id),
                           QStringLiteral("Satellit %1 hat keine darstellbare Bahn (Höhe %2 km, Neigung %3°) und wird "
                                          "nicht gezeichnet")
                               .arg(id)
                               .arg(json::num(sat, QLatin1StringView("alt_km"), std::nan("")))
                               .arg(json::num(sat, QLatin1StringView("inc_deg"), std::nan(""))));
                continue;
            }
            if (wanted.contains(id))
                continue; // a repeated id: the first record counts
            wanted.insert(id, sat);
            order.push_back(id);
        }
    }

    QHash<qint64, size_t> shown;
    std::vector<Satellite> kept;
    // A satellite that is no longer wanted gives its slot back before new ones are added, so they
    // can reuse it.
    for (Satellite& s : _satellites) {
        const qint64 id = id_of(s.record);
        if (wanted.contains(id))
            kept.push_back(s);
        else
            s.batch->remove(s.slot);
    }
    _satellites = std::move(kept);
    for (size_t i = 0; i < _satellites.size(); ++i)
        shown.insert(id_of(_satellites[i].record), i);

    // The uptime_ms callback has priority over the driver's clock; without either the uptime is 0.
    const qint64 uptime = uptime_ms ? uptime_ms() : (FrameDriver::instance() ? FrameDriver::instance()->monotonic_ms() : 0);
    for (qint64 id : order) {
        if (shown.contains(id))
            continue;
        const QJsonObject& sat = wanted[id];
        Satellite s;
        s.record = sat;
        const double alt = json::num(sat, QLatin1StringView("alt_km"));
        s.radius = display_radius(alt);
        // "early" warning satellites look like weather satellites, the others like relays.
        const QString kind = json::str(sat, QLatin1StringView("kind"));
        s.batch = _batch(_sat_group, kind == QLatin1String("early") ? QStringLiteral("sat_goes") : QStringLiteral("sat_tdrs"));
        s.scale = kind == QLatin1String("recon") ? RECON_SCALE : SAT_SCALE;
        // The identity is only a placeholder until _place_satellites(true) runs at the end of this
        // function.
        s.slot = s.batch->add(QMatrix4x4());
        _satellites.push_back(s);
        const QString country = json::str(sat, QLatin1StringView("country"));
        // A launch is shown only for a satellite of the player's that appears after the first data
        // and was never drawn before. Since _seen keeps the ids of removed satellites, one that
        // comes back doesn't lift off again.
        if (!_first_sync_pending && !_seen.contains(id) && !player.isEmpty() && country == player
            && uptime > LAUNCH_MIN_UPTIME_MS)
            start_satellite_launch(country);
        _seen.insert(id);
    }
    // The first strategic data (with or without satellites) tell what was
    // already in orbit when the scene came up.
    if (_state.strategic().contains(QLatin1String("satellites")))
        _first_sync_pending = false;
    // New satellites have no earlier drawn position to compare with, so all are placed without the
    // visibility test.
    _place_satellites(true);
    _redraw_rings();
}

void SpaceLayer::_redraw_rings()
{
    std::vector<QVector3D> points;
    // The relation is looked up once per country and redraw, not once per satellite.
    QHash<QString, int> relations;
    for (const Satellite& s : _satellites) {
        const QString code = json::str(s.record, QLatin1StringView("country"));
        auto rel = relations.constFind(code);
        if (rel == relations.constEnd())
            rel = relations.insert(code, _relation(code));
        if (rel.value() != 0)
            continue;
        const double i = qDegreesToRadians(json::num(s.record, QLatin1StringView("inc_deg")));
        const double raan = json::num(s.record, QLatin1StringView("raan_deg"));
        QVector3D prev;
        // The loop runs one step past the last segment to come back to the start. The line mesh
        // takes separate segments, so each step after the first adds the previous point and the
        // new one, 2 * RING_SEGMENTS points per ring.
        for (int k = 0; k <= RING_SEGMENTS; ++k) {
            const double u = 2.0 * M_PI * k / RING_SEGMENTS;
            const double lat = qRadiansToDegrees(std::asin(std::sin(i) * std::sin(u)));
            const double lon = raan + qRadiansToDegrees(std::atan2(std::cos(i) * std::sin(u), std::cos(u)));
            const QVector3D q = GeoMath::lat_lon_to_vector(lat, GeoMath::wrap_longitude(lon)) * float(s.radius);
            if (k > 0) {
                points.push_back(prev);
                points.push_back(q);
            }
            prev = q;
        }
    }
    // The own colour, also that of the red-green-safe scheme while it is chosen.
    QColor own = UnitLayer::relation_color(0);
    own.setAlphaF(float(RING_ALPHA));
    _rings->material()->set_parameter(QStringLiteral("albedo_color"), own);
    _ring_mesh->set_points(points);
    // Without satellites of relation 0 the mesh is empty and its node is hidden.
    _rings->set_visible(!points.empty());
}

// Removes all sites and adds them anew, which needs no matching by id. The freed slots are taken
// again at once, so the batch grows only when there are more sites than before.
void SpaceLayer::_sync_sites()
{
    ModelBatch* silos = _batch(_ground_group, QLatin1String(SILO_MODEL));
    for (const auto& [record, slot] : _sites)
        silos->remove(slot);
    _sites.clear();
    for (const QJsonValue& v : json::arr(_state.strategic(), QLatin1StringView("sites"))) {
        const QJsonObject site = v.toObject();
        const int node = node_of(site, QLatin1StringView("node"));
        // Only checked nodes get into _sites; _place_ground_models() relies on this and indexes
        // the positions without a test of its own.
        if (!_node_valid(node)) {
            _warn_once(QStringLiteral("site:%1").arg(id_of(site)),
                       QStringLiteral("Raketenstellung %1 („%2“) hat keinen Knoten im Provinzgraphen und wird nicht "
                                      "gezeichnet")
                           .arg(id_of(site))
                           .arg(json::str(site, QLatin1StringView("name"))));
            continue;
        }
        _sites.emplace_back(site, silos->add(QMatrix4x4()));
    }
}

void SpaceLayer::_sync_buildings()
{
    QHash<qint64, QJsonObject> wanted;
    QHash<QString, int> relations;
    // Collects the buildings to show, at most one per id; if an id repeats, the later record
    // replaces the earlier.
    for (const QJsonValue& v : json::arr(_state.strategic(), QLatin1StringView("buildings"))) {
        const QJsonObject b = v.toObject();
        const qint64 id = id_of(b);
        const QString code = json::str(b, QLatin1StringView("country"));
        auto rel = relations.constFind(code);
        if (rel == relations.constEnd())
            rel = relations.insert(code, _relation(code));
        // Only buildings of countries with relation 0 or 1 are shown.
        if (rel.value() != 0 && rel.value() != 1)
            continue;
        // A silo still under construction stays in this list and is drawn as a building site.
        const bool finished = finite_num(b, QLatin1StringView("days_left")) <= 0.0;
        if (finished && json::str(b, QLatin1StringView("type")) == QLatin1String("silo"))
            continue; // the site list shows it
        QVector3D point;
        // Only asks whether the building can be placed at all; the point is computed again with
        // the real size in _place_ground_models().
        if (!building_point(b, *_provinces, 0.0, point)) {
            _warn_once(QStringLiteral("building:%1").arg(id),
                       QStringLiteral("Gebäude %1 hat weder einen Knoten im Provinzgraphen noch einen genauen Ort und "
                                      "wird nicht gezeichnet")
                           .arg(id));
            continue;
        }
        wanted.insert(id, b);
    }
    // Drops buildings that are gone and those whose construction has just ended or begun. When
    // days_left goes from 3 to 0, site_now is false while site_model is true: the site model is
    // removed here, and the loop below adds the finished one from another batch.
    for (auto it = _buildings.begin(); it != _buildings.end();) {
        const auto w = wanted.constFind(it.key());
        const bool site_now = w != wanted.constEnd() && finite_num(*w, QLatin1StringView("days_left")) > 0.0;
        if (w == wanted.constEnd() || site_now != it->site_model) {
            it->batch->remove(it->slot);
            it = _buildings.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = wanted.constBegin(); it != wanted.constEnd(); ++it) {
        // Creates an empty entry for a new id. A known building takes the fresh record too, but
        // keeps its batch and slot.
        Building& b = _buildings[it.key()];
        b.record = it.value();
        if (b.batch)
            continue;
        b.site_model = finite_num(b.record, QLatin1StringView("days_left")) > 0.0;
        b.batch = _batch(_ground_group, building_model_key(b.record));
        b.slot = b.batch->add(QMatrix4x4());
    }
    // The moving parts of all buildings, collected anew.
    _moving.clear();
    // The entries hold batches and slots, which the steps above may have freed or given to another
    // building, so an old list can't be patched. The id serves as the phase, so that neighbouring
    // pumps don't nod in step.
    for (auto it = _buildings.constBegin(); it != _buildings.constEnd(); ++it) {
        const QStringList& parts = it->batch->moving_parts();
        for (int m = 0; m < parts.size(); ++m)
            if (it->batch->has_moving_part(m))
                _moving.push_back({it->batch, it->slot, m, parts[m] == QLatin1String(SPIN_PART), double(it.key())});
    }
}

void SpaceLayer::_sync_contamination()
{
    std::vector<int> nodes;
    for (const QJsonValue& v : json::arr(_state.strategic(), QLatin1StringView("contaminated"))) {
        const int node = node_value(v);
        if (_node_valid(node))
            nodes.push_back(node);
    }
    // The count is set before the instances are written, so that every index in the loop exists.
    _contamination->set_instance_count(int(nodes.size()));
    const QColor color = QColor::fromRgbF(0.75f, 1.0f, 0.1f, 0.8f);
    for (int i = 0; i < int(nodes.size()); ++i) {
        QMatrix4x4 m;
        m.translate(_provinces->positions()[size_t(nodes[size_t(i)])] * float(CONTAMINATION_RADIUS));
        _contamination->set_instance_transform(i, m);
        _contamination->set_instance_color(i, color);
    }
}

// --- Placement ------------------------------------------------------------------------

bool SpaceLayer::building_point(const QJsonObject& building, const ProvinceData& provinces, double size, QVector3D& out)
{
    const double lat = finite_num(building, QLatin1StringView("lat"));
    const double lon = finite_num(building, QLatin1StringView("lon"));
    // Latitude and longitude both 0 mean that no exact place is given, as missing values read as 0
    // too. The node then decides.
    if ((lat != 0.0 || lon != 0.0) && std::abs(lat) <= 90.0) {
        out = GeoMath::lat_lon_to_vector(lat, GeoMath::wrap_longitude(lon));
        return true;
    }
    const int node = node_of(building, QLatin1StringView("node"));
    if (node < 0 || node >= provinces.size())
        return false;
    const QVector3D p = provinces.positions()[size_t(node)];
    QVector3D east, north;
    UnitLayer::tangent_frame(p, east, north);
    const qint64 id = id_of(building);
    // Spreads buildings at one node over five places from -2 to 2: id 7 gives 0 and id 9 gives 2.
    // Adding 5 before the second remainder keeps negative ids in range, so -1 also gives 2.
    const int slot = int(((id % 5) + 5) % 5) - 2;
    // The offsets grow with the model size, so the gaps keep their proportion to the models at
    // every altitude.
    const QVector3D shifted = p + east * float(slot * 1.4 * size) + north * float(1.4 * size);
    // A step along the tangent plane ends slightly outside the sphere, and this brings the point
    // back to length 1.
    out = shifted.normalized();
    return true;
}

void SpaceLayer::set_altitude(double altitude_km)
{
    if (!std::isfinite(altitude_km) || altitude_km == _altitude_km)
        return;
    // The old size has to be taken before the altitude is overwritten, as the test below compares
    // the two.
    const double before = site_size(_altitude_km);
    _altitude_km = altitude_km;
    if (!_provinces)
        return;
    // The camera moved, so the frame is new anyway: every satellite to its exact place.
    _place_satellites(true);
    const bool shown = altitude_km <= SILO_MAX_ALT_KM;
    // Nothing is left to do if the ground models stay hidden, or stay visible at an unchanged
    // size, as happens where site_size() is at one of its limits.
    if (shown == _ground_shown && (!shown || site_size(altitude_km) == before))
        return;
    // Must be set before _place_ground_models(), which returns at once while the ground is hidden.
    // Models skipped in that time get their places here, when they come back into view.
    _ground_shown = shown;
    _ground_group->set_visible(shown);
    _place_ground_models();
}

void SpaceLayer::_place_ground_models()
{
    if (!_provinces || !_ground_shown)
        return;
    const double s = site_size(_altitude_km);
    ModelBatch* silos = _batch(_ground_group, QLatin1String(SILO_MODEL));
    for (const auto& [record, slot] : _sites) {
        const QVector3D p = _provinces->positions()[size_t(node_of(record, QLatin1StringView("node")))];
        silos->set_placement(slot, upright_at(p, p * float(SITE_RADIUS), s));
    }
    for (const Building& b : std::as_const(_buildings)) {
        QVector3D p;
        // The size takes part in the position as well, since the offset from the node depends on
        // it.
        if (building_point(b.record, *_provinces, s, p))
            b.batch->set_placement(b.slot, upright_at(p, p * float(SITE_RADIUS), s));
    }
}

void SpaceLayer::_place_satellites(bool all)
{
    const double camera = 1.0 + std::min(_altitude_km, 1.0e6) / GeoMath::EARTH_RADIUS_KM;
    // The width of one pixel at distance 1: 2 * tan 25° / 2160, about 0.00043. Multiplied by the
    // depth it gives the pixel's width there.
    const double per_depth = 2.0 * std::tan(qDegreesToRadians(VIEW_FOV_DEG) / 2.0) / VIEW_HEIGHT_PX;
    for (Satellite& s : _satellites) {
        const QVector3D p = sat_vector(s.record, _clock);
        if (!all) {
            // Only a move that shows: half a pixel at the satellite's depth below the camera.
            const double pixel = std::max(std::abs(camera - s.radius), 0.02) * per_depth;
            // Measured from the place last drawn, not from the last frame, so slow moves add up
            // until they show.
            if (double((p - s.placed).length()) * s.radius < VISIBLE_PX * pixel)
                continue;
        }
        s.placed = p;
        s.batch->set_placement(s.slot, upright_at(p, p * float(s.radius), s.scale));
    }
}

// --- Frame ------------------------------------------------------------------------------

void SpaceLayer::_advance_clock(double dt)
{
    const double game = _state.game_time();
    const double scale = std::max(0.0, _state.time_scale());
    const double moved = game - _last_game_time;
    _last_game_time = game;
    // Normal running may differ from the expected step by a factor of two plus a minute. At dt =
    // 0.016 and speed 100 the limit is 3.2 + 60 = 63.2 seconds; a larger move in either direction
    // sets the clock directly.
    if (!std::isfinite(moved) || std::abs(moved) > dt * scale * 2.0 + CLOCK_JUMP_S) {
        _clock = std::isfinite(game) ? game : _clock;
        return;
    }
    // The clock runs on frame time, which keeps the motion even between changes of the game time,
    // and its speed is capped at MAX_VISUAL_SCALE.
    if (!_state.paused())
        _clock += dt * std::min(scale, MAX_VISUAL_SCALE);
}

void SpaceLayer::_animate_parts(double dt)
{
    if (!_ground_shown || _state.paused() || _moving.empty())
        return;
    // A separate time that stands still while the game is paused or the ground is hidden, so the
    // parts go on from where they stopped.
    _parts_time += dt;
    for (const Moving& m : _moving) {
        // Each pose starts from the rest pose and the total time, not from the previous pose, so
        // rounding errors don't build up.
        QMatrix4x4 pose = m.batch->rest_pose(m.part);
        // Whole turns are taken out before the conversion to float, which would lose precision
        // after a long run. Parts that don't spin swing by 0.28 rad, about 16°, to either side.
        if (m.spin)
            pose.rotate(float(qRadiansToDegrees(std::fmod(SPIN_RATE * _parts_time, 2.0 * M_PI))), 0, 1, 0);
        else
            pose.rotate(float(qRadiansToDegrees(0.28 * std::sin(2.2 * _parts_time + m.phase))), 0, 0, 1);
        m.batch->set_pose(m.slot, m.part, pose);
    }
}

void SpaceLayer::process(double frame_time_s)
{
    if (!_provinces)
        return;
    const double dt = std::isfinite(frame_time_s) ? std::max(0.0, frame_time_s) : 0.0;
    _advance_clock(dt);
    // While the clock stands still no satellite is recomputed.
    if (_clock != _placed_clock) {
        _placed_clock = _clock;
        _place_satellites(false);
    }
    _animate_parts(dt);
    // The flights get the frame time itself, not the game clock, so they also finish during a
    // pause.
    _flights->process(dt);
}

// The flights are asked before the pause, because they go on while everything else here stands
// still.
bool SpaceLayer::is_animating() const
{
    if (_flights && _flights->active())
        return true;
    if (_state.paused())
        return false;
    return !_satellites.empty() || (_ground_shown && !_moving.empty());
}

// --- Flights --------------------------------------------------------------------------------

void SpaceLayer::start_missile(int from, int target, bool intercepted)
{
    if (!_provinces)
        return;
    // Both nodes index the positions below, so a flight with either one out of range is reported
    // and dropped.
    if (!_node_valid(from) || !_node_valid(target)) {
        qWarning().noquote() << QStringLiteral("SpaceLayer: Raketenflug von Knoten %1 nach %2 liegt außerhalb des "
                                               "Provinzgraphen und wird nicht gezeigt")
                                    .arg(from)
                                    .arg(target);
        return;
    }
    _flights->start_missile(_provinces->positions()[size_t(from)], _provinces->positions()[size_t(target)], intercepted);
}

// Starts at the first province that belongs to the country; a code that owns none starts at node
// 0, which the size check above the search guarantees to exist.
void SpaceLayer::start_satellite_launch(const QString& code)
{
    if (!_provinces || _provinces->size() == 0)
        return;
    int node = 0;
    const auto& countries = _provinces->countries();
    for (int i = 0; i < _provinces->province_count(); ++i)
        if (countries[size_t(i)] == code) {
            node = i;
            break;
        }
    _flights->start_launch(_provinces->positions()[size_t(node)]);
}

// --- Queries ----------------------------------------------------------------------------------

QHash<qint64, QMatrix4x4> SpaceLayer::satellite_placements() const
{
    QHash<qint64, QMatrix4x4> out;
    for (const Satellite& s : _satellites)
        out.insert(id_of(s.record), s.batch->placement(s.slot));
    return out;
}

std::vector<QMatrix4x4> SpaceLayer::site_placements() const
{
    std::vector<QMatrix4x4> out;
    // The lookup gives null if no silo batch was built, but then _sites is empty too, since
    // _sync_sites() makes the batch before it adds a site. The group's name is read here, so
    // setup() must have run.
    const ModelBatch* silos = _batches.value(_ground_group->objectName() + QLatin1Char('/') + QLatin1String(SILO_MODEL));
    for (const auto& [record, slot] : _sites)
        out.push_back(silos->placement(slot));
    return out;
}

bool SpaceLayer::has_building(qint64 id) const
{
    return _buildings.contains(id);
}

// An unknown id gives the identity, so has_building() is needed to tell it from a real placement.
QMatrix4x4 SpaceLayer::building_placement(qint64 id) const
{
    const auto it = _buildings.constFind(id);
    return it == _buildings.constEnd() ? QMatrix4x4() : it->batch->placement(it->slot);
}

QString SpaceLayer::building_model(qint64 id) const
{
    const auto it = _buildings.constFind(id);
    return it == _buildings.constEnd() ? QString() : it->batch->objectName().mid(6); // "Batch_" + key
}

// Adds up the parts of all batches built so far, whether or not copies are in use. Rings,
// contamination markers and flights are not counted.
int SpaceLayer::draw_layers() const
{
    int n = 0;
    for (const ModelBatch* b : _batches)
        n += b->part_count();
    return n;
}
