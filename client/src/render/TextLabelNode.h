#pragma once
// Text in the 3D scene: drawn once with QPainter into an image (with an
// optional outline for legibility over the globe) and shown as a
// camera-facing quad of the image's size. Only a change of text, font or
// colours draws the image again.

#include "BillboardNode.h"

#include <QFont>

class TextLabelNode : public BillboardNode {
    Q_OBJECT
public:
    explicit TextLabelNode(RenderNode* parent = nullptr);

    void set_text(const QString& text);
    const QString& text() const { return _text; }
    void set_font(const QFont& font);
    void set_text_color(const QColor& color);
    // Outline of `width_px` pixels around the glyphs; 0 for none.
    void set_outline(const QColor& color, double width_px);
    // How many times the text image was drawn.
    int raster_count() const { return _raster_count; }

private:
    void _rasterise();

    QString _text;
    QFont _font;
    QColor _text_color = Qt::white;
    QColor _outline_color = QColor(0, 0, 0, 200);
    double _outline_px = 2.0;
    int _raster_count = 0;
};
