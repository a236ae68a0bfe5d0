#pragma once
// Thins lines with Douglas-Peucker on the sphere and densifies long segments
// along great circles, so that flat chords stay close to the globe.

#include "GeoFeature.h"

#include <array>
#include <vector>

using Vec3 = std::array<double, 3>;

class LineSimplifier {
public:
    // Unit vectors of the points (globe frame), consecutive duplicates dropped.
    static std::vector<Vec3> to_vectors(const std::vector<toolgeo::LonLat>& points);
    // Keeps the end points and every point that lies more than tolerance_km
    // from the chord of the points kept around it.
    // A closed line (first point == last) keeps at least a triangle, so that
    // small islands do not fold into a line out and back.
    static std::vector<Vec3> douglas_peucker(const std::vector<Vec3>& line, double tolerance_km);
    // Inserts great-circle points so that no segment is longer than max_km.
    static std::vector<Vec3> densify(const std::vector<Vec3>& line, double max_km);
    // Great-circle distance in km.
    static double distance_km(const Vec3& a, const Vec3& b);
};
