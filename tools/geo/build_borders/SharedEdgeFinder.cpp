/*
 * Collects polygon rings as unique undirected edges with up to two owners, then joins selected
 * edges into polylines. Points are packed into integers, so they compare exactly once rounded.
 * Edges keep their insertion order in _edges; the values of _index and the mask given to _chain()
 * are positions in that list.
 */
#include "SharedEdgeFinder.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr int64_t SCALE = 1000000;      // 1e-6 degree steps
constexpr int64_t LAT_SPAN = 1 << 29;   // > 180e6 + margin
} // namespace

int64_t SharedEdgeFinder::_pack(const toolgeo::LonLat& p) {
    // The offsets make both parts non-negative, so division and remainder undo the packing: lon
    // 10.5, lat -20 gives 190500000 and 70000000.
    const int64_t lon = std::llround(p.lon * SCALE) + 180 * SCALE;
    const int64_t lat = std::llround(p.lat * SCALE) + 90 * SCALE;
    return lon * LAT_SPAN + lat;
}

toolgeo::LonLat SharedEdgeFinder::point(int64_t packed) {
    const int64_t lon = packed / LAT_SPAN;
    const int64_t lat = packed % LAT_SPAN;
    return toolgeo::LonLat{static_cast<double>(lon - 180 * SCALE) / SCALE, static_cast<double>(lat - 90 * SCALE) / SCALE};
}

void SharedEdgeFinder::add(const std::vector<toolgeo::Polygon>& polygons, int owner) {
    for (const toolgeo::Polygon& poly : polygons)
        for (const toolgeo::Ring& ring : poly.rings) {
            const size_t n = ring.size();
            for (size_t i = 0; i < n; ++i) {
                const int64_t a = _pack(ring[i]);
                const int64_t b = _pack(ring[(i + 1) % n]);
                // Drops the zero-length edge of a ring that repeats its first point, and
                // neighbours that coincide after rounding.
                if (a == b) continue;
                // Ordering the ends gives both neighbours the same key even when their rings run
                // in opposite directions.
                const auto key = std::make_pair(std::min(a, b), std::max(a, b));
                const auto it = _index.find(key);
                if (it == _index.end()) {
                    _index.emplace(key, _edges.size());
                    _edges.push_back(Edge{a, b, owner, -1});
                } else {
                    Edge& e = _edges[it->second];
                    // A third owner is ignored, and an edge repeated by its first owner keeps
                    // owner_b at -1.
                    if (e.owner_b < 0 && owner != e.owner_a) e.owner_b = owner;
                }
            }
        }
}

std::vector<std::vector<toolgeo::LonLat>> SharedEdgeFinder::_chain(const std::vector<char>& mask) const {
    // Point -> kept edges touching it, in edge order.
    std::unordered_map<int64_t, std::vector<size_t>> at;
    for (size_t i = 0; i < _edges.size(); ++i) {
        if (!mask[i]) continue;
        at[_edges[i].a].push_back(i);
        at[_edges[i].b].push_back(i);
    }
    std::vector<char> used(_edges.size(), 0);
    std::vector<std::vector<toolgeo::LonLat>> out;
    auto walk = [&](size_t first, int64_t from) {
        std::vector<toolgeo::LonLat> line{point(from)};
        size_t e = first;
        int64_t p = from;
        for (;;) {
            used[e] = 1;
            const int64_t q = _edges[e].a == p ? _edges[e].b : _edges[e].a;
            line.push_back(point(q));
            const std::vector<size_t>& next = at[q];
            if (next.size() != 2) break;  // a junction or an end
            const size_t f = next[0] == e ? next[1] : next[0];
            // Reached only on a loop without junctions: q is the start point again and already
            // appended, which closes the ring.
            if (used[f]) break;  // closed loop
            e = f;
            p = q;
        }
        out.push_back(std::move(line));
    };
    // Open lines start at their ends and junctions, in edge order.
    for (size_t i = 0; i < _edges.size(); ++i) {
        if (!mask[i] || used[i]) continue;
        for (int64_t end : {_edges[i].a, _edges[i].b})
            if (!used[i] && at[end].size() != 2) walk(i, end);
    }
    // What remains are closed loops.
    for (size_t i = 0; i < _edges.size(); ++i)
        if (mask[i] && !used[i]) walk(i, _edges[i].a);
    return out;
}
