#pragma once
// The client's singletons and a game scene shown in a real window under the
// test display, with a temporary user folder. The frame driver is stepped by
// hand unless a test lets it run on real time (for a real server).

#include "AppPaths.h"
#include "Camera.h"
#include "ClockControl.h"
#include "CommandLine.h"
#include "CountryMap.h"
#include "DirectionalLight.h"
#include "GlobeCamera.h"
#include "EventBus.h"
#include "FrameDriver.h"
#include "GameScene.h"
#include "GameSettings.h"
#include "GameState.h"
#include "GeoMath.h"
#include "Globe.h"
#include "Net.h"
#include "RenderView.h"
#include "TestSupport.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

struct SceneFixture : ::testing::Test {
    QTemporaryDir user_dir;
    FrameDriver driver;
    std::unique_ptr<EventBus> bus;
    std::unique_ptr<Net> net;
    std::unique_ptr<GameState> state;
    std::unique_ptr<GameScene> scene;

    SceneFixture()
    {
        driver.set_manual(true);
        AppPaths::set_user_data_dir(user_dir.path());
        GameSettings::values().clear();
        // A player who has been through the tutorial: its box stays out of the way.
        GameSettings::set_file_flag(QStringLiteral("intro_done"), true);
        CommandLine::set_global(CommandLine({QStringLiteral("--offline")}));
        bus = std::make_unique<EventBus>();
        net = std::make_unique<Net>(&driver);
        state = std::make_unique<GameState>(net.get());
    }
    ~SceneFixture() override
    {
        scene.reset();
        state.reset();
        net.reset();
        bus.reset();
        CommandLine::set_global(CommandLine());
        GameSettings::values().clear();
        AppPaths::set_user_data_dir(QString());
        AppPaths::set_client_dir(QString());
    }

    // Builds the scene from the client folder `client_dir` (the checkout's by
    // default) and shows it at a fixed size.
    void open_scene(const QString& client_dir = testsupport::source_dir() + QStringLiteral("/client"))
    {
        AppPaths::set_client_dir(client_dir);
        scene = std::make_unique<GameScene>();
        scene->resize(1280, 720);
        scene->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(scene.get()));
        scene->view()->setFocus();
        settle();
    }

    // A few frames, and the event loop so that the view draws.
    void settle(int frames = 3, double dt = 0.05)
    {
        for (int i = 0; i < frames; ++i) {
            driver.step(dt);
            QApplication::processEvents();
        }
    }

    // The screen point of a place on the globe, in the view's pixels.
    QPoint screen_point(double lat, double lon) const
    {
        const QVector3D world = scene->globe()->global_transform().map(GeoMath::lat_lon_to_vector(lat, lon));
        return scene->camera()->unproject_position(world).toPoint();
    }

    // The middle of the part of the view that the HUD and the open panels leave free.
    QPointF free_view_centre() const
    {
        return QRectF(QPointF(), QSizeF(scene->view()->size()))
            .marginsRemoved(scene->camera_rig()->free_view_insets())
            .center();
    }
    // How far, in pixels, a place shows from that middle.
    double off_free_centre_px(double lat, double lon) const
    {
        return QLineF(QPointF(screen_point(lat, lon)), free_view_centre()).length();
    }

    // Pointer input as the window system delivers it: to the window, which
    // routes it to the widget under the point (the view, or a panel above it).
    void click(const QPoint& at, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mouseClick(scene->windowHandle(), Qt::LeftButton, modifiers, scene->view()->mapTo(scene.get(), at));
        QApplication::processEvents();
    }

    // A pointer motion without buttons.
    void move_mouse(const QPoint& at)
    {
        QTest::mouseMove(scene->windowHandle(), scene->view()->mapTo(scene.get(), at));
        QApplication::processEvents();
    }

    void key(int k, Qt::KeyboardModifiers modifiers = {})
    {
        // To the window: it goes to the focused widget and up to the scene when unused.
        QTest::keyClick(scene->windowHandle(), Qt::Key(k), modifiers);
        QApplication::processEvents();
    }

    int index_of(const char* code) const { return scene->country_map()->index_of(QString::fromLatin1(code)); }
};
