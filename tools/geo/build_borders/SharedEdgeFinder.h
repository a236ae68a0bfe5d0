#pragma once
// Finds the edges that two polygons of different owners share, and chains
// them into lines. Natural Earth's admin-1 polygons are cut from one set of
// linework, so neighbours repeat each other's vertices exactly (to 1e-6°);
// an edge is keyed by its two end points at that precision.

#include "GeoFeature.h"

#include <QString>
#include <cstdint>
#include <unordered_map>
#include <vector>

class SharedEdgeFinder {
public:
    // Adds the rings of one owner's polygons; `owner` is any small id.
    void add(const std::vector<toolgeo::Polygon>& polygons, int owner);

    struct Edge {
        int64_t a, b;       // packed end points (see point())
        int owner_a = -1;   // first owner seen
        int owner_b = -1;   // first other owner seen, -1 when none
    };
    const std::vector<Edge>& edges() const { return _edges; }

    // Chains the edges with keep(edge) == true into polylines: lines run
    // between points where not exactly two kept edges meet; closed loops
    // come out as rings (first point repeated at the end). Deterministic:
    // follows the order in which edges were added.
    template <typename Keep>
    std::vector<std::vector<toolgeo::LonLat>> chains(Keep keep) const {
        std::vector<char> mask(_edges.size());
        for (size_t i = 0; i < _edges.size(); ++i) mask[i] = keep(_edges[i]) ? 1 : 0;
        return _chain(mask);
    }

    static toolgeo::LonLat point(int64_t packed);

private:
    static int64_t _pack(const toolgeo::LonLat& p);
    std::vector<std::vector<toolgeo::LonLat>> _chain(const std::vector<char>& mask) const;

    struct PairHash {
        size_t operator()(const std::pair<int64_t, int64_t>& k) const {
            return std::hash<uint64_t>()(static_cast<uint64_t>(k.first) * 1000003u ^ static_cast<uint64_t>(k.second));
        }
    };
    std::vector<Edge> _edges;
    std::unordered_map<std::pair<int64_t, int64_t>, size_t, PairHash> _index;  // (min, max) -> edge
};
