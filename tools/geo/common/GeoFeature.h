#pragma once
// Plain geometry of one GeoJSON feature, in degrees (see ToolGeo.h).

#include <QJsonObject>
#include <vector>

namespace toolgeo {

struct LonLat {
    double lon = 0.0;
    double lat = 0.0;
};

// A closed ring; the last point may repeat the first (as in GeoJSON).
using Ring = std::vector<LonLat>;

// rings[0] is the outer ring, further rings are holes.
struct Polygon {
    std::vector<Ring> rings;
};

struct Polyline {
    std::vector<LonLat> points;
};

struct GeoFeature {
    QJsonObject properties;
    std::vector<Polygon> polygons;  // Polygon / MultiPolygon geometries
    std::vector<Polyline> lines;    // LineString / MultiLineString geometries

    QString text(const char* key) const { return properties.value(QLatin1String(key)).toString(); }
};

} // namespace toolgeo
