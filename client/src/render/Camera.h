#pragma once
// A perspective camera: a node whose global transform places it (it looks
// along its -Z axis, +Y up), with a vertical field of view, near and far
// planes and the viewport it renders into. Screen points are in the
// viewport's logical pixels, origin at the top left, as in mouse events.
// The view keeps the viewport up to date; offscreen renders set it.

#include "RenderNode.h"

#include <QPointF>
#include <QSizeF>

class Camera : public RenderNode {
    Q_OBJECT
public:
    explicit Camera(RenderNode* parent = nullptr);

    void set_fov_deg(float fov)
    {
        if (!(_fov_deg == fov))
            RenderRevision::bump();
        _fov_deg = fov;
    }
    float fov_deg() const { return _fov_deg; }
    void set_near(float near_plane)
    {
        if (!(_near == near_plane))
            RenderRevision::bump();
        _near = near_plane;
    }
    float near_plane() const { return _near; }
    void set_far(float far_plane)
    {
        if (!(_far == far_plane))
            RenderRevision::bump();
        _far = far_plane;
    }
    float far_plane() const { return _far; }
    void set_viewport_size(const QSizeF& size) { _viewport = size; }
    QSizeF viewport_size() const { return _viewport; }
    // Render layers this camera draws.
    void set_cull_mask(quint32 mask)
    {
        if (!(_cull_mask == mask))
            RenderRevision::bump();
        _cull_mask = mask;
    }
    quint32 cull_mask() const { return _cull_mask; }

    QMatrix4x4 view_matrix() const;
    QMatrix4x4 projection_matrix() const;

    // The ray through a screen point: its origin (the camera's position) and
    // its unit direction, in the scene frame.
    QVector3D project_ray_origin(const QPointF& screen) const;
    QVector3D project_ray_normal(const QPointF& screen) const;
    // The screen point of a scene position (also for points behind the camera,
    // where it is meaningless: test is_position_behind first).
    QPointF unproject_position(const QVector3D& world) const;
    bool is_position_behind(const QVector3D& world) const;
    // Whether a screen point lies inside the viewport.
    bool contains_screen_point(const QPointF& screen) const;

    Type node_type() const override { return Type::Camera; }

private:
    float _fov_deg = 50.0f;
    float _near = 0.01f;
    float _far = 100.0f;
    QSizeF _viewport{1, 1};
    quint32 _cull_mask = 0xffffffffu;
};
