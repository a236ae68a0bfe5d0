/*
 * Tests the object that sets up the interface for the whole process: building it loads the
 * settings and applies them to the audio buses, and from then on it plays a click for buttons and
 * logs presses. Each test points the user folder at a temporary one and empties the stored values
 * first, then keeps the root in an inner scope so that it is gone before the folder is reset.
 */
#include "AppPaths.h"
#include "AudioBuses.h"
#include "GameSettings.h"
#include "ClickSound.h"
#include "UiThemeRoot.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <QWheelEvent>

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(UiThemeRootTest, LoadsAndAppliesTheSettingsAtStart)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    AppPaths::set_user_data_dir(dir.path());
    {
        // The inner scope closes the file, so its bytes are on disk before the root reads them.
        QFile f(dir.filePath("settings.cfg"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[game]\nvolume_master=50.0\nvolume_music=0\nquality=0\n");
    }
    GameSettings::values().clear();
    {
        UiThemeRoot root;
        EXPECT_EQ(UiThemeRoot::instance(), &root);
        EXPECT_EQ(GameSettings::integer("quality"), 0);
        EXPECT_EQ(GameSettings::render_scale(), 0.75);

        AudioBuses* buses = AudioBuses::instance();
        EXPECT_EQ(buses->bus_name(0), "Master");
        const int effects = buses->bus_index("Effekte");
        const int music = buses->bus_index("Musik");
        ASSERT_GT(effects, 0);
        ASSERT_GT(music, 0);
        // 50 % is 20 * log10(0.5) = -6.0206 dB.
        EXPECT_NEAR(buses->bus_volume_db(0), -6.0206, 1e-4);
        // The file sets no volume for effects, so this is the default of 70 %.
        EXPECT_NEAR(buses->bus_volume_db(effects), 20.0 * std::log10(0.7), 1e-9);
        // Volume 0 has no finite value in decibels, so the bus is muted instead.
        EXPECT_TRUE(buses->is_bus_mute(music));
    }
    // The destructor must clear the instance pointer, or it would point at a destroyed object.
    EXPECT_EQ(UiThemeRoot::instance(), nullptr);
    GameSettings::values().clear();
    AppPaths::set_user_data_dir(QString());
}

TEST(UiThemeRootTest, EveryButtonClicksAndTheFirstFortyPressesAreLogged)
{
    QTemporaryDir dir;
    AppPaths::set_user_data_dir(dir.path());
    GameSettings::values().clear();
    {
        UiThemeRoot root;
        EXPECT_EQ(qgetenv("QT_MEDIA_BACKEND"), QByteArray("gstreamer"));
        QWidget window;
        window.resize(300, 200);
        auto* early = new QPushButton(QStringLiteral("Früh"), &window);
        early->setGeometry(10, 10, 100, 30);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // Sent to the native window and not to the button, so the press takes the usual way
        // through Qt to the widget, and the log, which counts at the window, sees it once.
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, early->geometry().center());
        EXPECT_EQ(root.click()->play_count(), 1);

        // A button made long after start, of another kind, clicks as well.
        auto* late = new QCheckBox(QStringLiteral("Spät"), &window);
        late->setGeometry(10, 60, 100, 30);
        late->show();
        QApplication::processEvents();
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, late->geometry().center());
        EXPECT_EQ(root.click()->play_count(), 2);

        // Presses are counted once each, at the window; wheel steps count too; the log stops at 40.
        const int before = root.clicks_logged();
        EXPECT_EQ(before, 2);
        QWheelEvent wheel(QPointF(50, 50), window.mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, 120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(window.windowHandle(), &wheel);
        EXPECT_EQ(root.clicks_logged(), 3);
        // Three entries are already logged, so 45 more presses would make 48 and run past the
        // limit. They land at (200, 150), clear of both buttons.
        for (int i = 0; i < 45; ++i)
            QTest::mouseClick(window.windowHandle(), Qt::RightButton, {}, QPoint(200, 150));
        EXPECT_EQ(root.clicks_logged(), UiThemeRoot::CLICK_LOG_MAX);
    }
    EXPECT_EQ(UiThemeRoot::click_line(1, QPoint(12, 34), QStringLiteral("world"), QSize(1920, 1080)),
              QStringLiteral("KLICK 1 an (12, 34), unter der Maus: world, Fenster (1920, 1080)"));
    EXPECT_EQ(UiThemeRoot::click_line(4, QPoint(0, 0), QString(), QSize(800, 600)),
              QStringLiteral("KLICK 4 an (0, 0), unter der Maus: keins, Fenster (800, 600)"));
    GameSettings::values().clear();
    AppPaths::set_user_data_dir(QString());
}
