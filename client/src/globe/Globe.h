#pragma once
// The Earth in the 3D scene: the surface sphere of radius 1 at the origin of
// the globe frame with the earth shader, a slightly larger cloud sphere, an
// atmosphere shell and a small selection marker. It carries the country
// overlay (the palette read through the country id raster, with the selected
// and hovered country highlighted) and turns rays into latitude and
// longitude. Layers drawn on or above the Earth are its children.
//
// Everything that changes at run time (highlights, palette, sun, night
// lights, graticule, clouds) only sets shader parameters or visibility; the
// geometry is built once in build().

#include "Material.h"
#include "RenderNode.h"
#include "Texture.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <QVector3D>
#include <memory>

class BorderLayer;
class CountryMap;
class MeshNode;

class Globe : public RenderNode {
    Q_OBJECT
public:
    static constexpr double RADIUS = 1.0;
    static constexpr double CLOUD_RADIUS = 1.006;
    static constexpr double ATMOSPHERE_RADIUS = 1.035;
    static constexpr double MARKER_LIFT = 0.0015;
    static constexpr const char* NORMAL_TEXTURE_PATH = "textures/earth/earth_normal.jpg";
    static constexpr const char* SPECULAR_TEXTURE_PATH = "textures/earth/earth_specular.jpg";
    // From this camera altitude up the clouds are drawn by the earth shader
    // instead of the cloud sphere: one pass over the disc less, and the
    // clouds' height above the ground no longer shows at that distance.
    static constexpr double CLOUDS_IN_SURFACE_ABOVE_KM = 5000.0;
    // The close-up detail layer (fine relief, grain, town speckle) below this
    // altitude; the earth shader fades it in further down.
    static constexpr const char* DETAIL_TEXTURE_PATH = "textures/earth/surface_detail.png";
    static constexpr double DETAIL_BELOW_KM = 2000.0;

    // The surface is drawn in three parts by the sun: cells of the sphere
    // wholly where the earth shader's night weight is 0 (dot(normal, sun) >=
    // 0.05) draw without the night code, cells wholly where its day weight is
    // 0 (<= -0.10) without the day code, the band between with all of it.
    // The limits keep a small margin over the shader's.
    static constexpr float ALL_DAY_FROM = 0.06f;
    static constexpr float ALL_NIGHT_BELOW = -0.11f;
    static constexpr int SURFACE_CELLS = 12; // cells along each edge of the cube around the sphere

    struct Hit {
        bool hit = false;
        QVector3D position;   // scene coordinates
        double lat = 0.0;     // degrees
        double lon = 0.0;
        explicit operator bool() const { return hit; }
    };

    explicit Globe(RenderNode* parent = nullptr);
    ~Globe() override;

    // Settings, read by build(). Paths are relative to the client folder (or absolute).
    int radial_segments = 256;  // 32..512
    int rings = 128;            // 16..256
    QString day_texture_path = QStringLiteral("textures/earth/earth_day.jpg");
    QString night_texture_path = QStringLiteral("textures/earth/earth_night.jpg");
    QString clouds_texture_path = QStringLiteral("textures/earth/earth_clouds.jpg");
    // A mobile device loads the three maps from "textures/earth/mobile/".
    bool is_mobile = false;
    // Whether build() returns before the maps are decoded: the bare globe
    // draws at once and the maps join it when they are ready (maps_ready).
    // Off: build() loads them before it returns.
    bool maps_in_background = false;

    void set_show_graticule(bool show);
    bool show_graticule() const { return _show_graticule; }
    void set_show_clouds(bool show);
    bool show_clouds() const { return _show_clouds; }

    // Absolute paths of every map a globe with these settings loads, for
    // decoding them ahead (TexturePreloader) while the game scene loads.
    QStringList texture_paths() const;

    // Builds the spheres, the marker and the materials (once; later calls do nothing).
    void build();
    bool is_built() const { return _built; }
    // Whether the maps (or the knowledge that they are missing) have arrived.
    bool has_maps() const { return _has_maps; }

    void set_country_map(const CountryMap& country_map, const QImage& palette, double overlay_strength);
    void set_country_map(std::shared_ptr<Texture> id_texture, std::shared_ptr<Texture> palette,
                         double overlay_strength);
    void set_country_palette(const QImage& palette, double overlay_strength);
    void set_country_palette(std::shared_ptr<Texture> palette, double overlay_strength);
    // Creates the border layer and loads the default border file; true on success.
    bool load_vector_borders(const QString& path = QString());
    BorderLayer* border_layer() const { return _border_layer; }

    void set_selected_country(int index);
    void set_hovered_country(int index);
    // Normalised; the direction from the Earth's centre to the sun, globe frame.
    void set_sun_direction(const QVector3D& direction);
    QVector3D sun_direction() const { return _sun_direction; }
    bool has_day_texture() const { return _has_day_texture; }

    // Where a ray (scene coordinates) first hits the surface sphere.
    Hit pick(const QVector3D& ray_origin, const QVector3D& ray_direction) const;

    void show_marker(double lat_deg, double lon_deg);
    void hide_marker();
    // Clouds show exactly while show_clouds is set and `hidden` is false.
    void set_clouds_near(bool hidden);
    // The camera's altitude, for the details that depend on it (clouds on the
    // surface from afar, the detail layer close up).
    void set_view_altitude_km(double km);
    void set_night_intensity(double intensity);

    // The parts, for the layers and tests.
    const std::shared_ptr<Material>& earth_material() const { return _earth_material; }
    const std::shared_ptr<Material>& atmosphere_material() const { return _atmosphere_material; }
    std::shared_ptr<Material> clouds_material() const;
    // The band at the terminator; its children draw the day and the night side.
    MeshNode* surface() const { return _surface; }
    MeshNode* surface_day() const { return _surface_day; }
    MeshNode* surface_night() const { return _surface_night; }
    MeshNode* cloud_sphere() const { return _clouds; }
    MeshNode* atmosphere() const { return _atmosphere; }
    MeshNode* marker() const { return _marker; }

Q_SIGNALS:
    // The maps have been set on the materials (after build() when loading in the background).
    void maps_ready();

private:
    QString _map_path(const QString& path) const;
    void _attach_maps();
    void _update_clouds_visibility();
    void _update_detail();
    void _update_country_tint();
    void _update_sun_bands();

    std::shared_ptr<Material> _earth_material;
    std::shared_ptr<Material> _atmosphere_material;
    MeshNode* _surface = nullptr;
    MeshNode* _surface_day = nullptr;
    MeshNode* _surface_night = nullptr;
    MeshNode* _clouds = nullptr;
    MeshNode* _atmosphere = nullptr;
    MeshNode* _marker = nullptr;
    BorderLayer* _border_layer = nullptr;
    QVector3D _sun_direction{0, 0, -1};
    bool _show_graticule = true;
    bool _show_clouds = true;
    bool _clouds_hidden_near = false;
    bool _clouds_far = false;
    bool _has_detail = false;
    bool _detail_near = false;
    double _view_altitude_km = 1e9; // far until told
    bool _has_day_texture = false;
    double _overlay_strength = 0.0;
    int _selected_country = 0;
    int _hovered_country = 0;
    bool _built = false;
    bool _has_maps = false;
};
