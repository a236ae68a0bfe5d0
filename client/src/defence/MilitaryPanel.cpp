/*
 * Builds a side window for raising and disbanding one country's units, drawing everything from
 * GameState and sending orders through Net. open() sets the country and refreshes; after that,
 * unit and economy signals redraw the affected parts while the window is visible, and a hidden
 * window catches up at the next open(). The refresh methods throw their rows away and build them
 * anew, so the buttons in the lists are only valid until the next refresh. Recruiting and
 * disbanding only send a command; the rows change once GameState reports new data.
 */
#include "MilitaryPanel.h"

#include "DefenceRows.h"
#include "Fmt.h"
#include "GameState.h"
#include "Json.h"
#include "Net.h"
#include "ProvinceData.h"
#include "UiTheme.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

namespace {

const QLatin1StringView K_COUNTRY("country");
const QLatin1StringView K_TYPE("type");

// The item's default user role already holds the building id, so the building's kind needs a role
// of its own. _refresh_bases() writes it and _recruit() reads it.
constexpr int BASE_KIND_ROLE = Qt::UserRole + 1;

} // namespace

// The result must match the strings in the country's "known" list, because _refresh_recruits()
// looks it up there; an empty result skips that check.
QString MilitaryPanel::tech_for(const QString& type)
{
    if (type == QLatin1String("carrier"))
        return QStringLiteral("carriers");
    if (type == QLatin1String("submarine"))
        return QStringLiteral("nuclear_subs");
    if (type == QLatin1String("drone"))
        return QStringLiteral("drones");
    return {};
}

QString MilitaryPanel::status_name(const QString& status)
{
    if (status == QLatin1String("idle"))
        return QStringLiteral("bereit");
    if (status == QLatin1String("moving"))
        return QStringLiteral("auf dem Marsch");
    if (status == QLatin1String("training"))
        return QStringLiteral("in Ausbildung");
    return status;
}

// A domain other than sea and air, an empty one included, counts as land and gets barracks.
QString MilitaryPanel::base_kind(const QString& domain)
{
    if (domain == QLatin1String("sea"))
        return QStringLiteral("shipyard");
    if (domain == QLatin1String("air"))
        return QStringLiteral("airbase");
    return QStringLiteral("barracks");
}

MilitaryPanel::MilitaryPanel(const QString& name, QWidget* parent)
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

    _title = DefenceRows::title_label();
    layout->addWidget(_title);
    _budget = DefenceRows::label(QString(), 13, UiTheme::TEXT);
    _budget->setWordWrap(true);
    layout->addWidget(_budget);

    layout->addWidget(UiTheme::section(QStringLiteral("Einheiten aufstellen")));
    _bases = new QComboBox;
    _bases->setToolTip(QStringLiteral("Aufstellungsort: eigene Kaserne, Flugplatz oder Werft (25 % kürzere Ausbildung)"));
    layout->addWidget(_bases);
    _recruit_rows = DefenceRows::scrolled_list(layout, 110, 2);

    layout->addWidget(UiTheme::section(QStringLiteral("Eigene Einheiten")));
    _units = DefenceRows::scrolled_list(layout, 150, 3);

    _hint = DefenceRows::label(
        QStringLiteral("Marschbefehle: Einheit in der Liste oder an ihrem Symbol wählen, dann mit Rechtsklick das Ziel "
                       "anklicken. Heer und Luftwaffe ziehen in eine Provinz, Flotten auf See oder in einen Hafen. Ohne "
                       "Krieg stehen nur eigenes und verbündetes Gebiet offen, im Krieg auch das des Gegners. Ohne "
                       "Landweg reist eine Einheit per Seetransport – dafür braucht es eine Flotte."),
        11, DefenceRows::GREY);
    _hint->setWordWrap(true);
    layout->addWidget(_hint);
    add_close_button(layout);

    if (_state) {
        // The list of changed ids is ignored: the whole window is redrawn, since a unit may have
        // joined, left or changed its place in the order.
        connect(_state, &GameState::units_updated, this, [this](const QList<qint64>&) {
            if (isVisible())
                _refresh();
        });
        connect(_state, &GameState::country_economy_updated, this, [this](const QString& code, const QJsonObject&) {
            if (!isVisible() || code != _country)
                return;
            // The budget line comes first and unconditionally because it has its own text for
            // missing data. Bases and recruit rows wait for the military record, and the unit list
            // is left alone because it reads nothing from the economy data.
            _refresh_budget();
            if (!_military().isEmpty()) {
                _refresh_bases();
                _refresh_recruits();
            }
        });
    }
    hide();
}

MilitaryPanel::~MilitaryPanel() = default;

void MilitaryPanel::open(const QString& code)
{
    _country = code;
    _title->setText(QStringLiteral("Militär – %1").arg(_names(code)));
    present();
    _refresh();
}

void MilitaryPanel::set_selected(qint64 id)
{
    _selected = id;
    if (isVisible())
        _refresh_units();
}

// The detail record can still belong to another country, so its code is compared first. Callers
// take an empty result as "not loaded yet".
QJsonObject MilitaryPanel::_military() const
{
    if (!_state || _country.isEmpty())
        return {};
    const QJsonObject& detail = _state->country_detail();
    if (json::str(detail, QLatin1StringView("code")) != _country)
        return {};
    return json::obj(detail, QLatin1StringView("military"));
}

QString MilitaryPanel::_node_name(int node) const
{
    return _provinces ? _provinces->node_name(node) : QString::number(node);
}

void MilitaryPanel::_refresh()
{
    _refresh_budget();
    _refresh_bases();
    _refresh_recruits();
    _refresh_units();
}

void MilitaryPanel::_refresh_budget()
{
    const QJsonObject military = _military();
    if (military.isEmpty()) {
        _budget->setText(QStringLiteral("Haushaltsdaten laden … (Land auswählen)"));
        return;
    }
    // Readiness is a fraction, so 0.8 is passed on as 80; a record without the field counts as
    // 1.0, shown as full readiness.
    _budget->setText(
        QStringLiteral("Unterhalt %1 von %2 pro Jahr (70 % der Verteidigungsausgaben) · Zielbereitschaft %3\n"
                       "Mehr Spielraum: Verteidigungsanteil im Haushalt erhöhen (B).")
            .arg(Fmt::money_usd(json::num(military, QLatin1StringView("upkeep_usd"))),
                 Fmt::money_usd(json::num(military, QLatin1StringView("available_usd"))),
                 Fmt::percent(json::num(military, QLatin1StringView("readiness_target"), 1.0) * 100.0, 0)));
}

// Clearing the combo box loses the choice, so the chosen building's id is remembered and looked up
// again among the new entries. If that building is gone, or on the first call when the box was
// empty, the choice falls back to the first entry, whose id 0 means no particular building.
void MilitaryPanel::_refresh_bases()
{
    const QVariant remembered = _bases->currentData();
    _bases->clear();
    _bases->addItem(QStringLiteral("Standort: Hauptstadt / Heimathafen"), 0);
    if (_state) {
        static const QList<std::pair<QString, QString>> KINDS{
            {QStringLiteral("barracks"), QStringLiteral("Kaserne (Heer)")},
            {QStringLiteral("airbase"), QStringLiteral("Flugplatz (Luft)")},
            {QStringLiteral("shipyard"), QStringLiteral("Werft (Marine)")}};
        for (const QJsonValue& v : json::arr(_state->strategic(), QLatin1StringView("buildings"))) {
            const QJsonObject b = v.toObject();
            const QString type = json::str(b, K_TYPE);
            const auto kind = std::find_if(KINDS.begin(), KINDS.end(), [&](const auto& k) { return k.first == type; });
            // The building list covers other countries and types too. Only finished ones of this
            // country are offered: days_left 0 passes, 12 does not, and a missing field reads as 1
            // and so counts as unfinished.
            if (json::str(b, K_COUNTRY) != _country || kind == KINDS.end()
                || json::num(b, QLatin1StringView("days_left"), 1.0) != 0.0)
                continue;
            _bases->addItem(QStringLiteral("%1 – %2").arg(kind->second, _node_name(json::int32(b, QLatin1StringView("node")))),
                            QVariant::fromValue(json::integer(b, QLatin1StringView("id"))));
            _bases->setItemData(_bases->count() - 1, type, BASE_KIND_ROLE);
        }
    }
    const int again = remembered.isValid() ? _bases->findData(remembered) : -1;
    _bases->setCurrentIndex(again >= 0 ? again : 0);
}

// Builds one row for each entry of TYPE_ORDER, even before the data arrive, so that the index of a
// button in _recruit_buttons matches the type's index there.
void MilitaryPanel::_refresh_recruits()
{
    DefenceRows::clear(_recruit_rows);
    _recruit_buttons.clear();
    const QJsonObject military = _military();
    const bool known_data = !military.isEmpty();
    // What is left of the yearly budget after the upkeep of the existing units. With 50 billion
    // available and 46 billion in upkeep, a unit type costing 4 billion a year can still be
    // raised, one costing 5 cannot.
    const double headroom =
        json::num(military, QLatin1StringView("available_usd")) - json::num(military, QLatin1StringView("upkeep_usd"));
    const QJsonObject costs = json::obj(military, QLatin1StringView("unit_cost_usd"));
    const QJsonObject counts = json::obj(military, QLatin1StringView("counts"));
    QStringList known;
    if (_state && json::str(_state->country_detail(), QLatin1StringView("code")) == _country)
        for (const QJsonValue& v :
             json::arr(json::obj(_state->country_detail(), QLatin1StringView("strategic")), QLatin1StringView("known")))
            known << v.toString();
    for (const char* key : TYPE_ORDER) {
        const QString type = QString::fromLatin1(key);
        const QJsonObject spec = _state ? _state->unit_types().value(type) : QJsonObject();
        const double cost = json::num(costs, QLatin1StringView(key));
        const QString text = QStringLiteral("%1 (%2) · %3/Jahr · %4 Tage")
                                 .arg(json::str(spec, QLatin1StringView("name"), type))
                                 .arg(json::int32(counts, QLatin1StringView(key)))
                                 .arg(Fmt::money_usd(cost))
                                 .arg(json::int32(spec, QLatin1StringView("train_days")));
        auto* button = new QPushButton(QStringLiteral("Aufstellen"));
        const QString tech = tech_for(type);
        const bool tech_missing = !tech.isEmpty() && !known.contains(tech);
        // All three conditions are needed: without the military record, cost and headroom say
        // nothing. If both the technology and the money are lacking, the tooltip names the
        // technology.
        const bool enabled = known_data && cost <= headroom && !tech_missing;
        button->setEnabled(enabled);
        // Until the country's data arrive the buttons wait without a reason.
        if (tech_missing && known_data)
            button->setToolTip(QStringLiteral("Forschung fehlt (Taste R)."));
        else if (!enabled && known_data)
            button->setToolTip(QStringLiteral("Haushalt reicht nicht – Verteidigungsanteil erhöhen oder Einheiten auflösen."));
        connect(button, &QPushButton::clicked, this, [this, type] { _recruit(type); });
        DefenceRows::add_row(_recruit_rows, DefenceRows::label(text, 13, UiTheme::TEXT), button);
        _recruit_buttons << button;
    }
}

// The chosen base is sent only when its kind suits the unit's domain. With a shipyard selected, a
// land unit needs barracks, so building becomes 0; a sea unit gets the shipyard's id. The first
// combo entry carries no kind and therefore also yields 0.
void MilitaryPanel::_recruit(const QString& type)
{
    if (!_net || !_state)
        return;
    const QString kind =
        base_kind(json::str(_state->unit_types().value(type), QLatin1StringView("domain"), QStringLiteral("land")));
    const qint64 building =
        _bases->currentData(BASE_KIND_ROLE).toString() == kind ? _bases->currentData().toLongLong() : 0;
    _net->send_command(QStringLiteral("recruit_unit"), QJsonObject{{QStringLiteral("country"), _country},
                                                                   {QStringLiteral("type"), type},
                                                                   {QStringLiteral("building"), building}});
}

void MilitaryPanel::_refresh_units()
{
    DefenceRows::clear(_units);
    _unit_rows.clear();
    _disband_buttons.clear();
    QList<QJsonObject> own;
    if (_state)
        for (const QJsonObject& u : _state->units())
            if (json::str(u, K_COUNTRY) == _country)
                own << u;
    // Ranks a type by its position in TYPE_ORDER: infantry is 0, drone 7, and a type missing there
    // gets 11, which sorts it behind the known ones.
    auto order = [](const QJsonObject& u) {
        const QString type = json::str(u, K_TYPE);
        const auto it = std::find_if(TYPE_ORDER.begin(), TYPE_ORDER.end(), [&](const char* t) { return type == QLatin1String(t); });
        return int(it - TYPE_ORDER.begin());
    };
    // Equal types are ordered by id, so rows keep their relative order whatever order GameState
    // delivers the units in.
    std::stable_sort(own.begin(), own.end(), [&](const QJsonObject& a, const QJsonObject& b) {
        const int ta = order(a), tb = order(b);
        return ta != tb ? ta < tb : json::integer(a, QLatin1StringView("id")) < json::integer(b, QLatin1StringView("id"));
    });
    if (own.isEmpty()) {
        _units->insertWidget(_units->count() - 1, DefenceRows::label(QStringLiteral("keine Einheiten"), 13, DefenceRows::GREY));
        return;
    }
    for (const QJsonObject& u : own) {
        const qint64 id = json::integer(u, QLatin1StringView("id"));
        const QString status = json::str(u, QLatin1StringView("status"));
        QString state = status_name(status);
        // The last node of the path is the destination: [12, 15, 19] shows the name of node 19.
        // The tests below use the raw status, since state already holds the translated text.
        const QJsonArray path = json::arr(u, QLatin1StringView("path"));
        if (status == QLatin1String("training"))
            state += QStringLiteral(" (%1 Tage)").arg(json::int32(u, QLatin1StringView("training_days_left")));
        else if (status == QLatin1String("moving") && !path.isEmpty())
            state += QStringLiteral(" → ") + _node_name(int(json::to_integer(path.last(), -1)));
        // One arg() call with all values fills the placeholders in a single pass, so a percent
        // sign followed by a digit inside a name is not taken for a placeholder.
        const QString text =
            QStringLiteral("%1%2 · %3 · %4 · Stärke %5 · Bereit %6")
                .arg(id == _selected ? QStringLiteral("▶ ") : QString(), json::str(u, QLatin1StringView("name")),
                     _node_name(json::int32(u, QLatin1StringView("node"))), state,
                     Fmt::percent(json::num(u, QLatin1StringView("strength")) * 100.0, 0),
                     Fmt::percent(json::num(u, QLatin1StringView("readiness")) * 100.0, 0));
        QPushButton* row = DefenceRows::row_button(text);
        // The handlers capture the unit's id rather than its row, because rows are rebuilt and
        // reordered. The selection marker moves only when set_selected() is called.
        connect(row, &QPushButton::clicked, this, [this, id] { emit unit_selected(id); });
        auto* disband = new QPushButton(QStringLiteral("✕"));
        disband->setToolTip(QStringLiteral("Einheit auflösen (spart Unterhalt)"));
        disband->setFixedWidth(34);
        connect(disband, &QPushButton::clicked, this, [this, id] {
            if (_net)
                _net->send_command(QStringLiteral("disband_unit"), QJsonObject{{QStringLiteral("unit_id"), id}});
        });
        DefenceRows::add_row(_units, row, disband);
        _unit_rows << row;
        _disband_buttons << disband;
    }
}
