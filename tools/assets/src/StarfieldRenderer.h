#pragma once
// The star sky as an equirectangular panorama: right ascension in place of
// longitude (0h in the middle, growing to the right, 12h at both edges) and
// declination in place of latitude (celestial north pole at the top), i.e.
// laid out like the Earth maps. A renderer that turns a view direction into
// latitude and longitude of the globe frame and samples the image there shows
// the constellations the right way round from inside.
//
// Catalogue stars are drawn as small round discs (corrected for the map's
// east-west stretch) whose brightness follows the magnitude and whose tint
// follows the colour class; under them lies a faint Milky Way along the
// galactic plane (a band brightest towards the galactic centre, mottled by
// noise, with dark dust lanes) and a haze of faint stars that the catalogue
// does not list, concentrated towards the plane.
#include "StarCatalogue.h"

#include <QImage>
#include <cstdint>
#include <vector>

class StarfieldRenderer {
public:
    explicit StarfieldRenderer(std::uint32_t seed);
    QImage render(const std::vector<Star>& stars, int width, int height) const;

private:
    std::uint32_t _seed;
};
