#pragma once
// The application style of the theme: Fusion's metrics and behaviour, with
// every control drawn from the theme's boxes (UiTheme): buttons, fields,
// menus, tooltips, item lists, tabs, check boxes and toggle switches,
// sliders, progress bars, separators and scroll bars; and, for any widget
// given a box with UiTheme::set_box, its box (the outline of a frosted one,
// UiTheme::frost, goes to FrostSource) and its corner strokes (UiTheme::decorate).

#include <QProxyStyle>

class BoxStyle;
class QPainterPath;

class UiStyle : public QProxyStyle {
    Q_OBJECT
public:
    static constexpr const char* DECORATE_PROPERTY = "vt_decorate";
    // A check box with this property set to true is a toggle switch.
    static constexpr const char* TOGGLE_PROPERTY = "toggle";

    UiStyle();

    void polish(QWidget* widget) override;
    using QProxyStyle::polish;

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override;
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* data = nullptr) const override;

    // Draws `box` in `rect` of `widget`. A frosted widget's outline goes to
    // FrostSource (as its `background` or its control box), for the 3D view
    // under it to compose the backdrop into.
    static void paint_box(QPainter* painter, const BoxStyle& box, const QRectF& rect, const QWidget* widget,
                          bool background = false);
    // The four corner strokes of a decorated panel of that size.
    static void paint_strokes(QPainter* painter, const QSizeF& size, const QColor& accent);
};
