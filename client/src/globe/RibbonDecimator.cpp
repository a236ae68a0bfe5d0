#include "RibbonDecimator.h"

#include <cstddef>

namespace {

void emit_segment(std::vector<unsigned>& out, unsigned from_point, unsigned to_point)
{
    const unsigned a = 2 * from_point, b = a + 1, c = 2 * to_point, d = c + 1;
    out.insert(out.end(), {a, b, c, c, b, d});
}

void emit_line(std::vector<unsigned>& out, const std::vector<unsigned>& points, int keep_every)
{
    if (points.size() < 2)
        return;
    unsigned last_kept = points.front();
    for (std::size_t i = 1; i < points.size(); ++i) {
        const bool last = i + 1 == points.size();
        if (last || i % static_cast<std::size_t>(keep_every) == 0) {
            emit_segment(out, last_kept, points[i]);
            last_kept = points[i];
        }
    }
}

} // namespace

std::vector<unsigned> RibbonDecimator::decimate(const std::vector<unsigned>& indices, int keep_every)
{
    if (keep_every < 2 || indices.size() % 6 != 0)
        return {};
    std::vector<unsigned> out;
    out.reserve(indices.size() / static_cast<std::size_t>(keep_every) + 12);
    std::vector<unsigned> line; // point numbers of the current line
    for (std::size_t i = 0; i < indices.size(); i += 6) {
        const unsigned a = indices[i];
        // (2k, 2k+1, 2k+2), (2k+2, 2k+1, 2k+3)
        if (a % 2 != 0 || indices[i + 1] != a + 1 || indices[i + 2] != a + 2 || indices[i + 3] != a + 2 ||
            indices[i + 4] != a + 1 || indices[i + 5] != a + 3)
            return {};
        const unsigned from = a / 2;
        if (line.empty() || line.back() != from) {
            emit_line(out, line, keep_every);
            line.clear();
            line.push_back(from);
        }
        line.push_back(from + 1);
    }
    emit_line(out, line, keep_every);
    return out;
}
