/*
 * Keeps one ring for placing, at most one building model and a list of short-lived mark rings, all
 * as child nodes. set_building swaps the model and hides it with the ring; update_place stores the
 * point and sets visibility and colour; process then writes the transforms, so a new place takes
 * effect with the next process call. Marks run down on their own, whether or not a building is
 * being placed.
 */
#include "PlacementGhost.h"

#include "GeoMath.h"
#include "Material.h"
#include "MeshNode.h"
#include "PrimitiveMeshes.h"

#include <QMatrix4x4>
#include <algorithm>
#include <cmath>

PlacementGhost::PlacementGhost(RenderNode* parent) : RenderNode(parent)
{
    setObjectName(QStringLiteral("Ghost"));
    _torus = PrimitiveMeshes::torus(0.46f, 0.5f, 40, 6);
    _ring = _make_ring(VALID);
    _ring->set_visible(false);
}

PlacementGhost::~PlacementGhost() = default;

MeshNode* PlacementGhost::_make_ring(const QColor& color)
{
    // Each ring gets a material of its own over the shared torus mesh, so that one mark can fade
    // without changing the others.
    auto material = Material::unlit(color);
    material->transparent = true;
    material->depth_write = false;
    material->cull = Material::Cull::None;
    material->render_priority = 9; // over the translucent parts of the models (their ground shadow)
    return add_child(std::make_unique<MeshNode>(_torus, material));
}

std::unique_ptr<RenderNode> PlacementGhost::placeholder_model(const QString& type)
{
    auto model = std::make_unique<RenderNode>();
    model->setObjectName(QStringLiteral("Model:") + type);
    auto body = Material::lit(QColor::fromRgbF(0.78f, 0.8f, 0.84f));
    auto roof = Material::lit(QColor::fromRgbF(0.45f, 0.5f, 0.58f));
    auto* hall = model->add_child(std::make_unique<MeshNode>(PrimitiveMeshes::box({0.7f, 0.32f, 0.5f}), body));
    // Half the hall's height of 0.32, which puts its base at the origin; the roof's 0.39 is 0.32
    // plus half of 0.14.
    hall->set_position({0.0f, 0.16f, 0.0f});
    auto* top = model->add_child(std::make_unique<MeshNode>(PrimitiveMeshes::prism({0.7f, 0.14f, 0.5f}), roof));
    top->set_position({0.0f, 0.39f, 0.0f});
    auto* tower =
        model->add_child(std::make_unique<MeshNode>(PrimitiveMeshes::cylinder(0.06f, 0.08f, 0.6f, 12), roof));
    tower->set_position({0.25f, 0.3f, 0.15f});
    return model;
}

double PlacementGhost::size_for(double altitude_km)
{
    // Proportional to altitude between about 136 km and 4247 km, constant outside; the initial
    // 8000 km would give 0.094 and is held at 0.05.
    return std::clamp(altitude_km / GeoMath::EARTH_RADIUS_KM * 0.075, 0.0016, 0.05);
}

double PlacementGhost::size() const { return size_for(_altitude_km); }

QMatrix4x4 PlacementGhost::surface_frame(const QVector3D& point, double scale, double lift)
{
    const QVector3D p = point.normalized();
    QVector3D east = QVector3D::crossProduct(QVector3D(0, 1, 0), p);
    // At the poles the cross product vanishes and east has no direction, so a fixed x axis stands
    // in rather than a zero column.
    east = east.lengthSquared() < 1e-10f ? QVector3D(1, 0, 0) : east.normalized();
    const QVector3D z = -QVector3D::crossProduct(p, east).normalized();
    const float s = float(scale);
    QMatrix4x4 m;
    m.setColumn(0, QVector4D(east * s, 0));
    m.setColumn(1, QVector4D(p * s, 0));
    m.setColumn(2, QVector4D(z * s, 0));
    // The lift is a distance from the globe's centre and is not multiplied by the scale: 1.002
    // stands just above a globe of radius 1.
    m.setColumn(3, QVector4D(p * float(lift), 1));
    return m;
}

void PlacementGhost::set_altitude(double altitude_km)
{
    _altitude_km = altitude_km;
}

void PlacementGhost::set_building(const QString& type)
{
    if (type == _type)
        return;
    _type = type;
    if (_model) {
        take_child(_model);
        _model = nullptr;
    }
    if (!type.isEmpty()) {
        std::unique_ptr<RenderNode> model = model_factory ? model_factory(type) : nullptr;
        // An empty factory and one that returns null both end here, so a non-empty type still gets
        // a model.
        if (!model)
            model = placeholder_model(type);
        _model = add_child(std::move(model));
        // Hidden until update_place supplies a point for this building.
        _model->set_visible(false);
    }
    _ring->set_visible(false);
}

void PlacementGhost::update_place(const QVector3D& point, bool on_globe, bool ok)
{
    _point = point;
    const bool shown = on_globe && !_type.isEmpty();
    _ring->set_visible(shown);
    if (_model)
        _model->set_visible(shown);
    QColor c = ok ? VALID : INVALID;
    c.setAlphaF(float(RING_OPACITY));
    _ring->material()->set_parameter(QStringLiteral("albedo_color"), c);
}

void PlacementGhost::mark_target(const QVector3D& point, const QColor& color)
{
    _marks.push_back({_make_ring(color), MARK_LIFE_S, point});
}

bool PlacementGhost::process(double frame_time_s)
{
    _time += frame_time_s;
    const double s = size();
    if (_ring->is_visible()) {
        // The pulse swings the ring between 0.94 and 1.06 of its 1.5 sizes, about once every 1.26
        // seconds.
        _ring->set_transform(surface_frame(_point, s * 1.5 * (1.0 + 0.06 * std::sin(5.0 * _time)), 1.002));
        if (_model)
            _model->set_transform(surface_frame(_point, s, 1.0015));
    }
    // Runs backwards so that erasing an entry does not shift those still to be visited.
    for (int i = int(_marks.size()) - 1; i >= 0; --i) {
        Mark& m = _marks[size_t(i)];
        m.life -= frame_time_s;
        if (m.life <= 0.0) {
            take_child(m.ring);
            _marks.erase(_marks.begin() + i);
            continue;
        }
        // t falls from 1 to 0 over the mark's life: with 0.7 s left it is 0.5, which gives 1.4
        // sizes and half opacity.
        const double t = m.life / MARK_LIFE_S;
        m.ring->set_transform(surface_frame(m.point, s * (0.6 + 1.6 * (1.0 - t)), 1.002));
        QColor c = m.ring->material()->parameter(QStringLiteral("albedo_color")).value<QColor>();
        c.setAlphaF(float(t));
        m.ring->material()->set_parameter(QStringLiteral("albedo_color"), c);
    }
    return _ring->is_visible() || !_marks.empty();
}
