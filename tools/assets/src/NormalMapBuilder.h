#pragma once
// Relief normal map from a grey-scale elevation map: the surface normal in
// the local east/north/up frame, stored as RGB = (n + 1) / 2 (flat ground is
// (128, 128, 255); red grows towards east-facing slopes, green towards
// north-facing ones). Water is flat, so the sea floor of the elevation map
// leaves no trace and coasts show no cliff.
#include <QImage>

class NormalMapBuilder {
public:
    // `elevation`: grey levels rising with height, any resolution;
    // `land`: land share 0..255 of the same size (LandMask); `strength`: grey
    // levels per pixel of ground distance that tilt the normal by 45°, scaled
    // down by it (higher is steeper). Output of width × height, each pixel the
    // mean normal of the elevation pixels it covers.
    static QImage build(const QImage& elevation, const QImage& land, int width, int height, double strength);
};
