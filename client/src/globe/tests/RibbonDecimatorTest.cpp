#include "RibbonDecimator.h"

#include <QVector3D>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// Segments of consecutive points as the border tool writes them.
std::vector<unsigned> ribbon(unsigned first_point, unsigned points)
{
    std::vector<unsigned> out;
    for (unsigned k = first_point; k + 1 < first_point + points; ++k) {
        const unsigned a = 2 * k;
        out.insert(out.end(), {a, a + 1, a + 2, a + 2, a + 1, a + 3});
    }
    return out;
}

QVector3D on_sphere(double lat, double lon)
{
    return QVector3D(static_cast<float>(std::cos(lat) * std::sin(lon)), static_cast<float>(std::sin(lat)),
                     static_cast<float>(-std::cos(lat) * std::cos(lon)));
}

// Both vertices of every point.
void add_point(std::vector<QVector3D>& positions, const QVector3D& p)
{
    positions.push_back(p);
    positions.push_back(p);
}

double segment_distance(const QVector3D& p, const QVector3D& a, const QVector3D& b)
{
    const QVector3D ab = b - a;
    const float t = std::clamp(QVector3D::dotProduct(p - a, ab) / std::max(ab.lengthSquared(), 1e-20f), 0.0f, 1.0f);
    return (a + t * ab - p).length();
}

// A coast-like line of 200 points: wiggles of several sizes, a few sharp spikes.
std::vector<QVector3D> wiggly_line(unsigned points)
{
    std::vector<QVector3D> positions;
    for (unsigned k = 0; k < points; ++k) {
        const double x = k * 0.002;
        double lat = 0.01 * std::sin(x * 9.0) + 0.002 * std::sin(x * 83.0) + 0.0003 * std::sin(x * 710.0);
        if (k % 37 == 5)
            lat += 0.004;
        add_point(positions, on_sphere(lat, x));
    }
    return positions;
}

// The kept points of each line of a level, as the decimator's own parser reads them back.
std::vector<std::vector<unsigned>> kept_points(const std::vector<unsigned>& level)
{
    std::vector<std::vector<unsigned>> lines;
    for (size_t i = 0; i < level.size(); i += 6) {
        const unsigned from = level[i] / 2, to = level[i + 2] / 2;
        EXPECT_EQ(std::vector<unsigned>(level.begin() + static_cast<long>(i), level.begin() + static_cast<long>(i) + 6),
                  (std::vector<unsigned>{2 * from, 2 * from + 1, 2 * to, 2 * to, 2 * from + 1, 2 * to + 1}));
        if (lines.empty() || lines.back().back() != from)
            lines.push_back({from});
        lines.back().push_back(to);
    }
    return lines;
}

} // namespace

TEST(RibbonDecimator, EveryDroppedPointLiesWithinTheToleranceOfTheKeptLine)
{
    // Two lines: points 0..199 and 200..329.
    std::vector<QVector3D> positions = wiggly_line(200);
    const std::vector<QVector3D> second = wiggly_line(130);
    positions.insert(positions.end(), second.begin(), second.end());
    std::vector<unsigned> indices = ribbon(0, 200);
    const std::vector<unsigned> more = ribbon(200, 130);
    indices.insert(indices.end(), more.begin(), more.end());

    const std::vector<float> tolerances = {1e-5f, 1e-4f, 5e-4f, 2e-3f, 1e-2f};
    const auto levels = RibbonDecimator::simplify(indices, positions, tolerances);
    ASSERT_EQ(levels.size(), tolerances.size());
    size_t previous = indices.size() + 1;
    std::vector<unsigned> previous_kept;
    for (size_t l = 0; l < levels.size(); ++l) {
        const auto lines = kept_points(levels[l]);
        ASSERT_EQ(lines.size(), 2u) << l;
        std::vector<unsigned> all_kept;
        for (size_t n = 0; n < lines.size(); ++n) {
            const std::vector<unsigned>& kept = lines[n];
            // Both ends, in order, a subsequence of the line.
            EXPECT_EQ(kept.front(), n == 0 ? 0u : 200u);
            EXPECT_EQ(kept.back(), n == 0 ? 199u : 329u);
            EXPECT_TRUE(std::is_sorted(kept.begin(), kept.end()));
            for (size_t s = 0; s + 1 < kept.size(); ++s)
                for (unsigned k = kept[s] + 1; k < kept[s + 1]; ++k)
                    EXPECT_LE(segment_distance(positions[2 * k], positions[2 * kept[s]], positions[2 * kept[s + 1]]),
                              tolerances[l] * 1.0001)
                        << "level " << l << " point " << k;
            all_kept.insert(all_kept.end(), kept.begin(), kept.end());
        }
        // Coarser levels keep fewer points, each one also kept by the finer levels.
        EXPECT_LT(levels[l].size(), previous) << l;
        if (!previous_kept.empty()) {
            EXPECT_TRUE(std::includes(previous_kept.begin(), previous_kept.end(), all_kept.begin(), all_kept.end()));
        }
        previous = levels[l].size();
        previous_kept = all_kept;
    }
    // The coarsest level of these wiggles is a handful of points.
    EXPECT_LT(levels.back().size(), 6u * 20u);
}

TEST(RibbonDecimator, JunctionsAndIslandsSurviveEveryLevel)
{
    // A straight line of 50 points with a junction at point 20, then a small closed
    // ring of 12 points (an island, 1e-4 across).
    std::vector<QVector3D> positions;
    for (unsigned k = 0; k < 50; ++k)
        add_point(positions, on_sphere(0.0, k * 0.001));
    for (unsigned k = 0; k <= 12; ++k) {
        const double a = 2 * M_PI * (k % 12) / 12.0;
        add_point(positions, on_sphere(0.5 + 1e-4 * std::sin(a), 0.5 + 1e-4 * std::cos(a)));
    }
    std::vector<unsigned> indices = ribbon(0, 50);
    const std::vector<unsigned> ring = ribbon(50, 13);
    indices.insert(indices.end(), ring.begin(), ring.end());
    const auto levels =
        RibbonDecimator::simplify(indices, positions, {1e-5f, 1.0f}, [](unsigned point) { return point == 20; });
    ASSERT_EQ(levels.size(), 2u);
    std::vector<std::vector<std::vector<unsigned>>> kept;
    for (const auto& level : levels) {
        kept.push_back(kept_points(level));
        ASSERT_EQ(kept.back().size(), 2u);
        const std::vector<unsigned>& line = kept.back()[0];
        EXPECT_TRUE(std::find(line.begin(), line.end(), 20u) != line.end());
    }
    // The chords of the great circle sag by more than the finer tolerance: it keeps more.
    EXPECT_GT(kept[0][0].size(), 3u);
    EXPECT_EQ(kept[1][0], (std::vector<unsigned>{0, 20, 49}));
    // Finer than the ring, it keeps its shape; coarser, it folds to the point opposite
    // its start and back, and never vanishes.
    EXPECT_GE(kept[0][1].size(), 8u);
    EXPECT_EQ(kept[1][1], (std::vector<unsigned>{50, 56, 62}));
}

TEST(RibbonDecimator, IndicesOfAnotherPatternAreLeftAlone)
{
    const std::vector<QVector3D> positions = wiggly_line(5);
    const std::vector<float> tolerance = {1e-3f};
    EXPECT_TRUE(RibbonDecimator::simplify({0, 1, 2, 2, 1, 4}, positions, tolerance).empty());
    EXPECT_TRUE(RibbonDecimator::simplify({0, 1, 2}, positions, tolerance).empty());
    EXPECT_FALSE(RibbonDecimator::lines({0, 1, 2, 2, 1, 4}).has_value());
    // Points the positions do not hold, and no tolerance at all.
    EXPECT_TRUE(RibbonDecimator::simplify(ribbon(0, 6), positions, tolerance).empty());
    EXPECT_TRUE(RibbonDecimator::simplify(ribbon(0, 5), positions, {}).empty());
    EXPECT_EQ(RibbonDecimator::simplify(ribbon(0, 5), positions, tolerance).size(), 1u);
}
