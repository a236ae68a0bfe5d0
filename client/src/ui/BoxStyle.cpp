/*
 * Describes a box by plain values and draws it from them. The with_ methods change the object and
 * return it, so calls can be chained. path() turns a rectangle and the four corners into a closed
 * outline, and paint() reuses it at several sizes for the halo, the fill and the border, so all of
 * them follow the same corner shapes.
 */
#include "BoxStyle.h"

#include <QPainter>
#include <algorithm>

BoxStyle& BoxStyle::with_border(const QColor& color, int width)
{
    border = color;
    border_width = QMargins(width, width, width, width);
    return *this;
}

BoxStyle& BoxStyle::with_corners(double size, bool cut)
{
    for (Corner& c : corners)
        c = Corner{size, cut};
    return *this;
}

BoxStyle& BoxStyle::with_chamfer(double chamfer, double radius)
{
    corners[TOP_LEFT] = Corner{chamfer, true};
    corners[TOP_RIGHT] = Corner{radius, false};
    corners[BOTTOM_RIGHT] = Corner{chamfer, true};
    corners[BOTTOM_LEFT] = Corner{radius, false};
    return *this;
}

BoxStyle& BoxStyle::with_margins(int left, int top, int right, int bottom)
{
    margins = QMargins(left, top, right, bottom);
    return *this;
}

bool BoxStyle::is_empty() const
{
    // Only what would leave colour on the screen counts. Margins and corners do not, so a box with
    // nothing but margins is empty and still has spacing to apply.
    return fill.alpha() == 0 && (border.alpha() == 0 || border_width.isNull())
           && (shadow.alpha() == 0 || shadow_size <= 0);
}

QPainterPath BoxStyle::path(const QRectF& rect) const
{
    QPainterPath path;
    if (rect.isEmpty())
        return path;
    // Corners never take more than half of the shorter side.
    const double limit = std::min(rect.width(), rect.height()) / 2.0;
    // A radius of 40 in a box of 100 by 30 becomes 15, so neighbouring corners can meet but not
    // overlap. Negative sizes become 0, a square corner.
    auto size = [&](int i) { return std::clamp(corners[size_t(i)].size, 0.0, limit); };
    const double l = rect.left(), t = rect.top(), r = rect.right(), b = rect.bottom();

    // The outline runs clockwise. from_dir points from the corner back along the edge just drawn,
    // to_dir along the edge that follows; both have length 1, so multiplying by s gives the
    // distance in px.
    auto corner = [&](int i, QPointF at, QPointF from_dir, QPointF to_dir, double start_angle) {
        const double s = size(i);
        if (s <= 0.0) {
            path.lineTo(at);
            return;
        }
        if (corners[size_t(i)].cut) {
            path.lineTo(at + from_dir * s);
            path.lineTo(at + to_dir * s);
        } else {
            // For a top-right corner at (100, 0) with s = 10 the centre is (90, 10). The arc
            // starts at 90 degrees, the top of the circle, and the negative sweep takes it
            // clockwise to the right edge. arcTo also draws the straight edge leading to its
            // start.
            const QPointF centre = at + from_dir * s + to_dir * s;
            path.arcTo(QRectF(centre.x() - s, centre.y() - s, 2 * s, 2 * s), start_angle, -90.0);
        }
    };
    // Starts just behind the top-left corner, which is drawn last and ends at this same point.
    path.moveTo(l + size(TOP_LEFT), t);
    corner(TOP_RIGHT, {r, t}, {-1, 0}, {0, 1}, 90.0);
    corner(BOTTOM_RIGHT, {r, b}, {0, -1}, {-1, 0}, 0.0);
    corner(BOTTOM_LEFT, {l, b}, {1, 0}, {0, -1}, 270.0);
    corner(TOP_LEFT, {l, t}, {0, 1}, {1, 0}, 180.0);
    path.closeSubpath();
    return path;
}

void BoxStyle::paint(QPainter& painter, const QRectF& rect) const
{
    if (rect.isEmpty())
        return;
    // Pen, brush and render hint are changed below; the caller gets its own back at restore().
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    if (shadow.alpha() > 0 && shadow_size > 0) {
        // A halo of widening outlines with falling opacity: soft enough for a
        // few px, and cheap because boxes repaint rarely.
        painter.setBrush(Qt::NoBrush);
        // At most eight outlines are drawn however large the shadow is; a larger one gets wider
        // pens instead.
        const int steps = std::min(shadow_size, 8);
        for (int k = steps; k >= 1; --k) {
            // With shadow_size 16 there are 8 steps: grow falls from 16 to 2, drawn with a pen 4
            // px wide.
            const double grow = double(shadow_size) * k / steps;
            QColor c = shadow;
            // With eight steps the outermost line gets 1/32 of the shadow's opacity and the
            // innermost 1/4, so the halo fades outwards.
            c.setAlphaF(shadow.alphaF() * (1.0 - double(k - 1) / steps) / steps * 2.0);
            painter.setPen(QPen(c, 2.0 * shadow_size / steps));
            painter.drawPath(path(rect.adjusted(-grow + 1, -grow + 1, grow - 1, grow - 1)));
        }
    }
    // Fill and border come after the halo, so they cover the part of it that reaches into the box.
    const QPainterPath outline = path(rect);
    if (fill.alpha() > 0)
        painter.fillPath(outline, fill);
    if (border.alpha() > 0 && !border_width.isNull()) {
        const int w = std::max({border_width.left(), border_width.top(), border_width.right(), border_width.bottom()});
        const bool uniform = border_width == QMargins(w, w, w, w);
        if (uniform) {
            painter.setPen(QPen(border, w));
            painter.setBrush(Qt::NoBrush);
            // A pen is centred on its path. Moving the path in by half the width keeps the line
            // inside rect: a 3 px border runs at 1.5 and covers 0 to 3.
            const double inset = w / 2.0;
            painter.drawPath(path(rect.adjusted(inset, inset, -inset, -inset)));
        } else {
            // Edges of different widths: the ring between the outline and the inner outline.
            const QRectF inner = rect.adjusted(border_width.left(), border_width.top(), -border_width.right(),
                                               -border_width.bottom());
            // On an edge of width 0 the inner outline touches the outer one, so no border appears
            // there.
            painter.fillPath(outline.subtracted(path(inner)), border);
        }
    }
    painter.restore();
}
