/*
 * Turns the latest facts about the game into one block of text in a single label. Setters and
 * event bus handlers store their value in a field, and rebuild() joins the fields into lines. A
 * click, a status message, a new account and some other changes call rebuild() at once; camera,
 * hover, map mode, hints and game time wait for the next refresh in _on_tick(). The same tick
 * measures the frame rate, and the frame driver's monotonic clock times both that rate and the end
 * of a status message.
 */
#include "DebugHud.h"

#include "EventBus.h"
#include "Fmt.h"
#include "FrameDriver.h"
#include "GameState.h"
#include "GeoMath.h"

#include <QDateTime>
#include <QFontDatabase>
#include <QLabel>
#include <QVBoxLayout>
#include <cmath>

// The first part of a pair is the key looked up in the market, the second the caption shown. The
// order here is the order on the market line.
const std::array<std::pair<const char*, QString>, 6> DebugHud::GOOD_LABELS{{
    {"oil", QStringLiteral("Öl")},
    {"gas", QStringLiteral("Gas")},
    {"coal", QStringLiteral("Kohle")},
    {"metals", QStringLiteral("Metalle")},
    {"food", QStringLiteral("Getreide")},
    {"timber", QStringLiteral("Holz")},
}};

const QStringList DebugHud::HELP_TEXT{
    QStringLiteral("Ziehen / W A S D: drehen · Mausrad / Q E: zoomen · Klick: auswählen · "
                   "Doppelklick: fokussieren · Esc: abwählen"),
    QStringLiteral("Strg+F: Suche · M: Kartenmodus · B: Politik & Haushalt · N: Diplomatie · K: Konto · "
                   "R: Forschung · L: Namen · Leertaste: Pause · Bild↑ / Bild↓: Zeitraffer"),
    QStringLiteral("O: Gradnetz · C: Wolken · F1: HUD aus/an"),
};

DebugHud::DebugHud(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("HUD"));
    // Clicks pass through to the globe below.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _label = new QLabel(this);
    _label->setTextFormat(Qt::PlainText);
    _label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    _label->setMargin(8);
    _label->setAutoFillBackground(true);
    QPalette pal = _label->palette();
    pal.setColor(QPalette::Window, QColor(6, 10, 18, 170));
    pal.setColor(QPalette::WindowText, QColor(214, 224, 240));
    _label->setPalette(pal);
    _label->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    layout->addWidget(_label);

    if (auto* bus = EventBus::instance()) {
        connect(bus, &EventBus::globe_point_selected, this, [this](double lat, double lon) {
            _click = GeoMath::format_lat_lon(lat, lon);
            rebuild();
        });
        // Hover and time events store their values without a rebuild, so a quick run of them costs
        // no text layout; the next refresh shows the last one.
        connect(bus, &EventBus::globe_hover_changed, this, [this](bool hit, double lat, double lon) {
            _hover = hit ? GeoMath::format_lat_lon(lat, lon) : QStringLiteral("–");
        });
        connect(bus, &EventBus::game_time_changed, this, [this](double unix_time, double scale) {
            _game_time = unix_time;
            _time_scale = scale;
        });
    }
    FrameDriver::instance()->add_listener(FrameDriver::Phase::Layers, this,
                                          [this](double dt) { _on_tick(dt); });
    // Fills the label at once, so that it has text and a size before the first tick.
    rebuild();
}

DebugHud::~DebugHud() = default;

void DebugHud::set_camera_info(double altitude_km, double center_lat, double center_lon)
{
    _camera = QStringLiteral("%1 km über %2")
                  .arg(Fmt::integer(std::round(altitude_km)), GeoMath::format_lat_lon(center_lat, center_lon));
}

void DebugHud::set_texture_hint(const QString& text)
{
    // The line break goes in front of a further hint, never after the last one, so the joined text
    // gets no blank line.
    if (!_hints.isEmpty())
        _hints += QLatin1Char('\n');
    _hints += text;
}

void DebugHud::set_hover_country(const QString& name)
{
    _hover_country = name;
}

void DebugHud::set_map_mode(const QString& text)
{
    _map_mode = text;
}

void DebugHud::set_connection_text(const QString& text)
{
    _connection = text;
    rebuild();
}

void DebugHud::set_status_message(const QString& text, double seconds)
{
    _status = text;
    // Stores the end of the message as a point in time: 5 s given at 12000 ms ends at 17000 ms. A
    // later message replaces both the text and the end of an earlier one.
    _status_until_ms = FrameDriver::instance()->monotonic_ms() + qint64(std::llround(seconds * 1000.0));
    rebuild();
}

void DebugHud::set_player_country(const QString& name)
{
    _player_country = name;
    rebuild();
}

void DebugHud::set_account(const QString& name)
{
    _account = name;
    rebuild();
}

void DebugHud::set_compact(bool compact)
{
    _compact = compact;
    rebuild();
}

void DebugHud::toggle()
{
    // isHidden, not isVisible: the first toggle may come before the window is shown.
    setHidden(!isHidden());
    // A panel that comes back gets fresh text and moves above its sibling widgets, which may have
    // been raised meanwhile.
    if (!isHidden()) {
        rebuild();
        raise();
    }
}

QString DebugHud::text() const
{
    return _label->text();
}

QString DebugHud::speed_text(double s)
{
    // Negative speeds count as a pause too. Below 3600 the numbers are cut, not rounded: 90 gives
    // "×90" and "1 min". From 3600 on, hours have one decimal, so 5400 gives "1.5 h".
    if (s <= 0.0)
        return QStringLiteral("[PAUSE]");
    const qint64 whole = qint64(s);
    if (s < 60.0)
        return QStringLiteral("[×%1 – 1 s = %1 s]").arg(whole);
    if (s < 3600.0)
        return QStringLiteral("[×%1 – 1 s = %2 min]").arg(whole).arg(qint64(s / 60.0));
    return QStringLiteral("[×%1 – 1 s = %2 h]").arg(whole).arg(s / 3600.0, 0, 'f', 1);
}

bool DebugHud::_status_active() const
{
    // An expired message stays in _status and status_message() still returns it; it just leaves
    // the panel at the next rebuild.
    return !_status.isEmpty() && FrameDriver::instance()->monotonic_ms() < _status_until_ms;
}

QString DebugHud::_market_text() const
{
    const GameState* state = GameState::instance();
    if (!state)
        return {};
    QStringList parts;
    for (const auto& [good, caption] : GOOD_LABELS) {
        // A good that the market does not list is left out. If none is listed the result is empty,
        // and rebuild() then drops the whole line.
        const auto it = state->market().constFind(QString::fromLatin1(good));
        if (it == state->market().constEnd())
            continue;
        // A missing or non-numeric price counts as 1.0, the index at the start of the game.
        const QJsonValue price = it->value(QStringLiteral("price_index"));
        parts << caption + QLatin1Char(' ') + Fmt::decimal(price.isDouble() ? price.toDouble() : 1.0, 2);
    }
    return parts.join(QStringLiteral(" · "));
}

void DebugHud::rebuild()
{
    // The game time is in seconds and the date needs whole milliseconds; floor goes to the earlier
    // one for times before 1970 as well.
    const QString time_text = QDateTime::fromMSecsSinceEpoch(qint64(std::floor(_game_time * 1000.0)), Qt::UTC)
                                  .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // Account and country go in through one arg() call with two values. It replaces both markers
    // in a single pass, so a "%2" inside an account name stays plain text.
    QStringList lines{
        QStringLiteral("VELTRION – Prototyp M12"),
        QStringLiteral("FPS: %1").arg(_fps),
        _connection,
        QStringLiteral("Konto: %1 · Eigenes Land: %2")
            .arg(_account.isEmpty() ? QStringLiteral("Gast (K: anmelden)") : _account,
                 _player_country.isEmpty() ? QStringLiteral("–") : _player_country),
        QStringLiteral("Spielzeit (UTC): %1   %2").arg(time_text, speed_text(_time_scale)),
    };
    const bool status = _status_active();
    const QString status_line = QStringLiteral("» ") + _status;
    // Compact mode keeps the five lines above and adds nothing but a status message that is still
    // active.
    if (_compact) {
        if (status)
            lines << status_line;
    } else {
        lines << QStringLiteral("Kamera: %1").arg(_camera);
        lines << QStringLiteral("Kartenmodus: %1").arg(_map_mode);
        lines << QStringLiteral("Maus: %1%2").arg(
            _hover, _hover_country.isEmpty() ? QString() : QStringLiteral("  – ") + _hover_country);
        lines << QStringLiteral("Klickpunkt: %1").arg(_click);
        const QString market = _market_text();
        if (!market.isEmpty())
            lines << QStringLiteral("Weltmarkt (Preisindex, Start = 1): ") + market;
        if (!_hints.isEmpty())
            lines << _hints;
        if (status)
            lines << status_line;
        lines << QString();
        lines << HELP_TEXT;
    }
    const QString text = lines.join(QLatin1Char('\n'));
    // Setting the label and resizing the panel cost a new layout, so unchanged text is left alone.
    // The resize fits the panel to the new text, which may be shorter or longer.
    if (text != _label->text()) {
        _label->setText(text);
        adjustSize();
    }
}

void DebugHud::set_frame_counter(std::function<quint64()> frames_shown)
{
    _frames_shown = std::move(frames_shown);
    // The new counter may stand at a quite different number, so -1 makes the next tick take a new
    // starting point instead of a difference.
    _fps_since_ms = -1;
}

void DebugHud::_count_frames()
{
    const qint64 now = FrameDriver::instance()->monotonic_ms();
    const quint64 shown = _frames_shown ? _frames_shown() : 0;
    // Also starts over when the count has fallen: the unsigned subtraction below would otherwise
    // wrap to a huge number. The last rate stays on display meanwhile.
    if (_fps_since_ms < 0 || shown < _fps_frames_at) {
        _fps_since_ms = now;
        _fps_frames_at = shown;
        return;
    }
    const qint64 span_ms = now - _fps_since_ms;
    if (span_ms < 1000)
        return;
    // Divides by the real span, which is at least a second but seldom exactly one: 90 frames in
    // 1500 ms give 60.
    _fps = int(std::lround(static_cast<double>(shown - _fps_frames_at) * 1000.0 / static_cast<double>(span_ms)));
    _fps_since_ms = now;
    _fps_frames_at = shown;
}

void DebugHud::_on_tick(double frame_time_s)
{
    // Counts before the refresh, so that a new rate appears in the same tick's text.
    _count_frames();
    _since_refresh += frame_time_s;
    // Summed frame times can end a hair below the interval, as fifteen steps of 1/60 s may; the
    // small allowance keeps the refresh from slipping by one tick.
    if (_since_refresh + 1e-9 >= REFRESH_INTERVAL) {
        _since_refresh = 0.0;
        rebuild();
    }
}
