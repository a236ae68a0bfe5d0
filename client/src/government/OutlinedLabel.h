#pragma once
// A line of text with a dark outline, readable over any part of the globe.
// It ignores the mouse and sizes itself to its text.

#include <QColor>
#include <QString>
#include <QWidget>

class OutlinedLabel : public QWidget {
    Q_OBJECT
public:
    OutlinedLabel(int font_size, const QColor& color, QWidget* parent = nullptr);

    void set_text(const QString& text);
    const QString& text() const { return _text; }
    void set_color(const QColor& color);
    const QColor& color() const { return _color; }
    // Width of the dark rim around the glyphs, in px.
    static constexpr int OUTLINE_PX = 5;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString _text;
    QColor _color;
};
