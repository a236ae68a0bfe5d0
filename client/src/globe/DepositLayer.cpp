/*
 * Turns the deposit entries of the strategic data into coloured circles with captions, all hung
 * below one render node. The constructor makes an empty line mesh and hides the layer;
 * show_regions then filters the entries, gathers the segments of the matching circles in two
 * parallel lists, hands them to the mesh in one go and shows the layer if something was drawn. The
 * layer does not follow the game state by itself, so changed data appears only after another call
 * of show_regions.
 */
#include "DepositLayer.h"

#include "GameState.h"
#include "GeoMath.h"
#include "LineMesh.h"
#include "Material.h"
#include "MeshNode.h"
#include "TextLabelNode.h"
#include "UiTheme.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QVector4D>
#include <cmath>

DepositLayer::DepositLayer(GameState& state, RenderNode* parent) : RenderNode(parent), _state(state)
{
    setObjectName(QStringLiteral("Deposits"));
    _mesh = std::make_shared<LineMesh>(LineMesh::Mode::Segments);
    auto material = Material::unlit(Qt::white);
    material->set_parameter(QStringLiteral("use_vertex_color"), true);
    material->transparent = true;
    material->depth_write = false;
    material->render_priority = 3;
    _lines = add_child(std::make_unique<MeshNode>(_mesh, material));
    set_visible(false);
}

DepositLayer::~DepositLayer() = default;

QColor DepositLayer::color_of(const QString& good)
{
    if (good == QLatin1String("oil"))
        return QColor::fromRgbF(1.0f, 0.55f, 0.1f);
    if (good == QLatin1String("gas"))
        return QColor::fromRgbF(0.4f, 0.85f, 1.0f);
    if (good == QLatin1String("coal"))
        return QColor::fromRgbF(0.78f, 0.78f, 0.84f);
    if (good == QLatin1String("metals"))
        return QColor::fromRgbF(0.95f, 0.6f, 0.4f);
    return Qt::white;
}

QString DepositLayer::good_name(const QString& good)
{
    if (good == QLatin1String("oil"))
        return QStringLiteral("Öl");
    if (good == QLatin1String("gas"))
        return QStringLiteral("Gas");
    if (good == QLatin1String("coal"))
        return QStringLiteral("Kohle");
    if (good == QLatin1String("metals"))
        return QStringLiteral("Erz");
    return good;
}

std::vector<QVector3D> DepositLayer::circle(double lat_deg, double lon_deg, double radius_km)
{
    const QVector3D p = GeoMath::lat_lon_to_vector(lat_deg, lon_deg);
    // The cross product of the Y axis and the centre points along the parallel and shrinks towards
    // length 0 near a pole, hence the test before it is normalized.
    QVector3D east = QVector3D::crossProduct(QVector3D(0, 1, 0), p);
    // Only at a pole is there no east; +X is then perpendicular to the centre.
    east = east.lengthSquared() < 1e-10f ? QVector3D(1, 0, 0) : east.normalized();
    const QVector3D north = QVector3D::crossProduct(p, east).normalized();
    // Arc length over the earth's radius is the angle at the globe's centre: a tenth of
    // EARTH_RADIUS_KM gives r = 0.1.
    const double r = radius_km / GeoMath::EARTH_RADIUS_KM;
    std::vector<QVector3D> points;
    points.reserve(SEGMENTS + 1);
    // The step s = SEGMENTS comes back to the first point, so joining neighbours closes the ring.
    for (int s = 0; s <= SEGMENTS; ++s) {
        const double a = 2.0 * M_PI * s / SEGMENTS;
        points.push_back(p * float(std::cos(r)) + (east * float(std::cos(a)) + north * float(std::sin(a))) * float(std::sin(r)));
    }
    return points;
}

void DepositLayer::show_regions(const QString& good, const QString& country)
{
    // The layer owns the captions as children; _captions holds plain pointers, so both are emptied
    // together.
    for (TextLabelNode* caption : _captions)
        take_child(caption);
    _captions.clear();
    _drawn = 0;
    std::vector<QVector3D> segments;
    std::vector<QVector4D> colors;
    for (const QJsonValue& v : _state.strategic().value(QLatin1String("deposits")).toArray()) {
        const QJsonObject d = v.toObject();
        const QString key = d.value(QLatin1String("good")).toString();
        if ((!good.isEmpty() && key != good)
            || (!country.isEmpty() && d.value(QLatin1String("country")).toString() != country))
            continue;
        const QJsonValue lat = d.value(QLatin1String("lat"));
        const QJsonValue lon = d.value(QLatin1String("lon"));
        // A missing radius becomes 0 and drops the entry below, as do coordinates that are not
        // numbers.
        const double radius = d.value(QLatin1String("radius_km")).toDouble(0.0);
        if (!lat.isDouble() || !lon.isDouble() || !std::isfinite(radius) || radius <= 0.0)
            continue;
        const QColor c = color_of(key);
        const QVector4D rgba(float(c.redF()), float(c.greenF()), float(c.blueF()), 0.95f);
        const std::vector<QVector3D> ring = circle(lat.toDouble(), lon.toDouble(), radius);
        // The mesh takes separate segments, so inner points appear twice: 48 steps give 96 points
        // and as many colours.
        for (size_t s = 1; s < ring.size(); ++s) {
            segments.push_back(ring[s - 1] * float(LIFT));
            segments.push_back(ring[s] * float(LIFT));
            colors.push_back(rgba);
            colors.push_back(rgba);
        }
        auto* caption = add_child(std::make_unique<TextLabelNode>());
        caption->set_font(UiTheme::font(CAPTION_FONT_SIZE));
        caption->set_outline(QColor::fromRgbF(0.0f, 0.02f, 0.06f, 0.85f), 4.0);
        caption->set_text_color(c);
        // Both values go into one arg call, so a "%1" inside a deposit's name stays as it is.
        caption->set_text(QStringLiteral("%1 · %2").arg(good_name(key), d.value(QLatin1String("name")).toString()));
        // 0.0007 world units per font pixel at the fixed on-screen scale of the globe's texts.
        const double scale = CAPTION_PIXEL_WORLD / 0.00042 * 0.5;
        // The factor is 0.0007 / 0.00042 * 0.5, about 0.83, applied to the size the caption
        // reports at this point.
        caption->set_size_px(caption->size_px() * scale);
        caption->material()->render_priority = 9;
        caption->set_position(GeoMath::lat_lon_to_vector(lat.toDouble(), lon.toDouble()) * float(LIFT));
        _captions.push_back(caption);
        ++_drawn;
    }
    // Also called with empty lists, so that the circles of an earlier call do not stay in the
    // mesh.
    _mesh->set_points(segments, colors);
    set_visible(_drawn > 0);
}

void DepositLayer::hide_regions()
{
    set_visible(false);
}
