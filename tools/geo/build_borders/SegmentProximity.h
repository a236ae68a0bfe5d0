#pragma once
// Answers "is this point within d km of any of these lines?" with a grid of
// buckets over longitude and latitude.

#include "GeoFeature.h"

#include <unordered_map>
#include <vector>

class SegmentProximity {
public:
    // Buckets of `cell_deg` degrees; queries must use a distance well below
    // the bucket size in km at the equator (0.25° is about 28 km).
    explicit SegmentProximity(double cell_deg = 0.25) : _cell(cell_deg) {}

    void add_line(const std::vector<toolgeo::LonLat>& points);
    bool empty() const { return _segments.empty(); }
    // Distance on a local flat approximation of the sphere, in km.
    bool near(const toolgeo::LonLat& p, double km) const;

private:
    struct Segment {
        toolgeo::LonLat a, b;
    };
    long long _key(int cx, int cy) const { return static_cast<long long>(cx) * 100000 + cy; }
    double _cell;
    std::vector<Segment> _segments;
    std::unordered_map<long long, std::vector<size_t>> _buckets;
};
