#include "SceneFixture.h"

#include "DebugHud.h"
#include "MapInteraction.h"

#include <QImage>

namespace {

using GameSceneTest = SceneFixture;

TEST_F(GameSceneTest, TheViewShowsTheGlobeInFrontOfTheSky)
{
    open_scene();
    const QImage frame = scene->view()->grab_frame();
    ASSERT_FALSE(frame.isNull());
    const QColor centre = frame.pixelColor(frame.width() / 2, frame.height() / 2);
    const QColor corner = frame.pixelColor(4, 4);
    EXPECT_GT(centre.red() + centre.green() + centre.blue(), 60) << centre.name().toStdString();
    EXPECT_LT(corner.red() + corner.green() + corner.blue(), 120) << corner.name().toStdString();
}

} // namespace
