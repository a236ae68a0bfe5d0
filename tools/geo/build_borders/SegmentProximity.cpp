/*
 * Tells whether a point lies near any added line, using a grid of cells measured in degrees.
 * add_line enters each segment in the cells around it, and near checks only the cell of the point.
 * Lines must therefore be added before they can be found, and km should not exceed the one-cell
 * margin at the point's latitude.
 */
#include "SegmentProximity.h"

#include "EquirectGrid.h"

#include <algorithm>
#include <cmath>
#include <numbers>

void SegmentProximity::add_line(const std::vector<toolgeo::LonLat>& points) {
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        const toolgeo::LonLat& a = points[i];
        const toolgeo::LonLat& b = points[i + 1];
        if (std::abs(a.lon - b.lon) > 180.0) continue;  // jumps across the antimeridian
        const size_t id = _segments.size();
        _segments.push_back({a, b});
        // With a cell of 1 degree, longitudes 2.3 to 4.1 cover columns 2 to 4, widened to 1 to 5.
        // floor keeps negative values in the right cell.
        const int x0 = static_cast<int>(std::floor(std::min(a.lon, b.lon) / _cell)) - 1;
        const int x1 = static_cast<int>(std::floor(std::max(a.lon, b.lon) / _cell)) + 1;
        const int y0 = static_cast<int>(std::floor(std::min(a.lat, b.lat) / _cell)) - 1;
        const int y1 = static_cast<int>(std::floor(std::max(a.lat, b.lat) / _cell)) + 1;
        for (int x = x0; x <= x1; ++x)
            for (int y = y0; y <= y1; ++y) _buckets[_key(x, y)].push_back(id);
    }
}

bool SegmentProximity::near(const toolgeo::LonLat& p, double km) const {
    const auto it = _buckets.find(_key(static_cast<int>(std::floor(p.lon / _cell)), static_cast<int>(std::floor(p.lat / _cell))));
    if (it == _buckets.end()) return false;
    constexpr double deg = std::numbers::pi / 180.0;
    const double ky = toolgeo::EARTH_RADIUS_KM * deg;
    // Degrees of longitude shrink towards the poles; at 60° they are half as long.
    const double kx = ky * std::cos(p.lat * deg);
    for (size_t id : it->second) {
        const Segment& s = _segments[id];
        const double ax = (s.a.lon - p.lon) * kx, ay = (s.a.lat - p.lat) * ky;
        const double bx = (s.b.lon - p.lon) * kx, by = (s.b.lat - p.lat) * ky;
        const double dx = bx - ax, dy = by - ay;
        const double len2 = dx * dx + dy * dy;
        // p is the origin of this flat local plane, so t marks the segment's point closest to it.
        double t = len2 > 0 ? -(ax * dx + ay * dy) / len2 : 0.0;
        t = std::clamp(t, 0.0, 1.0);
        const double cx = ax + t * dx, cy = ay + t * dy;
        if (cx * cx + cy * cy <= km * km) return true;
    }
    return false;
}
