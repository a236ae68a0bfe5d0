#pragma once
// Geographic coordinates on the globe's 3D frame, distances on the Earth, the
// sun's position for the day/night shading, and coordinate texts.
//
// The globe frame: the Earth is a sphere of radius 1 at the origin of a
// right-handed frame, +Y towards the North Pole; latitude 0, longitude 0 lies
// on -Z, 90° E on -X, 90° W on +X and 180° on +Z. Latitudes and longitudes are
// in degrees, north and east positive. Every layer drawn on the globe, the
// country id raster and the globe textures follow this frame.

#include <QPointF>
#include <QString>
#include <QVector3D>

class GeoMath {
public:
    // A coordinate pair in degrees, latitude first.
    struct LatLon {
        double lat = 0.0;
        double lon = 0.0;
    };

    static constexpr double EARTH_RADIUS_KM = 6371.0;
    static constexpr double SECONDS_PER_DAY = 86400.0;
    // Amplitude of the solar declination.
    static constexpr double AXIAL_TILT_DEG = 23.44;

    GeoMath() = delete;

    // The point on the unit sphere.
    static QVector3D lat_lon_to_vector(double lat_deg, double lon_deg);
    // Any non-zero length; the longitude lies in -180..180. A zero vector gives (0, 0).
    static LatLon vector_to_lat_lon(const QVector3D& v);
    // Equirectangular texture coordinates: u = 0 at 180° W growing eastward,
    // v = 0 at the North Pole and 1 at the South Pole. x is u, y is v.
    static QPointF lat_lon_to_uv(double lat_deg, double lon_deg);
    // Into -180 <= lon < 180 (180 becomes -180).
    static double wrap_longitude(double lon_deg);
    // Haversine distance on a sphere of EARTH_RADIUS_KM.
    static double great_circle_distance_km(double lat1, double lon1, double lat2, double lon2);
    // Where the sun stands at the zenith at `unix_time` (seconds since the
    // epoch, UTC); a simple model without the equation of time.
    static LatLon subsolar_point(double unix_time);
    // "52.52° N  13.41° O": two decimals with a point, two spaces between.
    static QString format_lat_lon(double lat_deg, double lon_deg);
};
