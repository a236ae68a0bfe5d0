/*
 * Ties a checkbox and a gold banner to one delegated area, with the server's last reported state
 * kept as the truth. A click sends a command and remembers its sequence number; a refusal, or a
 * command that could not be sent, puts the display back to the kept state. An accepted command
 * changes nothing here by itself: the kept state follows when a detail record arrives through
 * show_state. A country has to be set first, since without one no command is sent and records are
 * ignored.
 */
#include "DelegationSwitch.h"

#include "BoxStyle.h"
#include "Net.h"
#include "PanelLook.h"
#include "UiTheme.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

// A warm gold box, unlike every blue panel box, so a delegated panel reads
// differently at a glance.
BoxStyle banner_box()
{
    BoxStyle box;
    box.fill = QColor::fromRgbF(0.35f, 0.25f, 0.05f, 0.55f);
    box.with_border(QColor::fromRgbF(1.0f, 0.8f, 0.35f, 0.8f)).with_chamfer(8.0, 3.0).with_margins(10, 6, 10, 7);
    return box;
}

} // namespace

DelegationSwitch::DelegationSwitch(const QString& area, const QString& hint, QWidget* parent, Net* net)
    : QFrame(parent)
    , _area(area)
    , _net(net ? net : Net::instance())
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);

    _toggle = new QCheckBox(CAPTION);
    _toggle->setProperty("toggle", true);
    _toggle->setFocusPolicy(Qt::NoFocus);
    _toggle->setToolTip(QStringLiteral("Die Verwaltung führt diesen Bereich, bis du sie abschaltest "
                                       "oder hier selbst etwas änderst."));
    auto* row = new QHBoxLayout;
    row->addWidget(_toggle);
    row->addStretch(1);
    column->addLayout(row);

    _banner = new QFrame;
    UiTheme::set_box(_banner, banner_box());
    auto* banner = new QVBoxLayout(_banner);
    banner->setSpacing(2);
    _banner_title = new QLabel(BANNER);
    PanelLook::text(_banner_title, UiTheme::GOLD, 15, true);
    auto* text = new QLabel(hint + QStringLiteral(" Eine Änderung von Hand übernimmt den Bereich wieder."));
    text->setWordWrap(true);
    PanelLook::text(text, PanelLook::LIGHT, 12);
    banner->addWidget(_banner_title);
    banner->addWidget(text);
    column->addWidget(_banner);
    _banner->hide();

    connect(_toggle, &QCheckBox::toggled, this, &DelegationSwitch::_on_toggled);
    if (_net)
        connect(_net, &Net::command_acknowledged, this, [this](qint64 seq, bool ok, const QString&) {
            // The signal reports other panels' commands too; remove() is true just for a number
            // sent from here. After a success the box stays as clicked until the next detail
            // record.
            if (_pending.remove(seq) && !ok)
                _show(_delegated);
        });
}

DelegationSwitch::~DelegationSwitch() = default;

bool DelegationSwitch::delegated_in(const QJsonObject& detail, const QString& area)
{
    // A missing or wrongly typed level turns into an empty object or an undefined value, so it
    // ends as false.
    const QJsonValue v = detail.value(QStringLiteral("delegation")).toObject().value(area);
    return v.isBool() && v.toBool();
}

QStringList DelegationSwitch::delegated_names(const QJsonObject& detail)
{
    QStringList out;
    for (int i = 0; i < AREAS.size(); ++i)
        if (delegated_in(detail, AREAS[i]))
            out << AREA_NAMES[i];
    return out;
}

// Setting the same country again keeps the state and the open commands. A real change forgets
// them, so a late refusal for the former country no longer touches the switch.
void DelegationSwitch::set_country(const QString& code)
{
    if (code == _country)
        return;
    _country = code;
    _pending.clear();
    _delegated = false;
    _show(false);
}

void DelegationSwitch::show_state(const QJsonObject& detail)
{
    if (_country.isEmpty() || detail.value(QStringLiteral("code")).toString() != _country)
        return;
    _delegated = delegated_in(detail, _area);
    _show(_delegated);
}

void DelegationSwitch::taken_back()
{
    _delegated = false;
    _show(false);
}

bool DelegationSwitch::banner_shown() const
{
    // isHidden() looks at the banner's own flag, so the answer holds even while the surrounding
    // panel is not on screen.
    return !_banner->isHidden();
}

QString DelegationSwitch::banner_text() const
{
    return _banner_title->text();
}

void DelegationSwitch::_on_toggled(bool on)
{
    const qint64 seq = _net && !_country.isEmpty()
                           ? _net->send_command(QStringLiteral("delegate"), {{QStringLiteral("country"), _country},
                                                                              {QStringLiteral("area"), _area},
                                                                              {QStringLiteral("active"), on}})
                           : 0;
    if (seq > 0)
        _pending.insert(seq);
    else
        _show(_delegated);  // offline: nothing changes
}

void DelegationSwitch::_show(bool delegated)
{
    // Without the blocker setChecked() would emit toggled, and merely showing a state would send a
    // new command.
    const QSignalBlocker block(_toggle);
    _toggle->setChecked(delegated);
    _banner->setVisible(delegated);
}
