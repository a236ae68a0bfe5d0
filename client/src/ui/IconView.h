#pragma once
// One UI icon drawn in a colour: at least `px` × `px`, scaled to fit with its
// aspect ratio kept and centred. It ignores the mouse. The colour can change
// later (the HUD tints its pause icon gold while the clock stands).

#include <QColor>
#include <QPixmap>
#include <QString>
#include <QWidget>

class IconView : public QWidget {
    Q_OBJECT
public:
    IconView(const QString& name, int px, const QColor& color, QWidget* parent = nullptr);

    void set_icon(const QString& name);
    void set_color(const QColor& color);
    const QString& icon_name() const { return _name; }
    const QColor& color() const { return _color; }
    // No image when the icon file is missing.
    bool has_image() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString _name;
    int _px;
    QColor _color;
    QPixmap _pixmap;
    int _pixmap_side = 0;
};
