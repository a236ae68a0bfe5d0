/*
 * Shows a card of a country's figures: banner, header, tabbed tables, history charts and footer.
 * TABS() describes the tables; _build_tab() makes their widgets and _fill_rows() writes them, both
 * by the same tab and row index. A row takes its value from the live record if that has a usable
 * one, otherwise from the start data, and format_value() turns it into text. show_country() does a
 * full refresh and set_actions() has to follow it, since the refresh hides two buttons and resets
 * the subtitle. _shown and _suppressed together decide whether the card is visible.
 */
#include "CountryPanel.h"

#include "Fmt.h"
#include "GameHudBuilders.h"
#include "HistoryCharts.h"
#include "PanelLook.h"
#include "UiTheme.h"
#include "WorldData.h"

#include <QDateTime>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cmath>

namespace {

using F = CountryPanel::Format;

// Start of the game in Unix seconds, UTC. It is shared by all panels of the process, set by
// show_country() from the world's start date, and stays 0 (1 January 1970) until a valid date has
// been seen. Election dates and the history charts count from it.
double g_start_unix = 0.0;

// Marks a path that is read from the live record alone; a path without it may fall back to the
// start data.
const QString LIVE_PREFIX = QStringLiteral("live:");

bool is_number(const QJsonValue& v)
{
    return v.isDouble() && std::isfinite(v.toDouble());
}

// Whether a node's value has the type its format draws; a mistyped value
// counts as no value at all, so that the row falls back or shows "keine Daten".
bool usable(const QJsonObject& node, F format)
{
    if (node.isEmpty())
        return false;
    // TEXT also takes numbers because format_value() can write them out. CODE_LIST takes anything
    // present: an empty list is a real answer there and is shown as a dash. The formats under
    // default are numeric.
    const QJsonValue v = node.value(QStringLiteral("value"));
    switch (format) {
    case F::TEXT: return v.isString() || is_number(v);
    case F::RESOURCE:
    case F::GROUP: return v.isObject();
    case F::CODE_LIST: return !v.isUndefined() && !v.isNull();
    default: return is_number(v);
    }
}

// A node of the start data may carry a year, added as " (2022)" for example; nodes made by
// live_node() have a day instead and pass unchanged.
QString with_year(const QString& text, const QJsonObject& node)
{
    const QJsonValue year = node.value(QStringLiteral("year"));
    if (year.isUndefined() || year.isNull())
        return text;
    return text + QStringLiteral(" (%1)").arg(year.toVariant().toLongLong());
}

// Refreshes rewrite every cell; only what changed reaches the widgets, so
// a refresh with the same figures costs no layout or repaint.
void tint(QLabel* label, const QColor& color)
{
    if (label->palette().color(QPalette::WindowText) == color)
        return;
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, color);
    label->setPalette(p);
}

void set_text(QLabel* label, const QString& text)
{
    if (label->text() != text)
        label->setText(text);
}

void set_tip(QWidget* widget, const QString& tip)
{
    if (widget->toolTip() != tip)
        widget->setToolTip(tip);
}

} // namespace

// --- Tables -------------------------------------------------------------------

const std::vector<CountryPanel::Tab>& CountryPanel::TABS()
{
    // The order here is the order on screen, and the same indices address the widgets in _cells. A
    // path is a dotted way through a record; after "live:" a number such as the 1 in
    // politics.groups.1 is an array index. Icons are given for the first tab alone, the one built
    // with them. The format must match the type of the value, or usable() rejects it and the row
    // shows no data.
    static const std::vector<Tab> tabs{
        {QStringLiteral("Übersicht"),
         {{"economy.gdp_usd", "BIP", F::MONEY, "chart-bar"},
          {"economy.gdp_growth_pct", "Wachstum", F::SIGNED_PERCENT, "trending-up"},
          {"general.population", "Bevölkerung", F::PEOPLE, "users"},
          {"general.area_km2", "Fläche", F::AREA, "ruler-2"},
          {"economy.gov_debt_pct_gdp", "Staatsverschuldung (% BIP)", F::PERCENT, "receipt-tax"},
          {"military.spending_usd", "Verteidigungsbudget", F::MONEY, "shield"},
          {"live:strategic.research_usd", "Forschungsbudget", F::MONEY, "flask"},
          {"live:politics.stability", "Stabilität (0–100)", F::INDEX, "scale"},
          {"live:politics.approval_pct", "Zustimmung", F::PERCENT, "thumb-up"}}},
        {QStringLiteral("Wirtschaft"),
         {{"economy.gdp_usd", "BIP", F::MONEY, {}},
          {"economy.gdp_growth_pct", "Wachstum", F::SIGNED_PERCENT, {}},
          {"economy.inflation_pct", "Inflation", F::PERCENT, {}},
          {"economy.unemployment_pct", "Arbeitslosigkeit", F::PERCENT, {}},
          {"economy.gov_debt_pct_gdp", "Staatsschulden (% BIP)", F::PERCENT, {}},
          {"economy.central_gov_revenue_pct_gdp", "Einnahmen Zentralstaat", F::PERCENT, {}},
          {"economy.central_gov_expense_pct_gdp", "Ausgaben Zentralstaat", F::PERCENT, {}},
          {"economy.gdp_per_capita_usd", "BIP pro Kopf", F::MONEY, {}},
          {"economy.current_account_pct_gdp", "Leistungsbilanz (% BIP)", F::SIGNED_PERCENT, {}},
          {"economy.exports_pct_gdp", "Exporte (% BIP)", F::PERCENT, {}},
          {"economy.imports_pct_gdp", "Importe (% BIP)", F::PERCENT, {}},
          {"economy.reserves_usd", "Währungsreserven", F::MONEY, {}},
          {"society.gini_index", "Gini-Index", F::INDEX, {}}}},
        {QStringLiteral("Haushalt"),
         {{"live:revenue_pct_gdp", "Einnahmen (% BIP)", F::PERCENT, {}},
          {"live:primary_pct_gdp", "Primärausgaben (% BIP)", F::PERCENT, {}},
          {"live:interest_pct_gdp", "Zinslast (% BIP)", F::PERCENT, {}},
          {"live:deficit_pct_gdp", "Defizit (% BIP)", F::SIGNED_PERCENT, {}},
          {"live:interest_rate_pct", "Ø-Zins auf Schulden", F::PERCENT, {}},
          {"live:market_rate_pct", "Marktzins Neuschulden", F::PERCENT, {}},
          {"live:output_gap_pct", "Produktionslücke", F::SIGNED_PERCENT, {}},
          {"live:taxes.income", "Einkommensteuer", F::FRACTION_PERCENT, {}},
          {"live:taxes.corporate", "Unternehmensteuer", F::FRACTION_PERCENT, {}},
          {"live:taxes.vat", "Mehrwertsteuer", F::FRACTION_PERCENT, {}},
          {"live:budget.shares.social", "Anteil Soziales", F::FRACTION_PERCENT, {}},
          {"live:budget.shares.education", "Anteil Bildung", F::FRACTION_PERCENT, {}},
          {"live:budget.shares.defense", "Anteil Verteidigung", F::FRACTION_PERCENT, {}},
          {"live:budget.shares.infrastructure", "Anteil Infrastruktur", F::FRACTION_PERCENT, {}},
          {"live:infrastructure_index", "Infrastruktur-Index", F::RATIO, {}},
          {"live:human_capital_index", "Humankapital-Index", F::RATIO, {}}}},
        {QStringLiteral("Handel"),
         {{"live:resource_balance_pct_gdp", "Rohstoff-Handelsbilanz (% BIP)", F::SIGNED_PERCENT, {}},
          {"live:resource_income_pct_gdp", "Exporterlöse ggü. Normal", F::SIGNED_PERCENT, {}},
          {"live:import_cost_pct_gdp", "Importmehrkosten", F::SIGNED_PERCENT, {}},
          {"live:resources.oil", "Öl (TWh)", F::RESOURCE, {}},
          {"live:resources.gas", "Gas (TWh)", F::RESOURCE, {}},
          {"live:resources.coal", "Kohle (TWh)", F::RESOURCE, {}},
          {"live:resources.metals", "Metalle (Mio. $)", F::RESOURCE, {}},
          {"live:resources.food", "Getreide (Mio. t)", F::RESOURCE, {}},
          {"live:resources.timber", "Holz (Mio. $)", F::RESOURCE, {}},
          {"live:sanctions.imposed", "Sanktioniert", F::CODE_LIST, {}},
          {"live:sanctions.received", "Sanktioniert von", F::CODE_LIST, {}},
          {"economy.exports_pct_gdp", "Exporte gesamt (% BIP)", F::PERCENT, {}},
          {"economy.imports_pct_gdp", "Importe gesamt (% BIP)", F::PERCENT, {}}}},
        {QStringLiteral("Politik"),
         {{"live:politics.regime_type", "Regimetyp (modelliert)", F::TEXT, {}},
          {"live:politics.democracy_pct", "Demokratiegrad", F::PERCENT, {}},
          {"live:politics.stability", "Stabilität (0–100)", F::INDEX, {}},
          {"live:politics.legitimacy_pct", "Legitimität", F::PERCENT, {}},
          {"live:politics.approval_pct", "Zustimmung Bevölkerung", F::PERCENT, {}},
          {"live:politics.repression_pct", "Repression", F::PERCENT, {}},
          {"live:politics.unrest_pct", "Unruhen", F::PERCENT, {}},
          {"live:politics.next_election_day", "Nächste Wahl", F::ELECTION, {}},
          {"live:politics.protest_rate_per_year", "Erwartete Proteste/Jahr", F::RATE, {}},
          {"live:politics.coup_rate_per_year", "Putschrisiko/Jahr", F::RATE, {}},
          {"live:politics.revolution_rate_per_year", "Revolutionsrisiko/Jahr", F::RATE, {}},
          {"live:politics.groups.0", "Arbeiterschaft", F::GROUP, {}},
          {"live:politics.groups.1", "Mittelschicht", F::GROUP, {}},
          {"live:politics.groups.2", "Unternehmer", F::GROUP, {}},
          {"live:politics.groups.3", "Landbevölkerung", F::GROUP, {}},
          {"live:politics.groups.4", "Sicherheitsapparat", F::GROUP, {}},
          {"governance.political_stability", "WGI Polit. Stabilität (−2,5…2,5)", F::INDEX, {}},
          {"governance.voice_accountability", "WGI Mitsprache (−2,5…2,5)", F::INDEX, {}},
          {"governance.control_of_corruption", "WGI Korruptionskontrolle", F::INDEX, {}},
          {"government.head_of_state", "Staatsoberhaupt", F::TEXT, {}},
          {"government.head_of_government", "Regierungschef", F::TEXT, {}}}},
        {QStringLiteral("Diplomatie"),
         {{"live:diplomacy_view.player", "Beziehung zum eigenen Land", F::TEXT, {}},
          {"live:diplomacy_view.wars", "Kriege", F::TEXT, {}},
          {"live:diplomacy_view.orgs", "Mitgliedschaften", F::TEXT, {}},
          {"live:diplomacy_view.unsc", "UN-Sicherheitsrat", F::TEXT, {}},
          {"live:diplomacy_view.treaties", "Verträge", F::TEXT, {}},
          {"live:diplomacy_view.friends", "Beste Beziehungen", F::TEXT, {}},
          {"live:diplomacy_view.rivals", "Schlechteste Beziehungen", F::TEXT, {}},
          {"live:diplomacy_view.sanctions", "Sanktioniert von", F::TEXT, {}}}},
        {QStringLiteral("Militär"),
         {{"military.spending_usd", "Militärausgaben", F::MONEY, {}},
          {"military.spending_pct_gdp", "Militärausgaben (% BIP)", F::PERCENT, {}},
          {"military.personnel", "Streitkräfte (aktiv)", F::PEOPLE, {}}}},
    };
    return tabs;
}

const QMap<QString, QString>& CountryPanel::LIVE_KEYS()
{
    // Links paths of the start data to the live figure that takes precedence over them. A path
    // missing here is read from the start data alone: GDP follows the simulation, while the Gini
    // index does not.
    static const QMap<QString, QString> keys{
        {QStringLiteral("general.population"), QStringLiteral("population")},
        {QStringLiteral("economy.gdp_usd"), QStringLiteral("gdp_usd")},
        {QStringLiteral("economy.gdp_per_capita_usd"), QStringLiteral("gdp_per_capita_usd")},
        {QStringLiteral("economy.gdp_growth_pct"), QStringLiteral("growth_pct")},
        {QStringLiteral("economy.inflation_pct"), QStringLiteral("inflation_pct")},
        {QStringLiteral("economy.unemployment_pct"), QStringLiteral("unemployment_pct")},
        {QStringLiteral("economy.gov_debt_pct_gdp"), QStringLiteral("debt_pct_gdp")},
        {QStringLiteral("military.spending_usd"), QStringLiteral("defense_usd")},
    };
    return keys;
}

const QMap<QString, QString>& CountryPanel::CONTINENT_NAMES()
{
    static const QMap<QString, QString> names{
        {QStringLiteral("Africa"), QStringLiteral("Afrika")},
        {QStringLiteral("Antarctica"), QStringLiteral("Antarktis")},
        {QStringLiteral("Asia"), QStringLiteral("Asien")},
        {QStringLiteral("Europe"), QStringLiteral("Europa")},
        {QStringLiteral("North America"), QStringLiteral("Nordamerika")},
        {QStringLiteral("Oceania"), QStringLiteral("Ozeanien")},
        {QStringLiteral("Seven seas (open ocean)"), QStringLiteral("Offenes Meer")},
        {QStringLiteral("South America"), QStringLiteral("Südamerika")},
    };
    return names;
}

const QMap<QString, QString>& CountryPanel::TYPE_NAMES()
{
    static const QMap<QString, QString> names{
        {QStringLiteral("Sovereign country"), QStringLiteral("Souveräner Staat")},
        {QStringLiteral("Country"), QStringLiteral("Staat")},
        {QStringLiteral("Sovereignty"), QStringLiteral("Staat")},
        {QStringLiteral("Dependency"), QStringLiteral("Abhängiges Gebiet")},
        {QStringLiteral("Disputed"), QStringLiteral("Umstrittenes Gebiet")},
        {QStringLiteral("Indeterminate"), QStringLiteral("Ungeklärter Status")},
        {QStringLiteral("Lease"), QStringLiteral("Pachtgebiet")},
    };
    return names;
}

const QMap<QString, CountryPanel::Symbol>& CountryPanel::CLASS_SYMBOLS()
{
    // The texts must differ from one another and from MISSING_SYMBOL(), because row_view() finds
    // the colour back by the text. The legend in _fill_footer() repeats these signs by hand and
    // has to change with them.
    static const QMap<QString, Symbol> symbols{
        {QStringLiteral("verified"), {QStringLiteral("●"), QColor::fromRgbF(0.45f, 0.85f, 0.55f)}},
        {QStringLiteral("estimated"), {QStringLiteral("◐"), QColor::fromRgbF(0.95f, 0.75f, 0.35f)}},
        {QStringLiteral("modeled"), {QStringLiteral("◆"), QColor::fromRgbF(0.55f, 0.7f, 1.0f)}},
        {QStringLiteral("fictional"), {QStringLiteral("◇"), QColor::fromRgbF(0.75f, 0.6f, 0.95f)}},
    };
    return symbols;
}

const CountryPanel::Symbol& CountryPanel::MISSING_SYMBOL()
{
    static const Symbol missing{QStringLiteral("–"), QColor::fromRgbF(0.5f, 0.55f, 0.62f)};
    return missing;
}

double CountryPanel::start_unix()
{
    return g_start_unix;
}

// --- Values -------------------------------------------------------------------

QJsonObject CountryPanel::live_node(const QJsonObject& live, const QString& path, int live_day)
{
    // Follows a path through the live record and wraps what it finds as a node shaped like those
    // of the start data, so the row code treats both alike. An empty object means no value: no
    // record, an unmapped path, or a way that ends early.
    if (live.isEmpty())
        return {};
    QString key_path;
    if (path.startsWith(LIVE_PREFIX))
        key_path = path.mid(LIVE_PREFIX.size());
    else
        key_path = LIVE_KEYS().value(path);
    if (key_path.isEmpty())
        return {};
    // For politics.groups.1 the walk takes the object politics, then the array groups, then its
    // element 1. A missing key gives an undefined value, which the next step or the test after the
    // loop turns into an empty result.
    QJsonValue v = live;
    for (const QString& part : key_path.split(QLatin1Char('.'))) {
        if (v.isObject()) {
            v = v.toObject().value(part);
        } else if (v.isArray()) {
            bool ok = false;
            const int index = part.toInt(&ok);
            const QJsonArray list = v.toArray();
            if (!ok || index < 0 || index >= list.size())
                return {};
            v = list.at(index);
        } else {
            return {};
        }
    }
    if (v.isUndefined() || v.isNull())
        return {};
    // An object is normally a branch of the record, not a figure. The two exceptions are the ones
    // format_value() can read, as RESOURCE and GROUP. Arrays pass, since CODE_LIST rows need them.
    if (v.isObject() && !key_path.startsWith(QLatin1String("resources."))
        && !key_path.startsWith(QLatin1String("politics.groups.")))
        return {};
    // The class picks the sign from CLASS_SYMBOLS(), here the one the legend gives for the
    // simulation. The day stands where a node of the start data may have a year.
    return QJsonObject{{QStringLiteral("value"), v},
                       {QStringLiteral("source"), QStringLiteral("Simulation")},
                       {QStringLiteral("class"), QStringLiteral("fictional")},
                       {QStringLiteral("day"), live_day}};
}

QString CountryPanel::format_value(const QJsonObject& node, Format format, double start_unix)
{
    const QJsonValue v = node.value(QStringLiteral("value"));
    if (node.isEmpty() || v.isUndefined() || v.isNull())
        return NO_DATA;
    // NaN for anything that is not a number, which the ELECTION case tests for; the formats for
    // text, objects and lists do not use x.
    const double x = v.toDouble(std::nan(""));
    switch (format) {
    case F::TEXT: return v.isString() ? v.toString() : v.toVariant().toString();
    // Below a million the head count is written out in full; from exactly 1,000,000 on it is
    // shortened.
    case F::PEOPLE: return with_year(x >= 1e6 ? Fmt::compact(x) : Fmt::integer(x), node);
    case F::MONEY: return with_year(Fmt::money_usd(x), node);
    case F::PERCENT: return with_year(Fmt::percent(x), node);
    case F::SIGNED_PERCENT: return with_year(Fmt::signed_percent(x), node);
    case F::AREA: return with_year(Fmt::integer(x) + QStringLiteral(" km²"), node);
    case F::INDEX: return with_year(Fmt::decimal(x, 1), node);
    // The value is a fraction: 0.19 is written as 19 percent. This format and the two after it add
    // no year, as the table uses them for live paths.
    case F::FRACTION_PERCENT: return Fmt::percent(x * 100.0);
    case F::RATIO: return Fmt::decimal(x, 3);
    case F::RATE: return Fmt::decimal(x, 2);
    case F::RESOURCE: {
        const QJsonObject r = v.toObject();
        const auto num = [&](const char* key) { return r.value(QLatin1String(key)).toDouble(0.0); };
        // The sign chooses the word and the amount is printed without it: exports of 5 and imports
        // of 8 give -3, shown as Import 3. A balance of exactly 0 counts as Export.
        const double net = num("exports") - num("imports");
        QString text = QStringLiteral("Förd. %1 · Verbr. %2 · %3 %4")
                           .arg(Fmt::compact(num("production")), Fmt::compact(num("demand")),
                                net >= 0 ? QStringLiteral("Export") : QStringLiteral("Import"),
                                Fmt::compact(std::abs(net)));
        if (num("blocked_pct") > 0.5)
            text += QStringLiteral(" · %1 gesperrt").arg(Fmt::percent(num("blocked_pct"), 0));
        return text;
    }
    case F::GROUP: {
        const QJsonObject g = v.toObject();
        const auto pct = [&](const char* key) { return Fmt::percent(g.value(QLatin1String(key)).toDouble(0.0), 0); };
        return QStringLiteral("Anteil %1 · Macht %2 · zufrieden %3")
            .arg(pct("share_pct"), pct("power_pct"), pct("satisfaction_pct"));
    }
    case F::CODE_LIST: {
        QStringList codes;
        for (const QJsonValue& c : v.toArray())
            codes << c.toVariant().toString();
        return codes.isEmpty() ? QStringLiteral("–") : codes.join(QStringLiteral(", "));
    }
    case F::ELECTION: {
        if (!std::isfinite(x))
            return NO_DATA;
        // The clamp keeps the cast to an integer and the product with 86400 in range: at most 1e9
        // days, or 8.64e13 seconds.
        const qint64 day = qint64(std::clamp(std::trunc(x), -1e9, 1e9));
        if (day < 0)
            return QStringLiteral("keine kompetitiven Wahlen");
        // With a start on 1 January 2024, day 31 gives 1.2.2024 (Tag 31). Using UTC throughout
        // keeps a daylight saving change from moving the date.
        const QDate date = QDateTime::fromSecsSinceEpoch(qint64(start_unix) + day * 86400, Qt::UTC).date();
        return QStringLiteral("%1.%2.%3 (Tag %4)").arg(date.day()).arg(date.month()).arg(date.year()).arg(day);
    }
    }
    return NO_DATA;
}

QString CountryPanel::german_date(const QString& date)
{
    // 2024-03-07 becomes 7.3.2024: toInt drops the leading zeros, while the year is taken as text.
    // A date without exactly three parts is returned unchanged.
    const QStringList parts = date.split(QLatin1Char('-'));
    if (parts.size() != 3)
        return date;
    return QStringLiteral("%1.%2.%3").arg(parts[2].toInt()).arg(parts[1].toInt()).arg(parts[0]);
}

// --- Widget -------------------------------------------------------------------

CountryPanel::CountryPanel(const QString& name, QWidget* parent)
    : QFrame(parent)
{
    setObjectName(name);
    _build();
    // The card sets its own geometry, so it has to watch the size of the parent itself; see
    // eventFilter().
    if (parent)
        parent->installEventFilter(this);
    hide();
}

CountryPanel::~CountryPanel() = default;

void CountryPanel::_build()
{
    PanelLook::card(this);
    setMinimumWidth(MIN_WIDTH);
    setFixedWidth(412);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 10);
    layout->setSpacing(6);

    _banner = new QLabel(this);
    _banner->setObjectName(QStringLiteral("Banner"));
    _banner->setFixedHeight(BANNER_HEIGHT);
    layout->addWidget(_banner);
    _close = GameHudBuilders::_icon_button(QStringLiteral("x"), QStringLiteral("Schließen"));
    // Lies on top of the banner outside any layout; _set_banner() moves it to the right corner.
    _close->setParent(_banner);
    _close->setObjectName(QStringLiteral("Close"));
    connect(_close, &QPushButton::clicked, this, [this] { clear(); });

    auto* body = new QVBoxLayout;
    body->setContentsMargins(12, 0, 12, 0);
    body->setSpacing(6);
    layout->addLayout(body);

    auto* name_row = new QHBoxLayout;
    _flag = new QLabel;
    _flag->setFixedSize(46, 32);
    name_row->addWidget(_flag);
    auto* names = new QVBoxLayout;
    names->setSpacing(0);
    _title = new QLabel;
    _title->setObjectName(QStringLiteral("Title"));
    PanelLook::text(_title, UiTheme::LABEL_TEXT, 22, true);
    _subtitle = new QLabel;
    _subtitle->setObjectName(QStringLiteral("Subtitle"));
    _subtitle->setWordWrap(true);
    PanelLook::text(_subtitle, PanelLook::GREY, 12);
    names->addWidget(_title);
    names->addWidget(_subtitle);
    name_row->addLayout(names, 1);
    body->addLayout(name_row);

    _facts = new QLabel;
    _facts->setObjectName(QStringLiteral("Facts"));
    _facts->setWordWrap(true);
    PanelLook::text(_facts, UiTheme::LABEL_TEXT, 12);
    body->addWidget(_facts);

    _tabs = new QTabWidget;
    _tabs->setObjectName(QStringLiteral("Tabs"));
    _tabs->setUsesScrollButtons(true);
    _tabs->setDocumentMode(true);
    _tabs->tabBar()->setFont(UiTheme::font(13));
    // Sized before the loop, because _build_tab() gets a reference to an element and _fill_rows()
    // later relies on an entry for every table.
    _cells.resize(TABS().size());
    for (size_t i = 0; i < TABS().size(); ++i)
        _tabs->addTab(_build_tab(TABS()[i], i == 0, _cells[i]), TABS()[i].title);
    // Added after the tables, so that the tab index of a table equals its index in TABS(). The
    // charts have no entry in _cells.
    _history = new HistoryCharts;
    _tabs->addTab(_history, HISTORY_TAB);
    body->addWidget(_tabs, 1);
    // Tabs want different heights, so the card is fitted again. While it is hidden this can wait,
    // as _update_visibility() places it before showing.
    connect(_tabs, &QTabWidget::currentChanged, this, [this] {
        if (isVisible())
            _place();
    });

    // The doubled ampersand shows as one; a single one would mark a shortcut letter.
    _budget = new QPushButton(QStringLiteral("Haushalt && Steuern bearbeiten …  (B)"));
    _budget->setObjectName(QStringLiteral("BudgetButton"));
    connect(_budget, &QPushButton::clicked, this, &CountryPanel::edit_budget_requested);
    body->addWidget(_budget);
    auto* actions = new QHBoxLayout;
    _claim = new QPushButton(QStringLiteral("Land übernehmen"));
    _claim->setObjectName(QStringLiteral("ClaimButton"));
    _claim->setToolTip(QStringLiteral("Du regierst dieses Land (ein Land je Konto). Braucht eine Anmeldung (K)."));
    connect(_claim, &QPushButton::clicked, this, &CountryPanel::play_as_requested);
    _diplomacy = new QPushButton(QStringLiteral("Diplomatie …  (N)"));
    _diplomacy->setObjectName(QStringLiteral("DiplomacyButton"));
    connect(_diplomacy, &QPushButton::clicked, this, &CountryPanel::diplomacy_requested);
    actions->addWidget(_claim);
    actions->addWidget(_diplomacy);
    body->addLayout(actions);
    // Hidden until show_country() or set_actions() allows them. Without a focus policy, a click
    // does not take the keyboard from whatever has it.
    for (QPushButton* b : {_budget, _claim, _diplomacy}) {
        b->setFocusPolicy(Qt::NoFocus);
        b->hide();
    }

    auto* line = new QFrame;
    line->setFixedHeight(1);
    BoxStyle rule;
    rule.fill = QColor::fromRgbF(0.32f, 0.72f, 1.0f, 0.28f);
    UiTheme::set_box(line, rule);
    body->addWidget(line);
    _footer = new QLabel;
    _footer->setObjectName(QStringLiteral("Footer"));
    _footer->setWordWrap(true);
    PanelLook::text(_footer, PanelLook::GREY, 11);
    body->addWidget(_footer);
}

// Builds a scrolling page with a row per table entry and leaves pointers to the labels in cells,
// where _fill_rows() writes later. The widgets belong to the page; cells merely points to them.
QWidget* CountryPanel::_build_tab(const Tab& tab, bool with_icons, std::vector<Cells>& cells)
{
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto* page = new QWidget;
    page->setAutoFillBackground(false);
    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(0, 8, 4, 0);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(4);
    grid->setColumnStretch(2, 1);
    cells.resize(tab.rows.size());
    for (size_t r = 0; r < tab.rows.size(); ++r) {
        Cells& c = cells[r];
        c.symbol = new QLabel;
        c.symbol->setFixedWidth(14);
        grid->addWidget(c.symbol, int(r), 0, Qt::AlignTop);
        // Icon and caption share one cell, so that the grid has the same three columns with and
        // without icons. c.icon is set only in the first case, and _fill_rows() tests it before
        // use.
        QWidget* caption_cell = nullptr;
        c.caption = new QLabel(tab.rows[r].caption);
        PanelLook::text(c.caption, UiTheme::LABEL_TEXT, 12);
        // Long captions wrap, so that the values keep their column inside the card.
        c.caption->setWordWrap(true);
        if (with_icons) {
            caption_cell = new QWidget;
            auto* h = new QHBoxLayout(caption_cell);
            h->setContentsMargins(0, 0, 0, 0);
            h->setSpacing(6);
            c.icon = new QLabel;
            c.icon->setFixedSize(20, 20);
            c.icon->setPixmap(UiTheme::icon_pixmap(tab.rows[r].icon, 20, UiTheme::ACCENT));
            h->addWidget(c.icon);
            h->addWidget(c.caption);
        } else {
            caption_cell = c.caption;
        }
        grid->addWidget(caption_cell, int(r), 1, Qt::AlignTop);
        c.value = new QLabel;
        c.value->setAlignment(Qt::AlignRight | Qt::AlignTop);
        // Free text can be long and wraps; the minimum width keeps it from being squeezed into a
        // narrow column. Figures stay on one line.
        if (tab.rows[r].format == F::TEXT) {
            c.value->setWordWrap(true);
            c.value->setMinimumWidth(190);
        }
        grid->addWidget(c.value, int(r), 2);
    }
    // An empty last row takes the spare height, so the others stay together at the top.
    grid->setRowStretch(int(tab.rows.size()), 1);
    scroll->setWidget(page);
    return scroll;
}

// Refreshes the whole card and can be called again for the same country. The start date comes
// first because election dates and history need it. Afterwards the claim and diplomacy buttons are
// hidden and the subtitle has no ownership note, so set_actions() must be called after this, not
// before.
void CountryPanel::show_country(const QJsonObject& geo, const QString& display_name, const QJsonObject& data,
                                const WorldData* world, const QJsonObject& live, int live_day, bool can_edit)
{
    if (geo.isEmpty()) {
        clear();
        return;
    }
    if (world) {
        const QDate start = QDate::fromString(world->start_date(), Qt::ISODate);
        if (start.isValid())
            g_start_unix = double(QDateTime(start, QTime(0, 0), Qt::UTC).toSecsSinceEpoch());
    }
    _fill_header(geo, display_name, live, live_day);
    _fill_rows(geo, data, world, live, live_day);
    _history->set_history(live.value(QStringLiteral("history")).toObject(), g_start_unix);
    _fill_footer(data, world, live, live_day);
    _budget->setVisible(can_edit);
    _claim->hide();
    _diplomacy->hide();
    _shown = true;
    _update_visibility();
}

void CountryPanel::_fill_header(const QJsonObject& geo, const QString& display_name, const QJsonObject& live,
                                int live_day)
{
    const QString code = geo.value(QStringLiteral("code")).toString();
    // The label may hold a shortened name, cut to 300 pixels, so title_text() and the tooltip use
    // the full one.
    _title_full = display_name;
    _title->setText(_title->fontMetrics().elidedText(display_name, Qt::ElideRight, 300));
    _title->setToolTip(display_name);
    const QString name_long = geo.value(QStringLiteral("name_long")).toString();
    // The long name appears only where it adds something; otherwise the code stands alone. A
    // regime type from the live record replaces either.
    _base_subtitle = (!name_long.isEmpty() && name_long != display_name)
                         ? QStringLiteral("%1 · %2").arg(name_long, code)
                         : code;
    const QJsonObject regime = live_node(live, QStringLiteral("live:politics.regime_type"), live_day);
    if (usable(regime, F::TEXT))
        _base_subtitle = format_value(regime, F::TEXT, g_start_unix);
    _subtitle->setText(_base_subtitle);

    QStringList facts;
    const QJsonValue type = geo.value(QStringLiteral("type"));
    const QString type_text = type.isString() ? type.toString() : QString();
    facts << (type_text.isEmpty() ? QStringLiteral("–") : TYPE_NAMES().value(type_text, type_text));
    const QString sovereign = geo.value(QStringLiteral("sovereign")).toString();
    static const QStringList SOVEREIGN_TYPES{QStringLiteral("Sovereign country"), QStringLiteral("Country"),
                                             QStringLiteral("Sovereignty")};
    // For a state of its own the sovereign would add nothing. For other types it names the state
    // the territory belongs to; a missing type is treated like those.
    if (!sovereign.isEmpty() && !SOVEREIGN_TYPES.contains(type_text))
        facts << QStringLiteral("gehört zu %1").arg(sovereign);
    const QJsonValue capital = geo.value(QStringLiteral("capital"));
    if (capital.isObject()) {
        const QString name = capital.toObject().value(QStringLiteral("name")).toString();
        facts << QStringLiteral("Hauptstadt %1").arg(name.isEmpty() ? QStringLiteral("–") : name);
    }
    const QString continent = geo.value(QStringLiteral("continent")).toString();
    if (!continent.isEmpty())
        facts << CONTINENT_NAMES().value(continent, continent);
    _facts->setText(facts.join(QStringLiteral(" · ")));

    _set_banner(code, geo.value(QStringLiteral("iso_a2")).toString());
}

// Draws the small flag and the wide banner behind the close button. An empty code identifies no
// territory, so in that case the drawing is repeated on each call.
void CountryPanel::_set_banner(const QString& code, const QString& iso_a2)
{
    // Drawn once per country: the flag's SVG costs more than the whole rest of a refresh.
    if (code == _banner_code && !code.isEmpty())
        return;
    _banner_code = code;
    _flag->setPixmap(PanelLook::flag(code, iso_a2, _flag->size()));
    const QSize size(width(), BANNER_HEIGHT);
    QPixmap banner(size);
    banner.fill(Qt::transparent);
    QPainter p(&banner);
    const QPixmap flag = PanelLook::flag(code, iso_a2, size, Qt::IgnoreAspectRatio);
    if (!flag.isNull()) {
        p.drawPixmap(0, 0, flag);
        // Dimmed to (0.75, 0.75, 0.8), then faded into the card's background.
        p.setCompositionMode(QPainter::CompositionMode_Multiply);
        // Multiplying scales the channels: white becomes about (191, 191, 204). The mode must go
        // back to SourceOver, or the fade below would multiply too instead of covering.
        p.fillRect(banner.rect(), QColor::fromRgbF(0.75f, 0.75f, 0.8f));
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    QLinearGradient fade(0, 0, 0, size.height());
    QColor top = UiTheme::BG, bottom = UiTheme::BG;
    top.setAlphaF(0.05f);
    bottom.setAlphaF(1.0f);
    fade.setColorAt(0, top);
    fade.setColorAt(1, bottom);
    p.fillRect(banner.rect(), fade);
    // Painting must end before the pixmap is handed on, as the painter still holds it.
    p.end();
    _banner->setPixmap(banner);
    _close->move(size.width() - _close->width() - 6, 6);
}

// Writes the table cells from the first source that has a usable value: the live record, then the
// start data, then, for the area, the geo record. Cells are addressed by the indices of TABS(), so
// _build() must have run.
void CountryPanel::_fill_rows(const QJsonObject& geo, const QJsonObject& data, const WorldData* world,
                              const QJsonObject& live, int live_day)
{
    for (size_t t = 0; t < TABS().size(); ++t) {
        const Tab& tab = TABS()[t];
        for (size_t r = 0; r < tab.rows.size(); ++r) {
            const Row& row = tab.rows[r];
            QJsonObject node = live_node(live, row.path, live_day);
            if (!usable(node, row.format))
                node = {};
            // Paths with the live prefix are not looked up in the start data and stay empty.
            if (node.isEmpty() && !row.path.startsWith(LIVE_PREFIX)) {
                node = WorldData::lookup(data, row.path);
                if (!usable(node, row.format))
                    node = {};
            }
            // Last resort for the area alone. The value is marked as modeled and names its own
            // source, so that sign and tooltip tell it apart from a figure of the start data.
            if (node.isEmpty() && row.path == QLatin1String("general.area_km2")
                && is_number(geo.value(QStringLiteral("raster_area_km2"))))
                node = QJsonObject{{QStringLiteral("value"), geo.value(QStringLiteral("raster_area_km2"))},
                                   {QStringLiteral("source"), QStringLiteral("Natural Earth (Rasterfläche)")},
                                   {QStringLiteral("class"), QStringLiteral("modeled")}};
            const Cells& c = _cells[t][r];
            const bool has = !node.isEmpty();
            // A reference into one of two static tables, so nothing is copied and it stays valid.
            // A value with an unknown class gets the missing sign but keeps its text and normal
            // colour.
            const Symbol& symbol =
                has ? *[&] {
                    const auto it = CLASS_SYMBOLS().constFind(node.value(QStringLiteral("class")).toString());
                    return it == CLASS_SYMBOLS().constEnd() ? &MISSING_SYMBOL() : &it.value();
                }()
                    : MISSING_SYMBOL();
            set_text(c.symbol, symbol.text);
            tint(c.symbol, symbol.color);
            set_text(c.value, format_value(node, row.format, g_start_unix));
            tint(c.value, has ? UiTheme::LABEL_TEXT : PanelLook::GREY);
            // The same tip goes on sign, caption, value and icon, so that the mouse finds the
            // source on any of them.
            const QString tip = world ? world->describe_source(node) : QString();
            set_tip(c.symbol, tip);
            set_tip(c.caption, tip);
            set_tip(c.value, tip);
            if (c.icon)
                set_tip(c.icon, tip);
        }
    }
}

void CountryPanel::_fill_footer(const QJsonObject& data, const WorldData* world, const QJsonObject& live,
                                int live_day)
{
    QString text = QStringLiteral("Startdatum %1 · ● verifiziert  ◐ Schätzung  ◆ modelliert  ◇ Simulation  – keine "
                                  "Daten. Maus über einen Wert zeigt Quelle und Jahr.")
                       .arg(world ? german_date(world->start_date()) : QStringLiteral("–"));
    if (live_day >= 0 && !live.isEmpty())
        text += QStringLiteral("\nSimulationswerte vom Spieltag %1.").arg(live_day);
    if (data.isEmpty())
        text += QStringLiteral("\nFür dieses Gebiet liegen keine Startdaten vor.");
    _footer->setText(text);
}

// Starts again from _base_subtitle, so repeated calls do not pile up notes. is_player wins over
// owner_name: the player's own country reads "dein Land" even if an owner is given. An empty
// owner_name adds nothing.
void CountryPanel::set_actions(bool can_claim, bool can_open_diplomacy, bool is_player, const QString& owner_name)
{
    _claim->setVisible(can_claim);
    _diplomacy->setVisible(can_open_diplomacy);
    QString subtitle = _base_subtitle;
    if (is_player)
        subtitle += QStringLiteral(" · dein Land");
    else if (!owner_name.isEmpty())
        subtitle += QStringLiteral(" · regiert von %1").arg(owner_name);
    _subtitle->setText(subtitle);
}

void CountryPanel::set_suppressed(bool value)
{
    // Independent of _shown: when the suppression ends, the card comes back with its country
    // unless clear() was called meanwhile.
    _suppressed = value;
    _update_visibility();
}

void CountryPanel::show_tab(const QString& title)
{
    for (int i = 0; i < _tabs->count(); ++i)
        if (_tabs->tabText(i) == title) {
            _tabs->setCurrentIndex(i);
            return;
        }
}

QString CountryPanel::current_tab() const
{
    return _tabs->tabText(_tabs->currentIndex());
}

void CountryPanel::clear()
{
    // Only hides the card. The labels keep their texts and _banner_code its value, so showing the
    // same country again skips the drawing of the flag.
    _shown = false;
    _update_visibility();
}

void CountryPanel::_update_visibility()
{
    const bool visible = _shown && !_suppressed;
    // Placing comes before showing, so the card does not first appear with an old position or
    // height.
    if (visible) {
        // Not raised: the country picker, made later, stays above the card.
        _place();
        show();
    } else {
        hide();
    }
}

// Fits the card to the parent and to the current tab. The height splits into the tabs and
// everything else, here called chrome; the tabs get what their page wants, but at most what chrome
// leaves of the available height, and at least 120.
void CountryPanel::_place()
{
    QWidget* parent = parentWidget();
    if (!parent)
        return;
    // Under the top bar, above the bottom bar, as tall as the current tab wants.
    const int available = std::max(240, parent->height() - TOP - 110);
    int page = 9999; // the charts take what there is
    // The cast fails for the charts, so they keep the large value and are cut to the upper limit
    // below.
    if (auto* area = qobject_cast<QScrollArea*>(_tabs->currentWidget()); area && area->widget())
        page = area->widget()->sizeHint().height() + 4;
    const int bar = _tabs->tabBar()->sizeHint().height();
    // The fixed height of the last call has to go first: it would still count in the layout's size
    // hint but not in that of the tabs, and the difference taken for chrome would be wrong.
    _tabs->setMinimumHeight(0);
    _tabs->setMaximumHeight(QWIDGETSIZE_MAX);
    layout()->activate();
    const int chrome = std::max(0, layout()->sizeHint().height() - _tabs->sizeHint().height());
    // With a bar of 30, a page of 300, chrome of 350 and 700 available, the tabs get 330 and the
    // card 680. For the charts the limit of 350 applies and the card fills the 700. The inner max
    // keeps the upper bound from falling below 120, as std::clamp needs bounds in order.
    const int tabs = std::clamp(bar + page, 120, std::max(120, available - chrome));
    _tabs->setFixedHeight(tabs);
    setGeometry(LEFT, TOP, width(), std::min(available, chrome + tabs));
}

bool CountryPanel::eventFilter(QObject* watched, QEvent* event)
{
    // The event is watched and then passed on, so the parent still handles it. A hidden card is
    // placed when it is next shown.
    if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible())
        _place();
    return QFrame::eventFilter(watched, event);
}

// --- Views for tests ------------------------------------------------------------

CountryPanel::RowView CountryPanel::row_view(const QString& tab, const QString& caption) const
{
    // Tab and caption have to match exactly; without a match the result is an empty view.
    for (size_t t = 0; t < TABS().size(); ++t) {
        if (TABS()[t].title != tab)
            continue;
        for (size_t r = 0; r < TABS()[t].rows.size(); ++r) {
            if (TABS()[t].rows[r].caption != caption)
                continue;
            const Cells& c = _cells[t][r];
            RowView v;
            v.symbol = c.symbol->text();
            // The colour is looked up by the sign, not read from the label, so it depends on the
            // signs being distinct.
            const auto it = std::find_if(CLASS_SYMBOLS().begin(), CLASS_SYMBOLS().end(),
                                         [&](const Symbol& s) { return s.text == v.symbol; });
            v.symbol_color = it == CLASS_SYMBOLS().end() ? MISSING_SYMBOL().color : it->color;
            v.caption = c.caption->text();
            v.value = c.value->text();
            v.tooltip = c.value->toolTip();
            v.has_node = v.symbol != MISSING_SYMBOL().text;
            return v;
        }
    }
    return {};
}

QString CountryPanel::title_text() const
{
    return _title_full;
}

QString CountryPanel::subtitle_text() const
{
    return _subtitle->text();
}

QString CountryPanel::facts_text() const
{
    return _facts->text();
}

QString CountryPanel::footer_text() const
{
    return _footer->text();
}
