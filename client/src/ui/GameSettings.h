#pragma once
// The player's preferences for the whole process: display, graphics, audio,
// controls, interface and gameplay. They live in section "game" of
// "settings.cfg" in the user data directory; other writers keep their own
// keys in the same file ("intro_done" in "game", "last_game" in
// "singleplayer"), and a save keeps everything it does not own.
//
// Values keep the type they have in the file; readers convert where they use
// them (integer(), real(), boolean() do so with the default as fallback). A
// value of the wrong type or outside the range the settings panel offers is
// replaced by the default when the file is loaded.

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <array>
#include <optional>

class QWidget;

#ifndef VELTRION_MAIN_HOST
#define VELTRION_MAIN_HOST "play.veltrion.example"
#endif

class GameSettings {
public:
    GameSettings() = delete;

    static constexpr const char* FILE = "settings.cfg";
    static constexpr const char* SECTION = "game";

    static inline const QVariantMap DEFAULTS{
        {QStringLiteral("window_mode"), 0},
        {QStringLiteral("resolution"), 0},
        {QStringLiteral("quality"), 2},
        {QStringLiteral("vsync"), true},
        {QStringLiteral("clouds"), true},
        {QStringLiteral("volume_master"), 80.0},
        {QStringLiteral("volume_music"), 55.0},
        {QStringLiteral("volume_effects"), 70.0},
        {QStringLiteral("mouse_sensitivity"), 1.0},
        {QStringLiteral("camera_speed"), 1.0},
        {QStringLiteral("camera_tilt"), true},
        // The wheel zooms towards the point under the pointer; off: towards the view's centre.
        {QStringLiteral("zoom_to_cursor"), true},
        {QStringLiteral("ui_scale"), 100.0},
        {QStringLiteral("hud_alpha"), 62.0},
        {QStringLiteral("date_format"), 0},
        {QStringLiteral("show_advisor"), true},
        {QStringLiteral("auto_pause"), true},
        {QStringLiteral("autosave_minutes"), 1},
        {QStringLiteral("fresh_start"), true},
        {QStringLiteral("color_scheme"), 0},
    };

    static inline const QStringList WINDOW_MODES{QStringLiteral("Vollbild"), QStringLiteral("Randlos"),
                                                 QStringLiteral("Fenster")};
    static inline const QList<QSize> RESOLUTIONS{QSize(1920, 1080), QSize(1600, 900), QSize(1366, 768),
                                                 QSize(1280, 720), QSize(2560, 1440)};
    static inline const QStringList QUALITIES{QStringLiteral("Niedrig"), QStringLiteral("Mittel"),
                                              QStringLiteral("Hoch"), QStringLiteral("Ultra")};
    // Each label shows one sample date in its format.
    static inline const QStringList DATE_FORMATS{QStringLiteral("12. Mär 2028"), QStringLiteral("12.03.2028"),
                                                 QStringLiteral("2028-03-12")};
    // "Farbschema": the map's colours as they are, or safe for red-green colour blindness.
    static inline const QString COLOR_SCHEME_LABEL = QStringLiteral("Farbschema");
    static inline const QStringList COLOR_SCHEMES{QStringLiteral("Standard"), QStringLiteral("Rot-Grün-sicher")};
    // Autosave intervals in minutes.
    static constexpr std::array<int, 4> AUTOSAVES{1, 2, 5, 10};

    // The main server (a build setting: VELTRION_MAIN_HOST).
    static inline const QString MAIN_HOST = QStringLiteral(VELTRION_MAIN_HOST);
    static inline const QString STATUS_URL = QStringLiteral("https://" VELTRION_MAIN_HOST "/api/status.php");
    static inline const QString MAIN_SERVER = QStringLiteral("wss://" VELTRION_MAIN_HOST "/ws");

    // Multisampling and 3D render scale of one "quality" entry.
    struct Quality {
        int msaa_samples = 4;
        double render_scale = 1.0;
    };

    // Absolute path of the settings file.
    static QString file_path();

    // The process-wide values, empty until first loaded. The settings panel
    // reads and writes them directly.
    static QVariantMap& values();

    // Fills values() with one entry per key of DEFAULTS, from section "game"
    // of the file or the default. A missing or unreadable file counts as empty.
    static void load_all();
    // Reads the file again, writes every entry of values() into section
    // "game" and writes it back. A file that exists but cannot be read is
    // left alone rather than replaced. Returns false when nothing was written.
    static bool save_all();
    // A flag of section "game" that another writer owns ("intro_done"), read
    // from the file as it is now: true only for true (or 1); false when the
    // key is missing, has another value, or the file cannot be read.
    static bool file_flag(const QString& key);
    // Sets such a flag in the file and writes it back with everything else
    // kept. A file that exists but cannot be read is left alone. Returns
    // false when nothing was written.
    static bool set_file_flag(const QString& key, bool on);
    // Loads first when values() is empty; the entry, else the default, else null.
    static QVariant value(const QString& key);
    // value() converted; the key's default (or `fallback` for keys without
    // one) when the value is missing or of an unusable type.
    static int integer(const QString& key, int fallback = 0);
    static double real(const QString& key, double fallback = 0.0);
    static bool boolean(const QString& key, bool fallback = false);
    // values() becomes a copy of DEFAULTS; nothing is saved or applied.
    static void reset_defaults();

    // Applies window mode (on `window`, or the window given before, or the
    // application's main window), vertical sync, quality, interface scale and
    // the bus volumes, then calls the settings listeners.
    static void apply_all(QWidget* window = nullptr);
    // The window mode alone: full screen, borderless at the screen's size, or
    // a framed window of RESOLUTIONS["resolution"]. Skipped without a display
    // and when the program was started with "--windowed". A hidden window
    // stays hidden (show it afterwards); a visible one stays visible.
    static void apply_window_mode(QWidget* window);

    // What the renderer reads when it sets up its views (values of the last apply_all).
    static int msaa_samples();
    static double render_scale();
    // Swap interval of new OpenGL surfaces: 1 with vertical sync, else 0.
    static int swap_interval();
    // "ui_scale" / 100 as of the last apply_all. Qt Widgets cannot change the
    // interface scale of a running program: it takes effect at the next start
    // through prepare_ui_scale().
    static double ui_scale_factor();
    // The entry's multisampling and scale. A software rasteriser shades every
    // sample it keeps and the globe's edges (limb, borders) are smoothed by
    // their shaders: there the entries up to "Hoch" draw without
    // multisampling and differ by scale, "Ultra" keeps four samples.
    static Quality quality_row(int quality, bool software = false);
    // Whether the 3D views draw on a software rasteriser, as the start-up
    // check found (GlSupport); read by apply_all.
    static void set_software_renderer(bool software);
    static bool software_renderer();

    // Call in main() before the QApplication exists (and after the
    // application name is set, which places the user data directory): sets
    // QT_SCALE_FACTOR from the saved "ui_scale", unless the environment
    // already names one. Returns the factor in force.
    static double prepare_ui_scale();

    // A phone or tablet: larger interface and lower quality by default.
    static bool is_mobile();
    // For tests: pretend to be (or not be) a mobile device; nullopt restores the platform's answer.
    static void set_mobile_override(std::optional<bool> mobile);
    // No real display (offscreen or minimal platform, or no GUI application).
    static bool is_headless();

private:
    static QVariantMap _read_file();
    static void _set_volume(const QString& bus, double percent);
};
