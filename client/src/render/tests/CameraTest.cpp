/*
 * Checks how Camera maps viewport pixels to world rays and world points back to pixels. The tests
 * share one simple set-up, whose expected directions and angles can be worked out by hand.
 */
#include "Camera.h"

#include <QtMath>
#include <gtest/gtest.h>

namespace {

std::unique_ptr<Camera> make_camera()
{
    // The camera sits on +Z and looks at the origin, so its view axis is -Z and pixel (400, 200)
    // is the centre.
    auto cam = std::make_unique<Camera>();
    cam->set_viewport_size(QSizeF(800, 400));
    cam->set_fov_deg(60);
    cam->look_at({0, 0, 5}, {0, 0, 0});
    return cam;
}

} // namespace

TEST(Camera, RayThroughTheCentreLooksAlongTheViewAxis)
{
    auto cam = make_camera();
    const QVector3D d = cam->project_ray_normal({400, 200});
    EXPECT_NEAR(d.x(), 0, 1e-6);
    EXPECT_NEAR(d.y(), 0, 1e-6);
    EXPECT_NEAR(d.z(), -1, 1e-6);
    EXPECT_EQ(cam->project_ray_origin({0, 0}), QVector3D(0, 0, 5));
    // The top edge of the viewport lies half the vertical field of view up.
    const QVector3D top = cam->project_ray_normal({400, 0});
    EXPECT_NEAR(qRadiansToDegrees(std::atan2(top.y(), -top.z())), 30.0, 1e-4);
}

TEST(Camera, ProjectionAndRayAreInverse)
{
    auto cam = make_camera();
    const QMatrix4x4 parent_moved = [] {
        QMatrix4x4 m;
        m.translate(1, 2, 3);
        m.rotate(40, 0, 1, 0);
        return m;
    }();
    RenderNode parent;
    parent.set_transform(parent_moved);
    Camera* child = parent.add_child(make_camera());
    // The second camera hangs below a moved and turned parent, so a mapping that used only the
    // local transform would fail here.
    for (Camera* c : {cam.get(), child}) {
        for (const QPointF& p : {QPointF(10, 20), QPointF(400, 200), QPointF(799, 399)}) {
            const QVector3D world = c->project_ray_origin(p) + c->project_ray_normal(p) * 3.7f;
            const QPointF back = c->unproject_position(world);
            EXPECT_NEAR(back.x(), p.x(), 1e-2);
            EXPECT_NEAR(back.y(), p.y(), 1e-2);
            EXPECT_FALSE(c->is_position_behind(world));
        }
        // One unit against the central ray from the camera's own position lies behind it.
        EXPECT_TRUE(c->is_position_behind(c->global_position() - c->project_ray_normal({400, 200})));
    }
}
