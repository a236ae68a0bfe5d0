/*
 * Creates labels, icons, icon buttons and round badges with a shared look for the screens that use
 * them. The builders keep no state, and the widgets they return have no parent yet, so the caller
 * must put them into a layout or parent to have them owned and shown.
 */
#include "GameHudBuilders.h"

#include "IconView.h"
#include "UiTheme.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

QLabel* GameHudBuilders::_label(int font_size, const QColor& color)
{
    auto* label = new QLabel;
    QFont f = UiTheme::font(font_size);
    label->setFont(f);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, color);
    label->setPalette(p);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

IconView* GameHudBuilders::_icon(const QString& file, int px, const QColor& color)
{
    return new IconView(file, px, color);
}

QPushButton* GameHudBuilders::_icon_button(const QString& file, const QString& tooltip)
{
    auto* button = new QPushButton;
    button->setFlat(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setFixedSize(34, 34);
    button->setToolTip(tooltip);
    auto* layout = new QHBoxLayout(button);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new IconView(file, 22, Qt::white), 0, Qt::AlignCenter);
    return button;
}

QFrame* GameHudBuilders::_icon_badge(const QString& file, const QColor& color)
{
    auto* badge = new QFrame;
    BoxStyle box;
    // Fill and edge are copies, so that the icon below still gets the colour with its own alpha.
    QColor fill = color;
    fill.setAlphaF(0.16f);
    QColor edge = color;
    edge.setAlphaF(0.55f);
    box.fill = fill;
    // A radius of 17 is half of the fixed 34 px side, which makes the square a circle. Changing
    // the size means changing both.
    box.with_border(edge, 1).with_corners(17.0).with_margins(5, 5, 5, 5);
    UiTheme::set_box(badge, box);
    badge->setFixedSize(34, 34);
    badge->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* layout = new QHBoxLayout(badge);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* icon = new IconView(file, 22, color);
    layout->addWidget(icon, 0, Qt::AlignCenter);
    return badge;
}
