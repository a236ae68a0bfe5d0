#include "RibbonDecimator.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

namespace {

constexpr float KEEP_ALWAYS = std::numeric_limits<float>::infinity();

struct Point {
    double x, y, z;
};

Point point_of(const std::vector<QVector3D>& positions, unsigned point)
{
    const QVector3D& p = positions[2 * static_cast<std::size_t>(point)];
    return {p.x(), p.y(), p.z()};
}

// Distance of p from the segment a-b in 3D: it bounds the move on screen from
// any side, also the sag of a long chord towards the centre near the limb.
double segment_distance(const Point& p, const Point& a, const Point& b)
{
    const double abx = b.x - a.x, aby = b.y - a.y, abz = b.z - a.z;
    const double apx = p.x - a.x, apy = p.y - a.y, apz = p.z - a.z;
    const double len2 = abx * abx + aby * aby + abz * abz;
    const double t = len2 > 0.0 ? std::clamp((apx * abx + apy * aby + apz * abz) / len2, 0.0, 1.0) : 0.0;
    const double cx = apx - t * abx, cy = apy - t * aby, cz = apz - t * abz;
    return std::sqrt(cx * cx + cy * cy + cz * cz);
}

// Ranks the points strictly between `from` and `to` (point numbers): rank[k] is
// the largest tolerance at which Douglas-Peucker drops point k, the smaller of
// its distance when it was split off and its parent's rank. Splitting stops
// below `finest`, the smallest tolerance asked for: deeper points drop at every level.
struct Span {
    unsigned from, to; // point numbers, both kept
    float parent_rank;
};

void rank_piece(const std::vector<QVector3D>& positions, unsigned from, unsigned to, float finest,
                std::vector<float>& rank, std::vector<Span>& stack)
{
    stack.clear();
    stack.push_back({from, to, KEEP_ALWAYS});
    while (!stack.empty()) {
        const auto [i, j, parent] = stack.back();
        stack.pop_back();
        if (j - i < 2)
            continue;
        const Point a = point_of(positions, i), b = point_of(positions, j);
        double worst = -1.0;
        unsigned at = i + 1;
        for (unsigned k = i + 1; k < j; ++k) {
            const double d = segment_distance(point_of(positions, k), a, b);
            if (d > worst) {
                worst = d;
                at = k;
            }
        }
        const float r = std::min(static_cast<float>(worst), parent);
        if (!(r > finest))
            continue; // everything in between is dropped at every level
        rank[at] = r;
        stack.push_back({i, at, r});
        stack.push_back({at, j, r});
    }
}

void emit_segment(std::vector<unsigned>& out, unsigned from_point, unsigned to_point)
{
    const unsigned a = 2 * from_point, b = a + 1, c = 2 * to_point, d = c + 1;
    out.insert(out.end(), {a, b, c, c, b, d});
}

} // namespace

std::optional<std::vector<RibbonDecimator::Line>> RibbonDecimator::lines(const std::vector<unsigned>& indices)
{
    if (indices.size() % 6 != 0)
        return std::nullopt;
    std::vector<Line> out;
    for (std::size_t i = 0; i < indices.size(); i += 6) {
        const unsigned a = indices[i];
        // (2k, 2k+1, 2k+2), (2k+2, 2k+1, 2k+3)
        if (a % 2 != 0 || indices[i + 1] != a + 1 || indices[i + 2] != a + 2 || indices[i + 3] != a + 2 ||
            indices[i + 4] != a + 1 || indices[i + 5] != a + 3)
            return std::nullopt;
        const unsigned from = a / 2;
        if (!out.empty() && out.back().last == from)
            out.back().last = from + 1;
        else
            out.push_back({from, from + 1});
    }
    return out;
}

std::vector<std::vector<unsigned>> RibbonDecimator::simplify(const std::vector<unsigned>& indices,
                                                             const std::vector<QVector3D>& positions,
                                                             const std::vector<float>& tolerances,
                                                             const std::function<bool(unsigned point)>& junction)
{
    const std::optional<std::vector<Line>> found = lines(indices);
    if (!found || tolerances.empty())
        return {};
    unsigned points = 0;
    for (const Line& line : *found)
        points = std::max(points, line.last + 1);
    if (2 * static_cast<std::size_t>(points) > positions.size())
        return {};
    const float finest = *std::min_element(tolerances.begin(), tolerances.end());

    std::vector<float> rank(points, 0.0f);
    std::vector<Span> stack;
    std::vector<unsigned> cuts;
    for (const Line& line : *found) {
        rank[line.first] = rank[line.last] = KEEP_ALWAYS;
        // Junctions cut the line into pieces that are simplified one by one.
        cuts.assign(1, line.first);
        for (unsigned k = line.first + 1; k < line.last; ++k)
            if (junction && junction(k)) {
                rank[k] = KEEP_ALWAYS;
                cuts.push_back(k);
            }
        cuts.push_back(line.last);
        if (cuts.size() == 2 && line.last - line.first >= 2 &&
            positions[2 * static_cast<std::size_t>(line.first)] == positions[2 * static_cast<std::size_t>(line.last)]) {
            // A closed line has no chord: it is cut at the point farthest from its start,
            // which stays, so that an island never shrinks into nothing. Narrower than the
            // tolerance, it may fold into a line out and back, which looks the same from there.
            unsigned tip = line.first + 1;
            double farthest = -1.0;
            const Point start = point_of(positions, line.first);
            for (unsigned k = line.first + 1; k < line.last; ++k) {
                const double d = segment_distance(point_of(positions, k), start, start);
                if (d > farthest) {
                    farthest = d;
                    tip = k;
                }
            }
            rank[tip] = KEEP_ALWAYS;
            cuts = {line.first, tip, line.last};
        }
        for (std::size_t c = 0; c + 1 < cuts.size(); ++c)
            rank_piece(positions, cuts[c], cuts[c + 1], finest, rank, stack);
    }

    std::vector<std::vector<unsigned>> out;
    out.reserve(tolerances.size());
    for (const float tolerance : tolerances) {
        std::vector<unsigned> level;
        for (const Line& line : *found) {
            unsigned last_kept = line.first;
            for (unsigned k = line.first + 1; k <= line.last; ++k) {
                if (rank[k] > tolerance) {
                    emit_segment(level, last_kept, k);
                    last_kept = k;
                }
            }
        }
        out.push_back(std::move(level));
    }
    return out;
}
