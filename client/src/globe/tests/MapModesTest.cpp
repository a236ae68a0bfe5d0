#include "MapModes.h"

#include <QImage>
#include <gtest/gtest.h>
#include <cmath>

namespace {

using Rgba = MapModes::Rgba;

void expect_rgb(const Rgba& c, double r, double g, double b)
{
    // The worked colours are given to four places.
    EXPECT_NEAR(c.r, r, 5e-5);
    EXPECT_NEAR(c.g, g, 5e-5);
    EXPECT_NEAR(c.b, b, 5e-5);
}

void expect_color(const Rgba& c, const Rgba& want)
{
    expect_rgb(c, want.r, want.g, want.b);
    EXPECT_NEAR(c.a, want.a, 1e-9);
}

TEST(MapModesTest, WorkedColours)
{
    struct Row {
        const char* name;
        int mode;
        double value;
        double r, g, b;
    };
    const Row rows[] = {
        {"gdp 1000", MapModes::GDP_PER_CAPITA, 1000, 0.7, 0.18, 0.16},
        {"gdp 20000", MapModes::GDP_PER_CAPITA, 20000, 0.5045, 0.6809, 0.3},
        {"growth 4", MapModes::GROWTH, 4, 0.375, 0.59, 0.44},
        {"growth -2.5", MapModes::GROWTH, -2.5, 0.625, 0.37, 0.37},
        {"debt 30", MapModes::DEBT, 30, 0.46, 0.672, 0.3},
        {"stability 35", MapModes::STABILITY, 35, 0.775, 0.465, 0.23},
        {"relations -50", MapModes::RELATIONS, -50, 0.775, 0.465, 0.23},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        expect_rgb(MapModes::color_for(row.mode, row.value, 1), row.r, row.g, row.b);
    }
}

TEST(MapModesTest, EdgesOfTheScales)
{
    struct Row {
        const char* name;
        int mode;
        QJsonValue value;
        int map_color;
        Rgba want;
    };
    const Rgba faint_slot1{0.62, 0.32, 0.24, MapModes::POLITICAL_UNTINTED_ALPHA};
    const Row rows[] = {
        {"bloc 7 is enemy", MapModes::POLITICAL, 7, 1, MapModes::BLOC_COLORS[3]},
        {"bloc -1 is own", MapModes::POLITICAL, -1, 1, MapModes::BLOC_COLORS[0]},
        {"bloc 1.9 is ally", MapModes::POLITICAL, 1.9, 1, MapModes::BLOC_COLORS[1]},
        {"political without value", MapModes::POLITICAL, QJsonValue(), 1, faint_slot1},
        {"map_color 0 uses slot 1", MapModes::SATELLITE, QJsonValue(), 0, MapModes::POLITICAL_COLORS[0]},
        {"map_color 12 uses slot 9", MapModes::SATELLITE, 3, 12, MapModes::POLITICAL_COLORS[8]},
        {"gdp 0 is no data", MapModes::GDP_PER_CAPITA, 0, 1, MapModes::NO_DATA_COLOR},
        {"gdp negative is no data", MapModes::GDP_PER_CAPITA, -5, 1, MapModes::NO_DATA_COLOR},
        {"gdp 50000 green", MapModes::GDP_PER_CAPITA, 50000, 1, MapModes::HIGH_COLOR},
        {"gdp geometric middle yellow", MapModes::GDP_PER_CAPITA, std::sqrt(1000.0 * 50000.0), 1,
         MapModes::MID_COLOR},
        {"growth 8 green", MapModes::GROWTH, 8, 1, MapModes::HIGH_COLOR},
        {"growth 12 green", MapModes::GROWTH, 12, 1, MapModes::HIGH_COLOR},
        {"growth -5 red", MapModes::GROWTH, -5, 1, MapModes::LOW_COLOR},
        {"growth 0 grey", MapModes::GROWTH, 0, 1, MapModes::NEUTRAL_COLOR},
        {"debt -10 green", MapModes::DEBT, -10, 1, MapModes::HIGH_COLOR},
        {"debt 200 red", MapModes::DEBT, 200, 1, MapModes::LOW_COLOR},
        {"resources +10 green", MapModes::RESOURCES, 10, 1, MapModes::HIGH_COLOR},
        {"resources -10 red", MapModes::RESOURCES, -10, 1, MapModes::LOW_COLOR},
        {"democracy 50 yellow", MapModes::DEMOCRACY, 50, 1, MapModes::MID_COLOR},
        {"relations self", MapModes::RELATIONS, QString("self"), 1, MapModes::SELF_COLOR},
        {"relations other text", MapModes::RELATIONS, QString("abc"), 1, MapModes::NO_DATA_COLOR},
        {"number as text is no value", MapModes::STABILITY, QString("50"), 1, MapModes::NO_DATA_COLOR},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        expect_color(MapModes::color_for(row.mode, row.value, row.map_color), row.want);
    }
}

TEST(MapModesTest, CyclingDataModesAndOverlayStrength)
{
    EXPECT_EQ(MapModes::next_mode(MapModes::SATELLITE), MapModes::POLITICAL);
    EXPECT_EQ(MapModes::next_mode(MapModes::POLITICAL), MapModes::GDP_PER_CAPITA);
    EXPECT_FALSE(MapModes::is_data_mode(MapModes::POLITICAL));
    EXPECT_FALSE(MapModes::is_data_mode(MapModes::SATELLITE));
    for (int m = 1; m <= 7; ++m)
        EXPECT_TRUE(MapModes::is_data_mode(m)) << m;
    EXPECT_EQ(MapModes::overlay_strength(MapModes::POLITICAL, true), 1.0);
    EXPECT_EQ(MapModes::overlay_strength(MapModes::POLITICAL, false), 0.95);
    EXPECT_EQ(MapModes::overlay_strength(MapModes::DEBT, true), 0.7);
    EXPECT_EQ(MapModes::overlay_strength(MapModes::DEBT, false), 0.95);
    EXPECT_EQ(MapModes::overlay_strength(MapModes::SATELLITE, true), 0.0);
    EXPECT_EQ(MapModes::overlay_strength(MapModes::SATELLITE, false), 0.0);
}

TEST(MapModesTest, PaletteHasOneTexelPerIndexAndTransparentSlotZero)
{
    const QImage empty = MapModes::build_palette(QStringList{}, {}, MapModes::POLITICAL);
    ASSERT_EQ(empty.width(), 1);
    ASSERT_EQ(empty.height(), 1);
    EXPECT_EQ(qAlpha(empty.pixel(0, 0)), 0);

    const QStringList codes{"", "DEU", "FRA", "POL"};
    const QList<int> colors{0, 3, 12, 0};
    const MapModes::Values values{{"DEU", 4.0}, {"FRA", -5.0}};
    const QImage growth = MapModes::build_palette(codes, colors, MapModes::GROWTH, values);
    ASSERT_EQ(growth.width(), 4);
    EXPECT_EQ(growth.pixel(0, 0), qRgba(0, 0, 0, 0));
    EXPECT_EQ(growth.pixelColor(1, 0), QColor::fromRgb(96, 150, 112, 255)); // (0.375, 0.59, 0.44)
    EXPECT_EQ(growth.pixelColor(2, 0), QColor::fromRgb(179, 46, 41, 255));  // LOW_COLOR
    EXPECT_EQ(growth.pixelColor(3, 0), QColor::fromRgb(82, 84, 92, 255));   // no value

    const QImage satellite = MapModes::build_palette(codes, colors, MapModes::SATELLITE, values);
    EXPECT_EQ(satellite.pixelColor(2, 0), QColor::fromRgb(87, 87, 153, 255)); // slot 9
    EXPECT_EQ(satellite.pixelColor(3, 0), QColor::fromRgb(158, 82, 61, 255)); // slot 1
}

} // namespace
