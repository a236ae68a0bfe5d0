/*
 * Puts country names, capital names and capital dots on the globe and decides at each update which
 * names show. setup() builds the nodes once from the country map and leaves a list of entries,
 * countries before capitals and larger areas first. update() treats that list as a priority order:
 * it drops names that face away, fall below the area threshold or lie off the screen, then shows a
 * name only if no earlier one has taken its space.
 */
#include "LabelLayer.h"

#include "Camera.h"
#include "CountryMap.h"
#include "GeoMath.h"
#include "Material.h"
#include "MultiMeshNode.h"
#include "PrimitiveMeshes.h"
#include "TextLabelNode.h"
#include "Texture.h"
#include "UiTheme.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QVector2D>
#include <QVector4D>
#include <QtDebug>
#include <algorithm>
#include <cmath>
#include <optional>

namespace {

double smoothstep(double e0, double e1, double x)
{
    const double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

// A [lat, lon] pair of numbers, or nothing.
std::optional<QVector3D> point_of(const QJsonValue& value)
{
    const QJsonArray pair = value.toArray();
    if (!value.isArray() || pair.size() != 2 || !pair.at(0).isDouble() || !pair.at(1).isDouble())
        return std::nullopt;
    const double lat = pair.at(0).toDouble();
    const double lon = pair.at(1).toDouble();
    if (!std::isfinite(lat) || !std::isfinite(lon))
        return std::nullopt;
    return GeoMath::lat_lon_to_vector(lat, lon);
}

} // namespace

LabelLayer::LabelLayer(RenderNode* parent) : RenderNode(parent)
{
    setObjectName(QStringLiteral("Labels"));
}

LabelLayer::~LabelLayer() = default;

// Strict comparisons, so boxes that only share an edge do not overlap: one from x 0 to 10 and one
// from 10 to 20 can stand side by side.
bool LabelLayer::boxes_overlap(const QRectF& a, const QRectF& b)
{
    return a.left() < b.right() && b.left() < a.right() && a.top() < b.bottom() && b.top() < a.bottom();
}

// Guesses the box from the character count, without measuring the text, plus a margin of 6 by 4
// pixels. At half a screen pixel per font pixel, size 40 gives a height of 40 * 0.5 + 4 = 24.
QSizeF LabelLayer::estimate_screen_size(int characters, int font_size)
{
    const double s = font_size * SCREEN_FONT_SCALE;
    return {characters * s * GLYPH_WIDTH_FACTOR + 6.0, s + 4.0};
}

QImage LabelLayer::make_dot_image()
{
    QImage image(32, 32, QImage::Format_RGBA8888);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            // Distance from the image centre to the pixel's middle, with 1.0 at the edge of the
            // inscribed circle. At d = 0.8 the fill is 0 and the ring 1, which gives the dark
            // colour at alpha 0.9; from 1.0 outwards, as in the corners, alpha is 0.
            const double d = std::hypot(x + 0.5 - 16.0, y + 0.5 - 16.0) / 16.0;
            const double fill = 1.0 - smoothstep(0.55, 0.7, d);
            const double ring = 1.0 - smoothstep(0.85, 1.0, d);
            // White with alpha `fill`, blended towards the dark rim by 1 - fill.
            const double k = 1.0 - fill;
            const double r = 1.0 + (0.05 - 1.0) * k;
            const double g = 1.0 + (0.08 - 1.0) * k;
            const double b = 1.0 + (0.12 - 1.0) * k;
            const double a = std::max(fill, 0.9 * ring);
            image.setPixelColor(x, y, QColor::fromRgbF(float(r), float(g), float(b), float(std::clamp(a, 0.0, 1.0))));
        }
    }
    return image;
}

TextLabelNode* LabelLayer::_make_label(const QString& text, int font_size, const QColor& color)
{
    auto* label = add_child(std::make_unique<TextLabelNode>());
    // Drawn in white at the full font size and shown at half of it on screen:
    // the tint carries the colour, so a new selection never draws a text again.
    QFont font = UiTheme::font(font_size);
    font.setHintingPreference(QFont::PreferNoHinting);
    label->set_font(font);
    label->set_outline(OUTLINE_COLOR, 5.0);
    label->set_text(text);
    label->set_size_px(label->size_px() * SCREEN_FONT_SCALE);
    label->set_color(color);
    label->material()->depth_test = false;
    label->material()->render_priority = 10;
    label->set_visible(false);
    return label;
}

void LabelLayer::setup(const CountryMap& country_map)
{
    if (_set_up)
        return;
    _set_up = true;
    std::vector<LabelEntry> countries;
    std::vector<LabelEntry> capitals;
    std::vector<QVector3D> dot_points;
    int without_label = 0;
    // Index 0 is left out; update() uses the same 0 to mean that no country is selected.
    for (int index = 1; index < country_map.size(); ++index) {
        const QJsonObject& record = country_map.get_country(index);
        if (record.isEmpty())
            continue;
        const double area = record.value(QLatin1String("raster_area_km2")).toDouble(0.0);
        const QString name = country_map.display_name(index).toUpper();
        if (const auto anchor = point_of(record.value(QLatin1String("label")))) {
            if (!name.isEmpty()) {
                const int font = area >= LARGE_COUNTRY_KM2 ? COUNTRY_FONT_SIZE_LARGE : COUNTRY_FONT_SIZE;
                LabelEntry e;
                e.label = _make_label(name, font, COUNTRY_COLOR);
                e.label->set_position(*anchor * float(LABEL_LIFT));
                e.direction = *anchor;
                e.area_km2 = area;
                e.country_index = index;
                e.screen_size = estimate_screen_size(int(name.size()), font);
                countries.push_back(e);
            }
        } else {
            // Counts only records without a usable anchor; one with an anchor but an empty name is
            // passed over silently. The capital below is handled either way.
            ++without_label;
        }
        const QJsonValue capital = record.value(QLatin1String("capital"));
        if (!capital.isObject())
            continue;
        const QJsonObject c = capital.toObject();
        const QJsonValue lat = c.value(QLatin1String("lat"));
        const QJsonValue lon = c.value(QLatin1String("lon"));
        if (!lat.isDouble() || !lon.isDouble() || !std::isfinite(lat.toDouble()) || !std::isfinite(lon.toDouble()))
            continue;
        const QVector3D point = GeoMath::lat_lon_to_vector(lat.toDouble(), lon.toDouble());
        // Stored before the name is looked up, so a capital without a name still gets its dot.
        dot_points.push_back(point * float(CAPITAL_LIFT));
        // The German name where the map has one.
        QString capital_name = c.value(QLatin1String("name_de")).toString();
        if (capital_name.isEmpty())
            capital_name = c.value(QLatin1String("name")).toString();
        if (capital_name.isEmpty())
            continue;
        LabelEntry e;
        e.label = _make_label(capital_name, CAPITAL_FONT_SIZE, CAPITAL_COLOR);
        e.label->set_position(point * float(CAPITAL_LIFT));
        e.label->set_offset_px(QPointF(0.0, -CAPITAL_RAISE_FONT_PX * SCREEN_FONT_SCALE));
        e.direction = point;
        e.area_km2 = area;
        e.country_index = index;
        e.is_capital = true;
        e.screen_size = estimate_screen_size(int(capital_name.size()), CAPITAL_FONT_SIZE);
        capitals.push_back(e);
    }
    if (without_label > 0)
        qWarning().noquote() << QStringLiteral("LabelLayer: %1 Länder ohne Beschriftungspunkt – ohne Namen").arg(without_label);

    const auto by_area = [](const LabelEntry& a, const LabelEntry& b) { return a.area_km2 > b.area_km2; };
    // Largest area first, because update() gives out space in list order. The stable sort keeps
    // equal areas in map order, so the winner between them does not vary.
    std::stable_sort(countries.begin(), countries.end(), by_area);
    std::stable_sort(capitals.begin(), capitals.end(), by_area);
    _entries = std::move(countries);
    _entries.insert(_entries.end(), capitals.begin(), capitals.end());

    // One instanced quad per capital, expanded on screen by the dot shader.
    auto material = Material::custom(QString::fromLatin1(DOT_SHADER));
    material->transparent = true;
    material->depth_write = false;
    material->cull = Material::Cull::None;
    material->render_priority = 8;
    material->set_texture(QStringLiteral("albedo_texture"),
                          Texture::from_image(make_dot_image(), Texture::Filter::Linear, Texture::Wrap::Clamp));
    material->set_parameter(QStringLiteral("albedo_color"), DOT_TINT);
    // 9 font pixels at half a screen pixel each, times two.
    material->set_parameter(QStringLiteral("size_px"), float(DOT_FONT_PX * 2.0 * SCREEN_FONT_SCALE));
    _dots = add_child(std::make_unique<MultiMeshNode>(PrimitiveMeshes::quad(1.0f, 1.0f), material));
    _dots->setObjectName(QStringLiteral("CapitalDots"));
    _dots->set_instance_count(int(dot_points.size()));
    for (size_t i = 0; i < dot_points.size(); ++i) {
        QMatrix4x4 m;
        m.translate(dot_points[i]);
        _dots->set_instance_transform(int(i), m);
    }
}

void LabelLayer::set_user_hidden(bool hidden)
{
    _user_hidden = hidden;
    // Hiding takes effect at once; showing again waits for the next update(), which also checks
    // the altitude.
    if (hidden)
        set_visible(false);
}

int LabelLayer::visible_count() const
{
    return int(std::count_if(_entries.begin(), _entries.end(),
                             [](const LabelEntry& e) { return e.label->is_visible(); }));
}

void LabelLayer::update(const Camera& camera, double altitude_km, int selected_country)
{
    _occupied.clear();
    const bool shown = !_user_hidden && altitude_km <= COUNTRY_NAMES_MAX_ALT_KM;
    set_visible(shown);
    if (!shown) {
        // Clears each label's own flag as well as the layer's, so visible_count() does not go on
        // counting the names of the last shown frame.
        for (LabelEntry& e : _entries)
            e.label->set_visible(false);
        return;
    }

    const QMatrix4x4& to_scene = global_transform();
    // The eye is brought into the layer's frame, where the entries' directions lie, so the facing
    // test still holds when the layer is turned.
    const QVector3D eye = to_scene.inverted().map(camera.global_position());
    // One matrix from the layer's frame to clip space for every name.
    const QMatrix4x4 to_clip = camera.projection_matrix() * camera.view_matrix() * to_scene;
    const QSizeF viewport = camera.viewport_size();
    const QRectF screen(QPointF(0, 0), viewport);
    // The threshold grows with the square of the altitude: at twice the height a country needs
    // four times the area to be named.
    const double min_area = AREA_FACTOR * altitude_km * altitude_km;
    const bool capitals_allowed = altitude_km <= CAPITAL_NAMES_MAX_ALT_KM;

    std::vector<char> show(_entries.size(), 0);
    const auto is_selected_name = [&](const LabelEntry& e) {
        return selected_country != 0 && !e.is_capital && e.country_index == selected_country;
    };
    const auto place = [&](size_t i) {
        const LabelEntry& e = _entries[i];
        // The eye vector is not normalised, so for a unit direction this is the eye's distance
        // times the cosine of the angle between them: an eye at 3.0 and 60 degrees away gives 1.5.
        if (QVector3D::dotProduct(e.direction, eye) <= FACING_MIN)
            return;
        // The selected country's name skips the area test only; it can still be dropped for facing
        // away or lying off the screen.
        if (!is_selected_name(e)) {
            if (e.is_capital ? !capitals_allowed : e.area_km2 < min_area)
                return;
        }
        const QVector4D clip = to_clip * QVector4D(e.label->position(), 1.0f);
        if (clip.w() <= 1e-6f)
            return; // behind the camera
        // Clip space to pixels, with y flipped because the screen counts downwards: x/w = 0.5 in a
        // view 1000 wide gives 750, y/w = 0.5 in one 800 high gives 200.
        QPointF centre((clip.x() / clip.w() + 1.0) / 2.0 * viewport.width(),
                       (1.0 - clip.y() / clip.w()) / 2.0 * viewport.height());
        // Matches the pixel offset given to the label in setup(), so that the box lies where the
        // name is drawn; change both together.
        if (e.is_capital)
            centre.ry() -= CAPITAL_RAISE_FONT_PX * SCREEN_FONT_SCALE;
        const QRectF box(centre.x() - e.screen_size.width() / 2, centre.y() - e.screen_size.height() / 2,
                         e.screen_size.width(), e.screen_size.height());
        if (!boxes_overlap(box, screen))
            return; // off the screen: nothing to draw, nothing to block
        for (const QRectF& taken : _occupied)
            if (boxes_overlap(box, taken))
                return;
        _occupied.push_back(box);
        show[i] = 1;
    };
    // The selected name goes first, while no box is taken, so no larger neighbour can push it out.
    for (size_t i = 0; i < _entries.size(); ++i)
        if (is_selected_name(_entries[i]))
            place(i);
    for (size_t i = 0; i < _entries.size(); ++i)
        if (!is_selected_name(_entries[i]))
            place(i);

    for (size_t i = 0; i < _entries.size(); ++i) {
        LabelEntry& e = _entries[i];
        e.label->set_visible(show[i] != 0);
        if (!e.is_capital) {
            // Worked out anew for each country name, so the one selected before returns to the
            // normal colour without having to be remembered.
            const QColor& tint = is_selected_name(e) ? SELECTED_COLOR : COUNTRY_COLOR;
            if (e.label->color() != tint)
                e.label->set_color(tint);
        }
    }
}
