#pragma once
// A cloud cover map made from seeded noise, shaped like the Earth's weather
// as seen from orbit: the ITCZ's band of convective clusters just north of
// the equator, clear subtropical belts (deserts almost cloudless, trade
// cumulus and stratocumulus decks over the eastern oceans), the storm tracks
// of both mid-latitudes with spiralling extratropical cyclones and their
// trailing fronts, a few tropical cyclones with an eye, and patchy polar
// cloud. Grey levels: 0 clear sky, 255 thick cloud. Same seed, same image.
#include "GradientNoise.h"

#include <QImage>
#include <cstdint>
#include <vector>

class CloudGenerator {
public:
    explicit CloudGenerator(std::uint32_t seed);
    // `land`: land share 0..255 (LandMask) of any size; it clears the
    // subtropical deserts and keeps the marine cloud decks over water.
    QImage render(int width, int height, const QImage& land) const;

private:
    struct Vortex {
        Vec3 centre;
        double radius = 0.0;    // radians
        double twist = 0.0;     // radians at the centre, signed by the sense of rotation
        double core = 0.0;      // extra cover of the central dense overcast
        double eye = 0.0;       // radius of the clear eye (radians), 0 for none
        Vec3 front_dir;         // tangent direction of the trailing front
        double front_length = 0.0;  // radians, 0 for none
    };
    // Cover in −1..1 before thresholding, for a point on the unit sphere
    // (z to the north) at latitude lat_deg, with land share `land`.
    double _cover(const Vec3& p, double lat_deg, double land) const;

    GradientNoise _noise;
    GradientNoise _detail;
    std::vector<Vortex> _vortices;
};
