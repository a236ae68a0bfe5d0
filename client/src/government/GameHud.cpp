/*
 * Draws the head-up display of the game scene: a top bar with country, statistics and time, a
 * dock, a map-mode menu and centred messages. The constructor builds the widgets, then connects
 * GameState, whose signals lead to refresh_stats, and FrameDriver, which drives process and
 * through it refresh_controls. Clicks change no game state here; they leave as signals, and the
 * answer comes back through GameState or setters such as set_map_mode. A change in a control's
 * size or visibility must end in _place or _update_mask, because the widget takes the pointer only
 * where its mask covers a control.
 */
#include "GameHud.h"

#include "DelegationSwitch.h"
#include "Fmt.h"
#include "FrameDriver.h"
#include "GameSettings.h"
#include "GameState.h"
#include "HudOverlay.h"
#include "IconView.h"
#include "Net.h"
#include "OutlinedLabel.h"
#include "TrendLine.h"
#include "UiTheme.h"

#include <QCursor>
#include <QDateTime>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRegion>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <cmath>

namespace {

const QColor GREY_BLUE = QColor::fromRgbF(0.62f, 0.7f, 0.8f);
const QColor DOCK_ACCENT = QColor::fromRgbF(0.25f, 0.8f, 1.0f);
const QColor GROWTH_UP = QColor::fromRgbF(0.35f, 0.92f, 0.5f);
const QColor GROWTH_DOWN = QColor::fromRgbF(1.0f, 0.4f, 0.35f);
const QColor HINT_OK = QColor::fromRgbF(0.55f, 1.0f, 0.65f);
const QColor HINT_BAD = QColor::fromRgbF(1.0f, 0.5f, 0.42f);
// Upper limit of a dock button's width; dock_rect narrows the buttons when the area has no room
// for this. DOCK_H stays fixed in every layout.
constexpr int DOCK_W = 108;
constexpr int DOCK_H = 84;
constexpr int DOCK_GAP = 6;
constexpr int EDGE = 8;

// Linear blend of two colours including alpha: t = 0 gives a, t = 1 gives b, t = 0.5 the middle. t
// is not clamped, so callers keep it within 0 to 1, as _pulse_t does.
QColor mix(const QColor& a, const QColor& b, double t)
{
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t), float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t),
                            float(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

// The rectangle of the box-selection band.
class BandMark : public QWidget {
public:
    // The band lies under the pointer while it is being dragged, so it must let mouse events
    // through to what is below.
    explicit BandMark(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const QColor blue = QColor::fromRgbF(0.45f, 0.8f, 1.0f);
        QColor fill = blue;
        fill.setAlphaF(0.14f);
        p.fillRect(rect(), fill);
        p.setPen(QPen(blue, 1.0));
        // A pen one pixel wide is centred on its path. Moving the path half a pixel inwards puts
        // the line on whole pixels and keeps the right and bottom edges inside the widget.
        p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }
};

} // namespace

GameHud::GameHud(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("GameHud"));
    setFocusPolicy(Qt::NoFocus);
    // Defaults until the owner sets its own lookups: a country is shown by its code, and a
    // population of 0.0 counts as unknown in refresh_stats.
    names = [](const QString& code) { return code; };
    population_of = [](const QString&) { return 0.0; };

    // The vignette and the texts over the globe take no pointer: they live in
    // an overlay beside this widget, which is masked to its controls.
    _overlay = new HudOverlay(parent ? parent : this);
    // It goes with the HUD; deferred, as the parent may be deleting its children one by one.
    if (_overlay->parent() != this)
        connect(this, &QObject::destroyed, _overlay, &QObject::deleteLater);
    // The builders come before the connections and the refreshes below, since those write into the
    // labels and buttons without checking that they exist.
    _build_top_bar();
    _build_dock();
    _build_map_menu();
    _build_touch_toggle();

    _band = new BandMark(_overlay);
    _band->hide();
    _cursor_hint = new OutlinedLabel(15, HINT_OK, _overlay);
    _cursor_hint->hide();
    // The last argument is the top edge in pixels, so legend, war text and toast stand in three
    // rows below the top bar, 22 and 24 pixels apart, and can be shown together.
    _legend = _center_label(13, QColor::fromRgbF(0.72f, 0.8f, 0.9f), TOP_HEIGHT + 8);
    _war = _center_label(16, QColor::fromRgbF(1.0f, 0.35f, 0.3f), TOP_HEIGHT + 30);
    _toast = _center_label(16, QColor::fromRgbF(1.0f, 0.95f, 0.65f), TOP_HEIGHT + 54);
    _toast->hide();

    if (GameState* state = GameState::instance()) {
        connect(state, &GameState::economy_updated, this, [this](int) { refresh_stats(); });
        connect(state, &GameState::politics_updated, this, [this](int) { refresh_stats(); });
        // The delegation of the previous country is cleared at once; the line returns when
        // country_economy_updated brings the details of the new one.
        connect(state, &GameState::player_country_changed, this, [this](const QString&) {
            _show_delegation({});
            refresh_stats();
        });
        // Details may arrive for other countries too, so only those of the player's own country
        // reach the line. The check for an empty code keeps a player without a country from
        // matching.
        connect(state, &GameState::country_economy_updated, this, [this, state](const QString& code, const QJsonObject& detail) {
            if (!code.isEmpty() && code == state->player_country())
                _show_delegation(DelegationSwitch::delegated_names(detail));
        });
        connect(state, &GameState::auth_changed, this, [this](qint64, const QString&) { refresh_stats(); });
        connect(state, &GameState::world_received, this, [this](const QJsonObject&) { refresh_controls(); });
    }
    // Passing this as context ties the listener to the HUD. The call comes with the frame time,
    // which process adds up until a refresh is due.
    FrameDriver::instance()->add_listener(FrameDriver::Phase::Layers, this, [this](double dt) { process(dt); });
    // The HUD covers its parent completely but gets no resize event when only the parent changes
    // size, so it watches the parent's events in eventFilter.
    if (parent)
        parent->installEventFilter(this);

    // Fills the labels before the first layout, because _place measures size hints that depend on
    // their texts and on which buttons are visible.
    refresh_stats();
    _style_dock();
    refresh_controls();
    _place();
}

GameHud::~GameHud() = default;

// Shows which areas run automatically. With two areas A and B the line reads "Automatik: A, B";
// when all of them are delegated it is shortened, while the tooltip still lists each one. An empty
// list hides the line.
void GameHud::_show_delegation(const QStringList& areas)
{
    // The country section is narrow: all three areas go by one word.
    const QString list = areas.size() == DelegationSwitch::AREAS.size() ? QStringLiteral("alle Bereiche")
                                                                        : areas.join(QStringLiteral(", "));
    _delegation_line->setText(areas.isEmpty() ? QString() : QStringLiteral("Automatik: %1").arg(list));
    _delegation_line->setToolTip(QStringLiteral("Die Verwaltung führt: %1. Abschalten im jeweiligen Panel, oder dort "
                                                "selbst etwas ändern.")
                                     .arg(areas.join(QStringLiteral(", "))));
    _delegation_line->setVisible(!areas.isEmpty());
}

QString GameHud::delegation_text() const
{
    // isHidden reports the explicit hide rather than whether the window is on screen, so the
    // answer is also right before the HUD has been shown.
    return _delegation_line->isHidden() ? QString() : _delegation_line->text();
}

void GameHud::set_name_lookup(NameLookup lookup)
{
    // An empty lookup brings back the default, so names stays callable. The refresh then rewrites
    // the country label with the new name.
    names = lookup ? std::move(lookup) : NameLookup([](const QString& code) { return code; });
    refresh_stats();
}

// --- Builders -----------------------------------------------------------------

QFrame* GameHud::_section(QWidget* parent)
{
    auto* section = new QFrame(parent);
    BoxStyle box = UiTheme::glass();
    // The layouts put into a section have zero margins, so the space between frame and content
    // comes from here.
    box.margins = QMargins(12, 4, 12, 4);
    UiTheme::set_box(section, box);
    UiTheme::frost(section);
    UiTheme::decorate(section);
    return section;
}

OutlinedLabel* GameHud::_center_label(int font_size, const QColor& color, int top)
{
    auto* label = new OutlinedLabel(font_size, color, _overlay);
    // The wanted top edge travels with the label as a property. _place reads it on each layout and
    // works out the horizontal position from the current width of the text.
    label->setProperty("hud_top", top);
    return label;
}

void GameHud::_build_top_bar()
{
    // 1. The country.
    _country_section = _section(this);
    auto* country = new QHBoxLayout(_country_section);
    country->setContentsMargins(0, 0, 0, 0);
    country->setSpacing(10);
    // Created without a parent: the layout hands the widget to the section when it is added. The
    // same holds for the other widgets built in this method.
    _flag = new QLabel;
    _flag->setFixedSize(36, 24);
    _flag->setAlignment(Qt::AlignCenter);
    country->addWidget(_flag);
    auto* names_column = new QVBoxLayout;
    names_column->setSpacing(0);
    _country_name = _label(17, Qt::white);
    // Keeps the column from collapsing under a short name. The upper limit comes from the elision
    // in refresh_stats and the clamp in _place.
    _country_name->setMinimumWidth(60);
    _player_line = _label(12, GREY_BLUE);
    names_column->addWidget(_country_name);
    names_column->addWidget(_player_line);
    _delegation_line = _label(12, UiTheme::GOLD);
    _delegation_line->hide();
    names_column->addWidget(_delegation_line);
    country->addLayout(names_column, 1);
    _own_button = _icon_button(QStringLiteral("chevron-down"), QStringLiteral("Zum eigenen Land"));
    connect(_own_button, &QPushButton::clicked, this, [this] { emit panel_requested(QStringLiteral("own")); });
    country->addWidget(_own_button);

    // 2. The statistics.
    _stats_section = _section(this);
    auto* stats = new QHBoxLayout(_stats_section);
    stats->setContentsMargins(0, 0, 0, 0);
    stats->setSpacing(14);
    // One cell per row of STATS, stored under the row's key. _set_stat and _record look the cells
    // up by the same strings, so a key changed in STATS must be changed in refresh_stats as well.
    for (const Stat& s : STATS) {
        const QString key = QString::fromLatin1(s.key);
        StatCell c;
        c.cell = new QWidget;
        auto* row = new QHBoxLayout(c.cell);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(6);
        c.badge = _icon_badge(QString::fromLatin1(s.icon), s.color);
        row->addWidget(c.badge);
        auto* column = new QVBoxLayout;
        column->setSpacing(0);
        QLabel* caption = _label(11, GREY_BLUE);
        caption->setText(QString::fromUtf8(s.caption));
        c.value = _label(15, Qt::white);
        column->addStretch(1);
        column->addWidget(caption);
        column->addWidget(c.value);
        // Only the GDP cell has a second value line, for growth. refresh_stats writes to _growth
        // unconditionally, so STATS must keep a row with this key.
        if (key == QLatin1String("gdp")) {
            _growth = _label(11, GROWTH_UP);
            column->addWidget(_growth);
        }
        column->addStretch(1);
        row->addLayout(column);
        c.trend = new TrendLine(s.color);
        row->addWidget(c.trend, 0, Qt::AlignVCenter);
        stats->addWidget(c.cell);
        // The map stores a copy of the cell, so this comes after all of its pointers are set.
        _stats.insert(key, c);
    }

    // 3. The time.
    _time_section = _section(this);
    auto* time = new QHBoxLayout(_time_section);
    time->setContentsMargins(0, 0, 0, 0);
    time->setSpacing(6);
    time->addWidget(_icon(QStringLiteral("calendar"), 22, UiTheme::ACCENT));
    auto* lines = new QVBoxLayout;
    lines->setSpacing(0);
    _date = _label(15, Qt::white);
    // Wide enough for the longest date, so that the section keeps its size as days pass.
    _date->setMinimumWidth(QFontMetrics(_date->font()).horizontalAdvance(QStringLiteral("28. Mär 20288")));
    _time = _label(12, GREY_BLUE);
    lines->addStretch(1);
    lines->addWidget(_date);
    lines->addWidget(_time);
    lines->addStretch(1);
    time->addLayout(lines);
    time->addSpacing(4);
    // The position in this table is the index given to _on_clock_button: 0 pauses or resumes, 1
    // resumes or slows down, 2 speeds up. Reordering the rows means changing that method too.
    const struct {
        const char* icon;
        const char* tooltip;
    } clock[] = {
        {"player-pause", "Pause / weiter (Leertaste)"},
        {"player-play", "Weiter bzw. langsamer (Bild↓)"},
        {"player-track-next", "Schneller (Bild↑)"},
    };
    for (int i = 0; i < 3; ++i) {
        QPushButton* b = _icon_button(QString::fromLatin1(clock[i].icon), QString::fromUtf8(clock[i].tooltip));
        connect(b, &QPushButton::clicked, this, [this, i] { _on_clock_button(i); });
        _clock_buttons[size_t(i)] = b;
        time->addWidget(b);
    }
    // Kept so that refresh_controls can colour the pause symbol gold while the game is paused,
    // without searching for it each time.
    _pause_icon = _clock_buttons[0]->findChild<IconView*>();
    _speed = _label(14, Qt::white);
    _speed->setToolTip(QStringLiteral("Zeitraffer-Stufe"));
    // A fixed minimum lets the text change between "Pause" and a step such as "×3" without moving
    // the buttons beside it.
    _speed->setMinimumWidth(44);
    _speed->setAlignment(Qt::AlignCenter);
    time->addWidget(_speed);
    _account_button = _icon_button(QStringLiteral("users"), QStringLiteral("Konto (K)"));
    connect(_account_button, &QPushButton::clicked, this, [this] { emit panel_requested(QStringLiteral("account")); });
    time->addWidget(_account_button);
    _menu_button = _icon_button(QStringLiteral("settings"), QStringLiteral("Menü: Speichern, Hauptmenü, Beenden (Esc)"));
    connect(_menu_button, &QPushButton::clicked, this, [this] { emit panel_requested(QStringLiteral("menu")); });
    time->addWidget(_menu_button);
}

void GameHud::_build_dock()
{
    _dock = new QWidget(this);
    _dock->setObjectName(QStringLiteral("Dock"));
    auto* row = new QHBoxLayout(_dock);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(DOCK_GAP);
    for (const DockEntry& d : DOCK) {
        const QString key = QString::fromLatin1(d.key);
        auto* button = new QPushButton;
        // The object name carries the dock key. dock_button finds a button by it, and _style_dock
        // compares it with _active and _highlight.
        button->setObjectName(key);
        button->setFocusPolicy(Qt::NoFocus);
        button->setToolTip(QString::fromUtf8(d.tooltip));
        button->setFixedSize(DOCK_W, DOCK_H);
        auto* column = new QVBoxLayout(button);
        column->setContentsMargins(4, 8, 4, 6);
        column->setSpacing(2);
        column->addWidget(_icon(QString::fromLatin1(d.icon), 40, Qt::white), 1, Qt::AlignHCenter);
        QLabel* caption = _label(13, UiTheme::TEXT);
        caption->setText(QString::fromUtf8(d.caption));
        caption->setAlignment(Qt::AlignCenter);
        // The caption covers part of the button, so it passes the mouse through and a click on the
        // text counts as a click on the button.
        caption->setAttribute(Qt::WA_TransparentForMouseEvents);
        column->addWidget(caption);
        UiTheme::frost(button);
        // The key is captured by value, because the local variable is gone by the time of the
        // click.
        connect(button, &QPushButton::clicked, this, [this, key] { _on_dock_pressed(key); });
        row->addWidget(button);
        _dock_buttons << button;
    }
}

void GameHud::_build_map_menu()
{
    _map_menu = new QFrame(this);
    _map_menu->setObjectName(QStringLiteral("MapModeMenu"));
    UiTheme::set_box(_map_menu, UiTheme::glass());
    UiTheme::frost(_map_menu);
    UiTheme::decorate(_map_menu);
    auto* column = new QVBoxLayout(_map_menu);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    // The index of a label is the mode number itself: it is what map_mode_requested sends and what
    // set_map_mode and map_mode_button expect. The order of MODE_LABELS is therefore part of the
    // interface.
    for (int i = 0; i < MODE_LABELS.size(); ++i) {
        auto* b = new QPushButton(MODE_LABELS[i]);
        b->setCheckable(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setChecked(i == 0);
        b->setMinimumWidth(170);
        // Which button is down is the controller's to say (set_map_mode), never the click's.
        connect(b, &QPushButton::clicked, this, [this, i, b] {
            // A checkable button has already toggled itself when clicked arrives. This puts the
            // mark back on the mode in force, so a request that is turned down leaves the menu
            // correct.
            b->setChecked(i == _map_mode);
            _map_menu->hide();
            // The mask still contains the area of the menu just hidden. Without the update the HUD
            // would go on taking clicks there that are meant for the globe.
            _update_mask();
            emit map_mode_requested(i);
        });
        column->addWidget(b);
        _mode_buttons << b;
    }
    _map_menu->adjustSize();
    _map_menu->hide();
}

void GameHud::_build_touch_toggle()
{
    // Elsewhere touch_box gets no button, which is why _place and _update_mask test it before use.
    if (!GameSettings::is_mobile())
        return;
    touch_box = new QPushButton(QStringLiteral("Rahmen"), this);
    touch_box->setCheckable(true);
    touch_box->setFocusPolicy(Qt::NoFocus);
    touch_box->setFixedSize(120, DOCK_H);
    touch_box->setToolTip(QStringLiteral(
        "An: Ziehen wählt Einheiten aus. Aus: Ziehen dreht den Globus. Langes Drücken gibt den Marschbefehl."));
}

// --- Input ------------------------------------------------------------------------

void GameHud::_on_dock_pressed(const QString& key)
{
    // The "world" button opens and closes the map-mode menu, and every other dock button closes
    // it. The _place that follows both positions the menu and renews the mask, without which a
    // freshly opened menu could not be clicked.
    if (key == QLatin1String("world"))
        _map_menu->setVisible(_map_menu->isHidden());
    else
        _map_menu->hide();
    _place();
    // Sent for "world" as well, so the receiver hears of each dock click whether or not the menu
    // changed.
    emit panel_requested(key);
}

// Only asks for a new speed or pause state through clock_requested. The labels follow when
// refresh_controls next reads GameState, so they show what really applies.
void GameHud::_on_clock_button(int index)
{
    GameState* state = GameState::instance();
    if (!state)
        return;
    const double scale = state->time_scale();
    const int i = speed_index(scale);
    // Pausing keeps the time scale, so resuming continues at the same speed.
    if (index == 0)
        emit clock_requested(scale, !state->paused());
    else if (index == 1)
        emit clock_requested(state->paused() ? scale : SPEEDS[size_t(std::max(i - 1, 0))], false);
    else
        emit clock_requested(SPEEDS[size_t(std::min(i + 1, int(SPEEDS.size()) - 1))], false);
}

// --- Controller calls ---------------------------------------------------------------

void GameHud::set_band(const QRectF& rect)
{
    // Dragging up or left gives a negative width or height, which normalized turns round: x 50
    // with width -20 becomes x 30 with width 20. toAlignedRect then rounds outwards, so fractional
    // edges stay covered.
    const QRect r = rect.normalized().toAlignedRect();
    // A band with no width or no height is no selection, and an empty rectangle is also the way to
    // take the band away.
    if (rect.width() == 0.0 || rect.height() == 0.0) {
        _band->hide();
        return;
    }
    _band->setGeometry(r);
    _band->show();
}

void GameHud::set_cursor_hint(const QString& text, bool ok)
{
    if (text.isEmpty()) {
        _cursor_hint->hide();
        return;
    }
    _cursor_hint->set_text(text);
    _cursor_hint->set_color(ok ? HINT_OK : HINT_BAD);
    // Reads the pointer position at the moment of the call, so the hint follows the mouse only if
    // this method is called again as it moves. The offset keeps the text clear of the pointer.
    const QPoint at = _overlay->mapFromGlobal(QCursor::pos());
    _cursor_hint->move(at + QPoint(20, 18) - QPoint(OutlinedLabel::OUTLINE_PX, OutlinedLabel::OUTLINE_PX));
    _cursor_hint->show();
}

// Shows a message for the given time; a new one replaces the text and restarts the time. An empty
// text removes it at once. There is no timer: refresh_controls hides the toast on its first run
// after the deadline, so it can stay slightly longer than asked.
void GameHud::toast(const QString& text, double seconds)
{
    if (text.isEmpty()) {
        _toast->hide();
        _toast->set_text(QString());
        _toast_deadline_ms = 0;
        return;
    }
    _toast->set_text(text);
    _toast_deadline_ms = FrameDriver::instance()->monotonic_ms() + qint64(std::llround(seconds * 1000.0));
    _toast->show();
    // The label has to be resized and centred again for the new text.
    _place();
}

QString GameHud::toast_text() const
{
    return _toast->isHidden() ? QString() : _toast->text();
}

void GameHud::set_war_text(const QString& text)
{
    _war->set_text(text);
    _place();
}

QString GameHud::war_text() const
{
    return _war->text();
}

void GameHud::set_map_mode(int mode, const QString& legend)
{
    // Stored before the buttons are set, as the click handler compares against it. setChecked does
    // not emit clicked, so no new request goes out from here. A mode outside the list leaves every
    // button up.
    _map_mode = mode;
    for (int i = 0; i < _mode_buttons.size(); ++i)
        _mode_buttons[i]->setChecked(i == mode);
    _legend->set_text(legend);
    _place();
}

QString GameHud::legend() const
{
    return _legend->text();
}

// Lets one dock button pulse in gold until another key is given. An empty or unknown key ends the
// pulse, since only a key with a button is kept.
void GameHud::set_highlight(const QString& key)
{
    if (_pulse) {
        _pulse->stop();
        delete _pulse;
    }
    // Back to zero before restyling, so the button highlighted until now does not stay half
    // gilded.
    _pulse_t = 0.0;
    _highlight = dock_button(key) ? key : QString();
    if (!_highlight.isEmpty()) {
        auto* pulse = new QVariantAnimation(this);
        pulse->setStartValue(0.0);
        // From 0 up to 1 at half time and back to 0, so one second makes a full swing and the
        // endless loop has no jump where it restarts.
        pulse->setKeyValueAt(0.5, 1.0);
        pulse->setEndValue(0.0);
        pulse->setDuration(1000);
        pulse->setLoopCount(-1);
        connect(pulse, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
            _pulse_t = v.toDouble();
            // Each animation step restyles the whole dock, as the glow is mixed into the fill,
            // edge and icon colours there.
            _style_dock();
        });
        _pulse = pulse;
        pulse->start();
    }
    _style_dock();
}

void GameHud::set_active(const QString& key)
{
    _active = key;
    _style_dock();
}

// Rebuilds the look of every dock button from _active, _highlight and _pulse_t. It keeps nothing
// of its own, so it can be called after any change to those three.
void GameHud::_style_dock()
{
    auto box = [](const QColor& fill, const QColor& edge, int width) {
        BoxStyle b;
        b.fill = fill;
        b.with_border(edge, width).with_chamfer(8.0, 2.0);
        return b;
    };
    const QColor gold = UiTheme::GOLD;
    for (QPushButton* button : _dock_buttons) {
        const QString key = button->objectName();
        const bool active = key == _active;
        // The glow is zero for all but the highlighted button, and then mix returns the resting
        // colour unchanged. A button that is both active and highlighted starts its swing from the
        // active colours.
        const double glow = key == _highlight ? _pulse_t : 0.0;
        ButtonLook look;
        const QColor rest_fill = active ? QColor::fromRgbF(0.02f, 0.24f, 0.32f, 0.88f)
                                        : QColor::fromRgbF(0.015f, 0.04f, 0.085f, 0.62f);
        const QColor rest_edge = active ? DOCK_ACCENT : QColor::fromRgbF(0.3f, 0.55f, 0.8f, 0.4f);
        look.normal = box(mix(rest_fill, QColor::fromRgbF(0.3f, 0.24f, 0.08f, 0.9f), glow), mix(rest_edge, gold, glow),
                          active ? 2 : 1);
        look.hover = box(QColor::fromRgbF(0.04f, 0.18f, 0.28f, 0.85f), DOCK_ACCENT, active ? 2 : 1);
        look.pressed = box(QColor::fromRgbF(0.06f, 0.3f, 0.42f, 0.92f), DOCK_ACCENT, active ? 2 : 1);
        look.text = UiTheme::TEXT;
        look.hover_text = Qt::white;
        UiTheme::set_button_look(button, look);
        if (auto* icon = button->findChild<IconView*>())
            icon->set_color(mix(active ? QColor::fromRgbF(0.6f, 0.92f, 1.0f) : QColor(Qt::white),
                                QColor::fromRgbF(1.0f, 0.85f, 0.45f), glow));
    }
}

// --- Refresh ------------------------------------------------------------------------

int GameHud::speed_index(double time_scale)
{
    int best = 0;
    for (int k = 1; k < int(SPEEDS.size()); ++k)
        if (std::abs(SPEEDS[size_t(k)] - time_scale) < std::abs(SPEEDS[size_t(best)] - time_scale))
            best = k;
    return best;
}

QString GameHud::date_text(double game_time, int date_format)
{
    // NaN or infinity cannot be converted to a whole number of seconds, so it is caught first.
    if (!std::isfinite(game_time))
        return NO_VALUE;
    // Rounding down matters before 1970: -0.5 becomes -1 and so 31 December 1969, where cutting
    // off the fraction would give 1 January 1970. UTC keeps the date independent of the computer's
    // time zone.
    const QDate d = QDateTime::fromSecsSinceEpoch(qint64(std::floor(game_time)), Qt::UTC).date();
    // For the game time 0, format 1 gives "01.01.1970" and format 2 "1970-01-01". Any other number
    // falls back to the form with the month's name, so an unknown setting still yields a date.
    switch (date_format) {
    case 1:
        return QStringLiteral("%1.%2.%3").arg(d.day(), 2, 10, QLatin1Char('0')).arg(d.month(), 2, 10, QLatin1Char('0')).arg(d.year());
    case 2:
        return QStringLiteral("%1-%2-%3").arg(d.year()).arg(d.month(), 2, 10, QLatin1Char('0')).arg(d.day(), 2, 10, QLatin1Char('0'));
    default:
        return QStringLiteral("%1. %2 %3").arg(d.day()).arg(MONTHS[d.month() - 1]).arg(d.year());
    }
}

QString GameHud::time_text(double game_time)
{
    if (!std::isfinite(game_time))
        return NO_VALUE;
    const QTime t = QDateTime::fromSecsSinceEpoch(qint64(std::floor(game_time)), Qt::UTC).time();
    // Only the hour is real, the minutes are always written as 00: 50399 seconds, that is
    // 13:59:59, shows "13:00 UTC".
    return QStringLiteral("%1:00 UTC").arg(t.hour(), 2, 10, QLatin1Char('0'));
}

// Limits the refresh to one per REFRESH_S instead of one per frame. The remainder is dropped, so
// after a long frame there is one refresh and no series of them to catch up.
void GameHud::process(double frame_time_s)
{
    _accumulator += frame_time_s;
    if (_accumulator < REFRESH_S)
        return;
    _accumulator = 0.0;
    refresh_controls();
}

void GameHud::refresh_controls()
{
    GameState* state = GameState::instance();
    if (state) {
        const double now = state->game_time();
        const int format = GameSettings::integer(QStringLiteral("date_format"), 0);
        _date->setText(date_text(now, format));
        _time->setText(time_text(now));
        const bool online = state->net() && state->net()->is_online();
        // The clock buttons are there for whoever may change the time: always when offline, and
        // online only with time control.
        const bool clock = state->has_time_control() || !online;
        bool changed = false;
        for (QPushButton* b : _clock_buttons) {
            // Equality here means the state is about to change: hidden (true) while clock is true
            // must appear, and visible (false) while clock is false must go. It has to be read
            // before setVisible.
            changed |= b->isHidden() == clock;
            b->setVisible(clock);
        }
        changed |= _speed->isHidden() == clock;
        _speed->setVisible(clock);
        _pause_icon->set_color(state->paused() ? UiTheme::GOLD : QColor(Qt::white));
        // Steps are shown counting from one, so the first entry of SPEEDS reads "×1" whatever its
        // actual factor.
        _speed->setText(state->paused() ? QStringLiteral("Pause")
                                        : QStringLiteral("×%1").arg(speed_index(state->time_scale()) + 1));
        const bool account = !state->is_singleplayer();
        changed |= _account_button->isHidden() == account;
        _account_button->setVisible(account);
        // Showing or hiding buttons changes the width of the time section, and with it the room
        // for the statistics. Without a change the costly layout is skipped.
        if (changed)
            _place();
    }
    if (!_toast->isHidden() && FrameDriver::instance()->monotonic_ms() > _toast_deadline_ms)
        _toast->hide();
}

void GameHud::_set_stat(const QString& key, const QString& value, const QString& tooltip)
{
    // The key must come from STATS: operator[] would insert an empty cell for an unknown one.
    const StatCell& c = _stats[key];
    c.value->setText(value);
    c.cell->setToolTip(tooltip);
}

void GameHud::_record(const QString& key, double value)
{
    // Keeps NaN, which refresh_stats passes for a missing value, out of the trend line.
    if (std::isfinite(value))
        _stats[key].trend->add_sample(float(value));
}

// Rewrites country, player and statistics from GameState and ends with a new layout. Each call
// with a chosen country also adds a sample to the trend lines, so their points stand for refreshes
// and not for equal spans of time.
void GameHud::refresh_stats()
{
    GameState* state = GameState::instance();
    const QString code = state ? state->player_country() : QString();
    const QString debt_tip = QStringLiteral("Zustimmung · Staatsschulden %1 des BIP");
    // Without a country every figure shows NO_VALUE and the method returns before recording, so no
    // samples are added.
    if (code.isEmpty()) {
        _flag->clear();
        _flag->hide();
        _country_name->setText(QStringLiteral("Kein Land gewählt"));
        _player_line->clear();
        for (const Stat& s : STATS)
            _set_stat(QString::fromLatin1(s.key), NO_VALUE, QString());
        _growth->clear();
        _place();
        return;
    }
    const QIcon flag = UiTheme::flag(code);
    _flag->setPixmap(flag.isNull() ? QPixmap() : flag.pixmap(QSize(36, 24)));
    // A country without a flag image hides the label, which gives its space to the name.
    _flag->setVisible(!flag.isNull());
    const QString name = names ? names(code) : code;
    // Long names are cut at 190 pixels so that the section stays narrow. The tooltip keeps the
    // full name, and country_text reads it from there.
    _country_name->setText(QFontMetrics(_country_name->font()).elidedText(name, Qt::ElideRight, 190));
    _country_name->setToolTip(name);
    _player_line->setText(QStringLiteral("Spieler: %1").arg(state->account_name().isEmpty() ? NO_VALUE
                                                                                          : state->account_name()));

    // Both lookups return an empty optional for a missing figure, which text turns into NO_VALUE.
    // A missing figure therefore never appears as zero.
    const auto e = [&](const char* field) { return state->economy().value(code, QString::fromLatin1(field)); };
    const auto p = [&](const char* field) { return state->politics().value(code, QString::fromLatin1(field)); };
    const auto text = [](std::optional<double> v, auto format) { return v ? format(*v) : NO_VALUE; };

    const std::optional<double> gdp = e("gdp_usd");
    _set_stat(QStringLiteral("gdp"), text(gdp, [](double v) { return Fmt::money_usd(v); }),
              QStringLiteral("Bruttoinlandsprodukt (nominal), reales Wachstum als Jahresrate"));
    const std::optional<double> growth = e("growth_pct");
    _growth->setText(growth ? Fmt::signed_percent(*growth, 1) : QString());
    // Only a growth below zero turns red; zero and a missing value keep the green.
    _growth_color = growth && *growth < 0.0 ? GROWTH_DOWN : GROWTH_UP;
    QPalette gp = _growth->palette();
    gp.setColor(QPalette::WindowText, _growth_color);
    _growth->setPalette(gp);

    const std::optional<double> deficit = e("deficit_pct_gdp");
    // The source gives the deficit as a share of GDP, the display wants a signed amount. A deficit
    // of 3 percent at a GDP of 4000 billion gives -120 billion; a negative deficit is a surplus
    // and comes out positive. If either figure is missing there is no balance.
    std::optional<double> balance;
    if (gdp && deficit)
        balance = -(*deficit) / 100.0 * *gdp;
    _set_stat(QStringLiteral("budget"), text(balance, [](double v) {
                  // The sign is written separately and the amount formatted without it, so a
                  // surplus gets its plus. A balance of exactly zero also shows "+".
                  return (v >= 0.0 ? QStringLiteral("+") : QStringLiteral("\u2212")) + Fmt::money_usd(std::abs(v));
              }),
              QStringLiteral("Haushaltssaldo pro Jahr (+ Überschuss, − Defizit)"));
    const std::optional<double> inflation = e("inflation_pct");
    _set_stat(QStringLiteral("inflation"), text(inflation, [](double v) { return Fmt::percent(v, 1); }),
              QStringLiteral("Inflationsrate"));
    const std::optional<double> unemployment = e("unemployment_pct");
    _set_stat(QStringLiteral("unemployment"), text(unemployment, [](double v) { return Fmt::percent(v, 1); }),
              QStringLiteral("Arbeitslosenquote"));
    const std::optional<double> stability = p("stability");
    // Cut off rather than rounded, so 59.9 shows as "59 %".
    _set_stat(QStringLiteral("stability"),
              text(stability, [](double v) { return QStringLiteral("%1 %").arg(qint64(std::trunc(v))); }),
              QStringLiteral("Politische Stabilität (0–100)"));
    const std::optional<double> approval = p("approval_pct");
    const std::optional<double> debt = e("debt_pct_gdp");
    _set_stat(QStringLiteral("approval"), text(approval, [](double v) { return Fmt::percent(v, 0); }),
              debt_tip.arg(text(debt, [](double v) { return Fmt::percent(v, 0); })));

    // The live figure, else the start data's; "0" only when a figure says so.
    const std::optional<double> live = e("population");
    const double start = population_of ? population_of(code) : 0.0;
    std::optional<double> population;
    // A live 0 with start data of 5 million shows 5 million; a live 0 without start data shows 0;
    // with neither figure there is NO_VALUE.
    if (live && *live > 0.0)
        population = live;
    else if (std::isfinite(start) && start > 0.0)
        population = start;
    else if (live)
        population = 0.0;
    _set_stat(QStringLiteral("population"), text(population, [](double v) { return Fmt::compact(v); }),
              QStringLiteral("Einwohner"));

    // One sample per statistic; a value that is missing adds none.
    const double none = std::nan("");
    _record(QStringLiteral("gdp"), gdp.value_or(none));
    _record(QStringLiteral("budget"), balance.value_or(none));
    _record(QStringLiteral("inflation"), inflation.value_or(none));
    _record(QStringLiteral("unemployment"), unemployment.value_or(none));
    _record(QStringLiteral("stability"), stability.value_or(none));
    _record(QStringLiteral("approval"), approval.value_or(none));
    _record(QStringLiteral("population"), population.value_or(none));
    _place();
}

// --- Queries ----------------------------------------------------------------------------

QString GameHud::value_text(const QString& stat_key) const
{
    // constFind leaves the map as it is, so asking for an unknown key returns an empty text and
    // creates no cell.
    const auto it = _stats.constFind(stat_key);
    return it == _stats.constEnd() ? QString() : it->value->text();
}

QString GameHud::stat_tooltip(const QString& stat_key) const
{
    const auto it = _stats.constFind(stat_key);
    return it == _stats.constEnd() ? QString() : it->cell->toolTip();
}

QString GameHud::growth_text() const
{
    return _growth->text();
}

QColor GameHud::growth_color() const
{
    return _growth_color;
}

const QList<float>& GameHud::series(const QString& stat_key) const
{
    // Static, because the method returns a reference that must outlive the call even when the key
    // is unknown.
    static const QList<float> empty;
    const auto it = _stats.constFind(stat_key);
    return it == _stats.constEnd() ? empty : it->trend->samples();
}

QString GameHud::country_text() const
{
    // Prefers the tooltip because the label may hold a shortened name. The tooltip survives when
    // the country is given up, so the label text is checked for that case first.
    return _country_name->toolTip().isEmpty() || _country_name->text() == QLatin1String("Kein Land gewählt")
               ? _country_name->text()
               : _country_name->toolTip();
}

QString GameHud::player_text() const
{
    return _player_line->text();
}

bool GameHud::has_flag() const
{
    return !_flag->isHidden() && !_flag->pixmap().isNull();
}

QString GameHud::date_line() const
{
    return _date->text();
}

QString GameHud::time_line() const
{
    return _time->text();
}

QString GameHud::speed_text() const
{
    return _speed->text();
}

QPushButton* GameHud::dock_button(const QString& key) const
{
    for (QPushButton* b : _dock_buttons)
        if (b->objectName() == key)
            return b;
    return nullptr;
}

QPushButton* GameHud::clock_button(int index) const
{
    return index >= 0 && index < 3 ? _clock_buttons[size_t(index)] : nullptr;
}

QPushButton* GameHud::map_mode_button(int mode) const
{
    return mode >= 0 && mode < _mode_buttons.size() ? _mode_buttons[mode] : nullptr;
}

// --- Layout -------------------------------------------------------------------------------

bool GameHud::event(QEvent* event)
{
    // The layout made in the constructor may have ended early because the parent had no size yet,
    // so it is repeated on showing.
    if (event->type() == QEvent::Show)
        _place();
    return QWidget::event(event);
}

bool GameHud::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parent() && event->type() == QEvent::Resize)
        _place();
    // The event is only observed; passing it to the base class lets the parent handle its resize
    // as usual.
    return QWidget::eventFilter(watched, event);
}

void GameHud::_show_stat_details(int level)
{
    // 0 everything; 1 without trend lines; 2 also without badges.
    if (level == _detail_level)
        return;
    _detail_level = level;
    for (const StatCell& c : std::as_const(_stats)) {
        c.trend->setVisible(level < 1);
        c.badge->setVisible(level < 2);
    }
}

// Lays out the whole HUD from the parent's size: first the HUD and overlay themselves, then bar,
// dock, menu and messages, and last the mask, which needs the final geometries. It may be called
// at any time and does nothing while the area is empty.
void GameHud::_place()
{
    QWidget* host = parentWidget();
    const QSize area = host ? host->size() : size();
    if (area.isEmpty())
        return;
    if (host && geometry() != QRect(QPoint(0, 0), area))
        setGeometry(QRect(QPoint(0, 0), area));
    // With a parent the overlay is a sibling and goes below the HUD, so the controls stay on top
    // of the texts. Without one it is a child and simply fills the HUD.
    if (_overlay->parentWidget() == host) {
        _overlay->setGeometry(QRect(QPoint(0, 0), area));
        _overlay->stackUnder(this);
    } else {
        _overlay->setGeometry(rect());
    }
    const int w = area.width(), h = area.height();

    // The top bar: country at the left, time at the right, the statistics in between.
    const int bar_y = 5, bar_h = TOP_HEIGHT - 10;
    const int country_w = std::clamp(_country_section->sizeHint().width(), 210, 300);
    const int time_w = _time_section->sizeHint().width();
    _country_section->setGeometry(EDGE, bar_y, country_w, bar_h);
    _time_section->setGeometry(w - EDGE - time_w, bar_y, time_w, bar_h);
    // The gap between the outer sections. At width 1280 with 250 for the country and 300 for the
    // time it runs from 266 to 964, and a statistics section 600 wide starts at 315.
    const int free_left = EDGE + country_w + EDGE, free_right = w - EDGE - time_w - EDGE;
    int level = 0;
    // Tries full detail, then no trend lines, and takes the first that fits. If neither does, the
    // loop ends with level 2, which is applied untested and cut to the gap by stats_w.
    for (; level < 2; ++level) {
        _show_stat_details(level);
        // Hiding parts only marks the layout as outdated; activating it makes the next sizeHint
        // count the new state.
        _stats_section->layout()->activate();
        if (_stats_section->sizeHint().width() <= free_right - free_left)
            break;
    }
    _show_stat_details(level);
    const int stats_w = std::min(_stats_section->sizeHint().width(), std::max(0, free_right - free_left));
    _stats_section->setGeometry(free_left + (free_right - free_left - stats_w) / 2, bar_y, stats_w, bar_h);

    // The dock at the bottom centre, narrower buttons when the window is narrow.
    const QRect dock = dock_rect(QSize(w, h));
    const int count = int(_dock_buttons.size());
    // Turns the dock's width back into the button width by taking off the gaps, so buttons and
    // dock_rect agree.
    for (QPushButton* b : _dock_buttons)
        b->setFixedSize((dock.width() - (count - 1) * DOCK_GAP) / count, DOCK_H);
    _dock->setGeometry(dock);

    // The map-mode menu just above the dock, left of the centre.
    const QSize menu = _map_menu->sizeHint();
    // Uses the size hint, so the place is right even while the menu is hidden, and it opens where
    // it belongs.
    _map_menu->setGeometry(_dock->x(), _dock->y() - EDGE - menu.height(), menu.width(), menu.height());

    if (touch_box)
        touch_box->move(w - EDGE - touch_box->width(), (h - touch_box->height()) / 2);

    for (OutlinedLabel* label : {_legend, _war, _toast}) {
        label->resize(label->sizeHint());
        label->move((w - label->width()) / 2, label->property("hud_top").toInt() - OutlinedLabel::OUTLINE_PX);
    }
    _update_mask();
}

QRect GameHud::dock_rect(const QSize& area)
{
    const int count = int(DOCK.size());
    // The width left after margins and gaps is shared equally, between 40 and DOCK_W. With seven
    // buttons on 800 pixels, (800 - 16 - 36) / 7 gives 106, the dock is 778 wide and starts at x =
    // 11.
    const int button_w = std::max(40, std::min(DOCK_W, (area.width() - 2 * EDGE - (count - 1) * DOCK_GAP) / count));
    const int dock_w = count * button_w + (count - 1) * DOCK_GAP;
    return QRect((area.width() - dock_w) / 2, area.height() - EDGE - DOCK_H, dock_w, DOCK_H);
}

void GameHud::_update_mask()
{
    // The listed widgets are direct children of the HUD, so their geometries are already in its
    // coordinates. The dock counts as one rectangle, gaps between its buttons included. A new
    // control has to be added here, or it can be neither seen nor clicked.
    QRegion area;
    for (QWidget* w : {static_cast<QWidget*>(_country_section), static_cast<QWidget*>(_stats_section),
                       static_cast<QWidget*>(_time_section), _dock, static_cast<QWidget*>(_map_menu),
                       static_cast<QWidget*>(touch_box)})
        if (w && !w->isHidden())
            area += w->geometry();
    // An empty mask would mean none; one pixel outside means no input anywhere.
    setMask(area.isEmpty() ? QRegion(-2, -2, 1, 1) : area);
}
