/*
 * Builds the list of countries without an owner from the game state and lets the player highlight
 * one and confirm it. refresh() rebuilds the rows, select() fills in the figures and emits
 * country_focused, and the button or an activated row emits country_confirmed. The highlighted
 * code is kept apart from the rows, so it survives a rebuild. Nothing here listens to the game
 * state: the list is as recent as the last refresh(), which typing in the filter also triggers.
 */
#include "CountryPicker.h"

#include "Fmt.h"
#include "GameHudBuilders.h"
#include "GameState.h"
#include "UiTheme.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

CountryPicker::CountryPicker(const QString& name, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(name);
    UiTheme::set_box(this, UiTheme::glass());
    UiTheme::frost(this);
    UiTheme::decorate(this);
    setMinimumWidth(MIN_WIDTH);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(8);
    QLabel* title = GameHudBuilders::_label(23, UiTheme::LABEL_TEXT);
    title->setText(QStringLiteral("Wähle dein Land"));
    layout->addWidget(title);
    QLabel* hint = GameHudBuilders::_label(13, UiTheme::LABEL_TEXT);
    hint->setWordWrap(true);
    hint->setText(QStringLiteral("Du regierst den Staat ab dem 1. Januar 2026 – mit seiner echten Wirtschaft, Politik "
                                 "und Lage. Liste oder Globus anklicken."));
    layout->addWidget(hint);
    _filter = new QLineEdit;
    _filter->setObjectName(QStringLiteral("PickerFilter"));
    _filter->setPlaceholderText(QStringLiteral("Land suchen …"));
    layout->addWidget(_filter);
    _list = new QListWidget;
    _list->setObjectName(QStringLiteral("PickerList"));
    _list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(_list, 1);
    _info = GameHudBuilders::_label(13, UiTheme::LABEL_TEXT);
    _info->setWordWrap(true);
    // Reserves room for the figures, so the list does not shrink when the first country is
    // selected.
    _info->setMinimumHeight(54);
    layout->addWidget(_info);
    _confirm = new QPushButton(QStringLiteral("Dieses Land regieren"));
    _confirm->setObjectName(QStringLiteral("PickerConfirm"));
    // Stays disabled until select() has a country that nobody owns.
    _confirm->setEnabled(false);
    UiTheme::primary(_confirm);
    layout->addWidget(_confirm);

    connect(_filter, &QLineEdit::textChanged, this, [this] { refresh(); });
    // Rebuilding the list also changes the current row. Without the _refreshing check each rebuild
    // would call select() and emit country_focused though the player chose nothing. The item is
    // null when the list loses its current row.
    connect(_list, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
        if (item && !_refreshing)
            select(item->data(Qt::UserRole).toString());
    });
    connect(_list, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { emit country_confirmed(item->data(Qt::UserRole).toString()); });
    connect(_confirm, &QPushButton::clicked, this, [this] {
        if (!_highlighted.isEmpty())
            emit country_confirmed(_highlighted);
    });
    // The panel is not in a layout of its parent, so it watches the parent's resizes to adjust its
    // height.
    if (parent)
        parent->installEventFilter(this);
    hide();
}

CountryPicker::~CountryPicker() = default;

const GameState* CountryPicker::_gs() const
{
    // The result can be null, so refresh() and select() check it before use.
    return _state ? _state : GameState::instance();
}

QString CountryPicker::_name(const QString& code) const
{
    if (!names)
        return code;
    const QString n = names(code);
    // Without a lookup, or when it knows no name, the code itself is shown, so a row is not left
    // without a label.
    return n.isEmpty() ? code : n;
}

void CountryPicker::refresh()
{
    const GameState* state = _gs();
    const QString filter = _filter->text().trimmed().toLower();
    struct Entry {
        QString code;
        QString name;
        double gdp;
        bool quick;
    };
    std::vector<Entry> entries;
    if (state) {
        for (const QString& code : state->economy().codes()) {
            if (state->owners().contains(code))
                continue;
            const QString name = _name(code);
            // Names match on any part, codes only as a whole: "us" does not find USA by its code,
            // "usa" does.
            if (!filter.isEmpty() && !name.toLower().contains(filter) && code.toLower() != filter)
                continue;
            const double gdp = state->economy().value(code, QStringLiteral("gdp_usd"), 0.0);
            // A GDP that is NaN or infinite counts as 0. NaN would break the consistent ordering
            // the sort below depends on.
            entries.push_back({code, name, std::isfinite(gdp) ? gdp : 0.0, QUICK.contains(code)});
        }
    }
    // Without a filter the QUICK countries come first, ordered among themselves by GDP and not by
    // their place in QUICK. With a filter GDP alone decides. Equal values keep the order of
    // codes().
    std::stable_sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) {
        if (filter.isEmpty() && a.quick != b.quick)
            return a.quick;
        return a.gdp > b.gdp;
    });
    _refreshing = true;
    _list->clear();
    // An empty list under a filter only means that nothing matched, so this text is kept for the
    // unfiltered list.
    if (entries.empty() && filter.isEmpty())
        _info->setText(QStringLiteral("Auf dem Hauptserver sind gerade alle Länder vergeben. Länder inaktiver Spieler "
                                      "werden nach 14 Tagen wieder frei."));
    for (const Entry& e : entries) {
        auto* item = new QListWidgetItem(QStringLiteral("%1   ·   BIP %2").arg(e.name, Fmt::money_usd(e.gdp)));
        item->setData(Qt::UserRole, e.code);
        _list->addItem(item);
        // Marks the highlighted country again in the new rows; _refreshing is still set, so this
        // does not count as a choice.
        if (e.code == _highlighted)
            _list->setCurrentItem(item);
    }
    _refreshing = false;
    // Also fits the panel to its parent on each refresh, not only when the parent is resized.
    _place();
}

void CountryPicker::select(const QString& code)
{
    const GameState* state = _gs();
    // A code the economy does not know leaves highlight, text and button as they were.
    if (!state || !state->economy().contains(code))
        return;
    _highlighted = code;
    // An owned country can still be highlighted, by a direct call for instance, and shows its
    // figures, but the button stays off.
    _confirm->setEnabled(!state->owners().contains(code));
    const auto money = [&](const char* field) {
        return Fmt::money_usd(state->economy().value(code, QLatin1String(field), 0.0));
    };
    const double stability = state->politics().value(code, QStringLiteral("stability"), 0.0);
    const QString name = _name(code);
    // The first arg() fills %1 to %5 in one pass and leaves %6 to the integer overload. Stability
    // loses its fraction, 57.9 showing as 57, and a non-finite value shows as 0 because it has no
    // valid integer conversion.
    _info->setText(QStringLiteral("%1\nBIP %2 · pro Kopf %3 · Wachstum %4\nSchulden %5 des BIP · Stabilität %6")
                       .arg(name, money("gdp_usd"), money("gdp_per_capita_usd"),
                            Fmt::signed_percent(state->economy().value(code, QStringLiteral("growth_pct"), 0.0)),
                            Fmt::percent(state->economy().value(code, QStringLiteral("debt_pct_gdp"), 0.0), 0))
                       .arg(std::isfinite(stability) ? qint64(std::trunc(stability)) : 0));
    _confirm->setText(QStringLiteral("%1 regieren").arg(name));
    // Emitted last, so a receiver already finds the new highlight, text and button state.
    emit country_focused(code);
}

QStringList CountryPicker::listed_codes() const
{
    QStringList out;
    for (int i = 0; i < _list->count(); ++i)
        out << _list->item(i)->data(Qt::UserRole).toString();
    return out;
}

QString CountryPicker::info_text() const
{
    return _info->text();
}

void CountryPicker::_place()
{
    QWidget* parent = parentWidget();
    if (!parent)
        return;
    // A parent 900 px high gives 900 - 70 - 104 = 726 px; a very low one still leaves 200. A width
    // above MIN_WIDTH is kept.
    setGeometry(0, TOP, std::max(MIN_WIDTH, width()), std::max(200, parent->height() - TOP - BOTTOM));
}

bool CountryPicker::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        _place();
    // The resize is only observed and passed on, so the parent still handles it.
    return QWidget::eventFilter(watched, event);
}
