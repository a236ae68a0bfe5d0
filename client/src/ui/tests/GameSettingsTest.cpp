/*
 * Checks the settings store from the file on disk to the values in force. GameSettings is static:
 * values() holds the settings in memory, load_all() and save_all() move them from and to
 * settings.cfg, and apply_all() turns them into renderer, window and audio state before it calls
 * the listeners. An empty values() means not loaded yet, and the next read through value() or
 * integer() loads the file. Loading replaces unusable values with defaults, whereas indices beyond
 * a choice list are kept and dealt with when applied. Since the state outlives a test, the fixture
 * clears it before and after.
 */
#include "AppPaths.h"
#include "AudioBuses.h"
#include "CommandLine.h"
#include "GameSettings.h"
#include "IniFile.h"
#include "SettingsListeners.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QSurfaceFormat>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Gives each test an empty user folder of its own, so the real settings of whoever runs the tests
// are neither read nor changed.
class GameSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(_dir.isValid());
        AppPaths::set_user_data_dir(_dir.path());
        // Clearing makes the next read load from this test's folder instead of using what an
        // earlier test left in memory.
        GameSettings::values().clear();
        // Pins the desktop defaults whatever machine runs the test; nullopt in TearDown lifts the
        // override again.
        GameSettings::set_mobile_override(false);
    }
    void TearDown() override
    {
        // Runs before _dir is destroyed, so nothing static still points into the deleted folder
        // afterwards.
        GameSettings::values().clear();
        GameSettings::set_mobile_override(std::nullopt);
        CommandLine::set_global(CommandLine());
        AppPaths::set_user_data_dir(QString());
    }

    QString path() const { return _dir.filePath("settings.cfg"); }
    // Opening with WriteOnly empties the file first, so each call leaves exactly the given bytes.
    void write(const QByteArray& bytes) const
    {
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A file that cannot be opened gives an empty array, the same as an empty file.
    QByteArray read() const
    {
        QFile f(path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir _dir;
};

} // namespace

TEST_F(GameSettingsTest, DefaultsWithoutAFile)
{
    EXPECT_EQ(GameSettings::file_path(), path());
    EXPECT_EQ(GameSettings::value("quality"), QVariant(2));
    EXPECT_EQ(GameSettings::value("ui_scale"), QVariant(100.0));
    EXPECT_EQ(GameSettings::values(), GameSettings::DEFAULTS);
    // An unknown key gives an invalid QVariant, not a default of some type.
    EXPECT_FALSE(GameSettings::value("no_such_key").isValid());
    EXPECT_FALSE(QFile::exists(path())); // reading writes nothing

    // The defaults are chosen on loading, so the map must be empty again before the mobile ones
    // can show.
    GameSettings::values().clear();
    GameSettings::set_mobile_override(true);
    EXPECT_EQ(GameSettings::value("quality"), QVariant(1));
    EXPECT_EQ(GameSettings::value("ui_scale"), QVariant(130.0));

    // A mobile device with its own interface scale keeps the file's values.
    write("[game]\nui_scale=90.0\n");
    // The file lacks quality, yet the result is the desktop's 2 and not the mobile 1: a ui_scale
    // in the file switches the mobile defaults off as a whole.
    GameSettings::load_all();
    EXPECT_EQ(GameSettings::real("ui_scale"), 90.0);
    EXPECT_EQ(GameSettings::integer("quality"), 2);
}

TEST_F(GameSettingsTest, RoundTripThroughTheFile)
{
    GameSettings::load_all();
    // A reference to the store itself: writing to v changes the settings, and clearing the store
    // empties v too.
    auto& v = GameSettings::values();
    v["window_mode"] = 2;
    v["resolution"] = 3;
    v["vsync"] = false;
    v["volume_music"] = 33.5;
    v["mouse_sensitivity"] = 1.25;
    v["autosave_minutes"] = 5;
    ASSERT_TRUE(GameSettings::save_all());
    const QByteArray text = read();
    EXPECT_TRUE(text.startsWith("[game]\n"));
    EXPECT_TRUE(text.contains("\nvolume_music=33.5\n"));
    // The ".0" keeps the type: without it the value would be read back as a whole number.
    EXPECT_TRUE(text.contains("\nvolume_master=80.0\n")); // reals stay reals
    EXPECT_TRUE(text.contains("\nvsync=false\n"));

    // A copy is needed, because the clear() below empties the map that v refers to.
    const QVariantMap saved = v;
    GameSettings::values().clear();
    GameSettings::load_all();
    EXPECT_EQ(GameSettings::values().size(), GameSettings::DEFAULTS.size());
    for (auto it = saved.constBegin(); it != saved.constEnd(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        // Whole numbers come back as 64-bit integers: compare by meaning.
        EXPECT_EQ(GameSettings::values().value(it.key()).toString(), it.value().toString());
    }
    EXPECT_EQ(GameSettings::integer("resolution"), 3);
    EXPECT_FALSE(GameSettings::boolean("vsync"));
    EXPECT_EQ(GameSettings::real("volume_music"), 33.5);
}

TEST_F(GameSettingsTest, SaveKeepsForeignSectionsAndKeys)
{
    // Notations that a parser might rewrite: a comment, escaped and bare backslashes, an unquoted
    // list with commas and a percent-encoded key. Each must come back character for character.
    const QByteArray foreign_lines[] = {
        "; written by hand",
        "intro_done=true",
        "custom_key=\"C:\\\\Spiele\\\\Veltrion\"",
        "[General]",
        "path=C:\\Users\\x",
        "list=a, b, c",
        "ws%3A%2F%2F127.0.0.1%3A8790%2Fws=tok",
        "[singleplayer]",
        "last_game=\"Welt 1\"",
    };
    write("; written by hand\n[game]\nintro_done=true\nquality=1\ncustom_key=\"C:\\\\Spiele\\\\Veltrion\"\n\n"
          "[General]\npath=C:\\Users\\x\nlist=a, b, c\nws%3A%2F%2F127.0.0.1%3A8790%2Fws=tok\n\n"
          "[singleplayer]\nlast_game=\"Welt 1\"\n");
    GameSettings::load_all();
    EXPECT_EQ(GameSettings::integer("quality"), 1);
    EXPECT_FALSE(GameSettings::values().contains("intro_done")); // not the store's key
    GameSettings::values()["quality"] = 3;

    // Another writer changes the file after the store loaded it.
    IniFile other;
    other.load(path());
    other.set_value("singleplayer", "last_game", QStringLiteral("Welt 2"));
    other.save(path());

    // Saving must merge into the file as it is now, not as it was when loaded: quality comes from
    // memory, while "Welt 2" from the other writer survives.
    ASSERT_TRUE(GameSettings::save_all());
    const QByteArray text = read();
    for (const QByteArray& line : foreign_lines) {
        SCOPED_TRACE(line.toStdString());
        // The one foreign line that changed in between, so the new text is expected instead of the
        // listed one.
        if (line.startsWith("last_game"))
            EXPECT_TRUE(text.contains("last_game=\"Welt 2\"\n"));
        else
            EXPECT_TRUE(text.contains(line + "\n"));
    }
    IniFile back;
    back.load(path());
    EXPECT_EQ(back.value("game", "quality"), QVariant(qlonglong(3)));
    EXPECT_EQ(back.value("game", "intro_done"), QVariant(true));
    // Saving writes every setting, not just the changed one; the two extra keys are intro_done and
    // custom_key.
    EXPECT_EQ(back.keys("game").size(), GameSettings::DEFAULTS.size() + 2);
}

TEST_F(GameSettingsTest, UnusableValuesFallBackToDefaults)
{
    struct Row {
        const char* line;
        const char* key;
        QVariant expected;
    };
    // Wrong type, out of range, not finite, empty, or a number that is no permitted choice: each
    // gives the default and is not pulled to the nearest limit. A volume of 150 becomes 55.0, not
    // 100.
    const std::vector<Row> rows = {
        {"quality=\"hoch\"", "quality", 2},
        {"quality=2.5", "quality", 2},
        {"vsync=\"yes\"", "vsync", true},
        {"vsync=7", "vsync", true},
        {"volume_music=150", "volume_music", 55.0},
        {"volume_master=-5.0", "volume_master", 80.0},
        {"volume_effects=inf", "volume_effects", 70.0},
        {"ui_scale=500.0", "ui_scale", 100.0},
        {"hud_alpha=", "hud_alpha", 62.0},
        {"mouse_sensitivity=fast", "mouse_sensitivity", 1.0},
        {"date_format=7", "date_format", 0},
        {"autosave_minutes=3", "autosave_minutes", 1},
        {"camera_tilt=[1, 2]", "camera_tilt", true},
    };
    // Ends inside [game], so the row's line appended to it lands in that section. quality_x begins
    // like a real key and must be neither loaded as quality nor lost.
    const QByteArray foreign = "[other]\nkeep=\"me\"\n[game]\nintro_done=false\nquality_x=1\n";
    for (const Row& r : rows) {
        SCOPED_TRACE(r.line);
        write(foreign + r.line + "\n");
        GameSettings::load_all();
        EXPECT_EQ(GameSettings::values().value(r.key), r.expected);
        EXPECT_EQ(GameSettings::values().size(), GameSettings::DEFAULTS.size());
        EXPECT_FALSE(GameSettings::values().contains("quality_x"));

        // Saving writes the default in place of the bad value and loses nothing else.
        ASSERT_TRUE(GameSettings::save_all());
        IniFile back;
        back.load(path());
        EXPECT_EQ(back.value("other", "keep"), QVariant(QStringLiteral("me")));
        EXPECT_EQ(back.value("game", "intro_done"), QVariant(false));
        EXPECT_EQ(back.value("game", "quality_x"), QVariant(qlonglong(1)));
        // Compared as text, because whole numbers are read back as 64-bit integers while the table
        // holds plain ints.
        EXPECT_EQ(back.value("game", r.key).toString(), r.expected.toString());
    }

    // Kept: usable values, including indices whose meaning goes beyond the choice lists.
    write("[game]\nresolution=7\nwindow_mode=5\nquality=9\nclouds=0\nvolume_music=12\n");
    // A switch accepts 0 as false, though 7 was refused above, and a real accepts a whole number.
    // The large indices stay as written; limits are applied only on use, as the tests of quality
    // and window modes show.
    GameSettings::load_all();
    EXPECT_EQ(GameSettings::values().value("resolution"), QVariant(qlonglong(7)));
    EXPECT_EQ(GameSettings::integer("window_mode"), 5);
    EXPECT_EQ(GameSettings::integer("quality"), 9);
    EXPECT_FALSE(GameSettings::boolean("clouds"));
    EXPECT_EQ(GameSettings::real("volume_music"), 12.0);
}

TEST_F(GameSettingsTest, UnreadableFileGivesDefaultsAndIsNotReplaced)
{
    // A folder where the file should be: nothing can be read or written.
    ASSERT_TRUE(QDir(_dir.path()).mkdir("settings.cfg"));
    GameSettings::load_all();
    EXPECT_EQ(GameSettings::values(), GameSettings::DEFAULTS);
    // The failure is reported to the caller, and the folder in the way is left alone.
    EXPECT_FALSE(GameSettings::save_all());
    EXPECT_TRUE(QFileInfo(path()).isDir());
}

TEST_F(GameSettingsTest, ResetDefaultsChangesOnlyMemory)
{
    write("[game]\nquality=0\nvolume_master=20.0\n");
    // Nothing was loaded explicitly: this first read fetches the 0 from the file, which shows that
    // the reset below really replaces loaded values.
    EXPECT_EQ(GameSettings::integer("quality"), 0);
    GameSettings::reset_defaults();
    EXPECT_EQ(GameSettings::value("quality"), QVariant(2));
    EXPECT_EQ(GameSettings::value("volume_master"), QVariant(80.0));
    // A fresh IniFile reads the disk and not the store, so it shows that the old values are still
    // in the file.
    IniFile back;
    back.load(path());
    EXPECT_EQ(back.value("game", "quality"), QVariant(qlonglong(0)));
    EXPECT_EQ(back.value("game", "volume_master"), QVariant(20.0));
}

TEST_F(GameSettingsTest, QualityRows)
{
    struct Row {
        bool software;
        int quality, samples;
        double scale;
    };
    // On a software rasteriser only "Ultra" multisamples; the entries below it differ by scale.
    const std::vector<Row> rows = {{false, 0, 0, 0.75}, {false, 1, 2, 1.0}, {false, 2, 4, 1.0}, {false, 3, 8, 1.0},
                                   {false, 9, 8, 1.0},  {false, -1, 8, 1.0}, {true, 0, 0, 0.75}, {true, 1, 0, 0.9},
                                   {true, 2, 0, 1.0},   {true, 3, 4, 1.0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.quality << (r.software ? " software" : ""));
        // Must come before apply_all(), which works out samples and scale from this flag and the
        // quality.
        GameSettings::set_software_renderer(r.software);
        GameSettings::reset_defaults();
        GameSettings::values()["quality"] = r.quality;
        GameSettings::apply_all(nullptr);
        EXPECT_EQ(GameSettings::msaa_samples(), r.samples);
        EXPECT_EQ(GameSettings::render_scale(), r.scale);
    }
    // The flag is static and not reset by TearDown, so it is put back here.
    GameSettings::set_software_renderer(false);
}

TEST_F(GameSettingsTest, VsyncAndInterfaceScale)
{
    GameSettings::reset_defaults();
    GameSettings::values()["vsync"] = false;
    GameSettings::values()["ui_scale"] = 120.0;
    GameSettings::apply_all(nullptr);
    EXPECT_EQ(GameSettings::swap_interval(), 0);
    // Qt uses the default format for surfaces that ask for no other, so this is where the setting
    // has to arrive.
    EXPECT_EQ(QSurfaceFormat::defaultFormat().swapInterval(), 0);
    // The setting is a percentage and the factor a ratio: 120 / 100 = 1.2.
    EXPECT_DOUBLE_EQ(GameSettings::ui_scale_factor(), 1.2);
    GameSettings::values()["vsync"] = true;
    GameSettings::apply_all(nullptr);
    EXPECT_EQ(QSurfaceFormat::defaultFormat().swapInterval(), 1);
}

TEST_F(GameSettingsTest, InterfaceScaleForTheNextStart)
{
    const QByteArray before = qgetenv("QT_SCALE_FACTOR");
    // Kept apart from the value, because qgetenv() returns an empty array both for an unset
    // variable and for an empty one.
    const bool had = qEnvironmentVariableIsSet("QT_SCALE_FACTOR");
    qunsetenv("QT_SCALE_FACTOR");

    write("[game]\nui_scale=125.0\n");
    // Qt reads QT_SCALE_FACTOR when the application object is created, so the scale has to be in
    // the environment before that; here 125 / 100 = 1.25.
    EXPECT_DOUBLE_EQ(GameSettings::prepare_ui_scale(), 1.25);
    EXPECT_EQ(qgetenv("QT_SCALE_FACTOR"), "1.25");
    // The value is taken from the file without filling the store, so a later first read still
    // loads everything.
    EXPECT_TRUE(GameSettings::values().isEmpty()); // nothing loaded yet
    // A scale the user gave in the environment wins.
    qputenv("QT_SCALE_FACTOR", "2");
    // The file still says 125, but the variable already set is neither overruled nor multiplied:
    // the result is 2.0, not 2.5.
    EXPECT_DOUBLE_EQ(GameSettings::prepare_ui_scale(), 2.0);
    // No file, desktop: nothing to set.
    QFile::remove(path());
    qunsetenv("QT_SCALE_FACTOR");
    EXPECT_DOUBLE_EQ(GameSettings::prepare_ui_scale(), 1.0);
    // With nothing to scale the variable stays unset; writing "1" would look like a choice of the
    // user at the next call.
    EXPECT_FALSE(qEnvironmentVariableIsSet("QT_SCALE_FACTOR"));

    if (had)
        qputenv("QT_SCALE_FACTOR", before);
}

TEST_F(GameSettingsTest, BusVolumes)
{
    AudioBuses* buses = AudioBuses::instance();
    const int effects = buses->add_bus("Effekte");
    const int music = buses->add_bus("Musik");
    GameSettings::reset_defaults();
    GameSettings::values()["volume_master"] = 100.0;
    GameSettings::values()["volume_effects"] = 0.0;
    // A whole number in a setting that is otherwise real; it must work just the same.
    GameSettings::values()["volume_music"] = 50;
    GameSettings::apply_all(nullptr);

    EXPECT_FALSE(buses->is_bus_mute(0));
    EXPECT_DOUBLE_EQ(buses->bus_volume_db(0), 0.0);
    // 0 percent mutes the bus, since the logarithm of zero gives no finite decibel value.
    EXPECT_TRUE(buses->is_bus_mute(effects));
    EXPECT_EQ(buses->gain(effects), 0.0);
    EXPECT_FALSE(buses->is_bus_mute(music));
    // Half the amplitude is 20 * log10(0.5) = -6.0206 dB.
    EXPECT_NEAR(buses->bus_volume_db(music), -6.0206, 1e-4);
    EXPECT_NEAR(buses->gain(music), 0.5, 1e-9);

    // The master bus scales every other bus; muting it silences all.
    GameSettings::values()["volume_master"] = 50.0;
    GameSettings::values()["volume_effects"] = 100.0;
    GameSettings::apply_all(nullptr);
    EXPECT_FALSE(buses->is_bus_mute(effects));
    // gain() includes the master: effects 0.5 * 1.0 = 0.5 and music 0.5 * 0.5 = 0.25.
    EXPECT_NEAR(buses->gain(effects), 0.5, 1e-9);
    EXPECT_NEAR(buses->gain(music), 0.25, 1e-9);
    GameSettings::values()["volume_master"] = 0.0;
    GameSettings::apply_all(nullptr);
    EXPECT_TRUE(buses->is_bus_mute(0));
    // The music bus keeps its own 50 percent; the muted master alone brings its gain to zero.
    EXPECT_EQ(buses->gain(music), 0.0);
}

TEST_F(GameSettingsTest, WindowModes)
{
    if (GameSettings::is_headless())
        GTEST_SKIP() << "needs a display (run under xvfb-run)";
    QWidget window;
    window.resize(640, 480);
    window.show();
    const QRect screen = window.screen()->geometry();

    GameSettings::reset_defaults();
    // Mode 2 is a framed window of the chosen resolution, 1 a frameless one over the whole screen,
    // 0 full screen.
    GameSettings::values()["window_mode"] = 2;
    GameSettings::values()["resolution"] = 7; // clamped to the last entry
    GameSettings::apply_all(&window);
    EXPECT_EQ(window.size(), QSize(2560, 1440));
    EXPECT_FALSE(window.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_FALSE(window.isFullScreen());
    EXPECT_TRUE(window.isVisible());

    GameSettings::values()["window_mode"] = 1;
    GameSettings::apply_all(&window);
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(window.geometry(), screen);
    // Qt hides a widget when its window flags change, so the window has to be shown again after
    // the frame is taken away.
    EXPECT_TRUE(window.isVisible());

    GameSettings::values()["window_mode"] = 0;
    // The store remembers the last window it was given, so callers without one at hand can still
    // apply the settings.
    GameSettings::apply_all(nullptr); // the window given before
    EXPECT_TRUE(window.isFullScreen());
    // The frameless flag of mode 1 must be taken back, or it would stay on after full screen is
    // left.
    EXPECT_FALSE(window.windowFlags().testFlag(Qt::FramelessWindowHint));

    // Back to a framed window of the first size.
    GameSettings::values()["window_mode"] = 2;
    // Clamped from below to the first entry, as 7 was to the last.
    GameSettings::values()["resolution"] = -3;
    GameSettings::apply_all(&window);
    EXPECT_FALSE(window.isFullScreen());
    EXPECT_EQ(window.size(), QSize(1920, 1080));

    // Started with --windowed: the window mode is never touched.
    CommandLine::set_global(CommandLine({"--windowed"}));
    // A size that neither resolution checked above has, so a resize by any of the three modes
    // would show.
    window.resize(800, 600);
    for (int mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        GameSettings::values()["window_mode"] = mode;
        GameSettings::apply_all(&window);
        EXPECT_FALSE(window.isFullScreen());
        EXPECT_FALSE(window.windowFlags().testFlag(Qt::FramelessWindowHint));
        EXPECT_EQ(window.size(), QSize(800, 600));
    }
}

TEST_F(GameSettingsTest, ApplyAllCallsTheListenersLast)
{
    QObject listener;
    int applied_quality = -1;
    // Reads msaa_samples() inside the callback, so the value seen is the one in force at the time
    // of the call; -1 would remain if the listener were never called.
    SettingsListeners::join(&listener, [&] { applied_quality = GameSettings::msaa_samples(); });
    GameSettings::reset_defaults();
    GameSettings::values()["quality"] = 1;
    GameSettings::apply_all(nullptr);
    EXPECT_EQ(applied_quality, 2); // the renderer's values are already in place
}

TEST_F(GameSettingsTest, ServerAddresses)
{
    // The status page and the game server must share one host, so that a change of MAIN_HOST moves
    // both.
    EXPECT_TRUE(GameSettings::STATUS_URL.startsWith("https://" + GameSettings::MAIN_HOST + "/"));
    EXPECT_TRUE(GameSettings::STATUS_URL.endsWith("/api/status.php"));
    EXPECT_EQ(GameSettings::MAIN_SERVER, "wss://" + GameSettings::MAIN_HOST + "/ws");
}
