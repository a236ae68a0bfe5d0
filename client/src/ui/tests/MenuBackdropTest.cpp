/*
 * Tests the menu's background twice over: by its static helpers for flicker and used slots, and by
 * rendering it into a transparent image and reading the alpha of chosen pixels. The sample points
 * depend on the widget's size.
 */
#include "MenuBackdrop.h"

#include <QImage>
#include <gtest/gtest.h>

TEST(MenuBackdrop, ScreensFlickerOutOfStepAndMiddleStaysEmpty)
{
    EXPECT_NE(MenuBackdrop::screen_brightness(0, 1.0), MenuBackdrop::screen_brightness(1, 1.0));
    for (int k = 0; k < 8; ++k) {
        const double b = MenuBackdrop::screen_brightness(k, 0.37 * k);
        EXPECT_GE(b, 0.64);
        EXPECT_LE(b, 0.80);
    }
    EXPECT_FALSE(MenuBackdrop::slot_used(3));
    EXPECT_FALSE(MenuBackdrop::slot_used(4));
    EXPECT_TRUE(MenuBackdrop::slot_used(0));
}

TEST(MenuBackdrop, DrawsTheRoomAndLeavesTheCentreClear)
{
    MenuBackdrop backdrop;
    backdrop.resize(960, 540);
    QImage image(backdrop.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // DrawChildren alone leaves out the window background, so pixels the backdrop does not paint
    // keep alpha 0.
    backdrop.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    // The desk covers the bottom edge, the globe's place in the middle stays see-through.
    EXPECT_GT(qAlpha(image.pixel(480, 530)), 200);
    EXPECT_EQ(qAlpha(image.pixel(480, 250)), 0);
    // A wall screen (slot 1) shows its picture.
    const double m = 960 / 9.5;
    // With m = 960 / 9.5, about 101, this is 72 + 109.1 + 50.5, so column 231; the row is 383.4 -
    // 10, cut to 373.
    const int x = static_cast<int>(0.075 * 960 + 1.08 * m + m / 2);
    EXPECT_GT(qAlpha(image.pixel(x, static_cast<int>(0.71 * 540 - 10))), 200);
    // Resizing redraws in the new proportions.
    backdrop.resize(600, 800);
    QImage tall(backdrop.size(), QImage::Format_ARGB32_Premultiplied);
    tall.fill(Qt::transparent);
    backdrop.render(&tall, QPoint(), QRegion(), QWidget::DrawChildren);
    EXPECT_GT(qAlpha(tall.pixel(300, 795)), 200);
}
