// Background music against the real track files, on the media backend the
// client picks, on a machine that may have no audio device at all.
#include "AppPaths.h"
#include "AudioBuses.h"
#include "FrameDriver.h"
#include "MusicPlayer.h"
#include "TestSupport.h"
#include "WarningCatcher.h"

#include <QMediaPlayer>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Runs the player on the process's driver and audio buses, with time stepped by hand. A request
// for a mood only begins a fade; the track changes at its lowest point, so tests must step the
// driver before they look at the file.
struct MusicPlayerTest : ::testing::Test {
    FrameDriver& driver = *FrameDriver::instance();
    std::unique_ptr<MusicPlayer> music;

    void SetUp() override
    {
        driver.set_manual(true);
        // Comes before the player is built, as Qt Multimedia settles on its backend when it is
        // first used.
        AudioBuses::choose_media_backend();
        // The bus has to exist before the player that is given its name.
        AudioBuses::instance()->add_bus(QStringLiteral("Musik"));
        music = std::make_unique<MusicPlayer>(QStringLiteral("Musik"));
    }
    void TearDown() override
    {
        music.reset();
        AppPaths::set_client_dir(QString());
    }
    QString track() const { return QFileInfo(music->current_file()).completeBaseName(); }
    // A whole change of mood: the dip, the track step, the return.
    void finish_fade() { driver.step_many(20, 0.1); }
};

} // namespace

TEST_F(MusicPlayerTest, AChangeOfMoodDipsStartsTheFirstTrackAndComesBack)
{
    music->play_music(QStringLiteral("game"));
    EXPECT_EQ(music->mood(), QStringLiteral("game"));
    EXPECT_TRUE(music->fading());
    // The volume falls 40 dB in 0.4 s and climbs back in another 0.4 s. Each pair of 0.2 s steps
    // covers half of one leg, hence -20, -40, -20 and 0.
    driver.step_many(2, 0.2);
    EXPECT_NEAR(music->fade_db(), -20.0, 1e-9);
    // No track is chosen until the volume reaches the bottom.
    EXPECT_EQ(music->track_index(), -1);
    driver.step_many(2, 0.2);
    EXPECT_NEAR(music->fade_db(), -40.0, 1e-9);
    EXPECT_EQ(track(), QStringLiteral("game_lightless_dawn"));
    driver.step_many(2, 0.2);
    EXPECT_NEAR(music->fade_db(), -20.0, 1e-9);
    driver.step_many(2, 0.2);
    EXPECT_FALSE(music->fading());
    EXPECT_EQ(music->fade_db(), 0.0);
    // At 0 dB the fade takes nothing away, so the output equals the gain of the bus.
    EXPECT_NEAR(music->output_volume(), AudioBuses::instance()->gain(AudioBuses::instance()->bus_index("Musik")), 1e-9);

    // The same mood again changes nothing.
    music->play_music(QStringLiteral("game"));
    EXPECT_FALSE(music->fading());
    EXPECT_EQ(music->fade_count(), 1);
    EXPECT_EQ(music->track_index(), 0);

    // The tracks loop in list order.
    for (const char* next : {"game_long_note_three", "game_ascending_the_vale", "game_lightless_dawn"}) {
        // From index 0 three steps lead to 1, 2 and back to 0.
        music->track_step();
        EXPECT_EQ(track(), QString::fromLatin1(next));
    }
}

TEST_F(MusicPlayerTest, EveryChangeOfMoodStartsAtTheMoodsFirstTrack)
{
    const struct {
        const char* mood;
        const char* first;
    } steps[] = {
        {"menu", "menu_impact_prelude"}, {"game", "game_lightless_dawn"},   {"war", "war_crusade"},
        {"game", "game_lightless_dawn"}, {"menu", "menu_impact_prelude"},
    };
    int fades = 0;
    for (const auto& s : steps) {
        music->play_music(QString::fromLatin1(s.mood));
        finish_fade();
        EXPECT_EQ(track(), QString::fromLatin1(s.first)) << s.mood;
        EXPECT_EQ(music->fade_count(), ++fades) << s.mood;
        // Leaves the first track, so that the return to "game" or "menu" later in the table passes
        // only if the change of mood starts the list over.
        music->track_step();
    }
}

TEST_F(MusicPlayerTest, AnUnknownMoodOnlyDipsAndAMissingFileStartsNothing)
{
    music->play_music(QStringLiteral("war"));
    finish_fade();
    const QString playing = music->current_file();
    music->play_music(QStringLiteral("jazz"));
    finish_fade();
    // The unknown mood still counts as a fade. It has no track, so the index is -1 while the old
    // file stays current.
    EXPECT_EQ(music->fade_count(), 2);
    EXPECT_EQ(music->current_file(), playing);
    EXPECT_EQ(music->track_index(), -1);

    QTemporaryDir empty;
    // An empty client folder makes the known mood "menu" point to a file that does not exist: one
    // warning names it and the current file is kept.
    AppPaths::set_client_dir(empty.path());
    WarningCatcher catcher;
    music->play_music(QStringLiteral("menu"));
    finish_fade();
    EXPECT_EQ(music->current_file(), playing);
    EXPECT_EQ(catcher.warnings.filter(QStringLiteral("menu_impact_prelude.mp3")).size(), 1);
}

TEST_F(MusicPlayerTest, ARealTrackLoadsWithoutHangingOnAMachineWithoutSound)
{
    music->play_music(QStringLiteral("menu"));
    finish_fade();
    ASSERT_FALSE(music->current_file().isEmpty());
    // The backend decodes the file whether or not a device plays it.
    EXPECT_TRUE(testsupport::wait_until(
        [&] {
            // An error ends the wait as well, so a failed load is reported below with its text
            // instead of using up the 5 s.
            const auto status = music->player()->mediaStatus();
            return status == QMediaPlayer::LoadedMedia || status == QMediaPlayer::BufferedMedia
                   || status == QMediaPlayer::BufferingMedia || status == QMediaPlayer::EndOfMedia
                   || music->player()->error() != QMediaPlayer::NoError;
        },
        5000));
    EXPECT_EQ(music->player()->error(), QMediaPlayer::NoError) << music->player()->errorString().toStdString();
}
