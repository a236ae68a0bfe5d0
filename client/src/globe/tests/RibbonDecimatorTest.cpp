#include "RibbonDecimator.h"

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

} // namespace

TEST(RibbonDecimator, KeepsEveryNthPointAndBothEndsOfEachLine)
{
    // Two lines: points 0..6 and 7..9.
    std::vector<unsigned> indices = ribbon(0, 7);
    const std::vector<unsigned> second = ribbon(7, 3);
    indices.insert(indices.end(), second.begin(), second.end());
    const std::vector<unsigned> coarse = RibbonDecimator::decimate(indices, 3);
    // Line one: 0-3, 3-6; line two: 7-9.
    const std::vector<unsigned> expected = {0, 1, 6, 6, 1, 7, 6, 7, 12, 12, 7, 13, 14, 15, 18, 18, 15, 19};
    EXPECT_EQ(coarse, expected);
}

TEST(RibbonDecimator, IndicesOfAnotherPatternAreLeftAlone)
{
    EXPECT_TRUE(RibbonDecimator::decimate({0, 1, 2, 2, 1, 4}, 2).empty());
    EXPECT_TRUE(RibbonDecimator::decimate({0, 1, 2}, 2).empty());
    EXPECT_TRUE(RibbonDecimator::decimate(ribbon(0, 5), 1).empty());
}
