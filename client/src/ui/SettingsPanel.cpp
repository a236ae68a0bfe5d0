/*
 * Builds the settings dialog from tables of rows and edits the live map GameSettings::values()
 * directly. A row description becomes a control through _make_control(), which connects user input
 * to _write() and registers a refresh function with _bind(). Every write refreshes all bound
 * controls, so a setting shown both on a page and on a quick card stays the same in both places.
 * The constructor takes a copy of the map before anything can be edited; cancel() puts it back,
 * while save() stores and applies the edited map. Both ways end in _close().
 */
#include "SettingsPanel.h"

#include "AppPaths.h"
#include "GameHudBuilders.h"
#include "GameSettings.h"
#include "IconView.h"
#include "UiTheme.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>
#include <cmath>

namespace {

using Kind = SettingsPanel::Kind;

// The other fields keep their defaults, which is enough for kinds that need no range or choices.
SettingsPanel::Row plain(const char* key, Kind kind, const QString& caption)
{
    SettingsPanel::Row row;
    row.key = QString::fromLatin1(key);
    row.kind = kind;
    row.caption = caption;
    return row;
}
SettingsPanel::Row toggle(const char* key, const QString& caption) { return plain(key, Kind::Toggle, caption); }
// step must not be zero, because the control divides the range by it to get its number of
// positions.
SettingsPanel::Row slider(const char* key, const QString& caption, double min, double max, double step,
                          const QString& unit)
{
    SettingsPanel::Row row = plain(key, Kind::Slider, caption);
    row.min = min;
    row.max = max;
    row.step = step;
    row.unit = unit;
    return row;
}
SettingsPanel::Row option(const char* key, const QString& caption, const QStringList& choices)
{
    SettingsPanel::Row row = plain(key, Kind::Option, caption);
    row.choices = choices;
    return row;
}

// Doubles as the marker by which slider_text() recognises a percentage row.
const QString PERCENT = QStringLiteral("%");
constexpr int COMPACT_FONT = 12;
constexpr int FONT = 15;

} // namespace

// Built at the first call and not at program start, so the GameSettings lists it copies are read
// only when a panel needs them. The order here is the order of the navigation buttons, and the
// position of a page is the index show_page() takes. Rows stay at the same address for the rest of
// the run, so row_of() can hand out pointers to them.
const std::vector<SettingsPanel::Page>& SettingsPanel::PAGES()
{
    static const std::vector<Page> pages{
        {QStringLiteral("Allgemein"), QStringLiteral("settings"), QStringLiteral("Datumsanzeige und Hilfen im Spiel."),
         {option("date_format", QStringLiteral("Datumsformat"), GameSettings::DATE_FORMATS),
          toggle("show_advisor", QStringLiteral("Berater anzeigen"))}},
        {QStringLiteral("Grafik"), QStringLiteral("world"),
         QStringLiteral("Darstellung und Fenster. Die Qualität steuert die Kantenglättung und die Renderauflösung."),
         {option("window_mode", QStringLiteral("Bildschirmmodus"), GameSettings::WINDOW_MODES),
          plain("resolution", Kind::Resolution, QStringLiteral("Fenstergröße")),
          option("quality", QStringLiteral("Grafikqualität"), GameSettings::QUALITIES),
          toggle("vsync", QStringLiteral("V-Sync")), toggle("clouds", QStringLiteral("Wolken"))}},
        {QStringLiteral("Audio"), QStringLiteral("activity"),
         QStringLiteral("Musik im Menü und im Spiel, im Krieg wechselt sie zu dramatischeren Stücken."),
         {slider("volume_master", QStringLiteral("Gesamtlautstärke"), 0, 100, 1, PERCENT),
          slider("volume_music", QStringLiteral("Musik"), 0, 100, 1, PERCENT),
          slider("volume_effects", QStringLiteral("Effekte"), 0, 100, 1, PERCENT)}},
        {QStringLiteral("Steuerung"), QStringLiteral("map-2"), QStringLiteral("Wie schnell sich Globus und Kamera bewegen."),
         {slider("mouse_sensitivity", QStringLiteral("Maus-Empfindlichkeit"), 0.3, 2.0, 0.05, QString()),
          slider("camera_speed", QStringLiteral("Kamerageschwindigkeit"), 0.3, 2.0, 0.05, QString()),
          toggle("camera_tilt", QStringLiteral("Kameraneigung beim Heranzoomen")),
          toggle("zoom_to_cursor", QStringLiteral("Zum Mauszeiger zoomen"))}},
        {QStringLiteral("Benutzeroberfläche"), QStringLiteral("building-community"),
         QStringLiteral("Größe und Durchsicht der Bedienelemente. Die Durchsicht gilt ab dem nächsten Öffnen eines "
                        "Fensters."),
         {slider("ui_scale", QStringLiteral("UI-Größe"), 80, 130, 5, PERCENT),
          slider("hud_alpha", QStringLiteral("HUD-Deckkraft"), 50, 100, 1, PERCENT),
          option("color_scheme", GameSettings::COLOR_SCHEME_LABEL, GameSettings::COLOR_SCHEMES)}},
        {QStringLiteral("Gameplay"), QStringLiteral("tank"), QStringLiteral("Verhalten im Spiel."),
         {toggle("auto_pause", QStringLiteral("Bei Alarm automatisch pausieren")),
          toggle("fresh_start", QStringLiteral("Neuaufbau: Land ohne Streitkräfte übernehmen")),
          plain("autosave_minutes", Kind::Autosave, QStringLiteral("Speicherintervall"))}},
    };
    return pages;
}

// The cards name rows by key and take kind, caption and range from PAGES(). A key that has no row
// there is left out of its card without a message.
const std::vector<SettingsPanel::QuickCard>& SettingsPanel::QUICK()
{
    static const std::vector<QuickCard> cards{
        {QStringLiteral("Grafik"), QStringLiteral("world"),
         {QStringLiteral("window_mode"), QStringLiteral("resolution"), QStringLiteral("quality")}},
        {QStringLiteral("Audio"), QStringLiteral("activity"),
         {QStringLiteral("volume_master"), QStringLiteral("volume_music"), QStringLiteral("volume_effects")}},
        {QStringLiteral("Steuerung"), QStringLiteral("map-2"),
         {QStringLiteral("mouse_sensitivity"), QStringLiteral("camera_speed"), QStringLiteral("camera_tilt")}},
        {QStringLiteral("Benutzeroberfläche"), QStringLiteral("building-community"),
         {QStringLiteral("ui_scale"), QStringLiteral("hud_alpha"), QStringLiteral("date_format")}},
        {QStringLiteral("Gameplay"), QStringLiteral("tank"),
         {QStringLiteral("auto_pause"), QStringLiteral("autosave_minutes"), QStringLiteral("show_advisor")}},
    };
    return cards;
}

// Gives the first match, so a key should appear on one page only; nullptr when no page has it.
const SettingsPanel::Row* SettingsPanel::row_of(const QString& key)
{
    for (const Page& page : PAGES())
        for (const Row& row : page.rows)
            if (row.key == key)
                return &row;
    return nullptr;
}

QString SettingsPanel::slider_text(const Row& row, double value)
{
    // Percentages drop their decimals, so 80.0 reads "80 %"; other values show two places, so 1.25
    // reads "1.25".
    if (row.unit == PERCENT)
        return QStringLiteral("%1 %").arg(static_cast<int>(value));
    return QString::number(value, 'f', 2);
}

QString SettingsPanel::resolution_label(int width, int height)
{
    return QStringLiteral("%1 × %2").arg(width).arg(height);
}

QString SettingsPanel::autosave_label(int minutes)
{
    // German plural: 1 gives "1 Minute", 5 gives "5 Minuten".
    return QStringLiteral("%1 Minute%2").arg(minutes).arg(minutes == 1 ? QString() : QStringLiteral("n"));
}

SettingsPanel::SettingsPanel(QWidget* parent)
    : QWidget(parent)
{
    // The panel covers the whole screen and takes every mouse input.
    setAttribute(Qt::WA_NoMousePropagation);
    // The panel isn't in a layout of its parent, so it copies the parent's size here and follows
    // later changes through eventFilter().
    if (parent) {
        setGeometry(parent->rect());
        parent->installEventFilter(this);
    }
    // Loading must come before the backup. A copy of the empty map would make cancel() wipe the
    // settings.
    if (GameSettings::values().isEmpty())
        GameSettings::load_all();
    _backup = GameSettings::values();
    // show_page() fills labels, buttons and a layout that _build() creates, so the order is fixed.
    // It also ends with the first refresh, which gives the quick cards their values.
    _build();
    show_page(0);
}

SettingsPanel::~SettingsPanel() = default;

void SettingsPanel::_build()
{
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(24, 40, 24, 24);

    _window = new QWidget(this);
    _window->setObjectName(QStringLiteral("SettingsWindow"));
    UiTheme::set_box(_window, UiTheme::panel_style());
    _window->setMaximumWidth(1100);
    auto* win = new QVBoxLayout(_window);
    win->setSpacing(12);

    // Head: icon, title, close button (which cancels).
    auto* head = new QHBoxLayout;
    head->setSpacing(10);
    head->addWidget(GameHudBuilders::_icon(QStringLiteral("settings"), 26, UiTheme::ACCENT));
    auto* title = new QLabel(QStringLiteral("Einstellungen"), _window);
    title->setFont(UiTheme::font(24));
    head->addWidget(title, 1);
    QPushButton* close = GameHudBuilders::_icon_button(QStringLiteral("x"), QStringLiteral("Abbrechen"));
    connect(close, &QPushButton::clicked, this, &SettingsPanel::cancel);
    head->addWidget(close);
    win->addLayout(head);

    // Body: navigation, current page, information column.
    auto* body = new QHBoxLayout;
    body->setSpacing(18);
    auto* nav = new QVBoxLayout;
    nav->setSpacing(4);
    // Buttons are added in page order, so _nav[i] belongs to PAGES()[i]; show_page() relies on
    // this to highlight the current one. The index is captured by value because the loop variable
    // is gone when a click arrives.
    for (size_t i = 0; i < PAGES().size(); ++i) {
        const Page& page = PAGES()[i];
        auto* button = new QPushButton(QIcon(UiTheme::icon_pixmap(page.icon, 20, UiTheme::ACCENT, devicePixelRatioF())),
                                       page.title, _window);
        button->setFocusPolicy(Qt::NoFocus);
        button->setIconSize(QSize(20, 20));
        button->setMinimumWidth(220);
        connect(button, &QPushButton::clicked, this, [this, i] { show_page(static_cast<int>(i)); });
        nav->addWidget(button);
        _nav.push_back(button);
    }
    nav->addStretch(1);
    body->addLayout(nav);

    auto* page_box = new QVBoxLayout;
    auto* page_head = new QHBoxLayout;
    // The first page's icon is just a start value; show_page() sets the icon that fits.
    _page_icon = GameHudBuilders::_icon(PAGES()[0].icon, 22, UiTheme::GOLD);
    page_head->addWidget(_page_icon);
    _page_title = new QLabel(_window);
    _page_title->setFont(UiTheme::font(19));
    page_head->addWidget(_page_title, 1);
    page_box->addLayout(page_head);
    // Holds the rows of the current page and nothing else, since show_page() empties it completely
    // on each change. The stretch that pushes the rows up therefore sits in page_box.
    _rows_box = new QVBoxLayout;
    _rows_box->setSpacing(10);
    page_box->addLayout(_rows_box);
    page_box->addStretch(1);
    body->addLayout(page_box, 1);

    auto* info = new QVBoxLayout;
    auto* picture = new QLabel(_window);
    QPixmap europe(AppPaths::asset(QStringLiteral("textures/menu/europe.png")));
    // Without the picture the label stays empty and the column keeps its texts.
    if (!europe.isNull())
        picture->setPixmap(europe.scaledToWidth(240, Qt::SmoothTransformation));
    info->addWidget(picture);
    _info_title = UiTheme::section(QString());
    info->addWidget(_info_title);
    _info_text = new QLabel(_window);
    _info_text->setWordWrap(true);
    _info_text->setFixedWidth(240);
    info->addWidget(_info_text);
    info->addStretch(1);
    body->addLayout(info);
    win->addLayout(body, 1);

    // Foot.
    auto* foot = new QHBoxLayout;
    auto* reset = new QPushButton(QStringLiteral("Auf Standard zurücksetzen"), _window);
    auto* cancel_button = new QPushButton(QStringLiteral("Abbrechen"), _window);
    auto* save_button = new QPushButton(QStringLiteral("Änderungen speichern"), _window);
    UiTheme::primary(save_button);
    for (QPushButton* b : {reset, cancel_button, save_button})
        b->setFocusPolicy(Qt::NoFocus);
    // Reset leaves the dialog open and the backup untouched, so the user can still cancel
    // afterwards.
    connect(reset, &QPushButton::clicked, this, &SettingsPanel::reset_to_defaults);
    connect(cancel_button, &QPushButton::clicked, this, &SettingsPanel::cancel);
    connect(save_button, &QPushButton::clicked, this, &SettingsPanel::save);
    foot->addWidget(reset);
    foot->addStretch(1);
    foot->addWidget(cancel_button);
    foot->addWidget(save_button);
    win->addLayout(foot);

    root->addWidget(_window, 0, Qt::AlignHCenter | Qt::AlignTop);
    root->addStretch(1);
    root->addWidget(_build_quick_row());
}

// Builds the cards once for the panel's lifetime. Their rows are made with on_page false, so a
// change of page keeps their bindings.
QWidget* SettingsPanel::_build_quick_row()
{
    auto* row = new QWidget(this);
    auto* cards = new QHBoxLayout(row);
    cards->setContentsMargins(0, 0, 0, 0);
    cards->setSpacing(12);
    for (const QuickCard& card : QUICK()) {
        auto* box = new QWidget(row);
        UiTheme::set_box(box, UiTheme::glass());
        UiTheme::frost(box);
        auto* col = new QVBoxLayout(box);
        col->setSpacing(6);
        auto* head = new QHBoxLayout;
        head->addWidget(GameHudBuilders::_icon(card.icon, 18, UiTheme::ACCENT));
        QLabel* title = UiTheme::section(card.title);
        head->addWidget(title, 1);
        col->addLayout(head);
        for (const QString& key : card.keys)
            if (const Row* r = row_of(key))
                col->addWidget(_make_row(*r, true, false));
        cards->addWidget(box, 1);
    }
    return row;
}

// Puts the caption on the left and the control on the right with equal stretch. The line has no
// parent yet; it gets one when the caller adds it to an installed layout, and from then on Qt
// deletes it with that parent.
QWidget* SettingsPanel::_make_row(const Row& row, bool compact, bool on_page)
{
    auto* line = new QWidget;
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(compact ? 6 : 14);
    auto* caption = new QLabel(row.caption, line);
    caption->setFont(UiTheme::font(compact ? COMPACT_FONT : FONT));
    if (compact) {
        // Compact rows cut a caption that does not fit.
        caption->setMinimumWidth(40);
        caption->setMaximumWidth(120);
        // The cut uses the same 120 px as the maximum width; the tooltip keeps the full caption.
        caption->setText(QFontMetrics(caption->font()).elidedText(row.caption, Qt::ElideRight, 120));
        caption->setToolTip(row.caption);
    }
    layout->addWidget(caption, 1);
    layout->addWidget(_make_control(row, compact, on_page), 1);
    return line;
}

// Each kind follows one pattern: create the widget, send user input to _write(), and bind a
// function that reads the setting back. The stored type follows from the kind: bool for a toggle,
// double for a slider, an index for option and resolution, minutes for autosave, and a string for
// text. A new kind needs all three parts and must set control, which is used unchecked after the
// switch.
QWidget* SettingsPanel::_make_control(const Row& row, bool compact, bool on_page)
{
    const QString key = row.key;
    QWidget* control = nullptr;
    switch (row.kind) {
    case Kind::Toggle: {
        auto* box = new QCheckBox;
        box->setProperty("toggle", true);
        connect(box, &QCheckBox::toggled, this, [this, key](bool on) { _write(key, on); });
        _bind(box, key, on_page, [box, key] {
            // Without the blocker setChecked() would emit toggled() and send the value through
            // _write() again in the middle of a refresh. The slider needs its blocker for the same
            // reason.
            const QSignalBlocker block(box);
            box->setChecked(GameSettings::boolean(key));
        });
        control = box;
        break;
    }
    case Kind::Slider: {
        auto* holder = new QWidget;
        auto* layout = new QHBoxLayout(holder);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* s = new QSlider(Qt::Horizontal, holder);
        // QSlider knows integers only, so it counts steps from the minimum. For 0.3 to 2.0 by 0.05
        // that is 34; rounding matters because the floating-point quotient may fall just below the
        // whole number and a plain cast would lose the last step.
        const int steps = static_cast<int>(std::lround((row.max - row.min) / row.step));
        s->setRange(0, steps);
        s->setFocusPolicy(Qt::NoFocus);
        s->setMinimumWidth(compact ? 70 : 200);
        auto* text = new QLabel(holder);
        text->setFont(UiTheme::font(compact ? COMPACT_FONT : FONT));
        text->setMinimumWidth(compact ? 40 : 56);
        text->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        layout->addWidget(s, 1);
        layout->addWidget(text);
        // The functions below outlive this call, so they hold their own copy of the row instead of
        // the reference.
        const Row r = row;
        connect(s, &QSlider::valueChanged, this, [this, r](int position) {
            // Position 14 on the 0.3 to 2.0 scale gives 0.3 + 14 * 0.05 = 1.0; position 4 on the
            // 80 to 130 scale gives 80 + 4 * 5 = 100.
            double value = r.min + position * r.step;
            // Whole-number steps stay whole numbers in the file.
            if (std::fabs(r.step - std::round(r.step)) < 1e-9)
                value = std::round(value);
            _write(r.key, value);
        });
        _bind(s, key, on_page, [s, text, r] {
            const double value = GameSettings::real(r.key);
            const QSignalBlocker block(s);
            // The handle goes to the nearest step while the text shows the stored value itself:
            // 1.02 puts the handle at position 14 (1.0) and still reads "1.02".
            s->setValue(static_cast<int>(std::lround((value - r.min) / r.step)));
            text->setText(slider_text(r, value));
        });
        control = holder;
        break;
    }
    case Kind::Option:
    case Kind::Resolution: {
        auto* list = new QComboBox;
        if (row.kind == Kind::Option) {
            list->addItems(row.choices);
        } else {
            for (const QSize& size : GameSettings::RESOLUTIONS)
                list->addItem(resolution_label(size.width(), size.height()));
        }
        // activated() fires when the user picks an entry and not when code sets the index, so a
        // refresh can't come back as a write. The index itself is stored, so reordering the
        // choices or the resolutions changes what an existing setting means.
        connect(list, qOverload<int>(&QComboBox::activated), this, [this, key](int index) { _write(key, index); });
        _bind(list, key, on_page, [list, key] {
            const QSignalBlocker block(list);
            list->setCurrentIndex(GameSettings::integer(key));
        });
        control = list;
        break;
    }
    case Kind::Autosave: {
        auto* list = new QComboBox;
        // The minutes travel as item data and are what gets stored, so this list can be reordered
        // without changing the meaning of a saved value.
        for (int minutes : GameSettings::AUTOSAVES)
            list->addItem(autosave_label(minutes), minutes);
        connect(list, qOverload<int>(&QComboBox::activated), this,
                [this, key, list](int index) { _write(key, list->itemData(index).toInt()); });
        _bind(list, key, on_page, [list, key] {
            const QSignalBlocker block(list);
            // A number of minutes that isn't in the list gives -1, and the box then shows no
            // selection.
            list->setCurrentIndex(list->findData(GameSettings::integer(key)));
        });
        control = list;
        break;
    }
    case Kind::Text: {
        auto* field = new QLineEdit;
        // textEdited() reports typing but not setText(), so filling the field from the setting
        // causes no write.
        connect(field, &QLineEdit::textEdited, this, [this, key](const QString& text) { _write(key, text); });
        _bind(field, key, on_page, [field, key] {
            const QSignalBlocker block(field);
            field->setText(GameSettings::value(key).toString());
        });
        control = field;
        break;
    }
    }
    control->setFocusPolicy(Qt::NoFocus);
    // A focus policy isn't inherited: the slider sits inside a holder widget and would not follow
    // a policy set on the holder alone.
    for (QWidget* child : control->findChildren<QWidget*>())
        child->setFocusPolicy(Qt::NoFocus);
    if (compact) {
        control->setFont(UiTheme::font(COMPACT_FONT));
        control->setMaximumWidth(150);
    }
    return control;
}

// Registers the control without filling it in; its value first appears at the next _refresh_all().
// The refresh functions hold plain pointers to their widgets, so they must not run once the
// control is gone. on_page marks the bindings that show_page() has to drop.
void SettingsPanel::_bind(QWidget* control, const QString& key, bool on_page, std::function<void()> refresh)
{
    _bound.push_back({control, key, on_page, std::move(refresh)});
}

// Changes the map in memory at once, but stores and applies nothing; that waits for save(). All
// controls are refreshed because the same key can be bound twice: moving volume_music on the audio
// page also moves the slider on the audio card.
void SettingsPanel::_write(const QString& key, const QVariant& value)
{
    GameSettings::values().insert(key, value);
    _refresh_all();
}

void SettingsPanel::_refresh_all()
{
    // The signal blockers in the refresh functions matter here too: a write from inside this loop
    // would start another full refresh before this one ends.
    for (const Binding& b : _bound)
        if (b.control)
            b.refresh();
}

// Replaces the rows, the headings and the information text with those of another page. Unsaved
// changes survive the switch because they live in the settings map and not in the widgets. An
// index outside the table changes nothing.
void SettingsPanel::show_page(int index)
{
    if (index < 0 || index >= static_cast<int>(PAGES().size()))
        return;
    _page = index;
    const Page& page = PAGES()[index];
    _page_title->setText(page.title);
    _page_icon->set_icon(page.icon);
    _info_title->setText(page.title.toUpper());
    _info_text->setText(page.description);

    // The old page's rows go, and with them their bindings; the cards stay bound.
    std::erase_if(_bound, [](const Binding& b) { return b.on_page || !b.control; });
    // takeAt() hands the layout item over to us, and deleting it doesn't delete its widget, so
    // both need their own removal. deleteLater() leaves the old widgets alive until control
    // returns to the event loop. Testing for a dead control would not catch them, which is why
    // their bindings are dropped by on_page beforehand.
    while (QLayoutItem* item = _rows_box->takeAt(0)) {
        if (QWidget* w = item->widget())
            w->deleteLater();
        delete item;
    }
    for (const Row& row : page.rows)
        _rows_box->addWidget(_make_row(row, false, true));

    // Every button is restyled, so the previously marked one loses its highlight without being
    // remembered.
    for (size_t i = 0; i < _nav.size(); ++i)
        UiTheme::set_button_look(_nav[i], UiTheme::nav_button_look(static_cast<int>(i) == index));
    // Fresh controls still show the defaults of their widget class; this gives them the stored
    // values.
    _refresh_all();
}

// The values change behind the controls' backs, so the refresh has to be asked for here.
void SettingsPanel::reset_to_defaults()
{
    GameSettings::reset_defaults();
    _refresh_all();
}

void SettingsPanel::cancel()
{
    // Replaces the whole map, so it undoes single edits and a reset alike, and keys added since
    // the panel opened disappear. Edits made through _write() were never applied, so there is
    // nothing further to roll back for them.
    GameSettings::values() = _backup;
    _close();
}

// Nothing is collected from the controls, as each change is already in the map.
void SettingsPanel::save()
{
    GameSettings::save_all();
    GameSettings::apply_all();
    _close();
}

void SettingsPanel::_close()
{
    // deleteLater() lets the panel live on for a while, so a second click, or a receiver of
    // closed() that closes the panel again, can still get here. The flag makes sure closed() is
    // emitted once.
    if (_closing)
        return;
    _closing = true;
    hide();
    Q_EMIT closed();
    deleteLater();
}

// Darkens whatever lies behind with a 60 % opaque layer; the window and the cards are child
// widgets and are painted over it.
void SettingsPanel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor::fromRgbF(0.0f, 0.01f, 0.03f, 0.6f));
}

bool SettingsPanel::eventFilter(QObject* watched, QEvent* event)
{
    // The event is only observed: passing it to the base class lets the parent handle its own
    // resize as usual.
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}
