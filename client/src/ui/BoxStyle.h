#pragma once
// The look of one box: fill, border (per edge), corners that are either
// rounded or cut off diagonally (a chamfer), inner margins and a soft shadow
// or glow around it. The theme draws panels, cards, buttons, fields and list
// entries from these values; panels get theirs from UiTheme (glass,
// panel_style, nav_style) instead of styling themselves.

#include <QColor>
#include <QMargins>
#include <QPainterPath>
#include <QRectF>
#include <array>

class QPainter;

struct BoxStyle {
    enum CornerIndex { TOP_LEFT = 0, TOP_RIGHT = 1, BOTTOM_RIGHT = 2, BOTTOM_LEFT = 3 };
    struct Corner {
        double size = 0.0; // radius, or the length of the cut
        bool cut = false;  // a chamfer: one straight segment instead of an arc
    };

    QColor fill = Qt::transparent;
    QColor border = Qt::transparent;
    // Border widths of the left, top, right and bottom edge in px.
    QMargins border_width;
    std::array<Corner, 4> corners{};
    // Space between the box's edge and its content.
    QMargins margins;
    // A blurred halo of `shadow_size` px around the box (a glow when coloured).
    QColor shadow = Qt::transparent;
    int shadow_size = 0;

    // The same border width on every edge, the same corner everywhere.
    BoxStyle& with_border(const QColor& color, int width = 1);
    BoxStyle& with_corners(double size, bool cut = false);
    // Cuts the top-left and bottom-right corners by `chamfer`, rounds the others by `radius`.
    BoxStyle& with_chamfer(double chamfer, double radius);
    BoxStyle& with_margins(int left, int top, int right, int bottom);

    // The outline of the box drawn in `rect`.
    QPainterPath path(const QRectF& rect) const;
    // Shadow, fill and border inside `rect` (the shadow reaches outside it).
    void paint(QPainter& painter, const QRectF& rect) const;
    bool is_empty() const;
};
