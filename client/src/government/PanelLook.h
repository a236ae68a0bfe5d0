#pragma once
// The few look helpers the government panels add to the theme: text colours
// and sizes of labels, the card box of panels over the globe, and flags
// drawn to cover a rectangle.

#include <QColor>
#include <QPixmap>
#include <QString>

class QLabel;
class QWidget;

class PanelLook {
public:
    PanelLook() = delete;

    static inline const QColor GREY = QColor::fromRgbF(0.5f, 0.55f, 0.62f);
    static inline const QColor LIGHT = QColor::fromRgbF(0.9f, 0.94f, 1.0f);

    // Glass box with frost and corner decoration.
    static void card(QWidget* panel);
    // The height a panel's layout needs at the panel's width, wrapping labels included.
    static int height_for_width(QWidget* panel);
    // Text colour and pixel size of a label (0 keeps the size).
    static void text(QLabel* label, const QColor& color, int pixel_size = 0, bool bold = false);
    // The flag of a three-letter code (via the theme's flag table, else the
    // two-letter file name `iso_a2`), scaled to cover `size` (or stretched
    // over it); null when there is none.
    static QPixmap flag(const QString& code, const QString& iso_a2, const QSize& size,
                        Qt::AspectRatioMode mode = Qt::KeepAspectRatioByExpanding);
};
