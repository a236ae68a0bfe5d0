/*
 * Splits a label's work in two: measuring, done on each effective change, and painting, put off
 * until the picture is wanted. The setters measure and mark the picture due; drawing or asking for
 * the texture paints it if it still is. Several changes in a row therefore cost one painting.
 */
#include "TextLabelNode.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

TextLabelNode::TextLabelNode(RenderNode* parent) : BillboardNode(parent)
{
    _font.setPixelSize(14);
}

void TextLabelNode::set_text(const QString& text)
{
    if (text == _text)
        return;
    _text = text;
    _measure();
}

void TextLabelNode::set_font(const QFont& font)
{
    _font = font;
    _measure();
}

// A colour does not alter the size; measuring again is what marks the picture due.
void TextLabelNode::set_text_color(const QColor& color)
{
    _text_color = color;
    _measure();
}

void TextLabelNode::set_outline(const QColor& color, double width_px)
{
    _outline_color = color;
    _outline_px = std::max(0.0, width_px);
    _measure();
}

std::shared_ptr<Texture> TextLabelNode::texture()
{
    if (_picture_due)
        _rasterise();
    return BillboardNode::texture();
}

void TextLabelNode::prepare_draw()
{
    if (_picture_due)
        _rasterise();
}

void TextLabelNode::_measure()
{
    // Empty text has no picture, so a painting still due is cancelled too.
    if (_text.isEmpty()) {
        _picture_due = false;
        set_texture(nullptr);
        set_size_px(QSizeF(0, 0));
        return;
    }
    const QFontMetricsF fm(_font);
    // Must match the padding in _rasterise(). An outline of 2 gives 3 pixels per side, so an
    // advance of 40.2 makes an image 47 wide.
    const double pad = std::ceil(_outline_px) + 1;
    _image_size = QSize(static_cast<int>(std::ceil(fm.horizontalAdvance(_text) + 2 * pad)),
                        static_cast<int>(std::ceil(fm.height() + 2 * pad)));
    set_size_px(QSizeF(_image_size));
    _picture_due = true;
}

void TextLabelNode::_rasterise()
{
    _picture_due = false;
    const QFontMetricsF fm(_font);
    const double pad = std::ceil(_outline_px) + 1;
    QImage image(_image_size, QImage::Format_RGBA8888_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The painter's scope ends before the image is converted, as painting must be finished by
        // then.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        QPainterPath path;
        path.addText(QPointF(pad, pad + fm.ascent()), _font, _text);
        if (_outline_px > 0) {
            // The pen is centred on the glyph's edge, so twice the width leaves _outline_px
            // outside; the fill painted afterwards covers the inner half.
            QPen pen(_outline_color, 2 * _outline_px, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
            p.strokePath(path, pen);
        }
        p.fillPath(path, _text_color);
    }
    // Straight alpha for the shader's blending.
    set_texture(Texture::from_image(image.convertToFormat(QImage::Format_RGBA8888), Texture::Filter::Linear,
                                    Texture::Wrap::Clamp));
    ++_raster_count;
}
