/*
 * Cuts the water of a land raster into sea areas of roughly even size. build() flood-fills the
 * water inside each cell of a cutting grid, joins undersized pieces to neighbours with a
 * union-find, drops small enclosed waters, numbers what is left and picks a representative cell
 * for each area. The steps depend on each other in that order, since pieces, roots and final area
 * ids are three successive numberings. Afterwards _cells gives the area id per raster cell, or -1
 * for land and dropped lakes, and nearest_area() searches it.
 */
#include "SeaAreas.h"

#include "CellAdjacency.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <numeric>

namespace {

constexpr double DEG = std::numbers::pi / 180.0;

// The hex-like cutting grid of the sea.
struct CuttingGrid {
    std::vector<int> band_of_row;
    // Keys are handed out band after band from the north, so this list ascends; band_of_key()
    // relies on that for its binary search.
    std::vector<int> first_key;                 // per band
    std::vector<int> columns;                   // per band
    std::vector<double> nominal_km2;            // per band
    std::vector<std::vector<int32_t>> key_of_x; // per band, per raster column

    explicit CuttingGrid(const toolgeo::EquirectGrid& g)
    {
        const int bands = static_cast<int>(std::ceil(180.0 / SeaAreas::BAND_DEG));
        band_of_row.resize(static_cast<size_t>(g.height));
        // The upper limit keeps rounding at the southernmost row from giving a band past the last.
        for (int y = 0; y < g.height; ++y)
            band_of_row[static_cast<size_t>(y)] =
                std::min(bands - 1, static_cast<int>(std::floor((90.0 - g.cell_lat(y)) / SeaAreas::BAND_DEG)));
        int key = 0;
        for (int b = 0; b < bands; ++b) {
            const double top = 90.0 - b * SeaAreas::BAND_DEG;
            // The last band is shorter when BAND_DEG does not divide 180 evenly.
            const double bottom = std::max(-90.0, top - SeaAreas::BAND_DEG);
            const double mid = 0.5 * (top + bottom);
            // Picks the number of columns that makes a cell about as wide as it is high at
            // mid-latitude. With bands of 10 degrees, the one centred on latitude 5 would get 36
            // columns and the one centred on 85 only 3.
            const int n = std::max(1, static_cast<int>(std::lround(360.0 * std::cos(mid * DEG) / SeaAreas::BAND_DEG)));
            first_key.push_back(key);
            columns.push_back(n);
            // Area of a spherical zone, 2 pi R squared times the difference of the sines. Shared
            // among n cells it gives the full size against which pieces are judged.
            const double band_km2 = 2.0 * std::numbers::pi * toolgeo::EARTH_RADIUS_KM * toolgeo::EARTH_RADIUS_KM *
                                    (std::sin(top * DEG) - std::sin(bottom * DEG));
            nominal_km2.push_back(band_km2 / n);
            std::vector<int32_t> keys(static_cast<size_t>(g.width));
            // Every other band is shifted by half a column, so that cells are staggered like
            // bricks.
            const double shift = (b % 2) ? 0.5 : 0.0;
            for (int x = 0; x < g.width; ++x) {
                int c = static_cast<int>(std::floor((x + 0.5) / g.width * n + shift));
                // The shift can push the last raster columns to n. With n = 4, a position of 3.8
                // becomes 4.3, hence column 4, which wraps to 0; that cutting cell thus runs
                // across the date line.
                c %= n;
                keys[static_cast<size_t>(x)] = key + c;
            }
            key_of_x.push_back(std::move(keys));
            key += n;
        }
    }

    int32_t key(int x, int y) const
    {
        return key_of_x[static_cast<size_t>(band_of_row[static_cast<size_t>(y)])][static_cast<size_t>(x)];
    }
    int band_of_key(int32_t k) const
    {
        // With first keys 0, 3 and 9, key 5 finds the 9 at index 2, and one less gives band 1.
        return static_cast<int>(std::upper_bound(first_key.begin(), first_key.end(), k) - first_key.begin()) - 1;
    }
};

// A connected stretch of water inside one cutting cell. One cutting cell can hold several, for
// example on both sides of an isthmus.
struct Piece {
    int32_t key = 0;
    size_t first_cell = 0;
    double area_km2 = 0.0;
};

// Follows parents up to the root and shortens the path on the way by pointing each visited entry
// at its grandparent.
int32_t find_root(std::vector<int32_t>& parent, int32_t i)
{
    while (parent[static_cast<size_t>(i)] != i) {
        parent[static_cast<size_t>(i)] = parent[static_cast<size_t>(parent[static_cast<size_t>(i)])];
        i = parent[static_cast<size_t>(i)];
    }
    return i;
}

} // namespace

SeaAreas SeaAreas::build(const LandRaster& land)
{
    SeaAreas s;
    s._grid = land.grid();
    const toolgeo::EquirectGrid& g = s._grid;
    const int w = g.width;
    const int h = g.height;
    const size_t n_cells = land.cell_count();
    const CuttingGrid cut(g);

    // 1. Connected water pieces inside each cutting cell.
    std::vector<int32_t> piece_of(n_cells, -1);
    std::vector<Piece> pieces;
    std::vector<size_t> stack;
    // Cells are scanned in index order, so the start of each fill is also the lowest cell index of
    // its piece, which later serves to break ties.
    for (size_t start = 0; start < n_cells; ++start) {
        if (land.at(start) != LandRaster::NONE || piece_of[start] >= 0)
            continue;
        const int sx = static_cast<int>(start % static_cast<size_t>(w));
        const int sy = static_cast<int>(start / static_cast<size_t>(w));
        const int32_t key = cut.key(sx, sy);
        const auto id = static_cast<int32_t>(pieces.size());
        Piece piece{key, start, 0.0};
        // Cells are marked when pushed, not when popped, so none lands on the stack twice.
        piece_of[start] = id;
        stack.assign(1, start);
        while (!stack.empty()) {
            const size_t c = stack.back();
            stack.pop_back();
            const int x = static_cast<int>(c % static_cast<size_t>(w));
            const int y = static_cast<int>(c / static_cast<size_t>(w));
            piece.area_km2 += g.cell_area_km2(y);
            // Columns wrap around the date line; rows do not wrap, so those beyond the poles are
            // skipped below.
            const int nx[4] = {(x + 1) % w, (x + w - 1) % w, x, x};
            const int ny[4] = {y, y, y - 1, y + 1};
            for (int k = 0; k < 4; ++k) {
                if (ny[k] < 0 || ny[k] >= h)
                    continue;
                const size_t nc = static_cast<size_t>(ny[k]) * w + nx[k];
                // The key test is what stops the fill at the edge of the cutting cell, although
                // the water goes on.
                if (piece_of[nc] >= 0 || land.at(nc) != LandRaster::NONE || cut.key(nx[k], ny[k]) != key)
                    continue;
                piece_of[nc] = id;
                stack.push_back(nc);
            }
        }
        pieces.push_back(piece);
    }

    // 2. Small pieces join their longest water neighbour, round after round.
    const std::vector<LabelPair> touching = CellAdjacency::collect(g, piece_of);
    std::vector<int32_t> parent(pieces.size());
    std::iota(parent.begin(), parent.end(), 0);
    std::vector<double> root_area(pieces.size());
    for (size_t i = 0; i < pieces.size(); ++i)
        root_area[i] = pieces[i].area_km2;
    // Must be given a root, because only the areas of roots are kept up to date. The limit comes
    // from the latitude band of the root's own piece, even after it has taken in pieces of other
    // bands.
    auto is_small = [&](int32_t root) {
        const int band = cut.band_of_key(pieces[static_cast<size_t>(root)].key);
        return root_area[static_cast<size_t>(root)] < SMALL_FRACTION * cut.nominal_km2[static_cast<size_t>(band)];
    };
    // Borders are summed anew each round, since joined pieces pool their edges. Each merge leaves
    // one root fewer, so the rounds come to an end.
    for (bool merged = true; merged;) {
        merged = false;
        std::map<std::pair<int32_t, int32_t>, int64_t> border;  // (small root, other root) -> edges
        for (const LabelPair& p : touching) {
            const int32_t ra = find_root(parent, p.a);
            const int32_t rb = find_root(parent, p.b);
            if (ra == rb)
                continue;
            // When both sides are small the border is entered twice, once from the view of each.
            if (is_small(ra))
                border[{ra, rb}] += p.shared_edges;
            if (is_small(rb))
                border[{rb, ra}] += p.shared_edges;
        }
        std::map<int32_t, std::pair<int64_t, int32_t>> best;  // small root -> (edges, target)
        for (const auto& [key, edges] : border) {
            auto it = best.find(key.first);
            // The map is sorted by the other root within each small one, so on equal borders the
            // lower root index wins.
            if (it == best.end() || edges > it->second.first)
                best[key.first] = {edges, key.second};
        }
        // Smallest first, so that slivers settle before the pieces they join.
        std::vector<int32_t> order;
        for (const auto& [root, target] : best)
            order.push_back(root);
        std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
            return root_area[static_cast<size_t>(a)] < root_area[static_cast<size_t>(b)];
        });
        for (int32_t small : order) {
            const int32_t r = find_root(parent, small);
            // A root may have grown past the limit during this round. With a limit of 100, a piece
            // of 30 joins one of 80, and the resulting 110 then stays where it is.
            if (r != small || !is_small(r))
                continue;
            const int32_t t = find_root(parent, best[small].second);
            // Two small pieces may have chosen each other. Once the first has joined, the target
            // of the second resolves to itself, and linking it would make a root its own parent.
            // If still small, it gets a new target next round.
            if (t == r)
                continue;
            parent[static_cast<size_t>(r)] = t;
            root_area[static_cast<size_t>(t)] += root_area[static_cast<size_t>(r)];
            merged = true;
        }
    }

    // 3. Final areas: roots, minus lakes too small to sail.
    std::vector<bool> has_water_neighbour(pieces.size(), false);
    // Piece pairs that ended up under one root are inner borders and do not count as a neighbour.
    for (const LabelPair& p : touching) {
        const int32_t ra = find_root(parent, p.a);
        const int32_t rb = find_root(parent, p.b);
        if (ra != rb) {
            has_water_neighbour[static_cast<size_t>(ra)] = true;
            has_water_neighbour[static_cast<size_t>(rb)] = true;
        }
    }
    // Lowest key and lowest cell over all pieces of a root, which makes the final order
    // independent of which piece happened to become the root.
    struct RootInfo {
        int32_t min_key = INT32_MAX;
        size_t first_cell = SIZE_MAX;
    };
    std::map<int32_t, RootInfo> roots;
    for (size_t i = 0; i < pieces.size(); ++i) {
        RootInfo& info = roots[find_root(parent, static_cast<int32_t>(i))];
        info.min_key = std::min(info.min_key, pieces[i].key);
        info.first_cell = std::min(info.first_cell, pieces[i].first_cell);
    }
    std::vector<int32_t> kept;
    for (const auto& [root, info] : roots) {
        // Both conditions are needed: a large enclosed sea is kept, and so is a small area that
        // still touches other water.
        if (!has_water_neighbour[static_cast<size_t>(root)] && root_area[static_cast<size_t>(root)] < LAKE_MIN_KM2) {
            ++s._dropped_lakes;
            continue;
        }
        kept.push_back(root);
    }
    std::sort(kept.begin(), kept.end(), [&](int32_t a, int32_t b) {
        const RootInfo& ia = roots.at(a);
        const RootInfo& ib = roots.at(b);
        // Areas are numbered by cutting key, hence from northern bands to southern. The first cell
        // settles equal keys and is unique, as no cell belongs to two pieces.
        return ia.min_key != ib.min_key ? ia.min_key < ib.min_key : ia.first_cell < ib.first_cell;
    });
    std::vector<int32_t> area_of_piece(pieces.size(), -1);
    {
        // Goes from root to area first, then from piece to area. Pieces of dropped lakes keep -1.
        std::vector<int32_t> area_of_root(pieces.size(), -1);
        for (size_t i = 0; i < kept.size(); ++i)
            area_of_root[static_cast<size_t>(kept[i])] = static_cast<int32_t>(i);
        for (size_t i = 0; i < pieces.size(); ++i)
            area_of_piece[i] = area_of_root[static_cast<size_t>(find_root(parent, static_cast<int32_t>(i)))];
    }
    s._cells.assign(n_cells, -1);
    for (size_t c = 0; c < n_cells; ++c)
        if (piece_of[c] >= 0)
            s._cells[c] = area_of_piece[static_cast<size_t>(piece_of[c])];
    // Holds one entry per raster cell and is no longer needed, so its memory is released before
    // the distance map is allocated.
    piece_of.clear();
    piece_of.shrink_to_fit();
    s._areas.assign(kept.size(), SeaArea{});

    // 4. Distance to land in cell steps, capped.
    constexpr uint8_t FAR = 255;
    // FAR doubles as the mark for cells not reached yet, so COAST_CLEARANCE has to stay below 255.
    std::vector<uint8_t> dist(n_cells, FAR);
    std::vector<size_t> frontier;
    for (size_t c = 0; c < n_cells; ++c) {
        if (land.at(c) != LandRaster::NONE) {
            dist[c] = 0;
            frontier.push_back(c);
        }
    }
    // Spreads from all land cells at once, one step per round, so the first visit to a cell gives
    // its shortest distance. Steps go over edges only: a water cell touching land just at a corner
    // gets 2, not 1.
    for (int d = 1; d <= COAST_CLEARANCE && !frontier.empty(); ++d) {
        std::vector<size_t> next;
        for (size_t c : frontier) {
            const int x = static_cast<int>(c % static_cast<size_t>(w));
            const int y = static_cast<int>(c / static_cast<size_t>(w));
            const int nx[4] = {(x + 1) % w, (x + w - 1) % w, x, x};
            const int ny[4] = {y, y, y - 1, y + 1};
            for (int k = 0; k < 4; ++k) {
                if (ny[k] < 0 || ny[k] >= h)
                    continue;
                const size_t nc = static_cast<size_t>(ny[k]) * w + nx[k];
                if (dist[nc] == FAR) {
                    dist[nc] = static_cast<uint8_t>(d);
                    next.push_back(nc);
                }
            }
        }
        frontier.swap(next);
    }

    // 5. Centroids, clearance and the representative cells.
    std::vector<double> sin_lat(static_cast<size_t>(h)), cos_lat(static_cast<size_t>(h));
    for (int y = 0; y < h; ++y) {
        sin_lat[static_cast<size_t>(y)] = std::sin(g.cell_lat(y) * DEG);
        cos_lat[static_cast<size_t>(y)] = std::cos(g.cell_lat(y) * DEG);
    }
    std::vector<double> sin_lon(static_cast<size_t>(w)), cos_lon(static_cast<size_t>(w));
    for (int x = 0; x < w; ++x) {
        sin_lon[static_cast<size_t>(x)] = std::sin(g.cell_lon(x) * DEG);
        cos_lon[static_cast<size_t>(x)] = std::cos(g.cell_lon(x) * DEG);
    }
    // Unit vector of a cell centre from the tables above, with the second axis towards the north
    // pole.
    auto vec = [&](int x, int y) {
        return std::array<double, 3>{-cos_lat[static_cast<size_t>(y)] * sin_lon[static_cast<size_t>(x)],
                                     sin_lat[static_cast<size_t>(y)],
                                     -cos_lat[static_cast<size_t>(y)] * cos_lon[static_cast<size_t>(x)]};
    };
    const size_t n_areas = s._areas.size();
    std::vector<std::array<double, 3>> centroid(n_areas, {0.0, 0.0, 0.0});
    // Greatest distance to land found in each area. It has to be known in full before the second
    // sweep can choose among cells, as does the centroid.
    std::vector<int> clearance(n_areas, 0);
    for (int y = 0; y < h; ++y) {
        const double a = g.cell_area_km2(y);
        for (int x = 0; x < w; ++x) {
            const size_t c = static_cast<size_t>(y) * w + x;
            const int32_t id = s._cells[c];
            if (id < 0)
                continue;
            const auto v = vec(x, y);
            auto& m = centroid[static_cast<size_t>(id)];
            for (int i = 0; i < 3; ++i)
                m[static_cast<size_t>(i)] += a * v[static_cast<size_t>(i)];
            s._areas[static_cast<size_t>(id)].area_km2 += a;
            // Cells the spreading did not reach count as exactly COAST_CLEARANCE, so all of the
            // open sea ranks alike.
            const int d = dist[c] == FAR ? COAST_CLEARANCE : dist[c];
            clearance[static_cast<size_t>(id)] = std::max(clearance[static_cast<size_t>(id)], d);
        }
    }
    std::vector<double> best_dot(n_areas, -4.0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const size_t c = static_cast<size_t>(y) * w + x;
            const int32_t id = s._cells[c];
            if (id < 0)
                continue;
            const int d = dist[c] == FAR ? COAST_CLEARANCE : dist[c];
            // Only cells as far from land as the area allows compete. In a channel whose widest
            // part is 2 steps from shore, those with distance 2 remain; in open water, all at
            // COAST_CLEARANCE.
            if (d < clearance[static_cast<size_t>(id)])
                continue;
            const auto v = vec(x, y);
            const auto& m = centroid[static_cast<size_t>(id)];
            const double dot = v[0] * m[0] + v[1] * m[1] + v[2] * m[2];
            // The centroid sum is not normalised, which leaves the ranking within an area
            // unchanged. The strict comparison keeps the first cell in row order on a tie.
            if (dot > best_dot[static_cast<size_t>(id)]) {
                best_dot[static_cast<size_t>(id)] = dot;
                s._areas[static_cast<size_t>(id)].lat = g.cell_lat(y);
                s._areas[static_cast<size_t>(id)].lon = g.cell_lon(x);
            }
        }
    }
    return s;
}

// Searches square rings of growing size around the cell, starting with the cell itself, and stops
// at the first ring that holds a sea area. Gives -1 if there is none within radius.
int32_t SeaAreas::nearest_area(int x, int y, int radius) const
{
    const int w = _grid.width;
    for (int r = 0; r <= radius; ++r) {
        int32_t found = -1;
        long best = LONG_MAX;
        for (int dy = -r; dy <= r; ++dy) {
            const int yy = y + dy;
            if (yy < 0 || yy >= _grid.height)
                continue;
            for (int dx = -r; dx <= r; ++dx) {
                // Skips the inside of the square, which the smaller rings have already covered.
                if (std::max(std::abs(dx), std::abs(dy)) != r)
                    continue;
                // Brings negative columns back into range, so the search also works across the
                // date line.
                const int xx = ((x + dx) % w + w) % w;
                const int32_t id = _cells[static_cast<size_t>(yy) * w + xx];
                const long d2 = static_cast<long>(dx) * dx + static_cast<long>(dy) * dy;
                // Within a ring the smallest squared distance wins, so a cell straight ahead beats
                // one at the corner: at r = 2 that is 4 against 8.
                if (id >= 0 && d2 < best) {
                    best = d2;
                    found = id;
                }
            }
        }
        if (found >= 0)
            return found;
    }
    return -1;
}
