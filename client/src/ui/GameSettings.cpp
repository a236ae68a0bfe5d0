/*
 * Holds the player's settings in one map, checks them when they are read from the INI file, and
 * puts them into effect. Reading goes from _read_file() through values() to the typed getters,
 * which fall back to the defaults. apply_all() turns the settings into a window mode, a surface
 * format, volumes and a set of applied values, and the renderer's getters return those applied
 * values rather than the map. So a changed setting needs apply_all() to take effect and save_all()
 * to last. prepare_ui_scale() stands apart: it must run before the application object exists.
 */
#include "GameSettings.h"

#include "AppPaths.h"
#include "AudioBuses.h"
#include "CommandLine.h"
#include "IniFile.h"
#include "SettingsListeners.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHash>
#include <QLoggingCategory>
#include <QPointer>
#include <QScreen>
#include <QSurfaceFormat>
#include <QWidget>
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace {

enum class Kind { Bool, Int, Real };

// What a value of a key must be to be used; the ranges are those the
// settings panel offers. Keys without a range take any number of their kind.
struct Rule {
    // The infinite defaults let a rule without a range pass the same comparison as one with a
    // range.
    Kind kind;
    double min = -std::numeric_limits<double>::infinity();
    double max = std::numeric_limits<double>::infinity();
};

const QHash<QString, Rule>& rules()
{
    static const QHash<QString, Rule> table{
        // Out-of-range indices have a documented meaning here (windowed,
        // clamped, the highest quality), so they are kept.
        {QStringLiteral("window_mode"), {Kind::Int}},
        {QStringLiteral("resolution"), {Kind::Int}},
        {QStringLiteral("quality"), {Kind::Int}},
        {QStringLiteral("vsync"), {Kind::Bool}},
        {QStringLiteral("clouds"), {Kind::Bool}},
        {QStringLiteral("volume_master"), {Kind::Real, 0.0, 100.0}},
        {QStringLiteral("volume_music"), {Kind::Real, 0.0, 100.0}},
        {QStringLiteral("volume_effects"), {Kind::Real, 0.0, 100.0}},
        {QStringLiteral("mouse_sensitivity"), {Kind::Real, 0.3, 2.0}},
        {QStringLiteral("camera_speed"), {Kind::Real, 0.3, 2.0}},
        {QStringLiteral("camera_tilt"), {Kind::Bool}},
        {QStringLiteral("zoom_to_cursor"), {Kind::Bool}},
        {QStringLiteral("ui_scale"), {Kind::Real, 80.0, 130.0}},
        {QStringLiteral("hud_alpha"), {Kind::Real, 50.0, 100.0}},
        {QStringLiteral("date_format"), {Kind::Int, 0.0, 2.0}},
        {QStringLiteral("show_advisor"), {Kind::Bool}},
        {QStringLiteral("auto_pause"), {Kind::Bool}},
        {QStringLiteral("autosave_minutes"), {Kind::Int, 1.0, 10.0}},
        {QStringLiteral("fresh_start"), {Kind::Bool}},
        {QStringLiteral("color_scheme"), {Kind::Int, 0.0, 1.0}},
    };
    return table;
}

// Booleans and strings are refused although QVariant could convert them, so text such as "80" does
// not pass as a number.
bool is_number(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

std::optional<double> as_real(const QVariant& v)
{
    if (!is_number(v))
        return std::nullopt;
    const double d = v.toDouble();
    // Infinity and NaN are refused, so later range checks and rounding work on ordinary numbers.
    return std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
}

std::optional<int> as_int(const QVariant& v)
{
    const auto d = as_real(v);
    // Whole reals pass, so 3.0 gives 3 while 3.5 gives nothing. The range is tested before the
    // cast, because casting a double that does not fit into an int is undefined.
    if (!d || *d != std::trunc(*d) || *d < std::numeric_limits<int>::min() || *d > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(*d);
}

std::optional<bool> as_bool(const QVariant& v)
{
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    // Hand-edited files often say 0 or 1.
    const auto i = as_int(v);
    if (i && (*i == 0 || *i == 1))
        return *i == 1;
    return std::nullopt;
}

bool acceptable(const QString& key, const QVariant& v)
{
    const auto it = rules().constFind(key);
    // A key without a rule is accepted with any value.
    if (it == rules().constEnd())
        return true;
    const Rule& rule = *it;
    if (rule.kind == Kind::Bool)
        return as_bool(v).has_value();
    const std::optional<double> number = rule.kind == Kind::Int
        ? (as_int(v) ? std::optional<double>(*as_int(v)) : std::nullopt)
        : as_real(v);
    if (!number || *number < rule.min || *number > rule.max)
        return false;
    // The range 1 to 10 also admits minutes that are not offered, so the value must be in the list
    // as well.
    if (key == QLatin1String("autosave_minutes"))
        return std::find(GameSettings::AUTOSAVES.begin(), GameSettings::AUTOSAVES.end(), int(*number))
            != GameSettings::AUTOSAVES.end();
    return true;
}

// What apply_all() last put into effect, with usable values for callers that ask earlier. The
// window is a guarded pointer and turns null when the window is destroyed.
struct Applied {
    GameSettings::Quality quality = GameSettings::quality_row(2);
    int swap_interval = 1;
    double ui_scale = 1.0;
    QPointer<QWidget> window;
};

Applied& applied()
{
    static Applied a;
    return a;
}

// Empty means that the platform decides; see is_mobile().
std::optional<bool>& mobile_override()
{
    static std::optional<bool> o;
    return o;
}

QWidget* main_window()
{
    // The list of top-level widgets needs a QApplication, and a test or tool may run with a plain
    // core application. The window is then found by its class name.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return nullptr;
    const auto tops = QApplication::topLevelWidgets();
    for (QWidget* w : tops) {
        if (w->inherits("MainWindow"))
            return w;
    }
    return nullptr;
}

} // namespace

QString GameSettings::file_path()
{
    return AppPaths::user_file(QString::fromLatin1(FILE));
}

// An empty map means "not loaded yet" to value(), which then reads the file.
QVariantMap& GameSettings::values()
{
    static QVariantMap map;
    return map;
}

QVariantMap GameSettings::_read_file()
{
    IniFile file;
    if (file.load(file_path()) == IniFile::LoadResult::Unreadable)
        qWarning("GameSettings: %s cannot be read; using the defaults", qPrintable(file_path()));
    const QString section = QString::fromLatin1(SECTION);
    QVariantMap out;
    // Walks the defaults, not the file: every known key gets a value, and unknown keys in the file
    // do not enter the map. One bad value costs its own key alone, the rest of the file still
    // counts.
    for (auto it = DEFAULTS.constBegin(); it != DEFAULTS.constEnd(); ++it) {
        if (!file.contains(section, it.key())) {
            out.insert(it.key(), it.value());
            continue;
        }
        const QVariant v = file.value(section, it.key());
        if (acceptable(it.key(), v)) {
            out.insert(it.key(), v);
        } else {
            qWarning("GameSettings: unusable value %s for \"%s\" in %s; using the default",
                     IniFile::format_value(v).constData(), qPrintable(it.key()), qPrintable(file_path()));
            out.insert(it.key(), it.value());
        }
    }
    // On a mobile device a file without ui_scale gives 130, the top of the allowed range, and the
    // second quality row.
    if (is_mobile() && !file.contains(section, QStringLiteral("ui_scale"))) {
        out.insert(QStringLiteral("ui_scale"), 130.0);
        out.insert(QStringLiteral("quality"), 1);
    }
    return out;
}

void GameSettings::load_all()
{
    // Replaces the whole map, so changes that were not saved are lost.
    values() = _read_file();
}

bool GameSettings::save_all()
{
    IniFile file;
    const QString path = file_path();
    // Starts from what the file holds now, so that entries outside the map survive, such as flags
    // written by set_file_flag(). If it cannot be read, saving would wipe those entries, so
    // nothing is written.
    if (file.load(path) == IniFile::LoadResult::Unreadable) {
        qWarning("GameSettings: %s cannot be read; not overwriting it", qPrintable(path));
        return false;
    }
    const QString section = QString::fromLatin1(SECTION);
    const QVariantMap& map = values();
    for (auto it = map.constBegin(); it != map.constEnd(); ++it)
        file.set_value(section, it.key(), it.value());
    QString error;
    if (!file.save(path, false, &error)) {
        qWarning("GameSettings: cannot write %s: %s", qPrintable(path), qPrintable(error));
        return false;
    }
    return true;
}

bool GameSettings::file_flag(const QString& key)
{
    IniFile file;
    if (file.load(file_path()) == IniFile::LoadResult::Unreadable)
        return false;
    // Reads the file itself and not the map. A value that is neither a boolean nor 0 or 1 counts
    // as false.
    return as_bool(file.value(QString::fromLatin1(SECTION), key)).value_or(false);
}

bool GameSettings::set_file_flag(const QString& key, bool on)
{
    IniFile file;
    const QString path = file_path();
    if (file.load(path) == IniFile::LoadResult::Unreadable) {
        qWarning("GameSettings: %s cannot be read; not overwriting it", qPrintable(path));
        return false;
    }
    // Writes this one key straight away and leaves the map as it is. For a key that is also in the
    // map, the next save_all() writes the map's value over it.
    file.set_value(QString::fromLatin1(SECTION), key, on);
    QString error;
    if (!file.save(path, false, &error)) {
        qWarning("GameSettings: cannot write %s: %s", qPrintable(path), qPrintable(error));
        return false;
    }
    return true;
}

QVariant GameSettings::value(const QString& key)
{
    // The first access loads the file, so callers need no set order at startup.
    if (values().isEmpty())
        load_all();
    const auto it = values().constFind(key);
    if (it != values().constEnd())
        return *it;
    return DEFAULTS.value(key);
}

int GameSettings::integer(const QString& key, int fallback)
{
    // Tries a whole number first, then rounds a real: 2.4 gives 2 and 2.5 gives 3. The limit of
    // 2.0e9 keeps the rounded number within an int. The caller's fallback counts just for keys
    // that have no default.
    if (const auto i = as_int(value(key)))
        return *i;
    // Reals written by a slider into an integer setting.
    if (const auto d = as_real(value(key)); d && std::fabs(*d) < 2.0e9)
        return int(std::lround(*d));
    return DEFAULTS.contains(key) ? DEFAULTS.value(key).toInt() : fallback;
}

double GameSettings::real(const QString& key, double fallback)
{
    if (const auto d = as_real(value(key)))
        return *d;
    return DEFAULTS.contains(key) ? DEFAULTS.value(key).toDouble() : fallback;
}

bool GameSettings::boolean(const QString& key, bool fallback)
{
    // Accepts 0 and 1 as well; anything else gives the default, or the caller's fallback for a key
    // without one.
    if (const auto b = as_bool(value(key)))
        return *b;
    return DEFAULTS.contains(key) ? DEFAULTS.value(key).toBool() : fallback;
}

void GameSettings::reset_defaults()
{
    // Changes the map in memory; the file and the running game keep the old values until
    // save_all() and apply_all().
    values() = DEFAULTS;
}

namespace {
bool g_software_renderer = false;
}

void GameSettings::set_software_renderer(bool software)
{
    // Takes part in the choice of the quality row in apply_all(), so it must be set before that
    // call to have an effect.
    g_software_renderer = software;
}

bool GameSettings::software_renderer()
{
    return g_software_renderer;
}

GameSettings::Quality GameSettings::quality_row(int quality, bool software)
{
    // "Niedrig" to "Ultra". A software rasteriser pays for every sample in
    // pixel shading, and the limb and borders smooth their own edges.
    static constexpr std::array<Quality, 4> GPU{{{0, 0.75}, {2, 1.0}, {4, 1.0}, {8, 1.0}}};
    // A row holds the sample count and the render scale. Quality 1 means 2 samples at full scale
    // on a GPU, but no multisampling at 0.9 scale in software.
    static constexpr std::array<Quality, 4> SOFTWARE{{{0, 0.75}, {0, 0.9}, {0, 1.0}, {4, 1.0}}};
    const auto& rows = software ? SOFTWARE : GPU;
    // Values outside the list, from a hand-edited file, get the top entry as they always did.
    return quality >= 0 && quality < int(rows.size()) ? rows[static_cast<size_t>(quality)] : rows.back();
}

void GameSettings::apply_window_mode(QWidget* window)
{
    if (!window)
        return;
    // Remembered before the early return, so that apply_all() without a window finds it later in
    // every case.
    applied().window = window;
    if (is_headless() || CommandLine::global().has(QStringLiteral("windowed")))
        return;

    const int mode = integer(QStringLiteral("window_mode"));
    // Must be read before the flag changes, because that hides the window; the end of the method
    // uses it to show the window again. A window not shown yet stays hidden.
    const bool was_visible = window->isVisible();
    const bool frameless = mode == 1;
    if (window->windowFlags().testFlag(Qt::FramelessWindowHint) != frameless)
        window->setWindowFlag(Qt::FramelessWindowHint, frameless); // hides a visible window

    // Drops full screen and maximised but keeps other states, such as minimised. Either one left
    // in place would override the geometry set below.
    const Qt::WindowStates plain = window->windowState() & ~(Qt::WindowFullScreen | Qt::WindowMaximized);
    if (mode == 0) {
        window->setWindowState(plain | Qt::WindowFullScreen);
    } else if (mode == 1) {
        window->setWindowState(plain);
        QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
        if (screen)
            window->setGeometry(screen->geometry());
    } else {
        window->setWindowState(plain);
        // An index below 0 picks the first size, one past the end the last.
        const int index = std::clamp(integer(QStringLiteral("resolution")), 0, int(RESOLUTIONS.size()) - 1);
        window->resize(RESOLUTIONS[index]);
    }
    if (was_visible && !window->isVisible())
        window->show();
}

void GameSettings::apply_all(QWidget* window)
{
    // 1. Window mode.
    QWidget* target = window ? window : applied().window.data();
    // The order is the window passed in, then the one used last, then a search among the open
    // windows. Null is fine: apply_window_mode() then does nothing and the other steps still run.
    if (!target)
        target = main_window();
    apply_window_mode(target);

    // 2. Vertical sync: new OpenGL surfaces take the default format.
    applied().swap_interval = boolean(QStringLiteral("vsync")) ? 1 : 0;
    // Starts from the present default format and changes the interval alone, so depth, samples and
    // version stay as set elsewhere. Surfaces that already exist keep their old interval.
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    if (format.swapInterval() != applied().swap_interval) {
        format.setSwapInterval(applied().swap_interval);
        QSurfaceFormat::setDefaultFormat(format);
    }

    // 3. Quality, read by the renderer.
    applied().quality = quality_row(integer(QStringLiteral("quality")), g_software_renderer);

    // 4. Interface scale (in force from the next start).
    applied().ui_scale = real(QStringLiteral("ui_scale")) / 100.0;

    // 5. Volumes.
    _set_volume(QString::fromLatin1(AudioBuses::MASTER), real(QStringLiteral("volume_master")));
    // The listeners come after the volumes and all other steps, so that those asking
    // swap_interval() or msaa_samples() get the new values.
    _set_volume(QStringLiteral("Effekte"), real(QStringLiteral("volume_effects")));
    _set_volume(QStringLiteral("Musik"), real(QStringLiteral("volume_music")));

    // 6. Everyone else.
    SettingsListeners::apply_settings();
}

void GameSettings::_set_volume(const QString& bus, double percent)
{
    AudioBuses* buses = AudioBuses::instance();
    const int index = buses->bus_index(bus);
    // A bus that does not exist is skipped.
    if (index < 0)
        return;
    // Written as a negation so that NaN mutes as well.
    const bool mute = !(percent > 0.0);
    buses->set_bus_mute(index, mute);
    // Converts percent to decibels: 100 gives 0 dB and 50 about -6 dB. Zero has no finite
    // logarithm, so a muted bus gets the lowest level instead.
    buses->set_bus_volume_db(index, mute ? AudioBuses::MIN_DB : 20.0 * std::log10(percent / 100.0));
}

int GameSettings::msaa_samples() { return applied().quality.msaa_samples; }

double GameSettings::render_scale() { return applied().quality.render_scale; }

int GameSettings::swap_interval() { return applied().swap_interval; }

double GameSettings::ui_scale_factor() { return applied().ui_scale; }

// Qt reads QT_SCALE_FACTOR while the application object is created, so this has to run before
// that; a later call cannot change the scale of the running program.
double GameSettings::prepare_ui_scale()
{
    // A factor set from outside wins over the saved one and is left untouched; if it is not a
    // number, 1.0 is reported.
    if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR")) {
        bool ok = false;
        const double given = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&ok);
        return ok ? given : 1.0;
    }
    // Reads the file without filling the map. A saved 130 becomes the factor 1.3, and at 100 the
    // variable stays unset.
    const QVariant saved = _read_file().value(QStringLiteral("ui_scale"));
    const double factor = as_real(saved).value_or(100.0) / 100.0;
    if (factor != 1.0)
        qputenv("QT_SCALE_FACTOR", QByteArray::number(factor));
    return factor;
}

bool GameSettings::is_mobile()
{
    // The override comes first, so a desktop build can take the mobile path and the reverse.
    if (mobile_override())
        return *mobile_override();
#if defined(Q_OS_ANDROID) || defined(Q_OS_IOS)
    return true;
#else
    return false;
#endif
}

void GameSettings::set_mobile_override(std::optional<bool> mobile)
{
    mobile_override() = mobile;
}

bool GameSettings::is_headless()
{
    // Without a GUI application there is no platform to ask, so this counts as headless. The two
    // names below are Qt platforms that show nothing on a screen.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return true;
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("offscreen") || platform == QLatin1String("minimal");
}
