#pragma once
// The camera path the layer benchmarks share: frame i of `frames` on a slow
// arc over Europe at a fixed altitude, so that ratios of different layers
// are taken over the same views.

#include "Camera.h"
#include "GeoMath.h"

#include <QSize>
#include <QSizeF>
#include <cmath>

namespace bench {

inline void place_on_arc(Camera& camera, int i, int frames, double altitude_km, QSize viewport)
{
    const double t = double(i % frames) / frames;
    const double lat = 50.0 - 4.0 * std::sin(t * 2 * M_PI);
    const double lon = 10.0 + 8.0 * t;
    camera.look_at(GeoMath::lat_lon_to_vector(lat, lon) * float(1.0 + altitude_km / GeoMath::EARTH_RADIUS_KM), {0, 0, 0});
    camera.set_viewport_size(QSizeF(viewport));
}

} // namespace bench
