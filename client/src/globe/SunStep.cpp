#include "SunStep.h"

#include "GeoMath.h"

#include <QtMath>
#include <algorithm>
#include <cmath>

double SunStep::visible_deg(double altitude_km, double view_height_px, double fov_deg)
{
    // Ground per pixel straight below the camera, as an angle at the Earth's centre.
    const double height_px = std::max(1.0, view_height_px);
    const double km_per_px =
        std::max(1.0, altitude_km) * 2.0 * std::tan(qDegreesToRadians(std::clamp(fov_deg, 1.0, 170.0)) / 2.0) / height_px;
    return 0.5 * qRadiansToDegrees(km_per_px / GeoMath::EARTH_RADIUS_KM);
}

bool SunStep::accept(const QVector3D& to_sun, double altitude_km, double view_height_px, double fov_deg)
{
    if (_any) {
        // atan2 of the cross and dot products stays exact for the tiny turns of one tick.
        const double ax = _shown.x(), ay = _shown.y(), az = _shown.z();
        const double bx = to_sun.x(), by = to_sun.y(), bz = to_sun.z();
        const double cx = ay * bz - az * by, cy = az * bx - ax * bz, cz = ax * by - ay * bx;
        const double turn = std::atan2(std::sqrt(cx * cx + cy * cy + cz * cz), ax * bx + ay * by + az * bz);
        if (qRadiansToDegrees(turn) < visible_deg(altitude_km, view_height_px, fov_deg))
            return false;
    }
    _shown = to_sun;
    _any = true;
    return true;
}
