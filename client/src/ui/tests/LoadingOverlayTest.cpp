/*
 * Checks the loading screen by the state it reports, not by its pixels. A parameterised test
 * passes a step and the part done within it, then reads back the percentage and the four row
 * marks. The other tests move the tips with advance(), whose argument is the only clock, so
 * nothing here waits.
 */
#include "FrameDriver.h"
#include "LoadingOverlay.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace {

struct ProgressCase {
    // Becomes part of the test's name, so it must be unique and use only letters, digits and
    // underscores.
    const char* name;
    int step;
    double part;
    int percent;
    int shown_step;
};

class LoadingOverlayProgress : public ::testing::TestWithParam<ProgressCase> {};

} // namespace

TEST_P(LoadingOverlayProgress, BarAndMarks)
{
    const ProgressCase& c = GetParam();
    LoadingOverlay overlay;
    overlay.set_progress(c.step, c.part);
    EXPECT_EQ(overlay.percent(), c.percent);
    EXPECT_EQ(overlay.current_step(), c.shown_step);
    for (int i = 0; i < 4; ++i) {
        // With a shown step of 4 no row is current and all four are ticked.
        const QString expected = i < c.shown_step ? "✓" : i == c.shown_step ? "◉" : "○";
        EXPECT_EQ(overlay.step_mark(i), expected) << "row " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Steps, LoadingOverlayProgress,
    ::testing::Values(ProgressCase{"Start", 0, 0.0, 0, 0}, ProgressCase{"ServerRuns", 1, 0.5, 37, 1},
                      ProgressCase{"BeforeScene", 2, 0.0, 50, 2}, ProgressCase{"Loading", 2, 0.6, 65, 2},
                      ProgressCase{"Loaded", 3, 0.5, 87, 3}, ProgressCase{"AllDone", 4, 0.0, 100, 4},
                      ProgressCase{"PartAboveOneIsClamped", 1, 1.7, 50, 1},
                      ProgressCase{"PartBelowZeroIsClamped", 2, -3.0, 50, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LoadingOverlay, TipsRotateEveryFiveSecondsAndWrap)
{
    LoadingOverlay overlay;
    EXPECT_EQ(overlay.tip_index(), 0);
    // 26 s in frames of 0.1 s: the fifth change brings the first tip back.
    for (int i = 0; i < 260; ++i)
        overlay.advance(0.1);
    EXPECT_EQ(overlay.tip_index(), 0);
    overlay.advance(0.0);
    EXPECT_EQ(LoadingOverlay::TIPS.size(), 5);
}

TEST(LoadingOverlay, SplashShowsNoBarButKeepsTips)
{
    QWidget screen;
    screen.resize(800, 600);
    auto* overlay = new LoadingOverlay(&screen);
    screen.show();
    overlay->show_splash_only();
    EXPECT_TRUE(overlay->is_splash());
    EXPECT_EQ(overlay->headline(), "Wird geladen …");
    overlay->advance(5.1);
    EXPECT_EQ(overlay->tip_index(), 1);
    // It follows the screen's size.
    screen.resize(1000, 700);
    EXPECT_EQ(overlay->size(), QSize(1000, 700));
}
