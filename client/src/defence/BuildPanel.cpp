/*
 * Fills the building window from GameState and keeps the type chosen for placing. The lists are
 * not patched: open(), a change of the chosen type and the state's signals lead to _rebuild(),
 * which throws the rows away and makes them anew. A click on a type button goes through _toggle(),
 * which changes _placing, announces it with placing_changed and redraws. begin_placing() and
 * cancel() do the same from outside, but redraw only while the window is visible.
 */
#include "BuildPanel.h"

#include "DefenceRows.h"
#include "Fmt.h"
#include "GameState.h"
#include "Json.h"
#include "ProvinceData.h"
#include "UiTheme.h"

#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

BuildPanel::BuildPanel(const QString& name, QWidget* parent)
    : SideWindow(parent)
    , _state(GameState::instance())
    , _names([](const QString& code) { return code; })
{
    setObjectName(name);
    setMinimumWidth(440);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->setSpacing(8);
    _title = DefenceRows::title_label();
    layout->addWidget(_title);
    _hint = DefenceRows::label(QString(), 13, UiTheme::GOLD);
    _hint->setWordWrap(true);
    layout->addWidget(_hint);
    layout->addWidget(UiTheme::section(QStringLiteral("Bauen")));
    // With stretches of 3 and 1 the type list takes most of the spare height.
    _types = DefenceRows::scrolled_list(layout, 160, 3);
    layout->addWidget(UiTheme::section(QStringLiteral("Bauwerke im Land")));
    _buildings = DefenceRows::scrolled_list(layout, 80, 1);
    add_close_button(layout, [this] { cancel(); });

    if (_state) {
        // A hidden window skips updates; open() rebuilds it anyway before it is used again.
        connect(_state, &GameState::strategic_updated, this, [this] {
            if (isVisible())
                _rebuild();
        });
        connect(_state, &GameState::country_economy_updated, this, [this](const QString& code, const QJsonObject&) {
            if (isVisible() && code == _country)
                _rebuild();
        });
    }
    hide();
}

BuildPanel::~BuildPanel() = default;

// Leaves _placing as it is, so a type chosen earlier still shows its cancel button after the
// country changes.
void BuildPanel::open(const QString& code)
{
    _country = code;
    _title->setText(QStringLiteral("Bauen – %1").arg(_names(code)));
    present();
    _rebuild();
}

// Takes the key as given, without looking it up among the building types, and announces placing
// even if another type was already chosen.
void BuildPanel::begin_placing(const QString& key)
{
    _placing = key;
    emit placing_changed(true);
    if (isVisible())
        _rebuild();
}

void BuildPanel::cancel()
{
    if (_placing.isEmpty())
        return;
    // Cleared before the signal, so a receiver that asks is_placing() gets the new answer.
    _placing.clear();
    emit placing_changed(false);
    if (isVisible())
        _rebuild();
}

void BuildPanel::_toggle(const QString& key)
{
    // The chosen type's own button ends placing. Another type's button switches over directly, and
    // the signal then says true again with no false in between.
    _placing = _placing == key ? QString() : key;
    emit placing_changed(!_placing.isEmpty());
    _rebuild();
}

QStringList BuildPanel::building_lines() const
{
    QStringList lines;
    for (const QLabel* l : _building_labels)
        lines << l->text();
    return lines;
}

void BuildPanel::_rebuild()
{
    _hint->setText(_placing.isEmpty()
                       ? QStringLiteral("Bauwerk wählen, dann auf dem Globus platzieren.")
                       : QStringLiteral("Auf den Globus klicken setzt das Bauwerk, Umschalt hält die Auswahl für weitere. "
                                        "Esc bricht ab."));
    DefenceRows::clear(_types);
    DefenceRows::clear(_buildings);
    // These lists hold pointers to widgets that were just deleted, so they must be emptied
    // together with the layouts.
    _type_buttons.clear();
    _building_labels.clear();
    if (!_state)
        return;
    // Technologies count only from the shown country's own detail.
    QStringList known;
    const QJsonObject& detail = _state->country_detail();
    if (json::str(detail, QLatin1StringView("code")) == _country)
        for (const QJsonValue& v : json::arr(json::obj(detail, QLatin1StringView("strategic")), QLatin1StringView("known")))
            known << v.toString();

    // Filled while the type rows are built and used further down to name the finished and
    // unfinished buildings; the type loop has to run first.
    QHash<QString, QString> type_names;
    QString category;
    bool first = true;
    for (const QJsonValue& v : json::arr(_state->strategic(), QLatin1StringView("building_types"))) {
        const QJsonObject type = v.toObject();
        const QString key = json::str(type, QLatin1StringView("key"));
        const QString name = json::str(type, QLatin1StringView("name"), key);
        type_names.insert(key, name);
        const QString cat = json::str(type, QLatin1StringView("category"));
        // A caption appears whenever the category differs from the row before, so the order A, B,
        // A gives three captions. The flag makes sure that the first row gets one even if its
        // category is empty.
        if (first || cat != category) {
            auto* caption = UiTheme::section(cat.toUpper());
            // The last item is the stretch that keeps rows at the top; new items go in just before
            // it.
            _types->insertWidget(_types->count() - 1, caption);
            category = cat;
            first = false;
        }
        const QString text = QStringLiteral("%1 · %2 · %3 Tage\n%4")
                                 .arg(name, Fmt::money_usd(json::num(type, QLatin1StringView("cost_usd"))))
                                 .arg(json::int32(type, QLatin1StringView("days")))
                                 .arg(json::str(type, QLatin1StringView("text")));
        QLabel* label = DefenceRows::label(text, 13, UiTheme::TEXT);
        label->setWordWrap(true);
        auto* button = new QPushButton(key == _placing ? QStringLiteral("Abbrechen") : QStringLiteral("Platzieren"));
        const QString requires_tech = json::str(type, QLatin1StringView("requires"));
        // An empty requirement is always met. If the loaded detail belongs to another country,
        // known is empty and each type with a requirement stays disabled.
        if (!requires_tech.isEmpty() && !known.contains(requires_tech)) {
            button->setEnabled(false);
            button->setToolTip(QStringLiteral("Forschung fehlt (Taste R)."));
        }
        connect(button, &QPushButton::clicked, this, [this, key] { _toggle(key); });
        DefenceRows::add_row(_types, label, button);
        _type_buttons << button;
    }

    for (const QJsonValue& v : json::arr(_state->strategic(), QLatin1StringView("buildings"))) {
        const QJsonObject b = v.toObject();
        if (json::str(b, QLatin1StringView("country")) != _country)
            continue;
        // An unknown type falls back to its key as the name, and without province data the place
        // stays blank.
        const QString key = json::str(b, QLatin1StringView("type"));
        const int days = json::int32(b, QLatin1StringView("days_left"));
        const QString node = _provinces ? _provinces->node_name(json::int32(b, QLatin1StringView("node"))) : QString();
        QLabel* line = DefenceRows::label(QStringLiteral("%1 · %2 · %3")
                                              .arg(type_names.value(key, key), node,
                                                   days == 0 ? QStringLiteral("fertig")
                                                             : QStringLiteral("Bau: noch %1 Tage").arg(days)),
                                          13, UiTheme::TEXT);
        _buildings->insertWidget(_buildings->count() - 1, line);
        _building_labels << line;
    }
    // The placeholder isn't added to _building_labels, so building_lines() stays empty for a
    // country without buildings.
    if (_building_labels.isEmpty())
        _buildings->insertWidget(_buildings->count() - 1,
                                 DefenceRows::label(QStringLiteral("Noch keine Bauwerke."), 13, DefenceRows::GREY));
}
