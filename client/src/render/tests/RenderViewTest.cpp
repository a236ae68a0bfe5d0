// The widget path: a shown view draws its scene at the render scale and
// multisampling it was given.
#include "Camera.h"
#include "Material.h"
#include "MeshNode.h"
#include "PrimitiveMeshes.h"
#include "RenderView.h"
#include "TextLabelNode.h"

#include <QApplication>
#include <QGuiApplication>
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
        EXPECT_TRUE(view.backdrop().isNull()); // nobody asked for it
    }
}

TEST(RenderView, BackdropIsAQuarterSizeBlurredCopyWhileWanted)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X display";
    RenderView view(nullptr, 0, 1.0);
    view.resize(240, 160);
    auto* cam = view.scene().root()->add_child(std::make_unique<Camera>());
    cam->look_at({0, 0, 4}, {0, 0, 0});
    view.set_camera(cam);
    view.scene().root()->add_child(
        std::make_unique<MeshNode>(PrimitiveMeshes::sphere(1, 32, 16), Material::unlit(QColor(0, 255, 0))));
    view.set_backdrop_wanted(true);
    QSignalSpy ready(&view, &RenderView::backdrop_updated);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.grab_frame();
    ASSERT_GE(ready.count(), 1);
    const QImage& b = view.backdrop();
    const qreal dpr = view.devicePixelRatioF();
    EXPECT_EQ(b.size(), QSize(qRound(240 * dpr) / 4, qRound(160 * dpr) / 4));
    EXPECT_GT(QColor(b.pixel(b.width() / 2, b.height() / 2)).green(), 200);
    // The disc's edge is soft: some pixel between the centre and the corner is neither green nor black.
    bool soft = false;
    for (int x = b.width() / 2; x < b.width(); ++x) {
        const int g = QColor(b.pixel(x, b.height() / 2)).green();
        soft = soft || (g > 40 && g < 200);
    }
    EXPECT_TRUE(soft);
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
