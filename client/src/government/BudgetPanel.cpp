/*
 * Lets the player edit a country's taxes, budget, repression and sanctions and sends the result
 * out as signals. open() and update_detail() keep the latest detail record in _detail, from which
 * the sliders, the summary and the sanction part are read. _load_sliders() converts the record to
 * percent and remembers in _loaded what the sliders then hold, so that _edited() can tell the
 * player's changes from loaded values. _apply() converts back and sets _reload_after_apply, which
 * makes the next record overwrite the sliders. Without a country code neither signal is sent.
 */
#include "BudgetPanel.h"

#include "DelegationSwitch.h"
#include "Fmt.h"
#include "GridSlider.h"
#include "PanelLook.h"
#include "UiTheme.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

const QString TAXES = QStringLiteral("taxes");
const QString BUDGET = QStringLiteral("budget");

double number(const QJsonObject& record, const QString& key, double fallback = 0.0)
{
    const QJsonValue v = record.value(key);
    return v.isDouble() ? v.toDouble() : fallback;
}

QStringList codes(const QJsonValue& list)
{
    QStringList out;
    for (const QJsonValue& v : list.toArray())
        if (v.isString())
            out << v.toString();
    return out;
}

QString joined_or_dash(const QStringList& list)
{
    return list.isEmpty() ? QStringLiteral("–") : list.join(QStringLiteral(", "));
}

} // namespace

BudgetPanel::BudgetPanel(const QString& name, QWidget* parent)
    : GovernmentWindow(name, 420, parent)
{
    _summary = new QLabel;
    _summary->setWordWrap(true);
    PanelLook::text(_summary, PanelLook::LIGHT, 13);
    body()->addWidget(_summary);
    _delegation = new DelegationSwitch(QStringLiteral("budget"),
                                       QStringLiteral("Sie prüft jeden Monat Steuern, Ausgaben und Repression, spart bei "
                                                      "hohem Defizit und gibt Überschüsse wieder aus."));
    body()->addWidget(_delegation);

    body()->addWidget(UiTheme::section(QStringLiteral("Steuersätze")));
    _add_slider(QStringLiteral("income"), QStringLiteral("Einkommensteuer"), 0, 80, 0.5);
    _add_slider(QStringLiteral("corporate"), QStringLiteral("Unternehmensteuer"), 0, 80, 0.5);
    _add_slider(QStringLiteral("vat"), QStringLiteral("Mehrwertsteuer"), 0, 40, 0.5);

    body()->addWidget(UiTheme::section(QStringLiteral("Primärhaushalt (ohne Zinsen)")));
    _add_slider(QStringLiteral("total"), QStringLiteral("Ausgaben gesamt (% BIP)"), 5, 70, 0.1);
    // Labels are paired with keys by index, so the two lists must keep the same length and order;
    // the keys also name the shares in the record.
    for (int i = 0; i < CATEGORY_ORDER.size(); ++i)
        _add_slider(CATEGORY_ORDER[i], QStringLiteral("Anteil ") + CATEGORY_LABELS[i], 0, 80, 0.5);

    body()->addWidget(UiTheme::section(QStringLiteral("Innenpolitik")));
    _add_slider(QStringLiteral("repression"), QStringLiteral("Repression"), 0, 100, 1);

    auto* help = new QLabel(QStringLiteral(
        "Die Anteile werden auf 100 % normiert. Wirkungen kommen verzögert: die Nachfrage binnen Monaten, "
        "Infrastruktur und Bildung über Jahre. Hohe Steuern bremsen Wachstum und kosten Zustimmung; "
        "Repression hält die Ordnung, senkt aber Legitimität und Demokratie."));
    help->setWordWrap(true);
    PanelLook::text(help, PanelLook::GREY, 12);
    body()->addWidget(help);

    body()->addWidget(UiTheme::section(QStringLiteral("Handelspolitik – Sanktionen")));
    auto* sanction_row = new QHBoxLayout;
    _targets = new QComboBox;
    _targets->setFocusPolicy(Qt::NoFocus);
    _targets->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    _sanction_button = new QPushButton(QStringLiteral("Sanktion verhängen"));
    _sanction_button->setFocusPolicy(Qt::NoFocus);
    sanction_row->addWidget(_targets, 1);
    sanction_row->addWidget(_sanction_button);
    body()->addLayout(sanction_row);
    _sanction_text = new QLabel;
    _sanction_text->setWordWrap(true);
    PanelLook::text(_sanction_text, PanelLook::LIGHT, 12);
    body()->addWidget(_sanction_text);
    body()->addStretch(1);
    connect(_targets, &QComboBox::currentIndexChanged, this, [this] { _update_sanction_part(); });
    connect(_sanction_button, &QPushButton::clicked, this, [this] {
        const QString target = _targets->currentData().toString();
        if (_code.isEmpty() || target.isEmpty())
            return;
        // The last argument is the wanted state: true imposes, false lifts. It uses the same test
        // as the button's text in _update_sanction_part(), so the click does what the button says.
        Q_EMIT sanction_requested(_code, target, !_imposed().contains(target));
    });

    auto* apply = new QPushButton(QStringLiteral("Übernehmen"));
    UiTheme::primary(apply);
    auto* reset = new QPushButton(QStringLiteral("Zurücksetzen"));
    auto* close = new QPushButton(QString::fromUtf8(UiTheme::CLOSE_TEXT));
    for (QPushButton* b : {apply, reset, close}) {
        b->setFocusPolicy(Qt::NoFocus);
        footer()->addWidget(b);
    }
    connect(apply, &QPushButton::clicked, this, [this] { _apply(); });
    // Goes back to the latest record in _detail, which may be newer than the one the panel was
    // opened with.
    connect(reset, &QPushButton::clicked, this, [this] { _load_sliders(); });
    connect(close, &QPushButton::clicked, this, &QWidget::hide);
    _finish(QStringLiteral("chart-bar"));
    _write_summary();
    _update_sanction_part();
}

BudgetPanel::~BudgetPanel() = default;

// Adds a row of caption, slider and value, and files the slider and the value label under the key
// by which _load_sliders() and _apply() look them up. The label is the context object of the
// connection, so the link ends with it.
GridSlider* BudgetPanel::_add_slider(const QString& key, const QString& caption, double low, double high, double step)
{
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(caption);
    label->setMinimumWidth(190);
    auto* slider = new GridSlider(low, high, step);
    slider->setMinimumWidth(120);
    auto* value = new QLabel;
    value->setMinimumWidth(64);
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(label);
    row->addWidget(slider, 1);
    row->addWidget(value);
    body()->addLayout(row);
    connect(slider, &GridSlider::moved_to, value, [value](double v) { value->setText(Fmt::percent(v, 1)); });
    value->setText(Fmt::percent(slider->held(), 1));
    _sliders.insert(key, slider);
    _values.insert(key, value);
    return slider;
}

// Switches to a country and discards unapplied edits. _code and _detail have to be set before the
// load and update calls below, which read them.
void BudgetPanel::open(const QString& code, const QString& display_name, const QJsonObject& detail,
                       const QMap<QString, QString>& targets)
{
    _code = code;
    _title->setText(QStringLiteral("Politik – %1").arg(display_name));
    _detail = detail;
    // An apply still waiting for its answer belonged to the earlier display and must not force a
    // reload here.
    _reload_after_apply = false;

    // By display name in plain character order, then by code.
    QList<QPair<QString, QString>> entries;
    for (auto it = targets.cbegin(); it != targets.cend(); ++it)
        if (it.key() != code)
            entries.append({it.value(), it.key()});
    std::sort(entries.begin(), entries.end());
    {
        // Clearing and refilling would otherwise fire currentIndexChanged on a half-built list;
        // _update_sanction_part() runs once at the end instead.
        const QSignalBlocker block(_targets);
        _targets->clear();
        for (const auto& [shown, c] : entries)
            _targets->addItem(QStringLiteral("%1 (%2)").arg(shown, c), c);
        _targets->setCurrentIndex(entries.isEmpty() ? -1 : 0);
    }
    _delegation->set_country(code);
    _delegation->show_state(detail);
    _load_sliders();
    _write_summary();
    _update_sanction_part();
    show();
}

// The record is not compared with _code, so it must belong to the country opened last. The switch
// takes the record first because delegated() is asked right after. Summary and sanctions hold no
// unapplied input and are rewritten on every call.
void BudgetPanel::update_detail(const QJsonObject& detail)
{
    _detail = detail;
    _delegation->show_state(detail);
    if (_reload_after_apply || (_delegation->delegated() && !_edited())) {
        _reload_after_apply = false;
        _load_sliders();
    }
    _write_summary();
    _update_sanction_part();
}

bool BudgetPanel::is_open_for(const QString& code) const
{
    return isVisible() && !code.isEmpty() && code == _code;
}

QString BudgetPanel::value_text(const QString& key) const
{
    QLabel* label = _values.value(key);
    return label ? label->text() : QString();
}

QString BudgetPanel::summary_text() const
{
    return _summary->text();
}

QString BudgetPanel::sanction_text() const
{
    return _sanction_text->text();
}

// Exact comparison of doubles works because _loaded holds what held() returned after loading, not
// the record's own number, so any rounding by the slider is on both sides. Before the first load
// the map is empty and the answer is false.
bool BudgetPanel::_edited() const
{
    for (auto it = _loaded.cbegin(); it != _loaded.cend(); ++it)
        if (_sliders.value(it.key())->held() != it.value())
            return true;
    return false;
}

// Tax rates and shares come as fractions and are shown as percent, so 0.19 loads as 19; the total
// and repression_pct are already percent. Missing numbers load as 0, except the total, which takes
// DEFAULT_TOTAL.
void BudgetPanel::_load_sliders()
{
    const QJsonObject taxes = _detail.value(TAXES).toObject();
    const QJsonObject budget = _detail.value(BUDGET).toObject();
    const QJsonObject shares = budget.value(QStringLiteral("shares")).toObject();
    const QJsonObject politics = _detail.value(QStringLiteral("politics")).toObject();
    for (const QString& key : {QStringLiteral("income"), QStringLiteral("corporate"), QStringLiteral("vat")})
        _sliders[key]->load(number(taxes, key) * 100.0);
    _sliders[QStringLiteral("total")]->load(number(budget, QStringLiteral("total_pct_gdp"), DEFAULT_TOTAL));
    for (const QString& key : CATEGORY_ORDER)
        _sliders[key]->load(number(shares, key) * 100.0);
    _sliders[QStringLiteral("repression")]->load(number(politics, QStringLiteral("repression_pct")));
    // Taken from the sliders after loading, so that _edited() starts out false.
    _loaded.clear();
    for (auto it = _sliders.cbegin(); it != _sliders.cend(); ++it)
        _loaded.insert(it.key(), it.value()->held());
}

void BudgetPanel::_write_summary()
{
    if (_detail.isEmpty()) {
        _summary->setText(NO_DATA);
        return;
    }
    // The day fills %1 first; the five strings then go in with one call, so percent signs inside
    // them are not read as place markers.
    _summary->setText(QStringLiteral("Spieltag %1 · BIP %2 · Einnahmen %3 · Defizit %4 · Schulden %5 des BIP · Zins %6")
                          .arg(qint64(number(_detail, QStringLiteral("day"))))
                          .arg(Fmt::money_usd(number(_detail, QStringLiteral("gdp_usd"))),
                               Fmt::percent(number(_detail, QStringLiteral("revenue_pct_gdp"))),
                               Fmt::signed_percent(number(_detail, QStringLiteral("deficit_pct_gdp"))),
                               Fmt::percent(number(_detail, QStringLiteral("debt_pct_gdp")), 0),
                               Fmt::percent(number(_detail, QStringLiteral("interest_rate_pct")))));
}

QStringList BudgetPanel::_imposed() const
{
    return codes(_detail.value(QStringLiteral("sanctions")).toObject().value(QStringLiteral("imposed")));
}

QStringList BudgetPanel::_received() const
{
    return codes(_detail.value(QStringLiteral("sanctions")).toObject().value(QStringLiteral("received")));
}

void BudgetPanel::_update_sanction_part()
{
    const QString target = _targets->currentData().toString();
    // With no target in the list the current data is an invalid variant and the target an empty
    // string, which disables the button.
    _sanction_button->setEnabled(!target.isEmpty());
    _sanction_button->setText(!target.isEmpty() && _imposed().contains(target) ? QStringLiteral("Sanktion aufheben")
                                                                               : QStringLiteral("Sanktion verhängen"));
    _sanction_text->setText(QStringLiteral("Verhängt gegen: %1\nSanktioniert von: %2\nSanktionen sperren Rohstoffexporte "
                                           "des Ziels zu euch; 40 % fließen über Umwege mit Abschlag ab.")
                                .arg(joined_or_dash(_imposed()), joined_or_dash(_received())));
}

// Reverses the conversion of _load_sliders(): an income tax of 19 goes out as 0.19, while the
// total stays in percent. Repression leaves in another form than it arrived: 35 from
// repression_pct is sent as 0.35 under repression.
void BudgetPanel::_apply()
{
    if (_code.isEmpty())
        return;
    auto held = [this](const QString& key) { return _sliders[key]->held(); };
    const QJsonObject taxes{
        {QStringLiteral("income"), held(QStringLiteral("income")) / 100.0},
        {QStringLiteral("corporate"), held(QStringLiteral("corporate")) / 100.0},
        {QStringLiteral("vat"), held(QStringLiteral("vat")) / 100.0},
    };
    // Sent as set, without normalising here: seven sliders at 20 give shares of 0.2 that add up to
    // 1.4.
    QJsonObject shares;
    for (const QString& key : CATEGORY_ORDER)
        shares.insert(key, held(key) / 100.0);
    const QJsonObject budget{
        {QStringLiteral("total_pct_gdp"), held(QStringLiteral("total"))},
        {QStringLiteral("shares"), shares},
        {QStringLiteral("repression"), held(QStringLiteral("repression")) / 100.0},
    };
    // The next detail shows what the server accepted (or, after a refusal, what it kept).
    _reload_after_apply = true;
    // The flag is already set at this point, so a slot that calls update_detail() at once finds
    // it.
    Q_EMIT apply_requested(_code, taxes, budget);
}
