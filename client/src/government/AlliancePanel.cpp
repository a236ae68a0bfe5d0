/*
 * Lists the player's organisations as rows with a bar gauge of the members' mean stability, placed
 * at the parent's right side between two other cards. refresh sorts the memberships, turns the
 * first MAX_ROWS into Row values and rebuilds the widgets when these differ from _shown_rows. It
 * runs on diplomacy updates, on a change of country and, while the card is visible, on frame time.
 * _fit and _place then set size and position, and layout and filter events lead back to them.
 */
#include "AlliancePanel.h"

#include "FrameDriver.h"
#include "GameHudBuilders.h"
#include "IconView.h"
#include "GameState.h"
#include "Json.h"
#include "Net.h"
#include "PanelLook.h"
#include "UiTheme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

const QColor ALLIANCE_BLUE = QColor::fromRgbF(0.45f, 0.65f, 1.0f);
const QColor LIT = QColor::fromRgbF(0.3f, 0.9f, 0.45f);
const QColor UNLIT = QColor::fromRgbF(0.25f, 0.32f, 0.4f);

bool is_alliance(const QJsonObject& org)
{
    return json::str(org, QLatin1StringView("kind")) == QLatin1String("alliance");
}

qsizetype member_count(const QJsonObject& org)
{
    return json::arr(org, QLatin1StringView("members")).size();
}

} // namespace

// Five bars of growing height on one base line; the first `lit` are green.
class AlliancePanel::Gauge : public QWidget {
public:
    static constexpr int BAR_WIDTH = 5;
    static constexpr int STEP = 7;
    static constexpr int HEIGHTS[BARS] = {6, 10, 14, 18, 22};

    explicit Gauge(int lit)
        : _lit(lit)
    {
        // The fifth bar spans 28 to 33 across and is 22 high, so 34 by 24 holds them all.
        setFixedSize(34, 24);
    }
    int lit() const { return _lit; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // y grows downward, so the bar of height 6 starts at 24 - 6 = 18 to stand on the bottom
        // edge.
        for (int i = 0; i < BARS; ++i)
            p.fillRect(i * STEP, height() - HEIGHTS[i], BAR_WIDTH, HEIGHTS[i], i < _lit ? LIT : UNLIT);
    }

private:
    int _lit;
};

const QHash<QString, QString>& AlliancePanel::KIND_NAMES()
{
    static const QHash<QString, QString> names{
        {QStringLiteral("alliance"), QStringLiteral("Verteidigungsbündnis")},
        {QStringLiteral("economic"), QStringLiteral("Wirtschaftsbund")},
        {QStringLiteral("union"), QStringLiteral("Wirtschafts- und politische Union")},
    };
    return names;
}

QString AlliancePanel::kind_name(const QString& kind)
{
    return KIND_NAMES().value(kind, QStringLiteral("Organisation"));
}

AlliancePanel::AlliancePanel(const QString& name, QWidget* parent, GameState* state)
    : QFrame(parent)
    , _state(state ? state : GameState::instance())
{
    setObjectName(name);
    PanelLook::card(this);
    setFixedWidth(MIN_WIDTH + 20);

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(6);
    auto* head = new QHBoxLayout;
    QLabel* title = GameHudBuilders::_label(16, UiTheme::LABEL_TEXT);
    title->setText(QStringLiteral("Bündnisse"));
    head->addWidget(title, 1);
    _hide = GameHudBuilders::_icon_button(QStringLiteral("x"), QStringLiteral("Ausblenden"));
    _hide->setObjectName(QStringLiteral("Hide"));
    // _closed outlasts later refreshes; without it the next diplomacy update would show the card
    // again. A change of country clears it.
    connect(_hide, &QPushButton::clicked, this, [this] {
        _closed = true;
        hide();
    });
    head->addWidget(_hide);
    layout->addLayout(head);
    _rows = new QVBoxLayout;
    _rows->setSpacing(4);
    layout->addLayout(_rows);

    if (_state) {
        connect(_state, &GameState::diplomacy_updated, this, [this] { refresh(); });
        connect(_state, &GameState::player_country_changed, this, [this](const QString&) {
            _closed = false;
            refresh();
        });
    }
    if (parent)
        parent->installEventFilter(this);
    // The driver that runs the client's link also runs the card's refresh.
    FrameDriver* driver = _state && _state->net() && _state->net()->frame_driver() ? _state->net()->frame_driver()
                                                                                   : FrameDriver::instance();
    driver->add_listener(FrameDriver::Phase::Layers, this, [this](double dt) { advance(dt); });
    hide();
}

AlliancePanel::~AlliancePanel() = default;

// Mean over the members that have a finite stability: 80, 50 and one missing give 65, not 43. With
// none to count the result is 0, which avoids a division by zero.
double AlliancePanel::cohesion(const GameState& state, const QJsonObject& org)
{
    double sum = 0.0;
    int counted = 0;
    for (const QJsonValue& v : json::arr(org, QLatin1StringView("members"))) {
        // Members that are gone from the world (no politics entry) do not count.
        const std::optional<double> stability = state.politics().value(v.toString(), QStringLiteral("stability"));
        if (!stability || !std::isfinite(*stability))
            continue;
        sum += *stability;
        ++counted;
    }
    return counted > 0 ? sum / counted : 0.0;
}

int AlliancePanel::lit_bars(double cohesion)
{
    // NaN and infinity have no int value, so they are caught before the cast.
    if (!std::isfinite(cohesion))
        return 0;
    // Rounded up, so a value just above 0 already lights a bar: 20 gives one, 65 gives four (3.25
    // rounded up) and 100 gives five.
    return std::clamp(int(std::ceil(cohesion / 20.0)), 0, BARS);
}

QList<QJsonObject> AlliancePanel::sorted_memberships(const GameState& state)
{
    const QString code = state.player_country();
    if (code.isEmpty())
        return {};
    QList<QJsonObject> orgs = state.memberships(code);
    // Alliances come first, then organisations with more members. The stable sort leaves ties in
    // the state's order, so equal ones do not swap places.
    std::stable_sort(orgs.begin(), orgs.end(), [](const QJsonObject& a, const QJsonObject& b) {
        if (is_alliance(a) != is_alliance(b))
            return is_alliance(a);
        return member_count(a) > member_count(b);
    });
    return orgs;
}

// The timer is needed because the bars depend on stability, while the signals connected above
// report diplomacy and the player's country. Time does not add up while the card is hidden.
void AlliancePanel::advance(double frame_time_s)
{
    if (!isVisible())
        return;
    _elapsed_s += frame_time_s;
    if (_elapsed_s < REFRESH_S)
        return;
    // Keeps the excess, so refreshes hold their average pace despite uneven frames.
    _elapsed_s -= REFRESH_S;
    refresh();
}

void AlliancePanel::refresh()
{
    const QList<QJsonObject> orgs = _state ? sorted_memberships(*_state) : QList<QJsonObject>();
    // Set before the comparison, since the card may have to appear or vanish with unchanged rows.
    setVisible(!orgs.isEmpty() && !_closed);
    QList<Row> rows;
    for (qsizetype i = 0; i < orgs.size() && i < MAX_ROWS; ++i)
        rows << _row_of(orgs[i]);
    // A refresh that changes nothing keeps the rows: new ones would repaint
    // the card, and with it every widget over the moving globe.
    if (rows == _shown_rows)
        return;
    // Deleting a row also takes it out of the layout. It can happen at once because the rows hold
    // no button whose click could be running here. The gauges die with their rows, so _gauges has
    // to be cleared too.
    for (QWidget* w : _row_widgets)
        delete w;
    _row_widgets.clear();
    _gauges.clear();
    _row_texts.clear();
    _shown_rows = rows;
    for (const Row& r : rows) {
        QWidget* row = _make_row(r);
        _rows->addWidget(row);
        row->show();
        _row_widgets << row;
    }
    _fit();
}

void AlliancePanel::_fit()
{
    resize(width(), PanelLook::height_for_width(this));
    _place();
}

// Reduces an organisation to what its row displays, so equal rows mean nothing to redraw. The name
// falls back to the id, then to a dash.
AlliancePanel::Row AlliancePanel::_row_of(const QJsonObject& org) const
{
    Row r;
    r.alliance = is_alliance(org);
    r.name = json::str(org, QLatin1StringView("name"));
    if (r.name.isEmpty())
        r.name = json::str(org, QLatin1StringView("id"));
    if (r.name.isEmpty())
        r.name = QStringLiteral("–");
    r.kind = kind_name(json::str(org, QLatin1StringView("kind")));
    const double value = _state ? cohesion(*_state, org) : 0.0;
    r.lit = lit_bars(value);
    // Cut to a whole number: 65.2 and 65.9 both give 65, so a small drift does not rebuild the
    // rows. The clamp keeps the cast within range.
    r.percent = qint64(std::clamp(value, -1e9, 1e9));
    return r;
}

// The row is returned without a parent; addWidget in refresh hands it to the card. _gauges and
// _row_texts grow by one per call, in row order, so refresh clears them first.
QWidget* AlliancePanel::_make_row(const Row& r)
{
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 2, 0, 2);
    line->setSpacing(10);
    line->addWidget(GameHudBuilders::_icon(r.alliance ? QStringLiteral("shield") : QStringLiteral("world"), 30,
                                           r.alliance ? ALLIANCE_BLUE : UiTheme::GOLD));
    auto* column = new QVBoxLayout;
    column->setSpacing(0);
    QLabel* title = GameHudBuilders::_label(14, UiTheme::LABEL_TEXT);
    title->setText(r.name);
    QLabel* sub = GameHudBuilders::_label(12, PanelLook::GREY);
    sub->setText(r.kind);
    column->addWidget(title);
    column->addWidget(sub);
    line->addLayout(column, 1);

    auto* gauge = new Gauge(r.lit);
    gauge->setToolTip(QStringLiteral("Zusammenhalt: mittlere Stabilität der Mitglieder %1 von 100").arg(r.percent));
    line->addWidget(gauge, 0, Qt::AlignVCenter);
    _gauges << gauge;
    _row_texts << QStringLiteral("%1|%2|%3").arg(r.name, r.kind).arg(gauge->lit());
    return row;
}

QStringList AlliancePanel::gauge_tooltips() const
{
    QStringList out;
    for (const QWidget* g : _gauges)
        out << g->toolTip();
    return out;
}

// Right-aligned at TOP, unless a visible lower card reaches under it and pushes it up: with that
// card at y 400 and a height of 150 here, the top is at most 250 - GAP. The upper card is handled
// last and so wins when the room is too small for both.
void AlliancePanel::_place()
{
    QWidget* parent = parentWidget();
    if (!parent)
        return;
    const int left = parent->width() - width() - RIGHT;
    int top = TOP;
    if (_lower && _lower->isVisible() && _lower->geometry().left() < left + width())
        top = std::min(top, _lower->y() - GAP - height());
    // QRect::bottom is the last pixel row inside the card, hence the + 1.
    if (_upper && _upper->isVisible())
        top = std::max(top, _upper->geometry().bottom() + 1 + GAP);
    move(left, top);
}

// Filters come off the old pair before the new ones go on, so a replaced card no longer moves this
// one. Either card may be null, which lifts that bound.
void AlliancePanel::keep_between(QWidget* upper, QWidget* lower)
{
    for (QWidget* old : {_upper.data(), _lower.data()})
        if (old)
            old->removeEventFilter(this);
    _upper = upper;
    _lower = lower;
    for (QWidget* w : {upper, lower})
        if (w)
            w->installEventFilter(this);
    _place();
}

bool AlliancePanel::event(QEvent* event)
{
    const bool done = QFrame::event(event);
    // A new height also shifts the top edge when the lower card sets it, so _fit both resizes and
    // places.
    if (event->type() == QEvent::LayoutRequest)
        _fit();
    return done;
}

// The neighbours affect the position but not the number of rows, so _place is enough here.
bool AlliancePanel::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type t = event->type();
    if (watched == parentWidget() && t == QEvent::Resize)
        _place();
    else if ((watched == _upper || watched == _lower)
             && (t == QEvent::Show || t == QEvent::Hide || t == QEvent::Resize || t == QEvent::Move))
        _place();
    return QFrame::eventFilter(watched, event);
}
