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

TEST(TextLabelNode, DrawsItsTextOnceAndSizesTheQuadToIt)
{
    TextLabelNode label;
    label.set_text(QStringLiteral("Deutschland"));
    const int after_first = label.raster_count();
    label.set_text(QStringLiteral("Deutschland"));
    EXPECT_EQ(label.raster_count(), after_first);
    ASSERT_TRUE(label.texture());
    EXPECT_EQ(label.size_px(), QSizeF(label.texture()->size()));
    EXPECT_GT(label.size_px().width(), label.size_px().height());
    label.set_text(QString());
    EXPECT_FALSE(label.texture());
}
