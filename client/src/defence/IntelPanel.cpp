/*
 * Shows the country's agent networks and situation reports and sends the commands to start or
 * dissolve a network. open() and set_target() store the two country codes, and _refresh() then
 * redraws the window from GameState. A click on a command button only sends through Net; the rows
 * change when GameState signals new data. A click on a report emits report_selected with its node.
 * Both GameState and Net may be null, in which case the lists stay empty or the command is
 * dropped.
 */
#include "IntelPanel.h"

#include "DefenceRows.h"
#include "Fmt.h"
#include "GameState.h"
#include "Json.h"
#include "Net.h"
#include "UiTheme.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

const QLatin1StringView K_TARGET("target");
const QLatin1StringView K_DAYS_LEFT("days_left");
const QLatin1StringView K_NODE("node");
const QLatin1StringView K_DAY("day");

const QString NO_VALUE = QStringLiteral("–");

// A main-action button whose long caption wraps onto a second line in the narrow window.
class WrappingButton : public QPushButton {
public:
    // Used for the layout's margins and in the height calculation; the two must agree or the
    // caption would be cut.
    static constexpr int PAD_X = 10, PAD_Y = 6;

    WrappingButton()
    {
        _caption = new QLabel(this);
        _caption->setObjectName(QStringLiteral("Caption"));
        _caption->setFont(UiTheme::font(14));
        _caption->setWordWrap(true);
        _caption->setAlignment(Qt::AlignCenter);
        // The label covers the button, so it has to let the mouse through for clicks to register.
        _caption->setAttribute(Qt::WA_TransparentForMouseEvents);
        QPalette palette = _caption->palette();
        palette.setColor(QPalette::Active, QPalette::WindowText, Qt::white);
        palette.setColor(QPalette::Inactive, QPalette::WindowText, Qt::white);
        // A disabled button disables its child label too, so the caption changes colour without
        // further code.
        palette.setColor(QPalette::Disabled, QPalette::WindowText, UiTheme::DISABLED_TEXT);
        _caption->setPalette(palette);
        auto* inner = new QHBoxLayout(this);
        inner->setContentsMargins(PAD_X, PAD_Y, PAD_X, PAD_Y);
        inner->addWidget(_caption);
        // Fixed height together with height-for-width: the layout gives the button exactly the
        // height that its wrapped text needs at the current width.
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    void set_caption(const QString& text)
    {
        _caption->setText(text);
        // A new text may need another number of lines, so the layout has to ask for the size
        // again.
        updateGeometry();
    }
    QString caption() const { return _caption->text(); }

    bool hasHeightForWidth() const override { return true; }
    // At a width of 200 the text wraps within 180 pixels, and 12 pixels of padding are added to
    // its height.
    int heightForWidth(int width) const override { return _caption->heightForWidth(width - 2 * PAD_X) + 2 * PAD_Y; }
    QSize sizeHint() const override
    {
        // Before the first layout the width says little, so the hint assumes at least 200 pixels.
        const int width = std::max(200, this->width());
        return QSize(width, heightForWidth(width));
    }
    QSize minimumSizeHint() const override { return QSize(120, fontMetrics().height() + 2 * PAD_Y); }

private:
    QLabel* _caption = nullptr;
};

// The networks of an "intel" message that are records; anything else in the list is not a network.
QList<QJsonObject> networks_of(const QJsonObject& intel)
{
    // The limit check counts this filtered list, so stray entries don't use up a place.
    QList<QJsonObject> out;
    for (const QJsonValue& v : json::arr(intel, QLatin1StringView("networks")))
        if (v.isObject())
            out << v.toObject();
    return out;
}

} // namespace

IntelPanel::IntelPanel(const QString& name, QWidget* parent)
    : SideWindow(parent)
    , _state(GameState::instance())
    , _net(Net::instance())
    , _names([](const QString& code) { return code; })
{
    setObjectName(name);
    setMinimumWidth(440);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->setSpacing(8);

    _title = DefenceRows::label(QString(), 20, Qt::white);
    layout->addWidget(_title);
    _info = DefenceRows::label(QString(), 13, UiTheme::TEXT);
    _info->setWordWrap(true);
    layout->addWidget(_info);
    // Must stay a WrappingButton: start_text() and _refresh_networks() cast the pointer back to
    // that type without a check.
    _start = new WrappingButton;
    UiTheme::primary(_start);
    connect(_start, &QPushButton::clicked, this, [this] {
        // Asked again at the click, so no command goes out with an empty target or the player's
        // own country.
        if (_start->isEnabled() && _target_valid())
            _send(QStringLiteral("spy_start"), _target);
    });
    layout->addWidget(_start);

    layout->addWidget(UiTheme::section(QStringLiteral("Agentennetze")));
    _networks = DefenceRows::scrolled_list(layout, 70, 0);
    layout->addWidget(UiTheme::section(QStringLiteral("Lageberichte")));
    _reports = DefenceRows::scrolled_list(layout, 160, 3);

    add_close_button(layout);

    if (_state) {
        connect(_state, &GameState::intel_updated, this, [this] {
            if (isVisible())
                _refresh();
        });
        // The alert's content isn't used here; the signal is just the cue to read the reports
        // again.
        connect(_state, &GameState::alert_received, this, [this](const QJsonObject&) {
            if (isVisible())
                _refresh();
        });
    }
    hide();
}

IntelPanel::~IntelPanel() = default;

void IntelPanel::set_name_lookup(NameLookup lookup)
{
    // Calling an empty std::function throws, so an empty lookup is replaced by one that returns
    // the code itself.
    _names = lookup ? std::move(lookup) : NameLookup([](const QString& code) { return code; });
}

void IntelPanel::open(const QString& own, const QString& target)
{
    _country = own;
    _target = target;
    _title->setText(QStringLiteral("Geheimdienst – %1").arg(_names(own)));
    present();
    _refresh();
}

// Redraws even while the window is hidden, unlike the signal handlers, but does nothing if the
// target is the same.
void IntelPanel::set_target(const QString& code)
{
    if (code == _target)
        return;
    _target = code;
    _refresh();
}

QString IntelPanel::start_text() const { return static_cast<const WrappingButton*>(_start)->caption(); }

bool IntelPanel::_target_valid() const { return !_target.isEmpty() && _target != _country; }

void IntelPanel::_send(const QString& command, const QString& target)
{
    // The own country always goes along as the sender; the target is the chosen country for a
    // start and the row's country for a stop.
    if (_net)
        _net->send_command(command, QJsonObject{{QStringLiteral("country"), _country}, {QStringLiteral("target"), target}});
}

void IntelPanel::_refresh()
{
    // Without a state an empty object stands in, and the window is drawn through the same steps.
    const QJsonObject intel = _state ? _state->intel() : QJsonObject();
    _info->setText(QStringLiteral("Ein Netz kostet %1 beim Aufbau und %2 pro Jahr, wird nach 90 Tagen aktiv und kann "
                                  "enttarnt werden. Höchstens %3 Netze.")
                       .arg(Fmt::money_usd(json::num(intel, QLatin1StringView("start_cost_usd"))),
                            Fmt::money_usd(json::num(intel, QLatin1StringView("year_cost_usd"))))
                       .arg(json::int32(intel, QLatin1StringView("max"))));
    _refresh_networks();
    _refresh_reports();
}

void IntelPanel::_refresh_networks()
{
    DefenceRows::clear(_networks);
    // The widgets behind these pointers are gone after the clear, so the lists and the placeholder
    // pointer are reset before anything new is added.
    _network_rows.clear();
    _dissolve_buttons.clear();
    _networks_empty = nullptr;
    const QJsonObject intel = _state ? _state->intel() : QJsonObject();
    const QList<QJsonObject> networks = networks_of(intel);
    bool against_target = false;
    for (const QJsonObject& n : networks) {
        const QString target = json::str(n, K_TARGET);
        // Remembers whether one of the networks already works in the chosen country, which blocks
        // a second one there.
        against_target = against_target || (!target.isEmpty() && target == _target);
        // A negative count is treated like 0, meaning the network is active.
        const int days = std::max(0, json::int32(n, K_DAYS_LEFT));
        const QString state =
            days == 0 ? QStringLiteral("aktiv") : QStringLiteral("im Aufbau, noch %1 Tage").arg(days);
        const QString name = target.isEmpty() ? NO_VALUE : _names(target);
        // A network without a target shows a dash, and a country without a name shows its code.
        auto* text = DefenceRows::label(QStringLiteral("%1 – %2").arg(name.isEmpty() ? target : name, state), 13,
                                        UiTheme::TEXT);
        auto* dissolve = new QPushButton(QStringLiteral("Auflösen"));
        // A network the server named no target for cannot be asked for.
        dissolve->setEnabled(!target.isEmpty());
        // The lambda keeps the row's own target, so a later change of _target doesn't redirect the
        // command.
        connect(dissolve, &QPushButton::clicked, this, [this, target] { _send(QStringLiteral("spy_stop"), target); });
        DefenceRows::add_row(_networks, text, dissolve);
        _network_rows << text;
        _dissolve_buttons << dissolve;
    }
    if (networks.isEmpty()) {
        _networks_empty = DefenceRows::label(QStringLiteral("Keine Agentennetze."), 13, DefenceRows::GREY);
        // The cleared list holds just its stretch, so position 0 puts the placeholder in front of
        // it.
        _networks->insertWidget(0, _networks_empty);
    }

    const bool valid = _target_valid();
    const int max = json::int32(intel, QLatin1StringView("max"));
    static_cast<WrappingButton*>(_start)->set_caption(
        valid ? QStringLiteral("Agentennetz in %1 aufbauen").arg(_names(_target))
              : QStringLiteral("Fremdes Land auf dem Globus wählen, um ein Netz aufzubauen"));
    // All three conditions must hold. With a limit of 3 and three networks, 3 < 3 fails and the
    // button is disabled; a limit of 0 disables it too.
    _start->setEnabled(valid && !against_target && networks.size() < max);
    // The network in the same country is named first, because dissolving some other one wouldn't
    // help. With a limit of 0 there is no hint, as advice to dissolve a network would make no
    // sense.
    if (valid && against_target)
        _start->setToolTip(QStringLiteral("In diesem Land arbeitet schon ein Netz."));
    else if (valid && networks.size() >= max && max > 0)
        _start->setToolTip(QStringLiteral("Höchstens %1 Netze – erst ein Netz auflösen.").arg(max));
    else
        _start->setToolTip(QString());
}

void IntelPanel::_refresh_reports()
{
    DefenceRows::clear(_reports);
    _report_buttons.clear();
    _reports_empty = nullptr;
    const QList<QJsonObject> reports = _state ? _state->reports() : QList<QJsonObject>();
    // Walks the list backwards, so the last report in the state's list stands at the top.
    for (auto it = reports.crbegin(); it != reports.crend(); ++it) {
        const QJsonObject& r = *it;
        const QJsonValue day = r.value(K_DAY);
        // Day 0 is a valid number and is shown; a missing or non-numeric day becomes a dash.
        const QString day_text = day.isDouble() ? QString::number(json::to_integer(day)) : NO_VALUE;
        const QString text = json::str(r, QLatin1StringView("text"), NO_VALUE);
        // Both texts are filled in by one call, so a "%1" inside a report is left as it is.
        QPushButton* button = DefenceRows::row_button(QStringLiteral("Tag %1: %2").arg(day_text, text));
        // A missing node becomes -1, because 0 is a valid node. Such a report can be read, but its
        // button is disabled and has nothing connected.
        const int node = json::int32(r, K_NODE, -1);
        button->setEnabled(node >= 0);
        if (node >= 0)
            connect(button, &QPushButton::clicked, this, [this, node] { emit report_selected(node); });
        _reports->insertWidget(_reports->count() - 1, button);
        _report_buttons << button;
    }
    // The placeholder is kept apart from _report_buttons, so that list holds real reports alone.
    if (reports.isEmpty()) {
        _reports_empty = DefenceRows::label(
            QStringLiteral("Keine Meldungen. Aufmärsche erkennst du nur mit Radar, Satelliten, Drohnen oder Agenten."),
            13, DefenceRows::GREY);
        _reports_empty->setWordWrap(true);
        _reports->insertWidget(0, _reports_empty);
    }
}
