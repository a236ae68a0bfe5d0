/*
 * Builds the globe from render nodes and steers it through the parameters of a few shared
 * materials. The constructor makes the materials, build adds surface, atmosphere and marker, and
 * _attach_maps adds the image maps and the clouds, at once or when a worker has decoded them. Most
 * setters write a material parameter directly; where several conditions decide one parameter, they
 * store their part and call an _update function that combines them. Since build writes starting
 * values, the country map, highlights, vector borders and night intensity have to be set after it.
 * pick goes the other way and turns a ray into a place on the sphere.
 */
#include "Globe.h"

#include "AppPaths.h"
#include "BorderLayer.h"
#include "CountryMap.h"
#include "GeoMath.h"
#include "MeshNode.h"
#include "PrimitiveMeshes.h"
#include "SphereClusters.h"
#include "StaticDataPreloader.h"
#include "TexturePreloader.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cmath>

namespace {

// A missing file only switches a feature off. Maps that only modulate the
// day colour read a single mip level, which costs half as much.
std::shared_ptr<Texture> load_map(const QString& relative, Texture::Filter filter = Texture::Filter::LinearMipmapNearest,
                                  Texture::Wrap wrap = Texture::Wrap::RepeatXClampY,
                                  Texture::Layout layout = Texture::Layout::AsImage)
{
    const QString path = QDir::isAbsolutePath(relative) ? relative : AppPaths::asset(relative);
    return Texture::load(path, filter, wrap, layout);
}

// A null palette gives a single texel of zero bytes, so the shader has a texture to read. Nearest
// filtering keeps the colours of neighbouring entries from mixing.
std::shared_ptr<Texture> palette_texture(const QImage& palette)
{
    if (palette.isNull())
        return Texture::from_bytes(1, 1, 4, QByteArray(4, '\0'));
    return Texture::from_image(palette, Texture::Filter::Nearest, Texture::Wrap::Clamp);
}

// The numbered points of the atmosphere's ring (see atmosphere.vert): x the
// way round, y the way out, each from 0 to 1.
std::shared_ptr<Mesh> ring_band_mesh(int segments, int steps)
{
    Mesh::Arrays a;
    // Both loops include their end, so the first and last column are separate points with x = 0
    // and x = 1. With 256 segments and 12 steps that makes 257 * 13 = 3341 points.
    for (int k = 0; k <= steps; ++k)
        for (int s = 0; s <= segments; ++s)
            a.positions.emplace_back(static_cast<float>(s) / static_cast<float>(segments),
                                     static_cast<float>(k) / static_cast<float>(steps), 0.0f);
    // Index of a point in the row-by-row order above: with 256 segments, s = 0 in row 1 is point
    // 257.
    const auto at = [segments](int s, int k) { return static_cast<unsigned>(k * (segments + 1) + s); };
    for (int k = 0; k < steps; ++k)
        for (int s = 0; s < segments; ++s)
            a.indices.insert(a.indices.end(), {at(s, k), at(s + 1, k), at(s, k + 1), at(s + 1, k), at(s + 1, k + 1),
                                               at(s, k + 1)});
    auto mesh = Mesh::from_arrays(std::move(a));
    // Where the ring can be: within the shell.
    const auto r = static_cast<float>(Globe::ATMOSPHERE_RADIUS);
    // The positions are only numbers from 0 to 1 that the shader turns into places, so a box
    // measured from them would not enclose the ring.
    mesh->set_custom_aabb({-r, -r, -r}, {r, r, r});
    return mesh;
}

} // namespace

// The two materials exist before build, so setters may already write to them.
Globe::Globe(RenderNode* parent) : RenderNode(parent)
{
    setObjectName(QStringLiteral("Globe"));
    _earth_material = Material::custom(QStringLiteral("globe/earth"));
    _atmosphere_material = Material::custom(QStringLiteral("globe/atmosphere"));
}

Globe::~Globe() = default;

// On mobile, the maps in an "/earth/" folder are taken from its "mobile" subfolder; a path without
// that part stays as it is.
QString Globe::_map_path(const QString& path) const
{
    if (!is_mobile)
        return path;
    QString p = path;
    p.replace(QStringLiteral("/earth/"), QStringLiteral("/earth/mobile/"));
    return p;
}

// The resolved paths of the maps that _attach_maps loads. Both have to name the same files, or the
// background load would wait for others than the ones used.
QStringList Globe::texture_paths() const
{
    QStringList paths;
    for (const QString& p : {_map_path(day_texture_path), QString::fromLatin1(NORMAL_TEXTURE_PATH),
                             QString::fromLatin1(SPECULAR_TEXTURE_PATH), _map_path(night_texture_path),
                             _map_path(clouds_texture_path), QString::fromLatin1(DETAIL_TEXTURE_PATH)})
        paths << (QDir::isAbsolutePath(p) ? p : AppPaths::asset(p));
    return paths;
}

void Globe::build()
{
    if (_built)
        return;
    // Set first, so a second call does nothing. The mesh sizes and the choice of background
    // loading are read below and must be set before.
    _built = true;
    // Values outside the range are pulled to its nearer end: 1000 segments become 512, and 0
    // becomes 32.
    const int segments = std::clamp(radial_segments, 32, 512);
    const int ring_count = std::clamp(rings, 16, 256);
    Material& earth = *_earth_material;

    // 1. Surface, first without its maps.
    earth.set_parameter(QStringLiteral("use_day_texture"), false);
    earth.set_parameter(QStringLiteral("use_night_texture"), false);
    earth.set_parameter(QStringLiteral("use_surface_detail"), false);
    // Grid and sun come from the members, so calls made before build keep their effect; the
    // country parameters below start from fixed values.
    earth.set_parameter(QStringLiteral("show_graticule"), _show_graticule);
    earth.set_parameter(QStringLiteral("sun_direction"), _sun_direction);
    earth.set_parameter(QStringLiteral("night_intensity"), 1.0);
    earth.set_parameter(QStringLiteral("use_countries"), false);
    earth.set_parameter(QStringLiteral("use_vector_borders"), false);
    earth.set_parameter(QStringLiteral("selected_country"), 0);
    earth.set_parameter(QStringLiteral("hovered_country"), 0);
    earth.set_parameter(QStringLiteral("overlay_strength"), 0.0);
    earth.set_parameter(QStringLiteral("use_cloud_shadow"), false);
    earth.set_parameter(QStringLiteral("clouds_in_surface"), false);
    _update_country_tint();
    // In cells, so that a view skips those behind the horizon and the sun's
    // parts each draw only theirs.
    Mesh::Arrays arrays = PrimitiveMeshes::sphere(static_cast<float>(RADIUS), segments, ring_count)->arrays();
    // Count and clusters are taken while the arrays are still here; the next step moves them into
    // the mesh.
    const int index_count = static_cast<int>(arrays.indices.size());
    auto clusters = SphereClusters::build(arrays.positions, arrays.indices, 0, index_count, SURFACE_CELLS, 0.002f);
    auto sphere = Mesh::from_arrays(std::move(arrays));
    sphere->set_clusters(std::move(clusters), static_cast<float>(RADIUS));
    _surface = add_child(std::make_unique<MeshNode>(sphere, _earth_material));
    _surface->setObjectName(QStringLiteral("Surface"));
    // The day and night nodes draw the same mesh as the surface, each with a variant of the earth
    // material that has one switch turned on. The cluster bands decide which cells each of the
    // three draws.
    _surface_day = _surface->add_child(std::make_unique<MeshNode>(
        sphere, Material::variant(_earth_material, {{QStringLiteral("all_day"), true}})));
    _surface_day->setObjectName(QStringLiteral("SurfaceDay"));
    _surface_night = _surface->add_child(std::make_unique<MeshNode>(
        sphere, Material::variant(_earth_material, {{QStringLiteral("all_night"), true}})));
    _surface_night->setObjectName(QStringLiteral("SurfaceNight"));
    // Needs all three nodes: the function tests only _surface before it uses the other two.
    _update_sun_bands();

    // 2. The maps and the clouds, now or once they are decoded.
    if (maps_in_background)
        TexturePreloader::instance()->when_decoded(texture_paths(), this, [this] { _attach_maps(); });
    else
        _attach_maps();

    // 3. Atmosphere: the inner side of the shell, added to what lies behind it.
    _atmosphere_material->set_parameter(QStringLiteral("sun_direction"), _sun_direction);
    // Additive light can only brighten what is already drawn, and priority 10 is the highest among
    // the materials set up here.
    _atmosphere_material->transparent = true;
    _atmosphere_material->blend = Material::Blend::Additive;
    _atmosphere_material->cull = Material::Cull::None;
    _atmosphere_material->render_priority = 10;
    // The ring leaves the disc to the surface itself (see atmosphere.vert and .frag).
    _atmosphere_material->depth_test = false;
    _atmosphere = add_child(std::make_unique<MeshNode>(ring_band_mesh(256, 12), _atmosphere_material));
    _atmosphere->setObjectName(QStringLiteral("Atmosphere"));
    _atmosphere->cast_shadow = false;

    // 4. Marker.
    auto marker_material = Material::unlit(QColor::fromRgbF(1.0f, 0.85f, 0.2f));
    marker_material->depth_test = true;
    _marker = add_child(std::make_unique<MeshNode>(PrimitiveMeshes::sphere(0.004f, 16, 8), marker_material));
    _marker->setObjectName(QStringLiteral("Marker"));
    _marker->cast_shadow = false;
    // Stays hidden until show_marker gives it a place.
    _marker->set_visible(false);
}

// Runs once, either inside build or later as the preloader's callback. In the second case setters
// may have been called in between, so it reads the current members and applies the stored state at
// the end of each part.
void Globe::_attach_maps()
{
    if (_has_maps)
        return;
    _has_maps = true;
    Material& earth = *_earth_material;
    const QString day_path = _map_path(day_texture_path);
    const auto day = load_map(day_path, Texture::Filter::LinearMipmap);
    // Remembered apart from the texture, as it also decides about the warning further down.
    _has_day_texture = day != nullptr;
    earth.set_texture(QStringLiteral("day_texture"), day);
    earth.set_parameter(QStringLiteral("use_day_texture"), _has_day_texture);
    // All three channels: the stored normals are not of unit length (averaged
    // and compressed), so up cannot be rebuilt from east and north.
    const auto normal = load_map(QString::fromLatin1(NORMAL_TEXTURE_PATH));
    const auto specular = load_map(QString::fromLatin1(SPECULAR_TEXTURE_PATH));
    // Normal and specular map are switched on only as a pair; with one of them missing neither is
    // used.
    if (normal && specular) {
        earth.set_texture(QStringLiteral("normal_texture"), normal);
        earth.set_texture(QStringLiteral("specular_texture"), specular);
        earth.set_parameter(QStringLiteral("use_detail_maps"), true);
    }
    // The detail tile repeats in both directions; a missing one only leaves the close-up as it was.
    if (const auto detail = load_map(QString::fromLatin1(DETAIL_TEXTURE_PATH), Texture::Filter::LinearMipmap,
                                     Texture::Wrap::Repeat)) {
        earth.set_texture(QStringLiteral("detail_texture"), detail);
        _has_detail = true;
        // The altitude may have been set before the tile was there, so the switch is worked out
        // again now.
        _update_detail();
    }
    // The lights' tint follows from their brightness, which is the red channel.
    const auto night = load_map(_map_path(night_texture_path), Texture::Filter::LinearMipmapNearest,
                                Texture::Wrap::RepeatXClampY, Texture::Layout::Red);
    earth.set_texture(QStringLiteral("night_texture"), night);
    earth.set_parameter(QStringLiteral("use_night_texture"), night != nullptr);
    if (!_has_day_texture)
        qWarning().noquote() << QStringLiteral("Globe: Keine Tagtextur unter '%1' – Gradnetz-Fallback aktiv.")
                                    .arg(day_path);

    if (const auto clouds = load_map(_map_path(clouds_texture_path))) {
        // One texture serves two materials: the surface uses it for the shadows, the cloud shell
        // for the clouds themselves.
        earth.set_texture(QStringLiteral("cloud_shadow_texture"), clouds);
        earth.set_parameter(QStringLiteral("use_cloud_shadow"), true);
        auto material = Material::custom(QStringLiteral("globe/clouds"));
        material->set_texture(QStringLiteral("cloud_texture"), clouds);
        material->set_parameter(QStringLiteral("sun_direction"), _sun_direction);
        material->transparent = true;
        // The same limits as in build, so shell and surface are divided equally finely.
        const int segments = std::clamp(radial_segments, 32, 512);
        const int ring_count = std::clamp(rings, 16, 256);
        auto mesh = PrimitiveMeshes::sphere(static_cast<float>(CLOUD_RADIUS), segments, ring_count);
        _clouds = add_child(std::make_unique<MeshNode>(mesh, material));
        _clouds->setObjectName(QStringLiteral("Clouds"));
        _clouds->cast_shadow = false;
        // Calls made while there were no clouds only stored their flags; this applies them.
        _update_clouds_visibility();
    }
    // Sent even when files are missing: it tells that loading has ended, not that each map was
    // found.
    Q_EMIT maps_ready();
}

void Globe::set_show_graticule(bool show)
{
    _show_graticule = show;
    _earth_material->set_parameter(QStringLiteral("show_graticule"), show);
}

void Globe::set_show_clouds(bool show)
{
    _show_clouds = show;
    _update_clouds_visibility();
}

// Kept apart from set_show_clouds, so that coming near does not overwrite the user's choice: the
// clouds show only if both allow it.
void Globe::set_clouds_near(bool hidden)
{
    _clouds_hidden_near = hidden;
    _update_clouds_visibility();
}

// Meant for frequent calls: the material and the cloud node are touched only when the altitude
// crosses one of the two limits.
void Globe::set_view_altitude_km(double km)
{
    _view_altitude_km = km;
    _update_detail();
    const bool far = km >= CLOUDS_IN_SURFACE_ABOVE_KM;
    if (far == _clouds_far)
        return;
    _clouds_far = far;
    _update_clouds_visibility();
}

void Globe::_update_detail()
{
    const bool near = _has_detail && _view_altitude_km < DETAIL_BELOW_KM;
    // Without a change nothing is written. Before the detail tile is loaded, near stays false at
    // every altitude.
    if (near == _detail_near)
        return;
    _detail_near = near;
    _earth_material->set_parameter(QStringLiteral("use_surface_detail"), near);
}

void Globe::_update_clouds_visibility()
{
    if (!_clouds)
        return;
    // The clouds are drawn in one of two ways, not both: below the limit as their own shell, from
    // CLOUDS_IN_SURFACE_ABOVE_KM on by the surface shader. When they are not shown, both are off.
    const bool shown = _show_clouds && !_clouds_hidden_near;
    _clouds->set_visible(shown && !_clouds_far);
    _earth_material->set_parameter(QStringLiteral("clouds_in_surface"), shown && _clouds_far);
}

// Returns nullptr until the cloud map has been loaded, and for good if it is missing.
std::shared_ptr<Material> Globe::clouds_material() const
{
    return _clouds ? _clouds->material() : nullptr;
}

void Globe::set_country_map(const CountryMap& country_map, const QImage& palette, double overlay_strength)
{
    // Uploaded band by band from the map's runs: the grid is never held whole.
    set_country_map(Texture::from_index_rows(country_map.width(), country_map.height(), country_map.row_source(),
                                             country_map.max_index()),
                    palette_texture(palette), overlay_strength);
}

// The lookup is switched on last, when both the index texture and the palette are in place.
void Globe::set_country_map(std::shared_ptr<Texture> id_texture, std::shared_ptr<Texture> palette,
                            double overlay_strength)
{
    _earth_material->set_texture(QStringLiteral("country_ids"), std::move(id_texture));
    set_country_palette(std::move(palette), overlay_strength);
    _earth_material->set_parameter(QStringLiteral("use_countries"), true);
}

// Exchanges only the colours; the index texture stays, so changing the map mode does not upload
// the grid again.
void Globe::set_country_palette(const QImage& palette, double overlay_strength)
{
    set_country_palette(palette_texture(palette), overlay_strength);
}

void Globe::set_country_palette(std::shared_ptr<Texture> palette, double overlay_strength)
{
    // A null pointer is replaced by the one-texel palette, so the material does not keep the
    // previous colours.
    if (!palette)
        palette = palette_texture(QImage());
    _earth_material->set_texture(QStringLiteral("country_palette"), std::move(palette));
    _earth_material->set_parameter(QStringLiteral("overlay_strength"), overlay_strength);
    // The strength is stored as well, because _update_country_tint weighs it together with the two
    // highlights.
    _overlay_strength = overlay_strength;
    _update_country_tint();
}

// Index 0 means no country. With strength 0 and country 5 selected the lookup stays on for the
// highlight; once the selection goes back to 0 and nothing is hovered, it is turned off.
void Globe::_update_country_tint()
{
    // Without palette strength and highlight the shader leaves the country lookup out.
    _earth_material->set_parameter(QStringLiteral("use_country_tint"),
                                   _overlay_strength > 0.0 || _selected_country != 0 || _hovered_country != 0);
}

bool Globe::load_vector_borders(const QString& path)
{
    // Once borders are loaded, a later call succeeds without looking at its path.
    if (_border_layer)
        return true; // added at most once
    auto layer = std::make_unique<BorderLayer>();
    const QString wanted = path.isEmpty() ? QString::fromLatin1(BorderLayer::DEFAULT_PATH) : path;
    const QString resolved = QDir::isAbsolutePath(wanted) ? wanted : AppPaths::asset(wanted);
    // Read and built on a worker thread while the game loaded, when it was.
    std::optional<BorderMeshes> preloaded = StaticDataPreloader::instance()->take_borders(resolved);
    // Meshes from a failed read take the same way, so load_borders logs the reason and returns
    // false. _border_layer then stays null and a later call can try again.
    const bool ok = preloaded ? layer->load_borders(std::move(*preloaded), resolved) : layer->load_borders(resolved);
    if (!ok)
        return false; // the layer and any meshes it built are discarded
    _border_layer = add_child(std::move(layer));
    // Only after success, so the surface shader is not told of lines that are missing.
    _earth_material->set_parameter(QStringLiteral("use_vector_borders"), true);
    return true;
}

void Globe::set_selected_country(int index)
{
    _earth_material->set_parameter(QStringLiteral("selected_country"), index);
    _selected_country = index;
    _update_country_tint();
}

void Globe::set_hovered_country(int index)
{
    _earth_material->set_parameter(QStringLiteral("hovered_country"), index);
    _hovered_country = index;
    _update_country_tint();
}

void Globe::set_sun_direction(const QVector3D& direction)
{
    // A zero vector stays null when normalized and is ignored, which keeps the last valid sun. The
    // bands and shaders can rely on unit length.
    const QVector3D d = direction.normalized();
    if (d.isNull())
        return;
    _sun_direction = d;
    _earth_material->set_parameter(QStringLiteral("sun_direction"), d);
    _update_sun_bands();
    _atmosphere_material->set_parameter(QStringLiteral("sun_direction"), d);
    // The clouds are lit by the same sun.
    if (auto clouds = clouds_material())
        clouds->set_parameter(QStringLiteral("sun_direction"), d);
}

// Divides the surface among the three nodes by the sun's direction. Neighbouring bands share the
// limits ALL_NIGHT_BELOW and ALL_DAY_FROM, so they meet without a gap; -2 and 2 lie beyond any
// cosine, which leaves the outer bands open at their far ends. It has to run again after each
// change of the sun.
void Globe::_update_sun_bands()
{
    if (!_surface)
        return;
    _surface->set_cluster_band(Mesh::Band{_sun_direction, ALL_NIGHT_BELOW, ALL_DAY_FROM, false});
    _surface_day->set_cluster_band(Mesh::Band{_sun_direction, ALL_DAY_FROM, 2.0f, true});
    _surface_night->set_cluster_band(Mesh::Band{_sun_direction, -2.0f, ALL_NIGHT_BELOW, true});
}

// Intersects the ray with the surface sphere in the globe's own frame, so a turned or moved globe
// needs no special case. The direction may have any length except 0. A default Hit is returned
// when the ray misses.
Globe::Hit Globe::pick(const QVector3D& ray_origin, const QVector3D& ray_direction) const
{
    const QMatrix4x4& placement = global_transform();
    bool invertible = false;
    const QMatrix4x4 inverse = placement.inverted(&invertible);
    if (!invertible)
        return {};
    // In doubles: a grazing ray decides on a discriminant near 0.
    const QVector3D of = inverse.map(ray_origin);
    // A direction must not take on the globe's translation, hence mapVector and not map.
    const QVector3D df = inverse.mapVector(ray_direction);
    const double ox = of.x(), oy = of.y(), oz = of.z();
    double dx = df.x(), dy = df.y(), dz = df.z();
    const double len = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (len <= 0.0)
        return {};
    // With unit length the squared term of the equation below has the factor 1 and drops out.
    dx /= len;
    dy /= len;
    dz /= len;
    // Solves t² + 2bt + c = 0 for the distance t along the ray. For radius 1, a ray from (0, 0, 3)
    // along (0, 0, -1) gives b = -3, c = 8 and a discriminant of 1, so t = 2 and the hit is (0, 0,
    // 1).
    const double b = ox * dx + oy * dy + oz * dz;
    const double c = ox * ox + oy * oy + oz * oz - RADIUS * RADIUS;
    const double discriminant = b * b - c;
    // A ray that just touches the sphere has 0 here and still counts as a hit.
    if (discriminant < 0.0)
        return {};
    // The smaller root is the side facing the ray's origin. It is negative when the globe lies
    // behind the origin or the origin is inside it, and both count as a miss.
    const double t = -b - std::sqrt(discriminant);
    if (t < 0.0)
        return {};
    const QVector3D local(static_cast<float>(ox + t * dx), static_cast<float>(oy + t * dy),
                          static_cast<float>(oz + t * dz));
    // Latitude and longitude come from the local point, so they stay fixed to the ground; only the
    // position is mapped back to the outer frame.
    const GeoMath::LatLon ll = GeoMath::vector_to_lat_lon(local);
    Hit hit;
    hit.hit = true;
    hit.position = placement.map(local);
    hit.lat = ll.lat;
    hit.lon = ll.lon;
    return hit;
}

// Does nothing before build. The marker's centre is raised by MARKER_LIFT above the surface, and a
// further call moves the same marker.
void Globe::show_marker(double lat_deg, double lon_deg)
{
    if (!_marker)
        return;
    _marker->set_position(GeoMath::lat_lon_to_vector(lat_deg, lon_deg) * static_cast<float>(RADIUS + MARKER_LIFT));
    _marker->set_visible(true);
}

void Globe::hide_marker()
{
    if (_marker)
        _marker->set_visible(false);
}

// build sets this parameter to 1.0, so a value given earlier would be replaced.
void Globe::set_night_intensity(double intensity)
{
    _earth_material->set_parameter(QStringLiteral("night_intensity"), intensity);
}
