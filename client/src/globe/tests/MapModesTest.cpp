/*
 * Checks how MapModes turns a country's value into a colour, and how that colour reaches the
 * palette image, the legend texts and the relation colours. The first tests compare color_for with
 * worked numbers and with the ends of its scales, then read single texels out of build_palette.
 * The later ones switch the colour scheme through SchemeGuard, take sample colours from
 * mode_classes and measure in CIELAB how far apart they look to a colour-blind viewer. The active
 * scheme is shared state, so a test that changes it has to leave the standard one behind for the
 * next.
 */
#include "MapModes.h"

#include <QImage>
#include <QJsonValue>
#include <algorithm>
#include <array>
#include <vector>
#include <gtest/gtest.h>
#include <cmath>

namespace {

using Rgba = MapModes::Rgba;

// Leaves alpha out; expect_color adds it. The tolerance is half a unit of the fourth place, so
// 0.6809 accepts 0.68085 to 0.68095.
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
    // Each colour is a blend of two stops. Debt 30 lies (75 - 30) / 75 = 0.6 of the way from
    // yellow (0.85, 0.75, 0.3) to green (0.2, 0.62, 0.3), so red is 0.85 - 0.6 * 0.65 = 0.46. GDP
    // runs on a logarithmic scale from 1000 to 50000: ln 20 / ln 50 = 0.766, which is 0.532 of the
    // upper half. Growth meets at grey instead of yellow.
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
    // The colour of slot 1 with a weaker alpha, which is how a country without a bloc value
    // appears in political mode.
    const Rgba faint_slot1{0.62, 0.32, 0.24, MapModes::POLITICAL_UNTINTED_ALPHA};
    // Bloc numbers lose their fraction and are held to 0 to 3, and map colours are held to slots 1
    // to 9 rather than wrapped. The GDP middle is geometric, sqrt(1000 * 50000) = about 7071, not
    // 25500. Zero GDP has no logarithm and counts as no data, while zero growth is a real value
    // and gives grey.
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
    // Satellite is the end of the cycle, so the next mode after it wraps round to political.
    EXPECT_EQ(MapModes::next_mode(MapModes::SATELLITE), MapModes::POLITICAL);
    EXPECT_EQ(MapModes::next_mode(MapModes::POLITICAL), MapModes::GDP_PER_CAPITA);
    EXPECT_FALSE(MapModes::is_data_mode(MapModes::POLITICAL));
    EXPECT_FALSE(MapModes::is_data_mode(MapModes::SATELLITE));
    for (int m = 1; m <= 7; ++m)
        EXPECT_TRUE(MapModes::is_data_mode(m)) << m;
    // The flag works differently by mode: switching it off lowers political from 1.0 to 0.95 but
    // raises a data mode from 0.7 to 0.95. Satellite stays at 0 either way.
    EXPECT_EQ(MapModes::overlay_strength(MapModes::POLITICAL, true), 1.0);
    EXPECT_EQ(MapModes::overlay_strength(MapModes::POLITICAL, false), 0.95);
    EXPECT_EQ(MapModes::overlay_strength(MapModes::DEBT, true), 0.7);
    EXPECT_EQ(MapModes::overlay_strength(MapModes::DEBT, false), 0.95);
    EXPECT_EQ(MapModes::overlay_strength(MapModes::SATELLITE, true), 0.0);
    EXPECT_EQ(MapModes::overlay_strength(MapModes::SATELLITE, false), 0.0);
}

TEST(MapModesTest, PaletteHasOneTexelPerIndexAndTransparentSlotZero)
{
    // Even without countries the palette is one transparent texel, not a null image, so index 0
    // can still be looked up.
    const QImage empty = MapModes::build_palette(QStringList{}, {}, MapModes::POLITICAL);
    ASSERT_EQ(empty.width(), 1);
    ASSERT_EQ(empty.height(), 1);
    EXPECT_EQ(qAlpha(empty.pixel(0, 0)), 0);

    // Codes and colours run in parallel and the position is the texel's x, with the empty code at
    // 0 for no country. Values are found by code, so POL, which has none, takes the no-data
    // colour.
    const QStringList codes{"", "DEU", "FRA", "POL"};
    const QList<int> colors{0, 3, 12, 0};
    const MapModes::Values values{{"DEU", 4.0}, {"FRA", -5.0}};
    const QImage growth = MapModes::build_palette(codes, colors, MapModes::GROWTH, values);
    ASSERT_EQ(growth.width(), 4);
    EXPECT_EQ(growth.pixel(0, 0), qRgba(0, 0, 0, 0));
    // Channels are rounded, not cut off: 0.375 * 255 = 95.6 gives 96 and 0.59 * 255 = 150.45 gives
    // 150.
    EXPECT_EQ(growth.pixelColor(1, 0), QColor::fromRgb(96, 150, 112, 255)); // (0.375, 0.59, 0.44)
    EXPECT_EQ(growth.pixelColor(2, 0), QColor::fromRgb(179, 46, 41, 255));  // LOW_COLOR
    EXPECT_EQ(growth.pixelColor(3, 0), QColor::fromRgb(82, 84, 92, 255));   // no value

    const QImage satellite = MapModes::build_palette(codes, colors, MapModes::SATELLITE, values);
    // Satellite mode ignores the values passed in and goes by map colour alone: FRA has 12 and POL
    // has 0, both outside the slots.
    EXPECT_EQ(satellite.pixelColor(2, 0), QColor::fromRgb(87, 87, 153, 255)); // slot 9
    EXPECT_EQ(satellite.pixelColor(3, 0), QColor::fromRgb(158, 82, 61, 255)); // slot 1
}

// --- Colour schemes for red-green colour blindness -------------------------

// Sets a scheme for one test and restores the standard one.
struct SchemeGuard {
    // Guards must not be nested: the inner one would put back the standard scheme, not the one the
    // outer guard had set.
    explicit SchemeGuard(int scheme) { MapModes::set_color_scheme(scheme); }
    // Being a destructor, this also runs when a failed ASSERT leaves the test early.
    ~SchemeGuard() { MapModes::set_color_scheme(MapModes::STANDARD_SCHEME); }
};

using Mat3 = std::array<std::array<double, 3>, 3>;
// Machado, Oliveira and Fernandes, "A Physiologically-based Model for
// Simulation of Color Vision Deficiency" (IEEE TVCG 2009), severity 1.0,
// applied to linear RGB.
constexpr Mat3 DEUTERANOPIA{{{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413},
                             {-0.011820, 0.042940, 0.968881}}};
// The rows of both matrices add up to 1 within rounding, so greys and white come through unchanged
// and only hues shift.
constexpr Mat3 PROTANOPIA{{{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216},
                           {-0.003882, -0.048116, 1.051998}}};

// Undoes the sRGB transfer curve, because the matrices hold only for linear light. An sRGB value
// of 0.5 becomes about 0.214.
double to_linear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }

// CIELAB (D65) of an sRGB colour as a viewer with the deficiency sees it.
std::array<double, 3> seen_lab(const Rgba& c, const Mat3& m)
{
    const double lin[3] = {to_linear(c.r), to_linear(c.g), to_linear(c.b)};
    double s[3];
    // Negative coefficients can push a channel out of range: pure blue gives -0.228 in the first
    // deuteranopia row and is held at 0.
    for (int i = 0; i < 3; ++i)
        s[i] = std::clamp(m[i][0] * lin[0] + m[i][1] * lin[1] + m[i][2] * lin[2], 0.0, 1.0);
    // Dividing by the D65 white point brings white to x = y = z = 1, which makes L 100 and both a
    // and b practically 0.
    const double x = (0.4124 * s[0] + 0.3576 * s[1] + 0.1805 * s[2]) / 0.95047;
    const double y = 0.2126 * s[0] + 0.7152 * s[1] + 0.0722 * s[2];
    const double z = (0.0193 * s[0] + 0.1192 * s[1] + 0.9505 * s[2]) / 1.08883;
    // Near black the cube root becomes too steep, so CIELAB uses a straight line there. f(0) =
    // 16/116 makes L exactly 0 for black.
    const auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116.0; };
    return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

// Plain Euclidean distance in CIELAB (Delta E 1976). Alpha plays no part.
double seen_distance(const Rgba& a, const Rgba& b, const Mat3& m)
{
    const auto p = seen_lab(a, m), q = seen_lab(b, m);
    return std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]);
}

// Five classes of every data mode, low to high, as the palette colours them.
std::vector<std::pair<const char*, std::vector<Rgba>>> mode_classes()
{
    // Colours come from the scheme active at the time of the call, so set the scheme before asking
    // for the classes.
    const auto of = [](int mode, std::initializer_list<double> values) {
        std::vector<Rgba> out;
        for (double v : values)
            out.push_back(MapModes::color_for(mode, QJsonValue(v), 1));
        return out;
    };
    // Debt is listed downwards because high debt is the bad end, which keeps the low colour first
    // in every row. The GDP steps grow by a factor of about 2.66, the fourth root of 50, to be
    // even on the logarithmic scale.
    return {{"gdp per capita", of(MapModes::GDP_PER_CAPITA, {1000, 2700, 7000, 19000, 50000})},
            {"growth", of(MapModes::GROWTH, {-5, -2.5, 0, 4, 8})},
            {"debt", of(MapModes::DEBT, {150, 112, 75, 37, 0})},
            {"resources", of(MapModes::RESOURCES, {-10, -5, 0, 5, 10})},
            {"stability", of(MapModes::STABILITY, {20, 35, 50, 65, 80})},
            {"democracy", of(MapModes::DEMOCRACY, {0, 25, 50, 75, 100})},
            {"relations", of(MapModes::RELATIONS, {-100, -50, 0, 50, 100})}};
}

constexpr double MIN_NEIGHBOUR_DELTA_E = 10.0;
constexpr double MIN_ENDS_DELTA_E = 40.0;

TEST(MapModesColourScheme, TheSafeSchemeKeepsEveryModeReadableForDeuteranopesAndProtanopes)
{
    SchemeGuard safe(MapModes::RED_GREEN_SAFE_SCHEME);
    for (const auto& [name, m] : {std::pair{"deuteranopia", DEUTERANOPIA}, {"protanopia", PROTANOPIA}}) {
        for (const auto& [mode, classes] : mode_classes()) {
            // Neighbours need only be told apart, while the two ends of a ramp must differ
            // clearly, hence the two limits.
            for (size_t i = 1; i < classes.size(); ++i)
                EXPECT_GE(seen_distance(classes[i - 1], classes[i], m), MIN_NEIGHBOUR_DELTA_E)
                    << mode << ", classes " << i - 1 << "/" << i << ", " << name;
            EXPECT_GE(seen_distance(classes.front(), classes.back(), m), MIN_ENDS_DELTA_E) << mode << ", " << name;
        }
        // Own, ally and enemy, and the country itself against the relations ramp.
        const auto& blocs = MapModes::bloc_colors();
        for (const auto& [a, b] : {std::pair{0, 1}, {0, 3}, {1, 3}}) {
            // Blocs are categories without a ramp to give context, so they must lie twice as far
            // apart as neighbouring classes: 20 instead of 10.
            EXPECT_GE(seen_distance(blocs[size_t(a)], blocs[size_t(b)], m), 2 * MIN_NEIGHBOUR_DELTA_E)
                << "blocs " << a << "/" << b << ", " << name;
        }
        for (const Rgba& c : mode_classes().back().second)
            EXPECT_GE(seen_distance(MapModes::scheme().self, c, m), MIN_NEIGHBOUR_DELTA_E) << name;
    }
}

TEST(MapModesColourScheme, TheStandardRampsAreWhatTheSafeSchemeMends)
{
    // Seen with deuteranopia, the standard red and green ends of a ramp lie far
    // closer together than the safe scheme's; for normal vision both are apart.
    const double standard = seen_distance(MapModes::LOW_COLOR, MapModes::HIGH_COLOR, DEUTERANOPIA);
    // Read straight from the table, so the active scheme stays untouched and no guard is needed.
    const auto& safe = MapModes::SCHEMES[MapModes::RED_GREEN_SAFE_SCHEME];
    EXPECT_LT(standard, MIN_ENDS_DELTA_E);
    EXPECT_GE(seen_distance(safe.low, safe.high, DEUTERANOPIA), MIN_ENDS_DELTA_E);
}

TEST(MapModesColourScheme, SchemeReachesPaletteRelationColoursAndLegends)
{
    {
        SchemeGuard safe(MapModes::RED_GREEN_SAFE_SCHEME);
        expect_color(MapModes::color_for(MapModes::GROWTH, QJsonValue(-5.0), 1), MapModes::scheme().low);
        expect_color(MapModes::color_for(MapModes::POLITICAL, QJsonValue(3.0), 1), MapModes::scheme().blocs[3]);
        EXPECT_EQ(MapModes::relation_color(1).alphaF(), 1.0f);
        // rgb() leaves alpha out of the comparison; the line before checks separately that the
        // relation colour is opaque.
        EXPECT_EQ(MapModes::relation_color(1).rgb(), MapModes::to_qcolor(MapModes::scheme().blocs[1]).rgb());
        // A bloc number above the range ends at 3, as in color_for.
        EXPECT_EQ(MapModes::relation_color(9), MapModes::relation_color(3));
        // The legend text names the ramp's colours, so it has to change with the scheme. The
        // political name mentions none and stays the same.
        EXPECT_EQ(MapModes::mode_name(MapModes::RELATIONS),
                  QStringLiteral("Diplomatie: Meinung der Welt über das ausgewählte Land (orange −100, gelb 0, blau +100, "
                                 "violett = Land)"));
        EXPECT_EQ(MapModes::mode_name(MapModes::POLITICAL), QStringLiteral("Politisch"));
    }
    // Back to the standard scheme; an unknown scheme is the standard one.
    MapModes::set_color_scheme(7);
    EXPECT_EQ(MapModes::color_scheme(), int(MapModes::STANDARD_SCHEME));
    // MODE_NAMES holds the wording for the standard scheme.
    EXPECT_EQ(MapModes::mode_name(MapModes::RELATIONS), MapModes::MODE_NAMES[MapModes::RELATIONS]);
    EXPECT_EQ(MapModes::relation_color(3).rgb(), MapModes::to_qcolor(MapModes::BLOC_COLORS[3]).rgb());
}

} // namespace
