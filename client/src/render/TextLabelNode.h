#pragma once
// Text in the 3D scene: drawn once with QPainter into an image (with an
// optional outline for legibility over the globe) and shown as a
// camera-facing quad of the image's size. Only a change of text, font or
// colours draws the image again, and not before it is needed: the quad's
// size is known at once (from the font's metrics), the picture is drawn
// when the label is first drawn or its texture asked for. A globe with
// hundreds of names draws only those that show.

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
    // The text's picture, drawn now if it is due.
    std::shared_ptr<Texture> texture();

    void prepare_draw() override;

private:
    // Sizes the quad for the current text and font; the picture follows on demand.
    void _measure();
    void _rasterise();

    QString _text;
    QFont _font;
    QColor _text_color = Qt::white;
    QColor _outline_color = QColor(0, 0, 0, 200);
    double _outline_px = 2.0;
    QSize _image_size;
    bool _picture_due = false;
    int _raster_count = 0;
};
