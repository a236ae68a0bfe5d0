// The widget path: a shown view draws its scene at the render scale and
// multisampling it was given.
#include "Camera.h"
#include "GlFunctions.h"
#include "Material.h"
#include "MeshNode.h"
#include "PrimitiveMeshes.h"
#include "RenderView.h"
#include "TextLabelNode.h"

#include <QApplication>
#include <QGuiApplication>
#include <QOpenGLFunctions_3_3_Core>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

TEST(RenderView, ShownViewDrawsItsSceneAtEveryQuality)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X display";
    for (const auto& [samples, scale] : {std::pair{0, 1.0}, std::pair{4, 0.5}}) {
        RenderView view(nullptr, samples, scale);
        view.resize(200, 160);
        auto* cam = view.scene().root()->add_child(std::make_unique<Camera>());
        cam->look_at({0, 0, 4}, {0, 0, 0});
        view.set_camera(cam);
        view.scene().root()->add_child(
            std::make_unique<MeshNode>(PrimitiveMeshes::sphere(1, 32, 16), Material::unlit(QColor(0, 255, 0))));
        QSignalSpy drawn(&view, &RenderView::frame_drawn);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        const QImage img = view.grab_frame();
        ASSERT_FALSE(img.isNull());
        EXPECT_GE(drawn.count(), 1);
        EXPECT_EQ(QColor(img.pixel(img.width() / 2, img.height() / 2)), QColor(0, 255, 0)) << samples;
        EXPECT_EQ(QColor(img.pixel(2, 2)), QColor(0, 0, 0)) << samples;
        EXPECT_EQ(cam->viewport_size(), QSizeF(200, 160));
    }
}

namespace {

// What the view's own framebuffer holds now, as Qt will compose it (top row first).
QImage read_view_framebuffer(RenderView& view)
{
    view.makeCurrent();
    const QSize px = view.size() * view.devicePixelRatio();
    QImage image(px, QImage::Format_RGBA8888);
    auto* f = GlFunctions::get();
    f->glBindFramebuffer(GL_READ_FRAMEBUFFER, view.defaultFramebufferObject());
    f->glPixelStorei(GL_PACK_ALIGNMENT, 4);
    f->glReadPixels(0, 0, px.width(), px.height(), GL_RGBA, GL_UNSIGNED_BYTE, image.bits());
    view.doneCurrent();
    return image.mirrored(false, true);
}

} // namespace

// Frosted controls over the view: the view composes its blurred, darkened
// frame into their outlines, and when only they change it shows its last
// frame again under their new place instead of drawing the scene.
TEST(RenderView, FrostedOutlinesShowTheBlurredFrameAndFollowTheirControls)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X display";
    RenderView view(nullptr, 4, 1.0);
    view.resize(240, 160);
    auto* cam = view.scene().root()->add_child(std::make_unique<Camera>());
    cam->look_at({0, 0, 4}, {0, 0, 0});
    view.set_camera(cam);
    // The left half of the view green, the right half black, the edge at x = 120.
    auto material = Material::unlit(QColor(0, 255, 0));
    auto* wall = view.scene().root()->add_child(
        std::make_unique<MeshNode>(PrimitiveMeshes::box({4, 10, 0.1f}), material));
    wall->set_position({-2, 0, 0});
    // A control over the edge, its top-left corner cut by 20 px.
    std::vector<FrostShape> shapes(1);
    shapes[0].rect = QRectF(80, 40, 80, 80);
    shapes[0].corner = {20, 0, 0, 0};
    shapes[0].cut = {true, false, false, false};
    view.set_backdrop_source([&shapes] { return shapes; });
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.motion_quality().set_adaptive(false);
    auto tick = [&view] {
        const bool scheduled = view.redraw_if_needed();
        QApplication::processEvents();
        return scheduled;
    };
    for (int i = 0; i < 20 && tick(); ++i) {
    }
    ASSERT_GT(view.frames_drawn(), 0u);
    EXPECT_EQ(view.composed_shapes(), shapes);
    auto green = [&view](const QImage& image, int x, int y) {
        const qreal dpr = view.devicePixelRatio();
        return QColor(image.pixel(qRound(x * dpr), qRound(y * dpr))).green();
    };

    QImage image = read_view_framebuffer(view);
    EXPECT_EQ(green(image, 60, 80), 255) << "beside the control the frame stays sharp";
    EXPECT_EQ(green(image, 180, 80), 0);
    EXPECT_EQ(green(image, 83, 43), 255) << "the cut corner shows the frame";
    EXPECT_NEAR(green(image, 84, 80), 191, 4) << "far from the edge: the frame darkened to 75 %";
    EXPECT_NEAR(green(image, 95, 55), 191, 4);
    // Near the edge the blur mixes both halves.
    EXPECT_GT(green(image, 124, 80), 25);
    EXPECT_LT(green(image, 116, 80), 170);

    // The control slides left and fades to half: composed anew over the same frame.
    const quint64 drawn = view.frames_drawn();
    const quint64 composed = view.frames_composed();
    shapes[0].rect.translate(-60, 0);
    shapes[0].opacity = 0.5;
    EXPECT_TRUE(tick());
    EXPECT_FALSE(tick());
    EXPECT_EQ(view.frames_drawn(), drawn);
    EXPECT_EQ(view.frames_composed(), composed + 1);
    image = read_view_framebuffer(view);
    EXPECT_NEAR(green(image, 60, 80), 223, 4) << "half the blurred copy, darkened by half as much";
    EXPECT_EQ(green(image, 116, 80), 255);
    EXPECT_EQ(green(image, 124, 80), 0);

    // The scene changes under it: a new frame, blurred anew.
    material->set_parameter(QStringLiteral("albedo_color"), QColor(255, 0, 0));
    EXPECT_TRUE(tick());
    EXPECT_EQ(view.frames_drawn(), drawn + 1);
    image = read_view_framebuffer(view);
    EXPECT_NEAR(QColor(image.pixel(60, 80)).red(), 223, 4);
    EXPECT_EQ(green(image, 60, 80), 0);

    // The control goes away: the frame is sharp everywhere again.
    shapes.clear();
    EXPECT_TRUE(tick());
    EXPECT_EQ(view.frames_composed(), composed + 2);
    image = read_view_framebuffer(view);
    EXPECT_EQ(QColor(image.pixel(60, 80)).red(), 255);
}

// A still scene costs no frames: the view draws when something in it
// changed, when a frame was asked for, and otherwise not at all.
TEST(RenderView, DrawsOnlyWhenTheSceneChangedOrAFrameWasAsked)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X display";
    RenderView view(nullptr, 0, 1.0);
    view.resize(120, 90);
    auto* cam = view.scene().root()->add_child(std::make_unique<Camera>());
    cam->look_at({0, 0, 4}, {0, 0, 0});
    view.set_camera(cam);
    auto material = Material::unlit(QColor(0, 255, 0));
    auto* ball = view.scene().root()->add_child(
        std::make_unique<MeshNode>(PrimitiveMeshes::sphere(1, 32, 16), material));
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // Here every frame is a full one: the frames after a camera move are another test's.
    view.motion_quality().set_adaptive(false);
    // One tick of the frame loop: a frame when needed, then the event loop draws it.
    auto tick = [&view] {
        const bool scheduled = view.redraw_if_needed();
        QApplication::processEvents();
        return scheduled;
    };
    for (int i = 0; i < 20 && tick(); ++i) {
    }
    const quint64 settled = view.frames_drawn();
    ASSERT_GT(settled, 0u);

    // Changes that show nothing new: the same place, the same colour, the same lens.
    for (int i = 0; i < 5; ++i) {
        ball->set_position({0, 0, 0});
        ball->set_visible(true);
        material->set_parameter(QStringLiteral("albedo_color"), QColor(0, 255, 0));
        cam->look_at({0, 0, 4}, {0, 0, 0});
        cam->set_near(cam->near_plane());
        EXPECT_FALSE(tick()) << i;
    }
    EXPECT_EQ(view.frames_drawn(), settled);

    // Each real change draws once, and the frame shows it.
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"colour", [&] { material->set_parameter(QStringLiteral("albedo_color"), QColor(255, 0, 0)); }},
        {"move", [&] { ball->set_position({0.1f, 0, 0}); }},
        {"camera", [&] { cam->look_at({0, 0, 5}, {0, 0, 0}); }},
        {"hide", [&] { ball->set_visible(false); }},
        {"asked", [&] { view.request_redraw(); }},
    };
    for (const auto& [name, change] : changes) {
        const quint64 before = view.frames_drawn();
        change();
        EXPECT_TRUE(tick()) << name;
        EXPECT_FALSE(tick()) << name;
        EXPECT_EQ(view.frames_drawn(), before + 1) << name;
    }
    const QImage img = view.grab_frame();
    EXPECT_EQ(QColor(img.pixel(img.width() / 2, img.height() / 2)), QColor(0, 0, 0)); // the hidden ball
}

TEST(TextLabelNode, DrawsItsTextOnceAndSizesTheQuadToIt)
{
    TextLabelNode label;
    label.set_text(QStringLiteral("Deutschland"));
    // Sized at once, drawn only when first needed.
    EXPECT_GT(label.size_px().width(), 0.0);
    EXPECT_EQ(label.raster_count(), 0);
    label.set_outline(Qt::black, 3.0);
    label.set_text(QStringLiteral("Deutschland!"));
    ASSERT_TRUE(label.texture());
    EXPECT_EQ(label.raster_count(), 1);
    const int after_first = label.raster_count();
    label.set_text(QStringLiteral("Deutschland!"));
    ASSERT_TRUE(label.texture());
    EXPECT_EQ(label.raster_count(), after_first);
    EXPECT_EQ(label.size_px(), QSizeF(label.texture()->size()));
    EXPECT_GT(label.size_px().width(), label.size_px().height());
    label.set_text(QString());
    EXPECT_FALSE(label.texture());
}

// A moving camera on an expensive renderer: reduced frames while it moves,
// one full frame once it has been still, then nothing.
TEST(RenderView, MovingFramesAreReducedAndTheStillOneIsFull)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X display";
    for (const bool adaptive : {true, false}) {
        RenderView view(nullptr, 4, 1.0);
        view.resize(200, 160);
        auto* cam = view.scene().root()->add_child(std::make_unique<Camera>());
        cam->look_at({0, 0, 4}, {0, 0, 0});
        view.set_camera(cam);
        view.scene().root()->add_child(
            std::make_unique<MeshNode>(PrimitiveMeshes::sphere(1, 32, 16), Material::unlit(QColor(0, 255, 0))));
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        view.motion_quality().set_adaptive(adaptive);
        auto tick = [&view] {
            const bool scheduled = view.redraw_if_needed();
            QApplication::processEvents();
            return scheduled;
        };
        for (int i = 0; i < 20 && tick(); ++i) {
        }
        const QSize full = view.last_frame_size();
        ASSERT_FALSE(full.isEmpty());
        EXPECT_EQ(view.last_frame_samples(), 4);

        for (float z : {4.2f, 4.4f, 4.6f}) {
            cam->look_at({0, 0, z}, {0, 0, 0});
            ASSERT_TRUE(tick());
            if (adaptive) {
                EXPECT_LT(view.last_frame_size().width(), full.width()) << z;
                EXPECT_EQ(view.last_frame_samples(), 0) << z;
            } else {
                EXPECT_EQ(view.last_frame_size(), full) << z;
                EXPECT_EQ(view.last_frame_samples(), 4) << z;
            }
        }
        // Still, but not yet for long: no frame.
        EXPECT_FALSE(tick());
        const quint64 moved = view.frames_drawn();
        QTest::qWait(static_cast<int>(MotionQuality::STILL_S * 1000) + 60);
        EXPECT_EQ(tick(), adaptive);
        EXPECT_EQ(view.frames_drawn(), moved + (adaptive ? 1 : 0));
        EXPECT_EQ(view.last_frame_size(), full);
        EXPECT_EQ(view.last_frame_samples(), 4);
        EXPECT_FALSE(tick());
        const QImage img = view.grab_frame();
        EXPECT_EQ(QColor(img.pixel(img.width() / 2, img.height() / 2)), QColor(0, 255, 0));
    }
}
