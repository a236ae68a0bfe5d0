#pragma once
// Where a frosted control shows the blurred, darkened 3D view behind it: its
// outline (a rectangle whose corners are rounded or cut off) and how much of
// the backdrop shows. The registry of frosted controls (FrostSource) hands
// these to the 3D view under them, which composes the backdrop into the
// outlines on the GPU before the window is put together.

#include <QRectF>
#include <array>

struct FrostShape {
    enum Corner { TOP_LEFT = 0, TOP_RIGHT = 1, BOTTOM_RIGHT = 2, BOTTOM_LEFT = 3 };

    // The outline's bounds in logical pixels of the view (or of the control,
    // before FrostSource places it over a view).
    QRectF rect;
    // Per corner: the radius, or the length of the cut when `cut` is set.
    std::array<double, 4> corner{};
    std::array<bool, 4> cut{};
    // The part of the view the control can show in: its parents' bounds cut
    // it (a panel in a scroll area); empty for "no limit".
    QRectF clip;
    // 0..1: how much of the backdrop replaces the picture under the control.
    double opacity = 1.0;

    bool operator==(const FrostShape&) const = default;
};
