/*
 * Builds the labels, rows and scrolled lists of the side windows and fits such a window into its
 * parent. A list made by scrolled_list() ends in a stretch, and the functions that add to or clear
 * it rely on that last item. The list's preferred height is stored as a property on its scroll
 * area; place_side_window() reads it back through fit_lists() to decide how much each list can
 * give up.
 */
#include "DefenceRows.h"

#include "UiTheme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLayoutItem>
#include <QPushButton>
#include <QRect>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

// The label has no parent yet; it belongs to the caller until a layout takes it in.
QLabel* DefenceRows::label(const QString& text, int pixel_size, const QColor& color)
{
    auto* l = new QLabel(text);
    l->setFont(UiTheme::font(pixel_size));
    QPalette palette = l->palette();
    palette.setColor(QPalette::WindowText, color);
    l->setPalette(palette);
    return l;
}

QLabel* DefenceRows::title_label()
{
    QLabel* title = label(QString(), 20, Qt::white);
    title->setWordWrap(true);
    return title;
}

QVBoxLayout* DefenceRows::scrolled_list(QBoxLayout* into, int min_height, int stretch)
{
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setMinimumHeight(min_height);
    // The minimum height may be lowered later, so the wanted value is kept separately and can be
    // restored.
    scroll->setProperty(PREFERRED_MIN_HEIGHT, min_height);
    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    auto* list = new QVBoxLayout(content);
    list->setContentsMargins(0, 0, 4, 0);
    list->setSpacing(4);
    // Takes up the free space below, so few rows stay together at the top.
    list->addStretch(1);
    scroll->setWidget(content);
    // The scroll area goes into the caller's layout, while the returned layout is the one inside
    // it, to which rows are added.
    into->addWidget(scroll, stretch);
    return list;
}

void DefenceRows::clear(QVBoxLayout* list)
{
    while (list->count() > 0) {
        QLayoutItem* item = list->takeAt(0);
        // A row from add_row() is a nested layout. Its widgets are children of the content widget
        // and not of that layout, so deleting the layout alone would leave them on screen. This
        // goes one level deep.
        if (QLayout* row = item->layout()) {
            while (QLayoutItem* inner = row->takeAt(0)) {
                delete inner->widget();
                delete inner;
            }
        }
        delete item->widget();
        delete item;
    }
    // An emptied list gets its closing stretch back, because inserting at count() - 1 depends on
    // it.
    list->addStretch(1);
}

void DefenceRows::add_row(QVBoxLayout* list, QWidget* left, QWidget* button)
{
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    if (auto* text = qobject_cast<QLabel*>(left))
        text->setWordWrap(true);
    // With its own width ignored, a long text wraps in the room that is left instead of pushing
    // the button out.
    left->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(left, 1);
    row->addWidget(button, 0, Qt::AlignVCenter);
    // Before the closing stretch.
    list->insertLayout(list->count() - 1, row);
}

QPushButton* DefenceRows::row_button(const QString& text)
{
    auto* button = new QPushButton;
    button->setFlat(true);
    auto* inner = new QHBoxLayout(button);
    inner->setContentsMargins(8, 4, 8, 4);
    QLabel* caption = label(text, 13, UiTheme::TEXT);
    // row_text() finds the caption by this name, since the button's own text stays empty.
    caption->setObjectName(QStringLiteral("RowText"));
    caption->setWordWrap(true);
    // Lets clicks on the text reach the button beneath.
    caption->setAttribute(Qt::WA_TransparentForMouseEvents);
    inner->addWidget(caption);
    // The 8 pixels are the upper and lower margins of 4 each.
    button->setMinimumHeight(caption->sizeHint().height() + 8);
    return button;
}

QString DefenceRows::row_text(const QPushButton* button)
{
    const auto* caption = button->findChild<QLabel*>(QStringLiteral("RowText"));
    return caption ? caption->text() : button->text();
}

namespace {

// Wrapped text grows taller as the window gets narrower, so the height for this width counts as
// well as the plain minimum.
int needed_height(const QWidget* panel, int width)
{
    int needed = panel->minimumSizeHint().height();
    if (QLayout* layout = panel->layout(); layout && layout->hasHeightForWidth())
        needed = std::max(needed, layout->totalHeightForWidth(width));
    return needed;
}

// Where the room is short, the window's lists give up height first, each down
// to LIST_FLOOR and in proportion to what it can spare: a list scrolls, while
// a window over the minimap hides it.
int fit_lists(QWidget* panel, int width, int room)
{
    const QList<QScrollArea*> lists = panel->findChildren<QScrollArea*>();
    int spare = 0;
    for (QScrollArea* list : lists) {
        // Scroll areas without the property read as 0 and are left alone. The others first go back
        // to their full height, so lists shrunk earlier grow again when there is room.
        const int preferred = list->property(DefenceRows::PREFERRED_MIN_HEIGHT).toInt();
        if (preferred > 0)
            list->setMinimumHeight(preferred);
        spare += std::max(0, preferred - DefenceRows::LIST_FLOOR);
    }
    const int needed = needed_height(panel, width);
    // Leaving here when nothing can be spared also keeps the division below from dividing by zero.
    if (needed <= room || spare == 0)
        return needed;
    const int cut = std::min(needed - room, spare);
    for (QScrollArea* list : lists) {
        const int preferred = list->property(DefenceRows::PREFERRED_MIN_HEIGHT).toInt();
        const int own = std::max(0, preferred - DefenceRows::LIST_FLOOR);
        // Rounded up so that the cuts together reach the target. With lists of 160 and 80, spare
        // is 88 + 8 = 96; a cut of 30 takes 28 and 3, leaving 132 and 77. As cut never exceeds
        // spare, no list falls below LIST_FLOOR.
        if (own > 0)
            list->setMinimumHeight(preferred - (cut * own + spare - 1) / spare);
    }
    return needed_height(panel, width);
}

} // namespace

void DefenceRows::place_side_window(QWidget* panel)
{
    const QWidget* parent = panel->parentWidget();
    if (!parent)
        return;
    constexpr int TOP = 86, MARGIN = 16, WIDTH = 470;
    const int left = parent->width() - WIDTH - MARGIN;
    // The minimap shares the right edge: the window ends above it.
    int bottom = parent->height() - 120;
    const auto* minimap = parent->findChild<QWidget*>(QStringLiteral("Minimap"), Qt::FindDirectChildrenOnly);
    // Counts only if shown and reaching into the window's columns; a minimap further left doesn't
    // limit the height.
    if (minimap && minimap->isVisibleTo(parent) && minimap->geometry().right() >= left)
        bottom = std::min(bottom, minimap->y() - MARGIN);
    // Never shorter than the content needs: squeezed lists and wrapped texts would run into each other.
    const int needed = fit_lists(panel, WIDTH, bottom - TOP);
    // In a parent 1080 high without a minimap the room is 960 - 86 = 874, so the window gets 860
    // unless its content needs more. Content that needs more than the room wins, even if the
    // window then reaches past the bottom limit.
    const int height = std::max({360, needed, std::min(860, bottom - TOP)});
    const QRect place(left, TOP, WIDTH, height);
    if (panel->geometry() != place)
        panel->setGeometry(place);
}
