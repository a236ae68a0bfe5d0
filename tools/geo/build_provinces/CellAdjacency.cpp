/*
 * Walks the grid once, comparing each cell with its west and south neighbours so that no shared
 * edge is counted twice. The pairs are sorted at the end because the order of a hash map is
 * unspecified.
 */
#include "CellAdjacency.h"

#include <algorithm>
#include <unordered_map>

std::vector<LabelPair> CellAdjacency::collect(const toolgeo::EquirectGrid& grid, const std::vector<int32_t>& labels)
{
    std::unordered_map<uint64_t, int64_t> counts;
    auto note = [&](int32_t p, int32_t q) {
        if (p < 0 || q < 0 || p == q)
            return;
        if (p > q)
            std::swap(p, q);
        // The smaller label fills the high half and the larger the low half: (2, 5) and (5, 2)
        // both become 2 × 2^32 + 5 = 8589934597.
        ++counts[(static_cast<uint64_t>(p) << 32) | static_cast<uint32_t>(q)];
    };
    const int w = grid.width;
    const int h = grid.height;
    for (int y = 0; y < h; ++y) {
        const int32_t* row = labels.data() + static_cast<size_t>(y) * w;
        const int32_t* below = y + 1 < h ? row + w : nullptr;
        int32_t prev = row[w - 1];  // west neighbour of column 0 across the antimeridian
        for (int x = 0; x < w; ++x) {
            const int32_t c = row[x];
            if (c != prev)
                note(prev, c);
            prev = c;
            if (below && below[x] != c)
                note(c, below[x]);
        }
    }
    std::vector<LabelPair> pairs;
    pairs.reserve(counts.size());
    for (const auto& [key, n] : counts)
        pairs.push_back({static_cast<int32_t>(key >> 32), static_cast<int32_t>(key & 0xffffffffu), n});
    std::sort(pairs.begin(), pairs.end(),
              [](const LabelPair& l, const LabelPair& r) { return l.a != r.a ? l.a < r.a : l.b < r.b; });
    return pairs;
}
