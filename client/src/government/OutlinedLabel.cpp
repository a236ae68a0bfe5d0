/*
 * Draws one line of text as a vector path, first stroked dark and then filled with the text
 * colour. A new text resizes the widget to its size hint, while a new colour only repaints it.
 */
#include "OutlinedLabel.h"

#include "UiTheme.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

OutlinedLabel::OutlinedLabel(int font_size, const QColor& color, QWidget* parent)
    : QWidget(parent), _color(color)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFont(UiTheme::font(font_size));
}

void OutlinedLabel::set_text(const QString& text)
{
    if (text == _text)
        return;
    _text = text;
    resize(sizeHint());
    update();
}

void OutlinedLabel::set_color(const QColor& color)
{
    if (color == _color)
        return;
    _color = color;
    update();
}

// Leaves room for the rim on all sides plus 2 px of width: a text 40 px wide needs 40 + 10 + 2 =
// 52 px.
QSize OutlinedLabel::sizeHint() const
{
    const QFontMetrics fm(font());
    return QSize(fm.horizontalAdvance(_text) + 2 * OUTLINE_PX + 2, fm.height() + 2 * OUTLINE_PX);
}

void OutlinedLabel::paintEvent(QPaintEvent*)
{
    if (_text.isEmpty())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QFontMetrics fm(font());
    QPainterPath path;
    // addText() takes the baseline, not the top edge, hence the added ascent.
    path.addText(QPointF(OUTLINE_PX + 1, OUTLINE_PX + fm.ascent()), font(), _text);
    // The pen is centred on the glyph edges, so the fill must come second to cover the inner half
    // of the stroke.
    p.strokePath(path, QPen(QColor::fromRgbF(0, 0, 0, 0.9f), OUTLINE_PX, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.fillPath(path, _color);
}
