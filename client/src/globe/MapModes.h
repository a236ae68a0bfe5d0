#pragma once
// The ways the globe colours the countries, and the palette that carries the
// colours to the earth shader and the minimap: one texel per country index,
// looked up through the country id raster. Stateless: the game scene keeps
// the current mode, gathers one value per country and rebuilds the palette
// whenever the mode or the data change.

#include <QColor>
#include <QHash>
#include <QImage>
#include <QJsonValue>
#include <QString>
#include <array>

class CountryMap;

class MapModes {
public:
    enum Mode {
        POLITICAL = 0,
        GDP_PER_CAPITA = 1,
        GROWTH = 2,
        DEBT = 3,
        RESOURCES = 4,
        STABILITY = 5,
        DEMOCRACY = 6,
        RELATIONS = 7,
        SATELLITE = 8,
    };
    static constexpr int MODE_COUNT = 9;

    // Value per country code: a number, or SELF_VALUE in the relations mode.
    using Values = QHash<QString, QJsonValue>;

    struct Rgba {
        double r, g, b, a;
        bool operator==(const Rgba&) const = default;
    };

    static const std::array<const char*, MODE_COUNT> MODE_SOURCE;
    static const std::array<const char*, MODE_COUNT> MODE_FIELDS;
    static const std::array<QString, MODE_COUNT> MODE_NAMES;

    static constexpr Rgba NO_DATA_COLOR{0.32, 0.33, 0.36, 1.0};
    static constexpr Rgba LOW_COLOR{0.7, 0.18, 0.16, 1.0};
    static constexpr Rgba MID_COLOR{0.85, 0.75, 0.3, 1.0};
    static constexpr Rgba HIGH_COLOR{0.2, 0.62, 0.3, 1.0};
    static constexpr Rgba NEUTRAL_COLOR{0.55, 0.56, 0.58, 1.0};
    static constexpr Rgba SELF_COLOR{0.25, 0.5, 0.95, 1.0};
    static constexpr const char* SELF_VALUE = "self";

    // Own nation, ally, neutral (no tint), enemy.
    static constexpr std::array<Rgba, 4> BLOC_COLORS{{
        {1.0, 0.8, 0.1, 0.75},
        {0.1, 0.36, 1.0, 0.72},
        {0.48, 0.5, 0.54, 0.0},
        {0.88, 0.1, 0.12, 0.68},
    }};
    // Slots 1..9 of the political map (index 0 is slot 1).
    static constexpr std::array<Rgba, 9> POLITICAL_COLORS{{
        {0.62, 0.32, 0.24, 1.0},
        {0.34, 0.5, 0.26, 1.0},
        {0.24, 0.4, 0.62, 1.0},
        {0.66, 0.54, 0.24, 1.0},
        {0.46, 0.3, 0.58, 1.0},
        {0.22, 0.54, 0.52, 1.0},
        {0.62, 0.28, 0.42, 1.0},
        {0.44, 0.48, 0.3, 1.0},
        {0.34, 0.34, 0.6, 1.0},
    }};
    static constexpr double POLITICAL_UNTINTED_ALPHA = 0.14;

    // Colour schemes (the setting "color_scheme"): the standard one, and one
    // whose ramps and relation colours deuteranopes and protanopes tell
    // apart. The safe colours are those of the Okabe–Ito palette (Okabe and
    // Ito, "Color Universal Design", 2008): vermillion, yellow and blue in
    // place of red, yellow and green; reddish purple for the country itself.
    enum ColorScheme { STANDARD_SCHEME = 0, RED_GREEN_SAFE_SCHEME = 1 };
    static constexpr int SCHEME_COUNT = 2;
    struct Scheme {
        Rgba low, mid, high, self;
        std::array<Rgba, 4> blocs; // own, ally, neutral, enemy
        // How the legends name low, middle, high and the country itself.
        const char *low_word, *mid_word, *high_word, *self_word;
    };
    static const std::array<Scheme, SCHEME_COUNT> SCHEMES;
    // Out-of-range values give the standard scheme.
    static void set_color_scheme(int scheme);
    static int color_scheme();
    static const Scheme& scheme();
    // The bloc colours of the current scheme (political mode, minimap legend).
    static const std::array<Rgba, 4>& bloc_colors();
    // Opaque colour of a relation code (0 own, 1 ally, 2 other, 3 enemy) in
    // the current scheme, for everything drawn by relation on the globe.
    static QColor relation_color(int relation);
    // The mode's legend with the current scheme's colour words.
    static QString mode_name(int mode);

    static double overlay_strength(int mode, bool has_day_texture);
    static int next_mode(int mode);
    static bool is_data_mode(int mode);

    // The colour that the mode's rule gives to one country. `value` is
    // undefined (QJsonValue::Undefined) when the country has no value;
    // `map_color` is the record's slot (anything outside 1..9 is clamped,
    // 0 or missing counts as 1).
    static Rgba color_for(int mode, const QJsonValue& value, int map_color);
    // The ramp low -> middle -> high colour (red, yellow, green in the standard scheme) over t in 0..1.
    static Rgba ramp(double t);

    // A palette of country_map.size() texels by one row (at least one), RGBA
    // 8 bits per channel; texel 0 is transparent black.
    static QImage build_palette(const CountryMap& country_map, int mode, const Values& values = {});
    // The same from the records' codes and colour slots, indexed 1..N
    // (index 0 unused); for callers without a loaded map.
    static QImage build_palette(const QStringList& codes, const QList<int>& map_colors, int mode,
                                const Values& values = {});

    static QColor to_qcolor(const Rgba& c);
};
