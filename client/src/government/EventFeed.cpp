/*
 * Shows game events as a column of clickable entries pinned to the top right of the parent widget,
 * newest on top, with filter buttons and a badge for unread ones. show_events and set_filter
 * change the stored state and then call _rebuild, which deletes the entries and makes them anew,
 * so none is updated in place. A click on an entry leaves as a signal carrying a node number or a
 * country code. Unread events are the length of the list minus _seen, a count that choosing a
 * filter brings up to date.
 */
#include "EventFeed.h"

#include "GameHudBuilders.h"
#include "GameState.h"
#include "IconView.h"
#include "PanelLook.h"
#include "UiTheme.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

namespace {

QColor rgb(float r, float g, float b)
{
    return QColor::fromRgbF(r, g, b);
}

// The text cut to two lines of the label's width, with an ellipsis.
QString two_lines(const QString& text, const QFont& font, int width)
{
    const QFontMetrics fm(font);
    if (fm.boundingRect(QRect(0, 0, width, 1000), Qt::TextWordWrap, text).height() <= 2 * fm.lineSpacing())
        return text;
    QString cut = text;
    // Each pass drops a twentieth of the rest but at least one character: 200 shrink to 190, then
    // 181. Without the minimum the loop would never end below 20 characters, where the division
    // gives 0.
    while (!cut.isEmpty()
           && fm.boundingRect(QRect(0, 0, width, 1000), Qt::TextWordWrap, cut + QStringLiteral("…")).height()
                  > 2 * fm.lineSpacing())
        cut.chop(std::max<qsizetype>(1, cut.size() / 20));
    return cut + QStringLiteral("…");
}

} // namespace

const QList<EventFeed::Category>& EventFeed::CATEGORIES()
{
    const QColor red = rgb(1.0f, 0.32f, 0.3f), orange = rgb(1.0f, 0.55f, 0.25f), blue = rgb(0.3f, 0.75f, 1.0f),
                 violet = rgb(0.72f, 0.5f, 1.0f), green = rgb(0.35f, 0.92f, 0.5f);
    // Order matters, as category_of takes the first row whose fragment occurs anywhere in the
    // kind. With "war" ahead of "war_declared", a declaration would read "Konflikt" instead of
    // "Krieg".
    static const QList<Category> categories{
        {"border", "Grenzalarm", "alert-triangle", red},
        {"buildup", "Geheimdienst", "spy", orange},
        {"war_declared", "Krieg", "swords", rgb(1.0f, 0.25f, 0.25f)},
        {"spy", "Geheimdienst", "spy", orange},
        {"capital", "Konflikt", "swords", red},
        {"war", "Konflikt", "swords", red},
        {"province", "Konflikt", "swords", red},
        {"unit", "Konflikt", "swords", red},
        {"missile", "Konflikt", "radioactive", red},
        {"peace", "Diplomatie", "heart-handshake", blue},
        {"treaty", "Diplomatie", "heart-handshake", blue},
        {"offer", "Diplomatie", "mail", blue},
        {"sanction", "Diplomatie", "heart-handshake", blue},
        {"un_", "Diplomatie", "world", blue},
        {"research", "Forschung", "flask", violet},
        {"tech", "Forschung", "flask", violet},
        {"satellite", "Raumfahrt", "rocket", violet},
        {"building", "Produktion", "building-factory-2", rgb(1.0f, 0.78f, 0.3f)},
        {"econ", "Wirtschaft", "chart-bar", green},
        {"debt", "Wirtschaft", "chart-bar", green},
        {"election", "Politik", "building-bank", rgb(0.45f, 0.65f, 1.0f)},
        {"protest", "Politik", "alert-triangle", rgb(1.0f, 0.7f, 0.3f)},
        {"coup", "Politik", "alert-triangle", rgb(1.0f, 0.5f, 0.3f)},
        {"revolution", "Politik", "alert-triangle", rgb(1.0f, 0.5f, 0.3f)},
    };
    return categories;
}

const EventFeed::Category& EventFeed::DEFAULT_CATEGORY()
{
    // Kept out of the list because every string contains its empty fragment, so as a row it would
    // match any kind.
    static const Category fallback{QString(), "Nachricht", "news", rgb(0.75f, 0.8f, 0.88f)};
    return fallback;
}

const EventFeed::Category& EventFeed::category_of(const QString& kind)
{
    for (const Category& c : CATEGORIES())
        if (kind.contains(c.fragment))
            return c;
    return DEFAULT_CATEGORY();
}

QString EventFeed::age_text(double game_day, int event_day)
{
    // NaN or infinity counts as day 0, since converting it to an integer would be undefined.
    const double today = std::isfinite(game_day) ? std::floor(game_day) : 0.0;
    const qint64 days = qint64(today) - event_day;
    // An event dated after today also reads "heute" rather than showing a negative age.
    if (days <= 0)
        return QStringLiteral("heute");
    if (days < 60)
        return QStringLiteral("vor %1 T").arg(days);
    // Months are 30 days, rounded down: 59 days still read "vor 59 T", 60 and 89 give "vor 2 M",
    // 90 gives "vor 3 M".
    return QStringLiteral("vor %1 M").arg(days / 30);
}

EventFeed::EventFeed(const QString& name, QWidget* parent)
    : QFrame(parent)
{
    setObjectName(name);
    // The instance is looked up at each call, so the feed can be built before a GameState exists;
    // until then it works with day 0 and no player.
    game_day_of = [] { return GameState::instance() ? GameState::instance()->game_day_float() : 0.0; };
    player_of = [] { return GameState::instance() ? GameState::instance()->player_country() : QString(); };
    PanelLook::card(this);
    setFixedWidth(MIN_WIDTH + 20);

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(4);
    auto* head = new QHBoxLayout;
    QLabel* title = GameHudBuilders::_label(16, UiTheme::LABEL_TEXT);
    title->setText(QStringLiteral("Ereignisse"));
    head->addWidget(title, 1);
    const struct {
        const char* icon;
        const char* tip;
    } buttons[] = {{"bell", "Alle Ereignisse"}, {"world", "Wichtige Weltereignisse"}, {"mail", "Eigenes Land"}};
    for (int i = 0; i < 3; ++i) {
        _buttons[i] = GameHudBuilders::_icon_button(QString::fromLatin1(buttons[i].icon), QString::fromUtf8(buttons[i].tip));
        _buttons[i]->setObjectName(QStringLiteral("Filter%1").arg(i));
        // The button's position doubles as its Filter value, so the array above must keep the
        // order of the enum. _rebuild and filter_button rely on the same match.
        const Filter f = Filter(i);
        connect(_buttons[i], &QPushButton::clicked, this, [this, f] { set_filter(f); });
        head->addWidget(_buttons[i]);
    }
    _badge = new QLabel(_buttons[0]);
    _badge->setObjectName(QStringLiteral("Badge"));
    _badge->setAlignment(Qt::AlignCenter);
    _badge->setFont(UiTheme::font(11));
    PanelLook::text(_badge, Qt::white, 11);
    BoxStyle pill;
    pill.fill = rgb(0.9f, 0.15f, 0.15f);
    pill.with_corners(7.0);
    UiTheme::set_box(_badge, pill);
    // Lets clicks on the badge reach the button beneath it.
    _badge->setAttribute(Qt::WA_TransparentForMouseEvents);
    _badge->hide();
    layout->addLayout(head);
    _entries = new QVBoxLayout;
    _entries->setSpacing(2);
    layout->addLayout(_entries);
    // The parent's resize events are watched so that eventFilter can keep the feed at the right
    // edge.
    if (parent)
        parent->installEventFilter(this);
    _rebuild();
}

EventFeed::~EventFeed() = default;

QString EventFeed::_name(const QString& code) const
{
    if (!_names)
        return code;
    const QString n = _names(code);
    return n.isEmpty() ? code : n;
}

void EventFeed::show_events(const QList<QJsonObject>& events, double start_unix)
{
    _events = events;
    _start_unix = start_unix;
    // If the new list is shorter, the count shrinks with it: 10 seen and 4 events give 4, so
    // unread never goes negative.
    _seen = std::min(_seen, _events.size());
    _rebuild();
}

void EventFeed::set_filter(Filter filter)
{
    _filter = filter;
    // Choosing a filter, even the current one, marks all events as seen, including those it hides.
    _seen = _events.size();
    _rebuild();
}

bool EventFeed::_accepts(const QJsonObject& event) const
{
    switch (_filter) {
    case Filter::ALL: return true;
    // A missing severity counts as 1 and is therefore left out here.
    case Filter::WORLD: return event.value(QStringLiteral("severity")).toInt(1) >= 2;
    case Filter::OWN: {
        const QString player = player_of ? player_of() : QString();
        // Without the check for an empty player, events that name no country would pass as the
        // player's own.
        return !player.isEmpty() && event.value(QStringLiteral("country")).toString() == player;
    }
    }
    return true;
}

void EventFeed::_rebuild()
{
    // Deleting a widget also takes it out of its layout, so clearing the list is all that remains.
    for (QWidget* w : _entry_widgets)
        delete w;
    _entry_widgets.clear();
    _entry_texts.clear();
    const double today = game_day_of ? game_day_of() : 0.0;
    // Walks from the end, so the list must run from oldest to newest. Rejected events don't use up
    // a place; older matches fill the column instead.
    for (qsizetype i = _events.size() - 1; i >= 0 && _entry_widgets.size() < MAX_VISIBLE; --i)
        if (_accepts(_events[i])) {
            QWidget* entry = _make_entry(_events[i], today);
            _entries->addWidget(entry);
            // In a feed already on screen a new child starts hidden, and layouts skip hidden
            // widgets, so the height computed below would miss it.
            entry->show();
            _entry_widgets << entry;
        }
    if (_entry_widgets.isEmpty()) {
        QLabel* none = GameHudBuilders::_label(12, PanelLook::GREY);
        none->setText(QStringLiteral("Keine Meldungen."));
        _entries->addWidget(none);
        none->show();
        // Stored with the entries so that the next rebuild removes it too; entry_texts stays
        // empty.
        _entry_widgets << none;
    }
    for (int i = 0; i < 3; ++i)
        if (auto* icon = _buttons[i]->findChild<IconView*>())
            icon->set_color(int(_filter) == i ? UiTheme::ACCENT : QColor(Qt::white));
    // Counts events of all kinds, whatever the filter; the badge text stops at 99.
    const qsizetype unread = _events.size() - _seen;
    _badge->setText(QString::number(std::min<qsizetype>(unread, 99)));
    _badge->setVisible(unread > 0);
    if (unread > 0) {
        // Text 13 pixels wide gives a badge of 21, while 5 stays at the minimum of 14.
        const int w = std::max(14, _badge->fontMetrics().horizontalAdvance(_badge->text()) + 8);
        _badge->setGeometry(_buttons[0]->width() - w, 0, w, 14);
        _badge->raise();
    }
    layout()->activate();
    resize(width(), layout()->sizeHint().height());
    _place();
}

QWidget* EventFeed::_make_entry(const QJsonObject& event, double game_day)
{
    const Category& cat = category_of(event.value(QStringLiteral("kind")).toString());
    const QString code = event.value(QStringLiteral("country")).toString();
    const QString age = age_text(game_day, event.value(QStringLiteral("day")).toInt(0));
    const QString text = QStringLiteral("%1: %2").arg(_name(code), event.value(QStringLiteral("text")).toString());
    // Holds the full text, before two_lines shortens it for display, in the same order as the
    // entry widgets.
    _entry_texts << QStringLiteral("%1|%2|%3").arg(cat.name, age, text);

    auto* button = new QPushButton;
    button->setFlat(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setFixedHeight(58);
    button->setToolTip(QStringLiteral("Klicken: %1 auswählen").arg(_name(code)));
    // Node 0 is valid, so -1 stands for a missing one and the click then reports the country.
    const int node = event.value(QStringLiteral("node")).toInt(-1);
    connect(button, &QPushButton::clicked, this, [this, node, code] {
        if (node >= 0)
            emit node_requested(node);
        else
            emit country_requested(code);
    });
    auto* row = new QHBoxLayout(button);
    row->setContentsMargins(6, 4, 6, 4);
    auto* tile = new QFrame;
    tile->setFixedSize(34, 34);
    BoxStyle box;
    QColor fill = cat.color;
    fill.setAlphaF(0.2f);
    box.fill = fill;
    box.with_corners(6.0);
    UiTheme::set_box(tile, box);
    tile->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* tile_layout = new QHBoxLayout(tile);
    tile_layout->setContentsMargins(0, 0, 0, 0);
    tile_layout->addWidget(GameHudBuilders::_icon(cat.icon, 22, cat.color), 0, Qt::AlignCenter);
    row->addWidget(tile, 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    column->setSpacing(0);
    auto* first = new QHBoxLayout;
    QLabel* category = GameHudBuilders::_label(12, cat.color);
    category->setText(cat.name);
    QLabel* age_label = GameHudBuilders::_label(11, PanelLook::GREY);
    age_label->setText(age);
    age_label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    first->addWidget(category, 1);
    first->addWidget(age_label);
    column->addLayout(first);
    QLabel* body = GameHudBuilders::_label(12, UiTheme::LABEL_TEXT);
    body->setWordWrap(true);
    body->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    body->setText(two_lines(text, body->font(), MIN_WIDTH - 70));
    column->addWidget(body, 1);
    row->addLayout(column, 1);
    // The labels cover the button and would otherwise keep clicks from it; the tile is set the
    // same way above.
    for (QLabel* l : {category, age_label, body})
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
    return button;
}

void EventFeed::_place()
{
    QWidget* parent = parentWidget();
    if (!parent)
        return;
    move(parent->width() - width() - RIGHT, TOP);
}

bool EventFeed::eventFilter(QObject* watched, QEvent* event)
{
    // The parent already has its new size when this event arrives. Passing the event on afterwards
    // leaves the parent's own handling intact.
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        _place();
    return QFrame::eventFilter(watched, event);
}

QStringList EventFeed::entry_texts() const
{
    return _entry_texts;
}

QString EventFeed::badge_text() const
{
    return _badge->text();
}

bool EventFeed::badge_visible() const
{
    // Asks for the badge's own flag, as isVisible would also be false while the feed itself isn't
    // on screen.
    return !_badge->isHidden();
}

QPushButton* EventFeed::filter_button(Filter filter) const
{
    return _buttons[int(filter)];
}

QPushButton* EventFeed::entry_button(int row) const
{
    // The "Keine Meldungen." label sits in row 0 but isn't a button, so the cast gives nullptr for
    // it, as for a row out of range.
    return row >= 0 && row < _entry_widgets.size() ? qobject_cast<QPushButton*>(_entry_widgets[row]) : nullptr;
}
