/*
 * Works out a ranked list of open tasks from the client state and shows the first few as rows at
 * the parent's bottom left. Frame time drives advance, which calls refresh; refresh compares the
 * new tasks with _wanted and hands changes to _rebuild, which makes the rows and ends in _fit.
 * _fit sets the height and drops rows from the end while the card covers the one above it, so
 * _shown may be shorter than _wanted. Parent resizes and changes of the upper card arrive through
 * eventFilter and can bring dropped rows back.
 */
#include "AdvisorPanel.h"

#include "DelegationSwitch.h"
#include "FrameDriver.h"
#include "Fmt.h"
#include "GameHud.h"
#include "GameHudBuilders.h"
#include "GameSettings.h"
#include "GameState.h"
#include "Json.h"
#include "Net.h"
#include "PanelLook.h"
#include "UiTheme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

bool lists(const QJsonValue& codes, const QString& code)
{
    for (const QJsonValue& v : codes.toArray())
        if (v.toString() == code)
            return true;
    return false;
}

bool at_war(const GameState& state, const QString& code)
{
    for (const QJsonValue& v : json::arr(state.war(), QLatin1StringView("wars"))) {
        const QJsonObject war = v.toObject();
        if (lists(war.value(QLatin1StringView("attackers")), code) || lists(war.value(QLatin1StringView("defenders")), code))
            return true;
    }
    return false;
}

// The research task needs the player's own detail with a strategic record.
bool research_idle(const GameState& state, const QString& code)
{
    const QJsonObject& detail = state.country_detail();
    if (json::str(detail, QLatin1StringView("code")) != code)
        return false;
    const QJsonValue strategic = detail.value(QLatin1StringView("strategic"));
    // A missing record counts as not idle, a record with an empty project as idle.
    return strategic.isObject() && json::str(strategic.toObject(), QLatin1StringView("project")).isEmpty();
}

struct OwnForces {
    bool any_unit = false;
    bool sensors = false; // a radar station, a radar unit or a drone
    bool building_site = false;
};

OwnForces own_forces(const GameState& state, const QString& code)
{
    OwnForces out;
    for (const QJsonValue& v : json::arr(state.strategic(), QLatin1StringView("buildings"))) {
        const QJsonObject b = v.toObject();
        if (json::str(b, QLatin1StringView("country")) != code)
            continue;
        if (json::str(b, QLatin1StringView("type")) == QLatin1String("radar_station"))
            out.sensors = true;
        if (json::num(b, QLatin1StringView("days_left")) > 0.0)
            out.building_site = true;
    }
    for (const QJsonObject& u : state.units()) {
        if (json::str(u, QLatin1StringView("country")) != code)
            continue;
        out.any_unit = true;
        const QString type = json::str(u, QLatin1StringView("type"));
        if (type == QLatin1String("radar") || type == QLatin1String("drone"))
            out.sensors = true;
    }
    return out;
}

} // namespace

AdvisorPanel::AdvisorPanel(const QString& name, QWidget* parent, GameState* state)
    : QFrame(parent)
    , _state(state ? state : GameState::instance())
{
    setObjectName(name);
    BoxStyle box = UiTheme::glass(UiTheme::GOLD);
    UiTheme::set_box(this, box);
    UiTheme::frost(this);
    UiTheme::decorate(this, UiTheme::GOLD);
    setMinimumWidth(MIN_WIDTH);
    setMaximumWidth(MIN_WIDTH);

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(6);
    auto* head = new QHBoxLayout;
    head->setSpacing(8);
    QLabel* title = GameHudBuilders::_label(17, UiTheme::GOLD);
    title->setText(QStringLiteral("Berater"));
    head->addWidget(title, 1);
    layout->addLayout(head);
    _rows = new QVBoxLayout;
    _rows->setSpacing(4);
    layout->addLayout(_rows);

    if (parent)
        parent->installEventFilter(this);
    // The driver that runs the client's link also runs the card's refresh.
    FrameDriver* driver = _state && _state->net() && _state->net()->frame_driver() ? _state->net()->frame_driver()
                                                                                   : FrameDriver::instance();
    driver->add_listener(FrameDriver::Phase::Layers, this, [this](double dt) { advance(dt); });
    // Starts hidden; the first refresh decides whether the card shows.
    hide();
}

AdvisorPanel::~AdvisorPanel() = default;

// The order is the ranking: refresh keeps the first MAX_ROWS and _fit drops from the end, so tasks
// appended further down are the first to go.
QList<AdvisorPanel::Task> AdvisorPanel::tasks_of(const GameState& state)
{
    QList<Task> tasks;
    const QString code = state.player_country();
    if (code.isEmpty())
        return tasks;
    if (at_war(state, code))
        tasks.append({QStringLiteral("Dein Land steht im Krieg – Truppen prüfen"), QStringLiteral("military")});
    // Delegated areas are named so that the player does not wonder who
    // changes the figures there; "Öffnen" leads to the first of them.
    if (const QJsonObject& detail = state.country_detail();
        json::str(detail, QLatin1StringView("code")) == code) {
        // Area and panel names differ for policy, which opens government. An area without an entry
        // yields an empty key and so a row without a button.
        static const QHash<QString, QString> PANEL_OF{{QStringLiteral("budget"), QStringLiteral("budget")},
                                                      {QStringLiteral("trade"), QStringLiteral("trade")},
                                                      {QStringLiteral("policy"), QStringLiteral("government")}};
        for (const QString& area : DelegationSwitch::AREAS)
            if (DelegationSwitch::delegated_in(detail, area)) {
                tasks.append({QStringLiteral("Die Verwaltung führt: %1")
                                  .arg(DelegationSwitch::delegated_names(detail).join(QStringLiteral(", "))),
                              PANEL_OF.value(area)});
                break;
            }
    }
    if (!state.offers().isEmpty())
        tasks.append({QStringLiteral("%1 Angebot(e) warten auf Antwort").arg(state.offers().size()), QString()});
    // Missing figures default to a harmless value, 100 here and 0 for the deficit, so they raise
    // no warning. The bounds are strict: a stability of 45.0 gives no task, 44.9 does.
    if (state.politics().value(code, QStringLiteral("stability"), 100.0) < 45.0)
        tasks.append({QStringLiteral("Die Stabilität ist niedrig"), QStringLiteral("government")});
    if (state.politics().value(code, QStringLiteral("approval_pct"), 100.0) < 35.0)
        tasks.append({QStringLiteral("Die Zustimmung bröckelt – Haushalt ansehen"), QStringLiteral("budget")});
    const double deficit = state.economy().value(code, QStringLiteral("deficit_pct_gdp"), 0.0);
    if (deficit > 4.0)
        tasks.append({QStringLiteral("Hohes Haushaltsdefizit: %1 des BIP").arg(Fmt::percent(deficit)),
                      QStringLiteral("budget")});
    if (research_idle(state, code))
        tasks.append({QStringLiteral("Keine Forschung läuft"), QStringLiteral("research")});
    const OwnForces forces = own_forces(state, code);
    if (!forces.sensors && json::arr(state.intel(), QLatin1StringView("networks")).isEmpty())
        tasks.append({QStringLiteral("Keine Aufklärung: Aufmärsche bleiben unbemerkt"), QStringLiteral("intel")});
    if (!forces.any_unit)
        tasks.append({QStringLiteral("Dein Land hat keine Streitkräfte"), QStringLiteral("military")});
    if (!forces.building_site)
        tasks.append({QStringLiteral("Keine Baustelle aktiv"), QStringLiteral("build")});
    return tasks;
}

// Refreshes at once, so the card does not linger for up to two seconds after being suppressed.
void AdvisorPanel::set_suppressed(bool value)
{
    suppressed = value;
    refresh();
}

void AdvisorPanel::advance(double frame_time_s)
{
    _elapsed_s += frame_time_s;
    if (_elapsed_s < REFRESH_S)
        return;
    // Starting again from zero drops the excess, so one long frame of 5 s causes a single refresh.
    _elapsed_s = 0.0;
    refresh();
}

void AdvisorPanel::refresh()
{
    if (!_state || _state->player_country().isEmpty() || suppressed
        || !GameSettings::boolean(QStringLiteral("show_advisor"), true)) {
        hide();
        return;
    }
    QList<Task> tasks = tasks_of(*_state);
    // Must come before the comparison below: after a hide the tasks may be unchanged, and the
    // early return would leave the card hidden.
    setVisible(!tasks.isEmpty());
    if (tasks.size() > MAX_ROWS)
        tasks.resize(MAX_ROWS);
    // Compared with _wanted, not _shown: with four tasks wanted and two fitting, _shown would
    // differ at each refresh and force a rebuild.
    if (tasks == _wanted)
        return;
    _wanted = tasks;
    _rebuild(tasks);
}

// Moves the event filter from the old card to the new one; null lifts the limit, and _refit then
// brings trimmed rows back.
void AdvisorPanel::keep_below(QWidget* card)
{
    if (_upper_card)
        _upper_card->removeEventFilter(this);
    _upper_card = card;
    if (card)
        card->installEventFilter(this);
    _refit();
}

void AdvisorPanel::_refit()
{
    // Rows trimmed before may fit again; otherwise only the height and place may change.
    if (_shown.size() < _wanted.size())
        _rebuild(_wanted);
    else
        _fit();
}

// Replaces the rows and records their tasks in _shown. _wanted stays untouched, so that _refit can
// still tell that rows were trimmed.
void AdvisorPanel::_rebuild(const QList<Task>& tasks)
{
    for (QWidget* w : _row_widgets) {
        // Deferred: the pressed "Öffnen" button may be among them.
        w->hide();
        w->deleteLater();
    }
    _row_widgets.clear();
    // Button i belongs to row i, with null for a row without one, so both lists are cleared and
    // filled together.
    _buttons.clear();
    _shown = tasks;
    for (const Task& task : tasks) {
        auto* row = new QWidget;
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(8);
        QLabel* text = GameHudBuilders::_label(14, UiTheme::LABEL_TEXT);
        text->setWordWrap(true);
        text->setText(task.text);
        line->addWidget(text, 1);
        QPushButton* open = nullptr;
        if (!task.target.isEmpty()) {
            open = new QPushButton(QStringLiteral("Öffnen"));
            open->setFocusPolicy(Qt::NoFocus);
            // Copied into the lambda, because the list holding the task may be gone when the
            // button is clicked.
            const QString key = task.target;
            connect(open, &QPushButton::clicked, this, [this, key] { emit action_requested(key); });
            line->addWidget(open, 0, Qt::AlignVCenter);
        }
        _rows->addWidget(row);
        row->show();
        _row_widgets << row;
        _buttons << open;
    }
    // Has to be last: _fit may call this method again with one row fewer, which discards the rows
    // just made.
    _fit();
}

// Sets the height first, since _covers_upper_card and _place work from it. Each trim recurses
// through _rebuild, so four rows may become three, then two; it stops at one row even if that
// still overlaps.
void AdvisorPanel::_fit()
{
    resize(width(), PanelLook::height_for_width(this));
    // Fewer rows rather than a card over the country card's foot.
    if (_shown.size() > 1 && _covers_upper_card()) {
        _rebuild(_shown.mid(0, _shown.size() - 1));
        return;
    }
    _place();
}

// Needs a parent, which both callers check for. In a parent 900 high the edge is at 892. A dock
// starting left of 388 (8 + 372 + 8) would come too close, so the edge moves to 8 above the dock's
// top.
int AdvisorPanel::_bottom() const
{
    const QWidget* parent = parentWidget();
    int bottom = parent->height() - MARGIN;
    const QRect dock = GameHud::dock_rect(parent->size());
    if (dock.left() < MARGIN + width() + MARGIN)
        bottom = dock.top() - MARGIN;
    return bottom;
}

// The cards must meet both across and in height. With the bottom edge at 892 and a height of 200
// the advisor's top is 692; an upper card ending at 690 then counts as covered, because 690 + 8
// exceeds 692.
bool AdvisorPanel::_covers_upper_card() const
{
    if (!parentWidget() || !_upper_card || !_upper_card->isVisible())
        return false;
    const QRect card = _upper_card->geometry();
    const int top = _bottom() - height();
    return card.left() < MARGIN + width() && top < card.bottom() + MARGIN;
}

void AdvisorPanel::_place()
{
    QWidget* parent = parentWidget();
    if (!parent)
        return;
    // Anchored at the bottom left: more rows grow the card upward.
    move(MARGIN, _bottom() - height());
}

bool AdvisorPanel::event(QEvent* event)
{
    const bool done = QFrame::event(event);
    // Sent when a row's size hint changes, for instance through late styling, so the height is
    // measured again.
    if (event->type() == QEvent::LayoutRequest)
        _fit();
    return done;
}

// Watches without consuming the event. A hidden or smaller upper card frees room, hence _refit
// rather than _fit.
bool AdvisorPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        _refit();
    else if (watched == _upper_card) {
        const QEvent::Type t = event->type();
        if (t == QEvent::Show || t == QEvent::Hide || t == QEvent::Resize || t == QEvent::Move)
            _refit();
    }
    return QFrame::eventFilter(watched, event);
}

QPushButton* AdvisorPanel::open_button(int row) const
{
    return row >= 0 && row < _buttons.size() ? _buttons[row] : nullptr;
}
