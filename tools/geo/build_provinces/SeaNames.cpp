/*
 * Runs a shortest-path search from many starting points at once. Each seed is first mapped to a
 * sea area and each area keeps one winning seed; the winners enter a priority queue at distance 0,
 * and the first time an area is popped its seed is final. Links that lead to provinces are
 * skipped, so names travel over water only. Sea area i is graph node province_count() + i, so the
 * graph must have been built from the same SeaAreas.
 */
#include "SeaNames.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>
#include <tuple>

namespace {

double angle_between(const SeaArea& a, const SeaArea& b)
{
    const auto u = toolgeo::EquirectGrid::unit_vector(a.lat, a.lon);
    const auto v = toolgeo::EquirectGrid::unit_vector(b.lat, b.lon);
    const double dot = u[0] * v[0] + u[1] * v[1] + u[2] * v[2];
    // Rounding can lift the dot product of two equal vectors just above 1, where acos gives NaN
    // and would upset the queue's order.
    return std::acos(std::clamp(dot, -1.0, 1.0));
}

} // namespace

std::vector<QString> SeaNames::infer(const SeaAreas& sea, const ProvinceGraph& graph, const toolgeo::EquirectGrid& grid,
                                     const std::vector<SeaSeed>& seeds, QStringList* notes)
{
    const auto& areas = sea.areas();
    const int p = graph.province_count();
    std::vector<double> dist(areas.size(), std::numeric_limits<double>::infinity());
    std::vector<int> seed_of(areas.size(), -1);
    // (distance, seed index, area): ties go to the seed listed first.
    using Item = std::tuple<double, int, int>;
    std::priority_queue<Item, std::vector<Item>, std::greater<>> queue;
    // Where several seeds fall into one area, the one nearest its point names it.
    std::vector<int> chosen(areas.size(), -1);
    std::vector<double> chosen_angle(areas.size(), 0.0);
    for (size_t s = 0; s < seeds.size(); ++s) {
        // The search radius is one degree of latitude in cells, such as 40 for 7200 rows, so a
        // seed slightly ashore still finds its sea.
        const int32_t area = sea.nearest_area(grid.column_of(seeds[s].lon), grid.row_of(seeds[s].lat), grid.height / 180);
        if (area < 0) {
            if (notes)
                *notes << QStringLiteral("sea name %1: seed %2, %3 lies on land").arg(seeds[s].name).arg(seeds[s].lat).arg(seeds[s].lon);
            continue;
        }
        const SeaArea seed_point{seeds[s].lat, seeds[s].lon, 0.0};
        const double angle = angle_between(seed_point, areas[static_cast<size_t>(area)]);
        // The strict comparison keeps the earlier seed when two are equally near.
        if (chosen[static_cast<size_t>(area)] < 0 || angle < chosen_angle[static_cast<size_t>(area)]) {
            chosen[static_cast<size_t>(area)] = static_cast<int>(s);
            chosen_angle[static_cast<size_t>(area)] = angle;
        }
    }
    for (size_t a = 0; a < areas.size(); ++a)
        if (chosen[a] >= 0)
            queue.emplace(0.0, chosen[a], static_cast<int>(a));
    while (!queue.empty()) {
        const auto [d, s, area] = queue.top();
        queue.pop();
        // Several neighbours can queue the same area; the smallest entry comes out first, so later
        // ones are stale.
        if (seed_of[static_cast<size_t>(area)] >= 0)
            continue;
        seed_of[static_cast<size_t>(area)] = s;
        dist[static_cast<size_t>(area)] = d;
        for (int n : graph.neighbours(p + area)) {
            if (n < p)
                continue;
            const int next = n - p;
            if (seed_of[static_cast<size_t>(next)] >= 0)
                continue;
            queue.emplace(d + angle_between(areas[static_cast<size_t>(area)], areas[static_cast<size_t>(next)]), s, next);
        }
    }
    std::vector<QString> names(areas.size());
    int unnamed = 0;
    for (size_t a = 0; a < areas.size(); ++a) {
        if (seed_of[a] >= 0)
            names[a] = seeds[static_cast<size_t>(seed_of[a])].name;
        else
            ++unnamed;
    }
    if (notes && unnamed > 0)
        *notes << QStringLiteral("sea areas without a name: %1").arg(unnamed);
    return names;
}
