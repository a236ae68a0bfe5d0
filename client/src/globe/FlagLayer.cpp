/*
 * Places flags, a ring and radiation symbols as billboards above the globe, from the game state
 * and the two static tables map and provinces. refresh asks wanted_countries for the codes, looks
 * up each label position and texture, and ends by calling refresh_nuclear, which can also run
 * alone. Flags and symbols hang in groups of their own that are emptied and refilled, while the
 * ring is one lasting node that is only moved, shown or hidden. process has to be called with the
 * frame time for the ring to pulse.
 */
#include "FlagLayer.h"

#include "BillboardNode.h"
#include "CountryMap.h"
#include "GameState.h"
#include "GeoMath.h"
#include "ProvinceData.h"
#include "Texture.h"
#include "UiTheme.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QPainter>
#include <QSvgRenderer>
#include <algorithm>
#include <cmath>

namespace {

// Rises from 0 at e0 to 1 at e1 with a flat slope at both ends; e0 and e1 must differ, as their
// difference is the divisor.
double smoothstep(double e0, double e1, double x)
{
    const double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

void clear_group(RenderNode* group)
{
    // Works on a copy of the list, because take_child changes the group's own list during the
    // loop.
    const std::vector<RenderNode*> children = group->children();
    for (RenderNode* child : children)
        group->take_child(child);
}

// Flags and symbols are drawn at twice their screen size, so they stay crisp.
constexpr int RASTER_SCALE = 2;

} // namespace

FlagLayer::FlagLayer(GameState& state, RenderNode* parent) : RenderNode(parent), _state(state)
{
    setObjectName(QStringLiteral("Flags"));
    _flags = add_child(std::make_unique<RenderNode>());
    _symbols = add_child(std::make_unique<RenderNode>());
    auto ring = Texture::from_image(make_ring_image(), Texture::Filter::Linear, Texture::Wrap::Clamp);
    // The ring is a child of the layer itself, not of a group, so clear_group does not remove it.
    // Its priority 7 sets it apart from the flags and symbols with 8.
    _ring = _add_image(this, ring, RING_PX, 7);
    _ring->set_color(QColor::fromRgbF(1.0f, 0.82f, 0.25f, 1.0f));
    _ring->set_visible(false);
}

FlagLayer::~FlagLayer() = default;

QImage FlagLayer::make_ring_image()
{
    QImage image(128, 128, QImage::Format_RGBA8888);
    for (int y = 0; y < 128; ++y) {
        for (int x = 0; x < 128; ++x) {
            // Distance of the pixel's centre from the image's centre, 1 at the middle of an edge.
            // The ring lies at 0.82, about 52 pixels out.
            const double d = std::hypot(x + 0.5 - 64.0, y + 0.5 - 64.0) / 64.0;
            const double off = std::abs(d - 0.82);
            const double core = 1.0 - smoothstep(0.015, 0.04, off);
            // The glow ends 0.17 away from the ring, at 0.99 on the outer side, so it is not cut
            // off at the middle of the edges. On the ring itself core and glow add up to 1.45 and
            // are clamped to 1.
            const double glow = 0.45 * std::pow(std::max(0.0, 1.0 - off / 0.17), 2.0);
            // White with the shape in the alpha channel alone, so that set_color decides the tint.
            image.setPixelColor(x, y, QColor::fromRgbF(1, 1, 1, float(std::clamp(core + glow, 0.0, 1.0))));
        }
    }
    return image;
}

void FlagLayer::set_altitude(double altitude_km)
{
    set_visible(altitude_km >= HIDE_BELOW_KM);
}

BillboardNode* FlagLayer::_add_image(RenderNode* group, const std::shared_ptr<Texture>& texture, double width_px,
                                     int priority)
{
    auto* node = group->add_child(std::make_unique<BillboardNode>());
    node->set_texture(texture);
    // The on-screen width is fixed; the height follows the image's aspect.
    const double w = width_px * PIXEL_WORLD * SCREEN_PX_PER_WORLD;
    // For a flag, 26 * 0.0012 * 0.5 / 0.00042 gives a width of about 37 pixels; without a usable
    // texture the image is square.
    const double h = texture && texture->width() > 0 ? w * texture->height() / texture->width() : w;
    node->set_size_px(QSizeF(w, h));
    node->material()->render_priority = priority;
    return node;
}

// Gives the flag drawn from its SVG file, or nullptr when there is none. The nullptr is cached
// too, so a missing flag is looked for once and not at every refresh.
std::shared_ptr<Texture> FlagLayer::_flag_texture(const QString& code)
{
    const auto cached = _flag_textures.constFind(code);
    if (cached != _flag_textures.constEnd())
        return *cached;
    std::shared_ptr<Texture> texture;
    const QString path = UiTheme::flag_path(code);
    QSvgRenderer svg(path);
    if (!path.isEmpty() && svg.isValid()) {
        const QSizeF natural = svg.defaultSize().isEmpty() ? QSizeF(4, 3) : QSizeF(svg.defaultSize());
        // With the raster scale of 2 a flag is 74 pixels wide; at an aspect of 4:3 its height is
        // 55.5, rounded to 56.
        const int w = int(std::lround(FLAG_PX * PIXEL_WORLD * SCREEN_PX_PER_WORLD * RASTER_SCALE));
        const int h = std::max(1, int(std::lround(w * natural.height() / natural.width())));
        QImage image(w, h, QImage::Format_RGBA8888);
        image.fill(Qt::transparent);
        QPainter p(&image);
        svg.render(&p, QRectF(0, 0, w, h));
        p.setPen(QPen(QColor(0, 0, 0, 150), 1.0));
        // The half-pixel offset puts the one-pixel pen on the centres of the outermost pixels, so
        // the edge lies wholly inside the image.
        p.drawRect(QRectF(0.5, 0.5, w - 1, h - 1)); // a thin edge keeps white flags apart from clouds
        p.end();
        texture = Texture::from_image(image, Texture::Filter::Linear, Texture::Wrap::Clamp);
    }
    _flag_textures.insert(code, texture);
    return texture;
}

QStringList FlagLayer::wanted_countries() const
{
    QStringList list;
    const QString& player = _state.player_country();
    if (!player.isEmpty()) {
        list << player;
        for (const QJsonValue& w : _state.war().value(QLatin1String("wars")).toArray()) {
            const QJsonObject war = w.toObject();
            const QJsonArray attackers = war.value(QLatin1String("attackers")).toArray();
            const QJsonArray defenders = war.value(QLatin1String("defenders")).toArray();
            QJsonArray enemies;
            // The enemies are the whole opposite side; a war without the player adds nobody.
            if (attackers.contains(player))
                enemies = defenders;
            else if (defenders.contains(player))
                enemies = attackers;
            for (const QJsonValue& e : enemies) {
                const QString code = e.toString();
                if (!code.isEmpty() && !list.contains(code))
                    list << code;
            }
        }
    }
    QStringList economies = _state.economy().codes();
    // Largest first. The stable sort leaves countries of equal value in the order of codes(), so
    // their flags do not swap between refreshes.
    std::stable_sort(economies.begin(), economies.end(), [this](const QString& a, const QString& b) {
        return _state.economy().value(a, QStringLiteral("gdp_usd"), 0.0) >
               _state.economy().value(b, QStringLiteral("gdp_usd"), 0.0);
    });
    for (const QString& code : economies) {
        // The limit holds only for this filling up: a player with three enemies leaves room for
        // six economies, while more than nine enemies are all kept.
        if (list.size() >= MAX_FLAGS)
            break;
        if (!list.contains(code))
            list << code;
    }
    return list;
}

void FlagLayer::refresh()
{
    if (!map)
        return;
    clear_group(_flags);
    _flagged.clear();
    // Hidden first and shown again only if the player's country gets a flag below, so the ring
    // does not stay at an old place.
    _ring->set_visible(false);
    const QString& player = _state.player_country();
    for (const QString& code : wanted_countries()) {
        const int index = map->index_of(code);
        // Index 0 stands for no country on the map.
        if (index == 0)
            continue;
        // The label must be exactly two numbers, latitude first.
        const QJsonArray label = map->get_country(index).value(QLatin1String("label")).toArray();
        if (label.size() != 2 || !label.at(0).isDouble() || !label.at(1).isDouble())
            continue;
        const std::shared_ptr<Texture> texture = _flag_texture(code);
        if (!texture)
            continue; // the theme warned about the missing image
        const QVector3D at = GeoMath::lat_lon_to_vector(label.at(0).toDouble(), label.at(1).toDouble()) * float(LIFT);
        _add_image(_flags, texture, FLAG_PX, 8)->set_position(at);
        _flagged << code;
        if (code == player) {
            _ring->set_position(at);
            _ring->set_visible(true);
        }
    }
    refresh_nuclear();
}

void FlagLayer::refresh_nuclear()
{
    if (!provinces)
        return;
    clear_group(_symbols);
    _nuclear.clear();
    for (const QJsonValue& s : _state.strategic().value(QLatin1String("sites")).toArray()) {
        const QJsonObject site = s.toObject();
        // A missing node becomes -1 and is skipped by the range check, which also guards the
        // access to positions() below.
        const int node = site.value(QLatin1String("node")).toInt(-1);
        const QString country = site.value(QLatin1String("country")).toString();
        if (node < 0 || node >= provinces->size() || site.value(QLatin1String("missiles")).toDouble(0) <= 0
            || _nuclear.contains(country))
            continue;
        // Made at the first armed site and then kept. A failure can only come before any symbol
        // was placed, so the return leaves an empty group and an empty list.
        if (!_symbol_texture) {
            const int px = int(std::lround(SYMBOL_PX * PIXEL_WORLD * SCREEN_PX_PER_WORLD * RASTER_SCALE));
            const QPixmap icon = UiTheme::icon_pixmap(QStringLiteral("radioactive"), px, Qt::white);
            if (icon.isNull())
                return; // the theme warned
            _symbol_texture = Texture::from_image(icon.toImage(), Texture::Filter::Linear, Texture::Wrap::Clamp);
        }
        BillboardNode* symbol = _add_image(_symbols, _symbol_texture, SYMBOL_PX, 8);
        symbol->set_color(QColor::fromRgbF(1.0f, 0.85f, 0.15f, 1.0f));
        symbol->set_position(provinces->positions()[size_t(node)] * float(LIFT));
        _nuclear << country;
    }
}

bool FlagLayer::process(double frame_time_s)
{
    // The clock also runs while the ring is hidden, so the pulse goes on from the elapsed time and
    // not from where it stopped.
    _time += frame_time_s;
    if (!_ring->is_visible() || !is_visible())
        return false;
    QColor c = _ring->color();
    // The opacity swings between 0.2 and 1.0, once in 2π / 2.4, about 2.6 seconds.
    c.setAlphaF(float(0.6 + 0.4 * std::sin(2.4 * _time)));
    _ring->set_color(c);
    return true;
}
