/*
 * Turns one JSON value per country into a colour and packs the colours into a palette image one
 * texel high, whose x position is the country index. build_palette looks up the value for each
 * code and hands it to color_for, which picks the rule for the mode and blends through ramp or
 * two_sided. Ramps, legends and bloc tints read one scheme index shared by the whole process.
 * Changing it affects later results only, so a palette built earlier keeps its old colours until
 * it is rebuilt.
 */
#include "MapModes.h"

#include "CountryMap.h"

#include <QJsonObject>
#include <algorithm>
#include <cmath>

// Entries follow the order of the Mode enum, here and in the next two tables, so a new mode needs
// an entry at the same index in all three.
const std::array<const char*, MapModes::MODE_COUNT> MapModes::MODE_SOURCE{
    "", "economy", "economy", "economy", "economy", "politics", "politics", "relations", ""};

const std::array<const char*, MapModes::MODE_COUNT> MapModes::MODE_FIELDS{
    "", "gdp_per_capita_usd", "growth_pct", "debt_pct_gdp", "resource_balance_pct_gdp",
    "stability", "democracy_pct", "opinion", ""};

const std::array<QString, MapModes::MODE_COUNT> MapModes::MODE_NAMES{
    QStringLiteral("Politisch"),
    QStringLiteral("Wirtschaft: BIP pro Kopf (rot < 1.000 $, grün > 50.000 $)"),
    QStringLiteral("Wirtschaft: Wachstum (rot −5 %, grau 0, grün +8 %)"),
    QStringLiteral("Wirtschaft: Staatsschulden (grün 0 %, rot ≥ 150 % BIP)"),
    QStringLiteral("Rohstoffe: Handelsbilanz (rot Importeur −10 % BIP, grün Exporteur +10 %)"),
    QStringLiteral("Politik: Stabilität (rot 20, grün 80)"),
    QStringLiteral("Politik: Demokratiegrad (rot Autokratie, grün liberale Demokratie)"),
    QStringLiteral("Diplomatie: Meinung der Welt über das ausgewählte Land (rot −100, gelb 0, grün +100, blau = Land)"),
    QStringLiteral("Satellit"),
};

// Indexed by ColorScheme. The words of the first entry must be spelled as in MODE_NAMES, because
// mode_name searches the legends for them.
const std::array<MapModes::Scheme, MapModes::SCHEME_COUNT> MapModes::SCHEMES{{
    {LOW_COLOR, MID_COLOR, HIGH_COLOR, SELF_COLOR, BLOC_COLORS, "rot", "gelb", "grün", "blau"},
    // Okabe–Ito vermillion, yellow, blue and reddish purple; own yellow, ally blue, enemy vermillion.
    {{0.835, 0.369, 0.0, 1.0},
     {0.941, 0.894, 0.259, 1.0},
     {0.0, 0.447, 0.698, 1.0},
     {0.8, 0.475, 0.655, 1.0},
     {{{0.941, 0.894, 0.259, 0.75}, {0.0, 0.447, 0.698, 0.78}, {0.48, 0.5, 0.54, 0.0}, {0.835, 0.369, 0.0, 0.72}}},
     "orange",
     "gelb",
     "blau",
     "violett"},
}};

namespace {

using Rgba = MapModes::Rgba;

// Holds a valid index into SCHEMES at all times, since set_color_scheme replaces anything else;
// scheme() relies on that and indexes without a check.
int g_scheme = MapModes::STANDARD_SCHEME;

Rgba blend(const Rgba& a, const Rgba& b, double t)
{
    t = std::clamp(t, 0.0, 1.0);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Two-sided scale around zero: grey at 0, green at +pos_full, red at -neg_full.
Rgba two_sided(double v, double pos_full, double neg_full)
{
    // blend clamps the share, so values past the limit keep the full colour: with pos_full 8, a
    // value of 4 lies halfway to the high colour and 12 equals it.
    if (v >= 0.0)
        return blend(MapModes::NEUTRAL_COLOR, MapModes::scheme().high, v / pos_full);
    return blend(MapModes::NEUTRAL_COLOR, MapModes::scheme().low, -v / neg_full);
}

const Rgba& slot_color(int map_color)
{
    return MapModes::POLITICAL_COLORS[static_cast<size_t>(std::clamp(map_color, 1, 9) - 1)];
}

quint8 to_byte(double c)
{
    return static_cast<quint8>(std::lround(std::clamp(c, 0.0, 1.0) * 255.0));
}

} // namespace

double MapModes::overlay_strength(int mode, bool has_day_texture)
{
    if (mode == SATELLITE)
        return 0.0;
    if (!has_day_texture)
        return 0.95;
    return mode == POLITICAL ? 1.0 : 0.7;
}

int MapModes::next_mode(int mode)
{
    // The second modulo keeps a negative mode in range, as % keeps the sign in C++: 8 gives 0, and
    // -5 gives -4, then 5.
    return ((mode + 1) % MODE_COUNT + MODE_COUNT) % MODE_COUNT;
}

bool MapModes::is_data_mode(int mode) { return mode >= GDP_PER_CAPITA && mode <= RELATIONS; }

MapModes::Rgba MapModes::ramp(double t)
{
    t = std::clamp(t, 0.0, 1.0);
    const Scheme& s = scheme();
    // Each half of the range gets a full blend of its own: t = 0.25 is midway between low and mid,
    // 0.5 is exactly mid.
    if (t < 0.5)
        return blend(s.low, s.mid, 2.0 * t);
    return blend(s.mid, s.high, 2.0 * (t - 0.5));
}

MapModes::Rgba MapModes::color_for(int mode, const QJsonValue& value, int map_color)
{
    // NaN and infinity count as no value, as do strings and undefined. v is then 0, so the data
    // rules test has_number before they use it.
    const bool has_number = value.isDouble() && std::isfinite(value.toDouble());
    const double v = has_number ? value.toDouble() : 0.0;
    switch (mode) {
    case POLITICAL:
        if (has_number) {
            // Truncated before the clamp, so 2.9 is code 2 and 7 becomes 3; the result can index
            // the four bloc colours.
            const double bloc = std::clamp(std::trunc(v), 0.0, 3.0);
            return bloc_colors()[static_cast<size_t>(bloc)];
        } else {
            Rgba c = slot_color(map_color);
            c.a = POLITICAL_UNTINTED_ALPHA;
            return c;
        }
    case SATELLITE:
        return slot_color(map_color);
    case GDP_PER_CAPITA:
        if (!has_number || v <= 0.0)
            return NO_DATA_COLOR;
        // Logarithmic scale: 1,000 gives t = 0, 50,000 gives 1, and about 7,071, their geometric
        // mean, gives 0.5.
        return ramp((std::log10(v) - 3.0) / (std::log10(50000.0) - 3.0));
    case GROWTH:
        return has_number ? two_sided(v, 8.0, 5.0) : NO_DATA_COLOR;
    case DEBT:
        // Inverted so that 0 lands on the high colour and 150 or more on the low one; 75 gives the
        // middle colour.
        return has_number ? ramp(1.0 - std::clamp(v / 150.0, 0.0, 1.0)) : NO_DATA_COLOR;
    case RESOURCES:
        return has_number ? two_sided(v, 10.0, 10.0) : NO_DATA_COLOR;
    case STABILITY:
        return has_number ? ramp((v - 20.0) / 60.0) : NO_DATA_COLOR;
    case DEMOCRACY:
        return has_number ? ramp(v / 100.0) : NO_DATA_COLOR;
    case RELATIONS:
        if (value.isString() && value.toString() == QLatin1String(SELF_VALUE))
            return scheme().self;
        return has_number ? ramp((v + 100.0) / 200.0) : NO_DATA_COLOR;
    default:
        return NO_DATA_COLOR;
    }
}

QImage MapModes::build_palette(const QStringList& codes, const QList<int>& map_colors, int mode,
                               const Values& values)
{
    const int width = std::max(1, static_cast<int>(codes.size()));
    QImage image(width, 1, QImage::Format_RGBA8888);
    image.fill(Qt::transparent);
    uchar* row = image.scanLine(0);
    for (int i = 1; i < codes.size(); ++i) {
        const QString& code = codes[i];
        if (code.isEmpty())
            continue; // a slot that no record names stays transparent
        const auto it = values.constFind(code);
        const QJsonValue value = it == values.constEnd() ? QJsonValue(QJsonValue::Undefined) : *it;
        const int slot = i < map_colors.size() ? map_colors[i] : 1;
        const Rgba c = color_for(mode, value, slot <= 0 ? 1 : slot);
        uchar* texel = row + 4 * i;
        texel[0] = to_byte(c.r);
        texel[1] = to_byte(c.g);
        texel[2] = to_byte(c.b);
        texel[3] = to_byte(c.a);
    }
    return image;
}

QImage MapModes::build_palette(const CountryMap& country_map, int mode, const Values& values)
{
    const int size = country_map.size();
    QStringList codes;
    QList<int> map_colors;
    codes.reserve(size);
    map_colors.reserve(size);
    for (int i = 0; i < size; ++i) {
        const QJsonObject record = country_map.get_country(i);
        // Index 0 is added too, so list positions equal country indices; a record without a code
        // gives an empty string, which the other overload skips.
        codes << record.value(QLatin1String("code")).toString();
        map_colors << record.value(QLatin1String("map_color")).toInt(1);
    }
    return build_palette(codes, map_colors, mode, values);
}

QColor MapModes::to_qcolor(const Rgba& c) { return QColor::fromRgbF(c.r, c.g, c.b, c.a); }

void MapModes::set_color_scheme(int scheme)
{
    g_scheme = scheme >= 0 && scheme < SCHEME_COUNT ? scheme : STANDARD_SCHEME;
}

int MapModes::color_scheme() { return g_scheme; }

const MapModes::Scheme& MapModes::scheme() { return SCHEMES[size_t(g_scheme)]; }

const std::array<MapModes::Rgba, 4>& MapModes::bloc_colors() { return scheme().blocs; }

QColor MapModes::relation_color(int relation)
{
    Rgba c = bloc_colors()[size_t(std::clamp(relation, 0, 3))];
    // The neutral bloc has alpha 0 and would otherwise be invisible.
    c.a = 1.0;
    return to_qcolor(c);
}

QString MapModes::mode_name(int mode)
{
    if (mode < 0 || mode >= MODE_COUNT)
        return {};
    QString name = MODE_NAMES[size_t(mode)];
    const Scheme& s = scheme();
    if (&s == &SCHEMES[STANDARD_SCHEME])
        return name;
    // Whole colour words of the standard legends, in a pass that never re-reads a replacement.
    const Scheme& standard = SCHEMES[STANDARD_SCHEME];
    const std::pair<const char*, const char*> words[] = {
        {standard.low_word, s.low_word}, {standard.high_word, s.high_word}, {standard.self_word, s.self_word}};
    QString out;
    qsizetype i = 0;
    while (i < name.size()) {
        bool replaced = false;
        // Replacing one word after another over the whole string would chain, as the safe scheme
        // maps grün to blau and blau to violett. Matching against name while writing to out turns
        // "grün +100, blau = Land" into "blau +100, violett = Land". The middle word is left out
        // because both schemes say gelb.
        for (const auto& [from, to] : words) {
            const QString f = QString::fromUtf8(from);
            const bool starts_word = i == 0 || !name.at(i - 1).isLetter();
            const qsizetype end = i + f.size();
            if (starts_word && name.mid(i, f.size()) == f && (end >= name.size() || !name.at(end).isLetter())) {
                out += QString::fromUtf8(to);
                i = end;
                replaced = true;
                break;
            }
        }
        if (!replaced)
            out += name.at(i++);
    }
    return out;
}
