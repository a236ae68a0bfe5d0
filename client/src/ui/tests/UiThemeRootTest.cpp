#include "AppPaths.h"
#include "AudioBuses.h"
#include "GameSettings.h"
#include "UiThemeRoot.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(UiThemeRootTest, LoadsAndAppliesTheSettingsAtStart)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    AppPaths::set_user_data_dir(dir.path());
    {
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
        EXPECT_NEAR(buses->bus_volume_db(0), -6.0206, 1e-4);
        EXPECT_NEAR(buses->bus_volume_db(effects), 20.0 * std::log10(0.7), 1e-9);
        EXPECT_TRUE(buses->is_bus_mute(music));
    }
    EXPECT_EQ(UiThemeRoot::instance(), nullptr);
    GameSettings::values().clear();
    AppPaths::set_user_data_dir(QString());
}
