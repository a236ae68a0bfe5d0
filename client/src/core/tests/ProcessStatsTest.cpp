/*
 * Checks memory and CPU readings against work that the test does itself.
 */
#include "ProcessStats.h"

#include <gtest/gtest.h>
#include <cstring>
#include <memory>

TEST(ProcessStatsTest, PeakMemoryFollowsTouchedPagesAndCpuTimeAdvances)
{
    const double before = ProcessStats::rss_mib();
    ASSERT_GT(before, 0.0);
    ASSERT_GE(ProcessStats::peak_rss_mib(), before);
    {
        // 96 MiB, every page written: resident, not just reserved.
        constexpr size_t bytes = size_t(96) << 20;
        std::unique_ptr<char[]> block(new char[bytes]);
        std::memset(block.get(), 1, bytes);
        // The volatile read makes use of the block, so the writes aren't dropped as dead.
        volatile char sink = block[bytes - 1];
        (void)sink;
        EXPECT_GE(ProcessStats::rss_mib(), 90.0);
    }
    // The block is freed by now, but the peak must still show it; 80 of 96 MiB leaves some slack.
    EXPECT_GE(ProcessStats::peak_rss_mib(), before + 80.0);
    EXPECT_GE(ProcessStats::peak_rss_mib(), ProcessStats::rss_mib());

    const double cpu = ProcessStats::cpu_seconds();
    volatile double x = 0.0;
    // Spins instead of sleeping, because sleep uses no CPU time.
    while (ProcessStats::cpu_seconds() < cpu + 0.02)
        x = x + 1.0;
    EXPECT_GT(ProcessStats::cpu_seconds(), cpu);
}
