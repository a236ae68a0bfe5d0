/*
 * Shows one country's research, satellites with intelligence reports, and nuclear sites in three
 * tabs, and sends the matching commands. Signals from GameState lead to _refresh(), which gathers
 * what the tabs read, compares it with the last state drawn and rebuilds all three only when
 * something differs. Button presses go to the server through _send() and change nothing locally
 * except the aim. Aiming runs in steps: _choose_site() picks a launch site, set_target() adds the
 * node, and the launch button sends both and then calls cancel_aim(), which also ends an aim that
 * is given up.
 */
#include "StrategicPanel.h"

#include "DefenceRows.h"
#include "Fmt.h"
#include "GameState.h"
#include "Json.h"
#include "Net.h"
#include "ProvinceData.h"
#include "UiTheme.h"

#include <QJsonDocument>
#include <QLabel>
#include <QLayoutItem>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const QLatin1StringView K_COUNTRY("country");
const QLatin1StringView K_KEY("key");

const QColor DONE_GREEN = QColor::fromRgbF(0.45f, 0.9f, 0.5f);
const QColor WARN_ORANGE = QColor::fromRgbF(1.0f, 0.62f, 0.25f);
const QColor ALARM_RED = QColor::fromRgbF(1.0f, 0.36f, 0.32f);

const QString DASH = QStringLiteral("–");

QString or_dash(const QString& text)
{
    return text.isEmpty() ? DASH : text;
}

// Takes every item out of the list and leaves only the closing stretch. The
// widgets go later: a rebuild often runs inside the click of one of its buttons.
void clear_list(QVBoxLayout* list)
{
    // Detaching takes the widget off the page at once, while deleteLater() keeps the object alive
    // until control is back in the event loop.
    auto drop = [](QWidget* w) {
        if (!w)
            return;
        w->hide();
        w->setParent(nullptr);
        w->deleteLater();
    };
    // takeAt() hands over ownership, so each item is deleted here. A row's widgets belong to the
    // page and not to the row's layout, so they have to be dropped one by one before the layout
    // goes.
    while (QLayoutItem* item = list->takeAt(0)) {
        if (QLayout* row = item->layout())
            while (QLayoutItem* inner = row->takeAt(0)) {
                drop(inner->widget());
                delete inner;
            }
        drop(item->widget());
        delete item;
    }
    list->addStretch(1);
}

// Inserts above the closing stretch, which has to stay last to keep the lines at the top. After
// clear_list() the count is 1, so the first line lands at index 0 and the next at 1.
void add_line(QVBoxLayout* list, QWidget* line)
{
    list->insertWidget(list->count() - 1, line);
}

QLabel* wrapped(const QString& text, int pixel_size, const QColor& color)
{
    QLabel* label = DefenceRows::label(text, pixel_size, color);
    label->setWordWrap(true);
    return label;
}

} // namespace

// The key is both what a launch command sends and what a satellite record's "kind" is counted by,
// so it must stay the server's word. Names and hints may contain umlauts and are decoded as UTF-8
// where they are used.
const std::array<StrategicPanel::SatelliteKind, 3>& StrategicPanel::SAT_KINDS()
{
    static const std::array<SatelliteKind, 3> kinds{{
        {"recon", "Aufklärung", "Entdeckt Truppen im Streifen unter der Bahn (nicht: U-Boote)"},
        {"early", "Frühwarnung", "Meldet Raketenstarts"},
        {"nav", "Navigation", "Navigationssystem"},
    }};
    return kinds;
}

// An unknown type comes back unchanged and an empty one stays empty, which the intelligence list
// then turns into a dash.
QString StrategicPanel::type_name(const QString& type)
{
    static const QHash<QString, QString> names{
        {QStringLiteral("infantry"), QStringLiteral("Infanterie")},
        {QStringLiteral("armor"), QStringLiteral("Panzer")},
        {QStringLiteral("air"), QStringLiteral("Jäger")},
        {QStringLiteral("fleet"), QStringLiteral("Zerstörer")},
        {QStringLiteral("launcher"), QStringLiteral("Raketenartillerie")},
        {QStringLiteral("radar"), QStringLiteral("Radar")},
        {QStringLiteral("carrier"), QStringLiteral("Flugzeugträger")},
        {QStringLiteral("submarine"), QStringLiteral("U-Boot")},
        {QStringLiteral("bomber"), QStringLiteral("Bomber")},
        {QStringLiteral("helicopter"), QStringLiteral("Hubschrauber")},
        {QStringLiteral("drone"), QStringLiteral("Drohnen")},
    };
    return names.value(type, type);
}

StrategicPanel::StrategicPanel(const QString& name, QWidget* parent)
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

    _tabs = new QTabWidget;
    _tabs->setFocusPolicy(Qt::NoFocus);
    // The order has to match the RESEARCH, ORBIT and NUCLEAR indices. A double ampersand shows as
    // one; a single one would mark a shortcut letter.
    const char* const captions[] = {"Forschung", "Orbit && Aufklärung", "Atomwaffen"};
    for (size_t i = 0; i < _lists.size(); ++i) {
        auto* page = new QWidget;
        auto* page_layout = new QVBoxLayout(page);
        page_layout->setContentsMargins(4, 8, 4, 4);
        _lists[i] = DefenceRows::scrolled_list(page_layout, 200, 1);
        _tabs->addTab(page, QString::fromUtf8(captions[i]));
    }
    layout->addWidget(_tabs, 1);

    // Closing ends the aim as well, since the launch and abort buttons disappear with the window.
    add_close_button(layout, [this] { cancel_aim(); });

    if (_state) {
        connect(_state, &GameState::strategic_updated, this, [this] {
            if (isVisible())
                _refresh();
        });
        connect(_state, &GameState::country_economy_updated, this, [this](const QString& code, const QJsonObject&) {
            if (isVisible() && code == _country)
                _refresh();
        });
    }
    hide();
}

StrategicPanel::~StrategicPanel() = default;

void StrategicPanel::open(const QString& code)
{
    // A site chosen for another country cannot fire for this one.
    if (code != _country)
        cancel_aim();
    _country = code;
    _title->setText(QStringLiteral("Strategie – %1").arg(_names(code)));
    present();
    // Forced, because the name lookup is not among the inputs _refresh() compares, so newly
    // supplied country names would otherwise go unnoticed.
    _rebuild();
}

void StrategicPanel::show_tab(int index)
{
    if (index >= 0 && index < _tabs->count())
        _tabs->setCurrentIndex(index);
}

void StrategicPanel::set_target(int node)
{
    if (!is_aiming())
        return;
    _aim_target = node;
    _refresh();
}

// The early return keeps aiming_changed(false) from being sent when no aim is running. Both fields
// are reset before the signal, so a slot that asks back already sees the aim ended.
void StrategicPanel::cancel_aim()
{
    if (!is_aiming())
        return;
    _aim_site = -1;
    _aim_target = -1;
    emit aiming_changed(false);
    _refresh();
}

// Choosing a site drops an earlier target, so the launch button stays disabled until a node is
// picked for this site.
void StrategicPanel::_choose_site(int site)
{
    _aim_site = site;
    _aim_target = -1;
    emit aiming_changed(true);
    _refresh();
}

// args is a copy, so adding the country does not touch the caller's object; the commands built in
// this panel name the shown country this way.
void StrategicPanel::_send(const QString& type, QJsonObject args)
{
    if (!_net)
        return;
    args.insert(QStringLiteral("country"), _country);
    _net->send_command(type, args);
}

// Returns a default Programme while the detail record is missing or belongs to another country, so
// foreign figures do not appear under this title.
StrategicPanel::Programme StrategicPanel::_programme() const
{
    Programme p;
    if (!_state || _country.isEmpty())
        return p;
    const QJsonObject& detail = _state->country_detail();
    if (json::str(detail, QLatin1StringView("code")) != _country)
        return p;
    const QJsonObject strategic = json::obj(detail, QLatin1StringView("strategic"));
    for (const QJsonValue& v : json::arr(strategic, QLatin1StringView("known")))
        if (v.isString())
            p.known << v.toString();
    p.project = json::str(strategic, QLatin1StringView("project"));
    p.progress_pct = json::num(strategic, QLatin1StringView("progress_pct"));
    p.research_usd = json::num(strategic, QLatin1StringView("research_usd"));
    p.intel = json::arr(strategic, QLatin1StringView("intel"));
    p.warheads = json::int32(strategic, QLatin1StringView("warheads"));
    return p;
}

// JSON knows only one number type, which Qt reports as double, so isDouble() lets whole numbers
// through. Node 42 gives its name, or "42" without province data; null or a missing value gives a
// dash.
QString StrategicPanel::_node_text(const QJsonValue& node) const
{
    if (!node.isDouble())
        return DASH;
    const int index = int(json::to_integer(node, -1));
    return _provinces ? _provinces->node_name(index) : QString::number(index);
}

// Rebuilding replaces the buttons, and one replaced between press and release would lose the
// click. Signals that change nothing here therefore must not rebuild: a progress going from 41 to
// 42 does, the same data sent twice does not.
void StrategicPanel::_refresh()
{
    const Programme p = _programme();
    const QJsonObject strategic = _state ? _state->strategic() : QJsonObject();
    // Whatever the three builders read from the game data has to be listed here, or a change to it
    // would not be drawn. "graph" is there because node numbers turn into names once the province
    // data are set.
    const QJsonObject inputs{
        {QStringLiteral("country"), _country},
        {QStringLiteral("aim"), QJsonArray{_aim_site, _aim_target}},
        {QStringLiteral("graph"), _provinces != nullptr},
        {QStringLiteral("known"), QJsonArray::fromStringList(p.known)},
        {QStringLiteral("project"), p.project},
        {QStringLiteral("progress"), p.progress_pct},
        {QStringLiteral("research"), p.research_usd},
        {QStringLiteral("intel"), p.intel},
        {QStringLiteral("warheads"), p.warheads},
        {QStringLiteral("techs"), json::arr(strategic, QLatin1StringView("techs"))},
        {QStringLiteral("satellites"), json::arr(strategic, QLatin1StringView("satellites"))},
        {QStringLiteral("sites"), json::arr(strategic, QLatin1StringView("sites"))},
    };
    const QByteArray shown = QJsonDocument(inputs).toJson(QJsonDocument::Compact);
    if (shown == _shown)
        return;
    _shown = shown;
    _build_research(p);
    _build_orbit(p);
    _build_nuclear(p);
}

// The JSON text of an object is never empty, so a cleared _shown differs from it and forces the
// build.
void StrategicPanel::_rebuild()
{
    _shown.clear();
    _refresh();
}

void StrategicPanel::_build_research(const Programme& p)
{
    QVBoxLayout* list = _lists[RESEARCH];
    clear_list(list);
    _research_buttons.clear();
    add_line(list, wrapped(QStringLiteral("Forschungsausgaben %1 pro Jahr. Mehr über den Anteil „Forschung“ im Haushalt (B).")
                               .arg(Fmt::money_usd(p.research_usd)),
                           13, UiTheme::TEXT));
    if (!_state)
        return;
    QString category;
    bool first = true;
    for (const QJsonValue& v : json::arr(_state->strategic(), QLatin1StringView("techs"))) {
        const QJsonObject tech = v.toObject();
        const QString key = json::str(tech, K_KEY);
        const QString cat = json::str(tech, QLatin1StringView("category"));
        // A heading is added wherever the category differs from the previous technology's, so the
        // server's order decides the grouping: A, A, B gives two headings, while A, B, A would
        // give three.
        if (first || cat != category) {
            if (!cat.isEmpty()) {
                QLabel* heading = wrapped(cat, 14, UiTheme::GOLD);
                heading->setContentsMargins(0, 6, 0, 0);
                add_line(list, heading);
            }
            category = cat;
            first = false;
        }
        const QString prereq = json::str(tech, QLatin1StringView("prereq"));
        // Known wins over running, so a finished technology never shows progress. The checks for
        // an empty key matter because p.project can be empty too and would then equal it.
        const bool known = !key.isEmpty() && p.known.contains(key);
        const bool running = !known && !key.isEmpty() && key == p.project;
        QString mark;
        QColor colour = UiTheme::TEXT;
        auto* button = new QPushButton;
        button->setFocusPolicy(Qt::NoFocus);
        if (known) {
            mark = QStringLiteral("  ✓");
            colour = DONE_GREEN;
            button->setText(QStringLiteral("Fertig"));
            button->setEnabled(false);
        } else if (running) {
            mark = QStringLiteral("  (%1)").arg(Fmt::percent(p.progress_pct, 0));
            button->setText(QStringLiteral("Läuft"));
            button->setEnabled(false);
        } else {
            button->setText(QStringLiteral("Erforschen"));
            if (!prereq.isEmpty() && !p.known.contains(prereq)) {
                button->setEnabled(false);
                button->setToolTip(QStringLiteral("Voraussetzung fehlt"));
            } else if (key.isEmpty()) {
                button->setEnabled(false);
            }
        }
        connect(button, &QPushButton::clicked, this,
                [this, key] { _send(QStringLiteral("set_research"), QJsonObject{{QStringLiteral("tech"), key}}); });
        const QString text = QStringLiteral("%1%2\n%3 · %4")
                                 .arg(or_dash(json::str(tech, QLatin1StringView("name"), key)), mark,
                                      or_dash(json::str(tech, QLatin1StringView("text"))),
                                      Fmt::money_usd(json::num(tech, QLatin1StringView("cost_usd"))));
        DefenceRows::add_row(list, DefenceRows::label(text, 13, colour), button);
        _research_buttons << button;
    }
}

void StrategicPanel::_build_orbit(const Programme& p)
{
    QVBoxLayout* list = _lists[ORBIT];
    clear_list(list);
    _satellite_buttons.clear();
    QHash<QString, int> counts;
    if (_state)
        for (const QJsonValue& v : json::arr(_state->strategic(), QLatin1StringView("satellites"))) {
            const QJsonObject sat = v.toObject();
            // Satellites of other countries are in the same list, so only own ones are counted:
            // two recon and one nav give 2, 0 and 1 in the rows.
            if (json::str(sat, K_COUNTRY) == _country)
                ++counts[json::str(sat, QLatin1StringView("kind"))];
        }
    const bool can_launch = p.known.contains(QStringLiteral("space_launch"));
    for (const SatelliteKind& kind : SAT_KINDS()) {
        const QString key = QString::fromLatin1(kind.key);
        QLabel* text = DefenceRows::label(
            QStringLiteral("%1: %2 im Orbit").arg(QString::fromUtf8(kind.name), QString::number(counts.value(key))), 13, UiTheme::TEXT);
        text->setToolTip(QString::fromUtf8(kind.hint));
        auto* button = new QPushButton(QStringLiteral("Starten (2 Mrd. $)"));
        button->setFocusPolicy(Qt::NoFocus);
        if (!can_launch) {
            button->setEnabled(false);
            button->setToolTip(QStringLiteral("Braucht die Forschung „Trägerraketen“."));
        }
        connect(button, &QPushButton::clicked, this,
                [this, key] { _send(QStringLiteral("launch_satellite"), QJsonObject{{QStringLiteral("kind"), key}}); });
        DefenceRows::add_row(list, text, button);
        _satellite_buttons << button;
    }

    QLabel* heading = wrapped(QStringLiteral("Aufklärung: entdeckte Truppenbewegungen"), 14, UiTheme::GOLD);
    heading->setContentsMargins(0, 10, 0, 0);
    add_line(list, heading);
    if (p.intel.isEmpty()) {
        add_line(list, wrapped(QStringLiteral("Keine Meldungen. Fremde Truppen siehst du im eigenen Grenzgebiet, im Radar- und "
                                              "Drohnenbereich und unter den Bahnen deiner Aufklärungssatelliten."),
                               13, DefenceRows::GREY));
        return;
    }
    for (const QJsonValue& v : p.intel) {
        const QJsonObject report = v.toObject();
        // An empty owner is caught before the lookup, so _names is not asked about an empty code.
        const QString owner = json::str(report, K_COUNTRY);
        const QString type = json::str(report, QLatin1StringView("type"));
        add_line(list, wrapped(QStringLiteral("%1: %2 bei %3 → %4")
                                   .arg(owner.isEmpty() ? DASH : _names(owner), or_dash(type_name(type)),
                                        _node_text(report.value(QLatin1StringView("node"))),
                                        _node_text(report.value(QLatin1StringView("dest")))),
                               13, UiTheme::TEXT));
    }
}

void StrategicPanel::_build_nuclear(const Programme& p)
{
    QVBoxLayout* list = _lists[NUCLEAR];
    clear_list(list);
    _site_buttons.clear();
    // clear_list() has just discarded both buttons, so the pointers are reset; they stay null
    // unless an aim is running.
    _launch = nullptr;
    _abort = nullptr;
    add_line(list, wrapped(QStringLiteral("Sprengköpfe: %1. Atomschläge sind nur gegen Kriegsgegner möglich; Atommächte "
                                          "schlagen zurück, und die ganze Welt wendet sich von dir ab.")
                               .arg(p.warheads),
                           13, WARN_ORANGE));
    if (_state)
        for (const QJsonValue& v : json::arr(_state->strategic(), QLatin1StringView("sites"))) {
            const QJsonObject site = v.toObject();
            if (json::str(site, K_COUNTRY) != _country)
                continue;
            const int id = json::int32(site, QLatin1StringView("id"), -1);
            const int missiles = json::int32(site, QLatin1StringView("missiles"));
            // The id check keeps a site without an id, read as -1, from being marked while no aim
            // is running and _aim_site is -1 too.
            QLabel* text = DefenceRows::label(
                QStringLiteral("%1: %2 Raketen")
                    .arg(or_dash(json::str(site, QLatin1StringView("name"))), QString::number(missiles)), 13,
                id >= 0 && id == _aim_site ? ALARM_RED : UiTheme::TEXT);
            auto* button = new QPushButton(QStringLiteral("Ziel wählen"));
            button->setFocusPolicy(Qt::NoFocus);
            // A site without a usable id cannot be named in a launch.
            button->setEnabled(p.warheads > 0 && missiles > 0 && id >= 0);
            connect(button, &QPushButton::clicked, this, [this, id] { _choose_site(id); });
            DefenceRows::add_row(list, text, button);
            _site_buttons << button;
        }
    // Tests the buttons rather than the server's list, which may hold only foreign sites.
    if (_site_buttons.isEmpty())
        add_line(list, DefenceRows::label(QStringLiteral("Keine Raketenstandorte."), 13, DefenceRows::GREY));

    if (!is_aiming())
        return;
    QLabel* aim = wrapped(_aim_target < 0 ? QStringLiteral("Rechtsklick auf die Karte wählt das Ziel.")
                                          : QStringLiteral("Ziel: %1").arg(_node_text(QJsonValue(_aim_target))),
                          14, ALARM_RED);
    aim->setContentsMargins(0, 10, 0, 0);
    add_line(list, aim);
    _launch = new QPushButton(QStringLiteral("RAKETE STARTEN"));
    _launch->setFocusPolicy(Qt::NoFocus);
    ButtonLook look = UiTheme::default_button_look();
    look.text = ALARM_RED;
    look.hover_text = ALARM_RED.lighter(130);
    UiTheme::set_button_look(_launch, look);
    // Node 0 is a valid target; a negative value means none is chosen yet.
    _launch->setEnabled(_aim_target >= 0);
    const int site = _aim_site;
    const int target = _aim_target;
    connect(_launch, &QPushButton::clicked, this, [this, site, target] {
        // Sent before cancel_aim(), which resets the aim and rebuilds this tab. That discards the
        // pressed button inside its own click, which works because its deletion is deferred.
        _send(QStringLiteral("launch_missile"),
              QJsonObject{{QStringLiteral("site"), site}, {QStringLiteral("target"), target}});
        cancel_aim();
    });
    _abort = new QPushButton(QStringLiteral("Abbrechen"));
    _abort->setFocusPolicy(Qt::NoFocus);
    connect(_abort, &QPushButton::clicked, this, [this] { cancel_aim(); });
    add_line(list, _launch);
    add_line(list, _abort);
}

QStringList StrategicPanel::lines(int tab) const
{
    QStringList out;
    if (tab < 0 || tab >= int(_lists.size()))
        return out;
    const QVBoxLayout* list = _lists[size_t(tab)];
    // Gives one text per line of the tab: a widget placed directly in the list, or the first
    // widget of a row, so the captions of row buttons are left out. The closing stretch has
    // neither and adds nothing.
    for (int i = 0; i < list->count(); ++i) {
        QLayoutItem* item = list->itemAt(i);
        QWidget* w = item->widget();
        if (!w && item->layout() && item->layout()->count() > 0)
            w = item->layout()->itemAt(0)->widget();
        if (auto* label = qobject_cast<QLabel*>(w))
            out << label->text();
        else if (auto* button = qobject_cast<QPushButton*>(w))
            out << button->text();
    }
    return out;
}
