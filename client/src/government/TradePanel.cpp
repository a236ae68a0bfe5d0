/*
 * Builds the trade window once in the constructor and later fills its four tabs from server
 * records. refresh() is the one redraw path: it reads the country's detail record, the world
 * market and the intel record, discards the old cells and lays out new ones. Sliders and deal
 * buttons only send commands through _send(), which keeps their sequence numbers so that a refusal
 * redraws the server's values. open() has to name the country first, because the detail record is
 * matched against it; set_partner() adds the other side for contracts and arms sales. While a
 * slider is held, redraws are suspended, since they would delete it.
 */
#include "TradePanel.h"

#include "DelegationSwitch.h"
#include "Fmt.h"
#include "GameState.h"
#include "GridSlider.h"
#include "Net.h"
#include "PanelLook.h"
#include "UiTheme.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

// Price colours: green from an index of 1.0 upward, red below it.
const QColor GREEN = QColor::fromRgbF(0.4f, 0.92f, 0.5f);
const QColor RED = QColor::fromRgbF(1.0f, 0.45f, 0.35f);

// Only a finite JSON number passes. A missing key, null, or a number sent as a string gives the
// fallback, so the arithmetic and integer casts further down start from a finite value.
double number(const QJsonObject& record, const QString& key, double fallback = 0.0)
{
    const QJsonValue v = record.value(key);
    return v.isDouble() && std::isfinite(v.toDouble()) ? v.toDouble() : fallback;
}

// Anything but a JSON string gives an empty string, which callers treat as "not there".
QString text_of(const QJsonObject& record, const QString& key)
{
    const QJsonValue v = record.value(key);
    return v.isString() ? v.toString() : QString();
}

// Empties a layout but keeps the layout itself for the next build. takeAt() hands each item over
// to the caller, so the items are deleted here.
void clear_layout(QLayout* layout)
{
    while (QLayoutItem* item = layout->takeAt(0)) {
        // Taken out of the layout, a widget is still a child of the tab page. Without hiding it,
        // it would stay painted beneath or over the new cells until the event loop deletes it.
        if (QWidget* w = item->widget()) {
            // Deferred: a pressed button may be among them.
            w->hide();
            w->deleteLater();
        } else if (QLayout* inner = item->layout()) {
            // Deleting a nested layout does not delete its widgets, so it is emptied first; the
            // delete below then frees the layout, which is its own item.
            clear_layout(inner);
        }
        delete item;
    }
}

// A tab page: a vertically scrolling list.
QWidget* scrolling(QWidget* content)
{
    auto* area = new QScrollArea;
    // The content follows the width of the area, which it must because sideways scrolling is
    // switched off.
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setWidget(content);
    // Lets the window's background show through. This has to follow setWidget(), which turns the
    // content's background filling on.
    area->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    return area;
}

QLabel* header(const QString& text)
{
    auto* label = new QLabel(text);
    PanelLook::text(label, UiTheme::GOLD, 13, true);
    return label;
}

// The key of _sliders, for example "oil/quota". _policy_slider() stores and slider() looks up
// through this one function, so the two cannot drift apart.
QString slider_key(const QString& good, const QString& field)
{
    return good + QLatin1Char('/') + field;
}

} // namespace

// The order here is the row order of the market and reserve tables, so oil is row 1 in both. Names
// hold UTF-8 and are read with fromUtf8(); the plain ASCII keys are those used in the server's
// records and in the commands.
const std::vector<TradePanel::Good>& TradePanel::GOODS()
{
    static const std::vector<Good> goods{
        {"oil", "Öl", "TWh"},          {"gas", "Gas", "TWh"},        {"coal", "Kohle", "TWh"},
        {"metals", "Metalle", "Mio. $"}, {"food", "Getreide", "Mio. t"}, {"timber", "Holz", "Mio. $"},
    };
    return goods;
}

// A state or net passed in wins over the shared instances, and the net is taken from the state
// before Net::instance() is asked. Either may end up null; the code tests them before use.
TradePanel::TradePanel(const QString& name, QWidget* parent, GameState* state, Net* net)
    : GovernmentWindow(name, 820, parent)
    , _state(state ? state : GameState::instance())
    , _net(net ? net : (_state ? _state->net() : Net::instance()))
{
    _balance = new QLabel;
    PanelLook::text(_balance, PanelLook::LIGHT, 14);
    body()->addWidget(_balance);
    _delegation = new DelegationSwitch(QStringLiteral("trade"),
                                       QStringLiteral("Sie prüft jeden Monat Exportquoten, Zölle und Reserven, öffnet "
                                                      "den Handel schrittweise, kauft billig ein und verkauft teuer."),
                                       nullptr, _net);
    body()->addWidget(_delegation);

    _tabs = new QTabWidget;
    _tabs->setMinimumHeight(430);
    body()->addWidget(_tabs, 1);

    auto* market = new QWidget;
    _market = new QGridLayout(market);
    _market->setHorizontalSpacing(12);
    // Keeps the rows together at the top instead of spreading them over the height of the tab.
    _market->setAlignment(Qt::AlignTop);
    _tabs->addTab(scrolling(market), QStringLiteral("Weltmarkt"));

    auto* reserves = new QWidget;
    auto* reserves_box = new QVBoxLayout(reserves);
    auto* note = new QLabel(QStringLiteral("Die Reserve kauft zum Weltpreis auf Kosten des Haushalts und verkauft wieder "
                                           "mit Gewinn, wenn der Preis gestiegen ist. Höchstens ein Jahresverbrauch."));
    note->setWordWrap(true);
    PanelLook::text(note, PanelLook::GREY, 12);
    reserves_box->addWidget(note);
    _reserves = new QGridLayout;
    _reserves->setHorizontalSpacing(12);
    reserves_box->addLayout(_reserves);
    reserves_box->addStretch(1);
    _tabs->addTab(scrolling(reserves), QStringLiteral("Reserven"));

    auto* partners = new QWidget;
    auto* partners_box = new QVBoxLayout(partners);
    // A layout of its own, so that refreshing can clear the partner lists without touching the
    // line and the deal row below. _contracts is kept apart for the same reason.
    _partners = new QVBoxLayout;
    partners_box->addLayout(_partners);
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    partners_box->addWidget(line);
    _partner_line = new QLabel;
    _partner_line->setWordWrap(true);
    PanelLook::text(_partner_line, UiTheme::GOLD);
    partners_box->addWidget(_partner_line);
    auto* deal_row = new QHBoxLayout;
    _good = new QComboBox;
    _good->setFocusPolicy(Qt::NoFocus);
    // Each entry shows the German name and carries the key as its data; the deal command sends the
    // data, not the text.
    for (const Good& g : GOODS())
        _good->addItem(QString::fromUtf8(g.name), QString::fromLatin1(g.key));
    _buy = new QPushButton(QStringLiteral("Kaufvertrag (25 % des Bedarfs)"));
    _sell = new QPushButton(QStringLiteral("Verkaufsvertrag"));
    deal_row->addWidget(_good);
    for (QPushButton* b : {_buy, _sell}) {
        b->setFocusPolicy(Qt::NoFocus);
        deal_row->addWidget(b);
    }
    deal_row->addStretch(1);
    partners_box->addLayout(deal_row);
    _contracts = new QVBoxLayout;
    partners_box->addLayout(_contracts);
    partners_box->addStretch(1);
    // In a tab title a single ampersand marks a shortcut letter, so it is doubled to show one.
    _tabs->addTab(scrolling(partners), QStringLiteral("Partner && Verträge"));
    // Both contract buttons share this and differ only in the sell flag; the share is fixed at 25
    // percent. The connections copy the lambda, so it may go out of scope when the constructor
    // ends.
    auto deal = [this](bool sell) {
        if (_partner.isEmpty())
            return;
        _send(QStringLiteral("supply_deal"), {{QStringLiteral("country"), _country},
                                                           {QStringLiteral("partner"), _partner},
                                                           {QStringLiteral("good"), _good->currentData().toString()},
                                                           {QStringLiteral("pct"), 25.0},
                                                           {QStringLiteral("sell"), sell}});
    };
    connect(_buy, &QPushButton::clicked, this, [deal] { deal(false); });
    connect(_sell, &QPushButton::clicked, this, [deal] { deal(true); });

    auto* arms = new QWidget;
    auto* arms_box = new QVBoxLayout(arms);
    _arms = new QLabel;
    _arms->setWordWrap(true);
    arms_box->addWidget(_arms);
    _sell_unit = new QPushButton(QStringLiteral("Einheit verkaufen"));
    UiTheme::primary(_sell_unit);
    _sell_unit->setFixedHeight(42);
    _sell_unit->setFocusPolicy(Qt::NoFocus);
    arms_box->addWidget(_sell_unit);
    arms_box->addStretch(1);
    _tabs->addTab(scrolling(arms), QStringLiteral("Rüstungsexport"));
    // The unit is asked for again at the click, because the selection or the unit list may have
    // changed since the last refresh enabled the button. With no unit selected the number is -1.
    connect(_sell_unit, &QPushButton::clicked, this, [this] {
        const qint64 unit = selected_unit ? selected_unit() : -1;
        if (_partner.isEmpty() || !_state || !_state->units().contains(unit))
            return;
        _send(QStringLiteral("sell_unit"),
                           {{QStringLiteral("unit_id"), unit}, {QStringLiteral("buyer"), _partner}});
    });

    auto* build = new QPushButton(QStringLiteral("Förderung ausbauen …"));
    auto* close = new QPushButton(QString::fromUtf8(UiTheme::CLOSE_TEXT));
    for (QPushButton* b : {build, close}) {
        b->setFocusPolicy(Qt::NoFocus);
        footer()->addWidget(b);
    }
    footer()->addStretch(1);
    connect(build, &QPushButton::clicked, this, &TradePanel::build_requested);
    connect(close, &QPushButton::clicked, this, &QWidget::hide);
    _finish(QStringLiteral("coins"));

    if (_net)
        connect(_net, &Net::command_acknowledged, this, [this](qint64 seq, bool ok, const QString&) {
            // Acknowledgements for commands of other senders arrive here too; remove() returns
            // false for numbers this panel did not record. The number is dropped whether the
            // command was accepted or not.
            const bool lever = _lever_pending.remove(seq);
            // An accepted lever takes trade back from the administration; the
            // own detail may not come while a partner is selected.
            if (lever && ok)
                _delegation->taken_back();
            // remove() stands first so that the number is forgotten even when the command
            // succeeded or the window is hidden. A refusal redraws to put a moved slider back to
            // the server's value; a hidden window needs no redraw, as open() refreshes anyway.
            if (_pending.remove(seq) && !ok && isVisible())
                refresh();
        });
    if (_state) {
        // Skips the rebuilding of all cells while the window is hidden; open() catches up.
        auto if_visible = [this] {
            if (isVisible())
                refresh();
        };
        connect(_state, &GameState::economy_updated, this, if_visible);
        connect(_state, &GameState::intel_updated, this, if_visible);
        // Details of other countries arrive through the same signal and would not change the
        // figures shown here.
        connect(_state, &GameState::country_economy_updated, this, [this](const QString& code, const QJsonObject&) {
            if (code == _country && isVisible())
                refresh();
        });
    }
}

TradePanel::~TradePanel() = default;

// Only a positive sequence number is recorded, as only that is expected to be acknowledged. A
// "set_trade_policy" number goes into both sets: _pending handles a refusal, _lever_pending an
// acceptance.
void TradePanel::_send(const QString& command, const QJsonObject& args)
{
    if (!_net)
        return;
    const qint64 seq = _net->send_command(command, args);
    if (seq > 0)
        _pending.insert(seq);
    if (seq > 0 && command == QLatin1String("set_trade_policy"))
        _lever_pending.insert(seq);
}

void TradePanel::set_name_lookup(NameLookup lookup)
{
    _names = std::move(lookup);
}

// Falls back to the country code when no lookup is set or the lookup knows no name, so a row is
// not left without a label.
QString TradePanel::_name(const QString& code) const
{
    if (!_names)
        return code;
    const QString name = _names(code);
    return name.isEmpty() ? code : name;
}

void TradePanel::open(const QString& country, const QString& display_name)
{
    // The stored record belongs to the previous country. It has to go before refresh(), or the old
    // figures would appear under the new title until the new record comes.
    if (country != _country)
        _own = {};
    _country = country;
    _delegation->set_country(country);
    _title->setText(QStringLiteral("Handel und Rohstoffe – %1").arg(display_name));
    show();
    refresh();
}

// The own country cannot be its own partner, and a repeated choice costs no rebuild. Once a
// country is open, an empty code clears the partner and disables the deal buttons.
void TradePanel::set_partner(const QString& code)
{
    if (code == _country || code == _partner)
        return;
    _partner = code;
    refresh();
}

// The state holds one detail record at a time, and it may be that of a selected partner. The last
// record matching _country is therefore kept: with "DE" open and "FR" loaded, the "DE" copy is
// still returned. Before the first match the result is empty, and the figures show their defaults.
QJsonObject TradePanel::_own_detail()
{
    if (_state && !_country.isEmpty()
        && _state->country_detail().value(QStringLiteral("code")).toString() == _country)
        _own = _state->country_detail();
    return _own;
}

void TradePanel::refresh()
{
    // Rebuilding would delete the slider under the mouse. A skipped redraw is not made up at
    // release; the next update brings it.
    if (_dragging)
        return;
    const QJsonObject detail = _own_detail();
    _delegation->show_state(detail);
    _balance->setText(QStringLiteral("Rohstoff-Handelsbilanz: %1 des BIP")
                          .arg(Fmt::signed_percent(number(detail, QStringLiteral("resource_balance_pct_gdp")))));
    const QJsonObject resources = detail.value(QStringLiteral("resources")).toObject();
    // These maps point at widgets the builders are about to delete. They are emptied first and
    // filled again while the new rows are made.
    _sliders.clear();
    _reach.clear();
    _build_market(resources);
    _build_reserves(resources);
    _build_partners(detail);
    _update_arms();
}

// Turns an index around 1.0 into its distance in percent: 1.25 gives 25 and 0.9 gives -10. A
// non-finite index counts as 1.0, so it shows no change.
QString TradePanel::price_text(double index)
{
    if (!std::isfinite(index))
        index = 1.0;
    return Fmt::signed_percent((index - 1.0) * 100.0, 0);
}

// How many days the reserve covers at the yearly demand, rounded down: a reserve of 5 with a
// demand of 20 gives 91 days. The lower bound on demand prevents a division by zero and also
// catches negative values.
int TradePanel::reach_days(double reserve, double demand)
{
    if (!std::isfinite(reserve) || !std::isfinite(demand))
        return 0;
    return int(reserve / std::max(demand, 0.0001) * 365.0);
}

// The slider works in percent while the server uses fractions: callers multiply by 100, and the
// release handler divides again, so 35 is sent as 0.35. The slider and the label have no parent
// yet; the caller must place both in a layout.
GridSlider* TradePanel::_policy_slider(const QString& good, const QString& field, double low, double high,
                                       double loaded, QLabel* value)
{
    auto* slider = new GridSlider(low, high, 5.0);
    slider->setMinimumWidth(90);
    // The label is the context object, so the connection ends with it and the lambda cannot write
    // to a deleted label.
    connect(slider, &GridSlider::moved_to, value, [value](double v) { value->setText(QStringLiteral("%1 %").arg(int(v))); });
    slider->load(loaded);
    // Written once by hand from the value the slider really holds, so the first text does not
    // depend on load() sending moved_to.
    value->setText(QStringLiteral("%1 %").arg(int(slider->held())));
    // Blocks refresh() from press to release.
    connect(slider, &QSlider::sliderPressed, this, [this] { _dragging = true; });
    connect(slider, &QSlider::sliderReleased, this, [this] { _dragging = false; });
    // The good and field are captured as copies, since the references end with this call. The
    // field name becomes the JSON key, which lets one handler serve quota, tariff and reserve
    // rate.
    connect(slider, &GridSlider::released, this, [this, good, field](double v) {
        if (!_country.isEmpty())
            _send(QStringLiteral("set_trade_policy"), {{QStringLiteral("country"), _country},
                                                                    {QStringLiteral("good"), good},
                                                                    {field, v / 100.0}});
    });
    _sliders.insert(slider_key(good, field), slider);
    return slider;
}

// A slider with its value text beside it, as one cell.
static QWidget* with_value(QWidget* slider, QLabel* value)
{
    auto* cell = new QWidget;
    auto* layout = new QHBoxLayout(cell);
    layout->setContentsMargins(0, 0, 0, 0);
    // A fixed minimum keeps the slider from changing its length as the text grows from "5 %" to
    // "100 %". Adding both to the layout also makes the cell their parent.
    value->setMinimumWidth(44);
    layout->addWidget(slider, 1);
    layout->addWidget(value);
    return cell;
}

// Row 0 holds the headers and each good takes one row below. The column numbers used further down
// have to match the order of the headers.
void TradePanel::_build_market(const QJsonObject& resources)
{
    clear_layout(_market);
    const QStringList headers{QStringLiteral("Gut"),      QStringLiteral("Preis"),  QStringLiteral("Förderung"),
                              QStringLiteral("Verbrauch"), QStringLiteral("Export"), QStringLiteral("Import"),
                              QStringLiteral("Exportquote"), QStringLiteral("Zoll")};
    for (int c = 0; c < headers.size(); ++c)
        _market->addWidget(header(headers[c]), 0, c);
    int row = 1;
    for (const Good& g : GOODS()) {
        const QString key = QString::fromLatin1(g.key);
        const QJsonObject r = resources.value(key).toObject();
        _market->addWidget(new QLabel(QStringLiteral("%1 (%2)").arg(QString::fromUtf8(g.name), QString::fromUtf8(g.unit))),
                           row, 0);
        // The price comes from the world market, not from the country's record. Without a state or
        // an entry it is taken as 1.0, which shows as unchanged.
        const double index = _state ? number(_state->market().value(key), QStringLiteral("price_index"), 1.0) : 1.0;
        auto* price = new QLabel(price_text(index));
        PanelLook::text(price, index >= 1.0 ? GREEN : RED);
        _market->addWidget(price, row, 1);
        int c = 2;
        // The fields fill columns 2 to 5 in this order, under the headers from "Förderung" to
        // "Import".
        for (const char* field : {"production", "demand", "exports", "imports"})
            _market->addWidget(new QLabel(Fmt::compact(number(r, QString::fromLatin1(field)))), row, c++);
        auto* quota_value = new QLabel;
        // A missing quota counts as 1.0, so the slider stands at 100 percent, while a missing
        // tariff below counts as 0.
        _market->addWidget(with_value(_policy_slider(key, QStringLiteral("quota"), 0, 100,
                                                     number(r, QStringLiteral("export_quota"), 1.0) * 100.0, quota_value),
                                      quota_value),
                           row, 6);
        auto* tariff_value = new QLabel;
        _market->addWidget(with_value(_policy_slider(key, QStringLiteral("tariff"), 0, 50,
                                                     number(r, QStringLiteral("tariff")) * 100.0, tariff_value),
                                      tariff_value),
                           row, 7);
        ++row;
    }
    // The two slider columns share the spare width; the text columns stay as narrow as their
    // content.
    _market->setColumnStretch(6, 1);
    _market->setColumnStretch(7, 1);
}

// Same row order and rebuilding as the market table, but the figures come from the country's
// record alone.
void TradePanel::_build_reserves(const QJsonObject& resources)
{
    clear_layout(_reserves);
    const QStringList headers{QStringLiteral("Gut"), QStringLiteral("Bestand"), QStringLiteral("Reichweite"),
                              QStringLiteral("Wert"), QStringLiteral("Einkauf / Verkauf pro Jahr")};
    for (int c = 0; c < headers.size(); ++c)
        _reserves->addWidget(header(headers[c]), 0, c);
    int row = 1;
    for (const Good& g : GOODS()) {
        const QString key = QString::fromLatin1(g.key);
        const QJsonObject r = resources.value(key).toObject();
        const double reserve = number(r, QStringLiteral("reserve"));
        _reserves->addWidget(new QLabel(QString::fromUtf8(g.name)), row, 0);
        _reserves->addWidget(new QLabel(Fmt::compact(reserve)), row, 1);
        auto* reach = new QLabel(QStringLiteral("%1 Tage").arg(reach_days(reserve, number(r, QStringLiteral("demand")))));
        // Kept for reserve_reach(), which finds the label by the good's key instead of by its
        // place in the grid.
        _reach.insert(key, reach);
        _reserves->addWidget(reach, row, 2);
        _reserves->addWidget(new QLabel(Fmt::money_usd(number(r, QStringLiteral("reserve_value_usd")))), row, 3);
        auto* value = new QLabel;
        // The range runs to both sides of zero: a rate of -0.2 loads as -20 and would be sent back
        // as -0.2.
        GridSlider* slider =
            _policy_slider(key, QStringLiteral("reserve_rate"), -50, 50, number(r, QStringLiteral("reserve_rate")) * 100.0, value);
        slider->setFixedWidth(260);
        _reserves->addWidget(with_value(slider, value), row, 4);
        ++row;
    }
}

// Fills two separately cleared areas: the largest buyers and suppliers from the detail record, and
// the running contracts from the intel record. The deal row between them stays in place and is
// only switched on or off.
void TradePanel::_build_partners(const QJsonObject& detail)
{
    clear_layout(_partners);
    const QJsonObject partners = detail.value(QStringLiteral("trade_partners")).toObject();
    const QList<QPair<QString, QString>> lists{{QStringLiteral("Größte Abnehmer deiner Rohstoffe"), QStringLiteral("buyers")},
                                               {QStringLiteral("Größte Lieferanten"), QStringLiteral("suppliers")}};
    for (const auto& [caption, key] : lists) {
        _partners->addWidget(UiTheme::section(caption));
        const QJsonArray list = partners.value(key).toArray();
        if (list.isEmpty()) {
            auto* none = new QLabel(QStringLiteral("Keine"));
            PanelLook::text(none, PanelLook::GREY);
            _partners->addWidget(none);
        }
        for (const QJsonValue& v : list) {
            const QJsonObject p = v.toObject();
            const QString code = text_of(p, QStringLiteral("code"));
            auto* row = new QWidget;
            auto* layout = new QHBoxLayout(row);
            layout->setContentsMargins(0, 0, 0, 0);
            auto* flag = new QLabel;
            QPixmap pixmap = PanelLook::flag(code, QString(), QSize(27, 18), Qt::KeepAspectRatio);
            // Without a flag image for the code a general icon takes its place, so the names still
            // line up.
            if (pixmap.isNull())
                pixmap = UiTheme::icon_pixmap(QStringLiteral("flag"), 18, UiTheme::TEXT);
            flag->setPixmap(pixmap);
            flag->setFixedWidth(30);
            layout->addWidget(flag);
            layout->addWidget(new QLabel(_name(code)), 1);
            layout->addWidget(new QLabel(Fmt::money_usd(number(p, QStringLiteral("value_usd")))));
            _partners->addWidget(row);
        }
    }

    _partner_line->setText(_partner.isEmpty()
                               ? QStringLiteral("Für einen Liefervertrag ein anderes Land auf dem Globus wählen.")
                               : QStringLiteral("Liefervertrag mit %1 (5 Jahre, fester Preis 3 % unter Weltmarkt):")
                                     .arg(_name(_partner)));
    // Contracts need another country; the click handler tests the same condition again.
    _buy->setEnabled(!_partner.isEmpty());
    _sell->setEnabled(!_partner.isEmpty());

    clear_layout(_contracts);
    const QJsonArray deals = _state ? _state->intel().value(QStringLiteral("deals")).toArray() : QJsonArray();
    for (const QJsonValue& v : deals) {
        const QJsonObject deal = v.toObject();
        const QString seller = text_of(deal, QStringLiteral("seller"));
        const QString buyer = text_of(deal, QStringLiteral("buyer"));
        // Decides both the wording and the name shown: when the player's country sells, the row
        // reads "an" with the buyer, otherwise "von" with the seller.
        const bool selling = seller == _country;
        auto* row = new QWidget;
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        // The four texts go in with one arg() call and the days in a second, because the form with
        // several arguments takes strings only. The good appears as the text in the record, not as
        // its German name.
        auto* text = new QLabel(QStringLiteral("%1 %2 %3 · %4 Einheiten/Jahr · noch %5 Tage")
                                    .arg(text_of(deal, QStringLiteral("good")),
                                         selling ? QStringLiteral("an") : QStringLiteral("von"),
                                         _name(selling ? buyer : seller), Fmt::compact(number(deal, QStringLiteral("qty"))))
                                    .arg(qint64(number(deal, QStringLiteral("days_left")))));
        text->setWordWrap(true);
        layout->addWidget(text, 1);
        auto* cancel = new QPushButton(QStringLiteral("Kündigen"));
        cancel->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(cancel);
        // JSON numbers are doubles, which hold whole numbers exactly up to 2^53. The id is copied
        // into the handler because the record is gone by the time of the click.
        const qint64 id = qint64(number(deal, QStringLiteral("id")));
        // The row is not removed here; it disappears when an intel update no longer lists the
        // contract.
        connect(cancel, &QPushButton::clicked, this, [this, id] {
            _send(QStringLiteral("supply_cancel"), {{QStringLiteral("id"), id}});
        });
        _contracts->addWidget(row);
    }
}

// Reads the selection at the moment of the refresh and does not watch it, so a new choice of unit
// shows with the next refresh. A unit without a name is shown by its number.
void TradePanel::_update_arms()
{
    const qint64 unit = selected_unit ? selected_unit() : -1;
    const bool exists = _state && unit >= 0 && _state->units().contains(unit);
    const QString unit_name = exists ? text_of(_state->units().value(unit), QStringLiteral("name")) : QString();
    _arms->setText(QStringLiteral("Verkaufe eine eigene Einheit an ein befreundetes Land. Wähle dazu eine Einheit und das "
                                  "Käuferland auf dem Globus.\n\nEinheit: %1\nKäufer: %2")
                       .arg(exists ? (unit_name.isEmpty() ? QString::number(unit) : unit_name) : QStringLiteral("keine gewählt"),
                            _partner.isEmpty() ? QStringLiteral("keins gewählt") : _name(_partner)));
    // Both a known unit and a buyer are needed, as the click handler also demands.
    _sell_unit->setEnabled(exists && !_partner.isEmpty());
}

// --- For tests ------------------------------------------------------------------

QString TradePanel::balance_text() const
{
    return _balance->text();
}

QString TradePanel::arms_text() const
{
    return _arms->text();
}

// Null for an unknown good or field. The pointer is good only until the next refresh, which
// replaces all sliders.
GridSlider* TradePanel::slider(const QString& good, const QString& field) const
{
    return _sliders.value(slider_key(good, field));
}

// One text per contract row: findChild() returns the row's only label, and the cancel button is
// not a label. Rows of an earlier build left the layout at once and are not counted, even if their
// deletion is still due.
QStringList TradePanel::contract_lines() const
{
    QStringList out;
    for (int i = 0; i < _contracts->count(); ++i)
        if (QWidget* w = _contracts->itemAt(i)->widget())
            if (auto* label = w->findChild<QLabel*>())
                out << label->text();
    return out;
}

// Row 0 gives the eight headers. A row of a good gives six texts, since the quota and tariff cells
// are plain widgets around a slider and fail the cast. A row outside the table gives an empty
// list.
QStringList TradePanel::market_row(int row) const
{
    QStringList out;
    for (int c = 0; c < _market->columnCount(); ++c)
        if (QLayoutItem* item = _market->itemAtPosition(row, c))
            if (auto* label = qobject_cast<QLabel*>(item->widget()))
                out << label->text();
    return out;
}

// An unknown good, or a call before the first refresh, gives an empty string.
QString TradePanel::reserve_reach(const QString& good) const
{
    QLabel* label = _reach.value(good);
    return label ? label->text() : QString();
}
