/*
 * Converts between scene positions and viewport points using the node's global transform and a
 * vertical field of view. Matrices are computed anew on each call, so a changed transform or
 * viewport takes effect at once.
 */
#include "Camera.h"

#include <QtMath>
#include <algorithm>
#include <cmath>

Camera::Camera(RenderNode* parent) : RenderNode(parent) {}

QMatrix4x4 Camera::view_matrix() const
{
    return global_transform().inverted();
}

QMatrix4x4 Camera::projection_matrix() const
{
    QMatrix4x4 p;
    // The lower bound avoids a division by zero while the viewport has no size.
    const double w = std::max(1.0, _viewport.width());
    const double h = std::max(1.0, _viewport.height());
    p.perspective(_fov_deg, static_cast<float>(w / h), _near, _far);
    return p;
}

// All rays of a perspective camera start at its position, so the screen point plays no part.
QVector3D Camera::project_ray_origin(const QPointF&) const
{
    return global_position();
}

QVector3D Camera::project_ray_normal(const QPointF& screen) const
{
    const double w = std::max(1.0, _viewport.width());
    const double h = std::max(1.0, _viewport.height());
    const double ndc_x = 2.0 * screen.x() / w - 1.0;
    const double ndc_y = 1.0 - 2.0 * screen.y() / h;
    const double tan_half = std::tan(qDegreesToRadians(static_cast<double>(_fov_deg)) / 2.0);
    // A point on the plane one unit ahead; the viewport's centre gives (0, 0, -1).
    const QVector3D local(static_cast<float>(ndc_x * tan_half * w / h), static_cast<float>(ndc_y * tan_half), -1.0f);
    return global_transform().mapVector(local).normalized();
}

QPointF Camera::unproject_position(const QVector3D& world) const
{
    const QVector4D clip = projection_matrix() * view_matrix() * QVector4D(world, 1.0f);
    // Points level with the camera have w near zero, and the substitute keeps the result finite.
    const double wclip = std::abs(clip.w()) < 1e-12f ? 1e-12 : clip.w();
    const double ndc_x = clip.x() / wclip;
    const double ndc_y = clip.y() / wclip;
    return {(ndc_x + 1.0) / 2.0 * _viewport.width(), (1.0 - ndc_y) / 2.0 * _viewport.height()};
}

bool Camera::is_position_behind(const QVector3D& world) const
{
    const QVector3D local = view_matrix().map(world);
    return local.z() >= 0.0f;
}

bool Camera::contains_screen_point(const QPointF& screen) const
{
    // The right and bottom edges are excluded: a width of 800 rejects x = 800.
    return screen.x() >= 0 && screen.y() >= 0 && screen.x() < _viewport.width() && screen.y() < _viewport.height();
}
