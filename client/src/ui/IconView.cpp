/*
 * Paints one tinted icon and keeps the rendered pixmap between paints; changing the icon, the
 * colour or the drawn size makes the next paint render it again.
 */
#include "IconView.h"

#include "UiTheme.h"

#include <QPainter>

IconView::IconView(const QString& name, int px, const QColor& color, QWidget* parent)
    : QWidget(parent), _name(name), _px(std::max(1, px)), _color(color)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setMinimumSize(_px, _px);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void IconView::set_icon(const QString& name)
{
    if (name == _name)
        return;
    _name = name;
    _pixmap = QPixmap();
    update();
}

void IconView::set_color(const QColor& color)
{
    if (color == _color)
        return;
    _color = color;
    _pixmap = QPixmap();
    update();
}

bool IconView::has_image() const
{
    return !UiTheme::icon(_name).isNull();
}

QSize IconView::sizeHint() const
{
    return QSize(_px, _px);
}

void IconView::paintEvent(QPaintEvent*)
{
    const int side = std::min(width(), height());
    if (side <= 0)
        return;
    // The icon fills the shorter side: a 40 × 24 widget gets a 24 pixel icon, drawn 8 pixels in
    // from the left. A null pixmap draws nothing and is requested again at the next paint.
    if (_pixmap.isNull() || _pixmap_side != side) {
        _pixmap = UiTheme::icon_pixmap(_name, side, _color, devicePixelRatioF());
        _pixmap_side = side;
    }
    if (_pixmap.isNull())
        return;
    QPainter p(this);
    p.drawPixmap(QPoint((width() - side) / 2, (height() - side) / 2), _pixmap);
}
