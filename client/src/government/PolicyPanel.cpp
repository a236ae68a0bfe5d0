/*
 * Shows a country's politics as a status line, a capital bar, rows for the power groups and rows
 * of law buttons, and sends a command when a level is clicked. open() chooses the country and
 * refresh() fills the window from the state's country detail, but only when that detail belongs to
 * the chosen country. Later updates for the same country refresh it again while it is visible.
 * Group and law rows are rebuilt each time instead of being updated. A click changes nothing in
 * the window itself; the new level appears once the state's detail contains it.
 */
#include "PolicyPanel.h"

#include "DelegationSwitch.h"
#include "GameState.h"
#include "Net.h"
#include "PanelLook.h"
#include "UiTheme.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

const QColor GREEN = QColor::fromRgbF(0.45f, 0.95f, 0.55f);
const QColor RED = QColor::fromRgbF(1.0f, 0.5f, 0.4f);

// Turns missing, non-numeric and non-finite values into the fallback, so the callers can clamp and
// round without checking.
double number(const QJsonObject& record, const QString& key, double fallback = 0.0)
{
    const QJsonValue v = record.value(key);
    return v.isDouble() && std::isfinite(v.toDouble()) ? v.toDouble() : fallback;
}

// Cut to a whole number, as the texts want it; out-of-range values stay readable.
qint64 whole(double value)
{
    // The clamp comes before the cast because converting a double outside the integer's range is
    // undefined. The cast cuts towards zero: 49.9 becomes 49 and -0.5 becomes 0.
    return qint64(std::clamp(value, -1e12, 1e12));
}

// Only the plus has to be added, as negative numbers bring their own sign. Zero reads "+0".
QString signed_int(long v)
{
    return (v >= 0 ? QStringLiteral("+") : QString()) + QString::number(v);
}

// takeAt() hands over the layout item, which is deleted here, while its widget is deleted later by
// the event loop. The layout is empty on return and new rows can be added at once. Layouts nested
// directly inside are not searched for widgets; the rows here are widgets that own their inner
// layouts.
void clear_layout(QLayout* layout)
{
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // Deferred: the pressed level button itself may be among them.
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
}

QProgressBar* bar(int height)
{
    auto* b = new QProgressBar;
    b->setRange(0, 100);
    b->setTextVisible(false);
    b->setFixedHeight(height);
    return b;
}

} // namespace

// Builds the fixed frame once; the rows come from refresh(). As with the other defaults, a given
// state or net wins over the shared one, and _net relies on _state being initialised first.
PolicyPanel::PolicyPanel(const QString& name, QWidget* parent, GameState* state, Net* net)
    : GovernmentWindow(name, 760, parent)
    , _state(state ? state : GameState::instance())
    , _net(net ? net : (_state ? _state->net() : Net::instance()))
{
    _status = new QLabel;
    _status->setWordWrap(true);
    PanelLook::text(_status, PanelLook::LIGHT, 14);
    body()->addWidget(_status);
    _delegation = new DelegationSwitch(QStringLiteral("policy"),
                                       QStringLiteral("Sie ändert Gesetze, wenn Zustimmung oder Stabilität sinken: "
                                                      "höchstens eins im Monat und nie auf Kosten der Freiheit einer "
                                                      "Demokratie."),
                                       nullptr, _net);
    body()->addWidget(_delegation);
    _capital = new QLabel;
    PanelLook::text(_capital, UiTheme::GOLD, 14);
    body()->addWidget(_capital);
    _capital_bar = bar(8);
    body()->addWidget(_capital_bar);

    body()->addWidget(UiTheme::section(QStringLiteral("Machtgruppen")));
    auto* groups = new QWidget;
    _groups = new QVBoxLayout(groups);
    _groups->setContentsMargins(0, 0, 0, 0);
    body()->addWidget(groups);

    body()->addWidget(UiTheme::section(QStringLiteral("Gesetze")));
    auto* laws = new QWidget;
    _laws = new QVBoxLayout(laws);
    _laws->setContentsMargins(0, 0, 6, 0);
    _laws->setAlignment(Qt::AlignTop);
    // Only the laws scroll. The status, the capital and the power groups above stay in view.
    auto* area = new QScrollArea;
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setWidget(laws);
    area->viewport()->setAutoFillBackground(false);
    area->setMinimumHeight(390);
    body()->addWidget(area, 1);

    auto* close = new QPushButton(QString::fromUtf8(UiTheme::CLOSE_TEXT));
    close->setFocusPolicy(Qt::NoFocus);
    footer()->addWidget(close);
    footer()->addStretch(1);
    connect(close, &QPushButton::clicked, this, &QWidget::hide);
    _finish(QStringLiteral("building-bank"));

    // Updates for other countries or for a hidden window are ignored. Nothing is lost by that,
    // since open() refreshes whenever it shows the window.
    if (_state)
        connect(_state, &GameState::country_economy_updated, this, [this](const QString& code, const QJsonObject&) {
            if (code == _country && isVisible())
                refresh();
        });
}

PolicyPanel::~PolicyPanel() = default;

// Can be called again for the same country: the old content then stays until refresh() replaces
// it. For another country it is cleared first, because refresh() may return early and would leave
// the previous country's figures under the new title.
void PolicyPanel::open(const QString& country, const QString& display_name)
{
    if (country != _country) {
        _status->clear();
        _capital->clear();
        _capital_bar->setValue(0);
        clear_layout(_groups);
        clear_layout(_laws);
    }
    // Must be set before refresh(), which compares it with the code in the detail.
    _country = country;
    _delegation->set_country(country);
    _title->setText(QStringLiteral("Regierung – %1").arg(display_name));
    show();
    refresh();
}

// A missing, negative or non-finite day means that there are no elections. Today is rounded down
// to the start of the day: an election on day 100 seen at day 97.6 is 3 days away. A day already
// past gives 0.
QString PolicyPanel::election_text(const QJsonValue& next_election_day, double today)
{
    if (!next_election_day.isDouble() || next_election_day.toDouble() < 0 || !std::isfinite(next_election_day.toDouble()))
        return QStringLiteral("keine freien Wahlen");
    return QStringLiteral("Wahl in %1 Tagen").arg(std::max<qint64>(0, whole(next_election_day.toDouble() - std::floor(today))));
}

// Returns without touching the window unless the detail carries this country's code and a politics
// object. A detail for another country therefore neither overwrites nor empties what is shown.
void PolicyPanel::refresh()
{
    if (!_state)
        return;
    const QJsonObject& detail = _state->country_detail();
    const QJsonValue politics_value = detail.value(QStringLiteral("politics"));
    if (_country.isEmpty() || detail.value(QStringLiteral("code")).toString() != _country || !politics_value.isObject())
        return;
    const QJsonObject politics = politics_value.toObject();
    _delegation->show_state(detail);

    _status->setText(QStringLiteral("%1 · Stabilität %2 · Zustimmung %3 % · Legitimität %4 % · %5")
                         .arg(politics.value(QStringLiteral("regime_type")).toString(QStringLiteral("–")))
                         .arg(whole(number(politics, QStringLiteral("stability"))))
                         .arg(whole(number(politics, QStringLiteral("approval_pct"))))
                         .arg(whole(number(politics, QStringLiteral("legitimacy_pct"))))
                         .arg(election_text(politics.value(QStringLiteral("next_election_day")),
                                            _state->game_day_float())));
    const double capital = number(politics, QStringLiteral("political_capital"));
    // A record without a usable cost falls back to the default, which then serves both the text
    // and the check for the buttons.
    const double cost = number(politics, QStringLiteral("policy_cost"), DEFAULT_COST);
    // Only the bar is held to its range of 0 to 100; the text below shows the capital as it was
    // sent.
    _capital_bar->setValue(int(std::clamp(capital, 0.0, 100.0)));
    _capital->setText(QStringLiteral("Politisches Kapital: %1 von 100 (eine Gesetzesänderung kostet %2)")
                          .arg(whole(capital))
                          .arg(whole(cost)));

    // Both lists are emptied only after the checks above have passed, so a detail that does not
    // fit never leaves them blank.
    clear_layout(_groups);
    clear_layout(_laws);
    const QJsonArray groups = politics.value(QStringLiteral("groups")).toArray();
    for (int i = 0; i < groups.size(); ++i) {
        const QJsonObject g = groups.at(i).toObject();
        const double satisfaction = number(g, QStringLiteral("satisfaction_pct"));
        auto* row = new QWidget;
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        // Groups have no name in the record and are told apart by position. Those beyond the name
        // table show their index.
        auto* name = new QLabel(i < GROUP_NAMES.size() ? GROUP_NAMES[i] : QString::number(i));
        name->setMinimumWidth(170);
        QProgressBar* b = bar(10);
        b->setValue(int(std::clamp(satisfaction, 0.0, 100.0)));
        auto* text = new QLabel(QStringLiteral("%1 % zufrieden · Macht %2 %")
                                    .arg(whole(satisfaction))
                                    .arg(whole(number(g, QStringLiteral("power_pct")))));
        text->setMinimumWidth(200);
        // Exactly 50 still counts as satisfied and is green. The comparison uses the uncut value,
        // so 49.9 is shown as 49 and red.
        PanelLook::text(text, satisfaction >= 50.0 ? GREEN : RED);
        layout->addWidget(name);
        layout->addWidget(b, 1);
        layout->addWidget(text);
        _groups->addWidget(row);
    }

    // Capital equal to the cost is enough: 25 of 25 still allows a change.
    const bool affordable = capital >= cost;
    for (const QJsonValue& v : politics.value(QStringLiteral("policies")).toArray()) {
        const QJsonObject law = v.toObject();
        const QString key = law.value(QStringLiteral("key")).toString();
        const QJsonValue level_value = law.value(QStringLiteral("level"));
        // A law without a numeric level is treated as being at level 1, so that button is the
        // highlighted one.
        const int current = level_value.isDouble() ? level_value.toInt() : 1;
        auto* row = new QWidget;
        // level_buttons() finds a law's row by this name, and its buttons by the name "level" set
        // below. Both sides have to change together.
        row->setObjectName(QStringLiteral("law:") + key);
        auto* layout = new QVBoxLayout(row);
        layout->setContentsMargins(0, 2, 0, 4);
        layout->setSpacing(3);
        layout->addWidget(new QLabel(law.value(QStringLiteral("name")).toString(key)));
        auto* buttons = new QHBoxLayout;
        const QJsonArray levels = law.value(QStringLiteral("levels")).toArray();
        for (int i = 0; i < levels.size(); ++i) {
            const QJsonObject level = levels.at(i).toObject();
            auto* button = new QPushButton(level.value(QStringLiteral("name")).toString(QString::number(i)));
            button->setObjectName(QStringLiteral("level"));
            button->setFocusPolicy(Qt::NoFocus);
            button->setToolTip(describe(level));
            // The buttons ignore the width of their texts, so with equal stretch all levels of a
            // law are equally wide.
            button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
            buttons->addWidget(button, 1);
            // The level in force is highlighted and gets no click handler, so choosing it again
            // sends nothing. It also skips the check for capital and stays enabled.
            if (i == current) {
                UiTheme::primary(button);
                continue;
            }
            button->setEnabled(affordable);
            // Key and level are captured by value, as the loop variables are gone by the time of a
            // click. The country is read at the click; it still fits the row, because open()
            // clears the rows when the country changes.
            connect(button, &QPushButton::clicked, this, [this, key, i] {
                if (_net)
                    _net->send_command(QStringLiteral("set_policy"), {{QStringLiteral("country"), _country},
                                                                      {QStringLiteral("policy"), key},
                                                                      {QStringLiteral("level"), i}});
            });
        }
        layout->addLayout(buttons);
        _laws->addWidget(row);
    }
}

// Builds the tooltip of a level: its text first, then one line for each effect that is not
// practically zero. Shares are shown as hundredths, so a group value of 0.05 appears as "+5" after
// the group's name.
QString PolicyPanel::describe(const QJsonObject& level)
{
    QStringList lines{level.value(QStringLiteral("text")).toString()};
    const QJsonArray groups = level.value(QStringLiteral("groups")).toArray();
    // Reads at most five entries, matched to the group names by position; a shorter list just
    // gives fewer lines.
    for (int i = 0; i < std::min<int>(5, int(groups.size())); ++i) {
        const double v = groups.at(i).toDouble(0.0);
        // The limits of 0.001 here and 0.0001 below drop values that are zero or nearly so, which
        // would only add empty effects to the tooltip.
        if (std::abs(v) > 0.001)
            lines << QStringLiteral("%1 %2").arg(GROUP_NAMES[i], signed_int(std::lround(v * 100.0)));
    }
    // Keeps one decimal, unlike the other effects: 0.012 gives "Wirtschaft +1.2 %". The plus is
    // added by hand, as in signed_int().
    const double gap = number(level, QStringLiteral("gap"));
    if (std::abs(gap) > 0.0001)
        lines << QStringLiteral("Wirtschaft %1%2 %").arg(gap >= 0 ? QStringLiteral("+") : QString(),
                                                         QString::number(gap * 100.0, 'f', 1));
    // Rounded to a whole number like the groups: -0.1 gives "Demokratie -10".
    const double democracy = number(level, QStringLiteral("democracy"));
    if (std::abs(democracy) > 0.0001)
        lines << QStringLiteral("Demokratie %1").arg(signed_int(std::lround(democracy * 100.0)));
    return lines.join(QLatin1Char('\n'));
}

// --- For tests -------------------------------------------------------------------

QString PolicyPanel::status_text() const
{
    return _status->text();
}

QString PolicyPanel::capital_text() const
{
    return _capital->text();
}

// Joins the labels of each row as "name | values". Rows waiting for deletion do not turn up,
// because clear_layout() has already taken them out of the layout.
QStringList PolicyPanel::group_lines() const
{
    QStringList out;
    for (int i = 0; i < _groups->count(); ++i)
        if (QWidget* w = _groups->itemAt(i)->widget()) {
            QStringList parts;
            for (QLabel* label : w->findChildren<QLabel*>())
                parts << label->text();
            out << parts.join(QStringLiteral(" | "));
        }
    return out;
}

// Returns the buttons of one law, the current level included, or an empty list when no row has
// that key. The pointers hold only until the next refresh, which replaces the rows.
QList<QPushButton*> PolicyPanel::level_buttons(const QString& law) const
{
    for (int i = 0; i < _laws->count(); ++i)
        if (QWidget* w = _laws->itemAt(i)->widget(); w && w->objectName() == QStringLiteral("law:") + law)
            return w->findChildren<QPushButton*>(QStringLiteral("level"));
    return {};
}
