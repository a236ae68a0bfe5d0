/*
 * Swaps unit symbols on the globe for 3D models near the camera and assembles small building
 * scenes from primitive shapes. Model files are flattened into parts, scaled so their longest side
 * is 1, and wrapped in pooled assemblies that add a ring, shadow, wake and exhaust. Each frame
 * process() advances the clock, lets choose() renew the selection when its countdown runs out, and
 * then has _animate() place every active assembly. choose() does nothing until unit_layer is set
 * and set_view() has supplied a camera. _active and _pools pass the same assemblies back and
 * forth, so a model is hidden and reused rather than rebuilt.
 */
#include "UnitModels.h"

#include "AppPaths.h"
#include "Camera.h"
#include "FrameDriver.h"
#include "GameState.h"
#include "GltfLoader.h"
#include "Json.h"
#include "Material.h"
#include "Mesh.h"
#include "MeshNode.h"
#include "PrimitiveMeshes.h"
#include "ProvinceData.h"
#include "Texture.h"
#include "UnitLayer.h"

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QMatrix4x4>
#include <QQuaternion>
#include <cmath>
#include <limits>

namespace {

// Ring radii in model units. Models are scaled to a longest side of 1 and centred, so they reach
// at most 0.5 along each ground axis, inside the ring's inner edge on those axes.
constexpr double MARKER_INNER = 0.58;
constexpr double MARKER_OUTER = 0.6;
constexpr double RING_ALPHA = 0.55;
// Distance from the globe's centre at which _animate() puts a model's origin, a little below the
// unit surface. Lifts are added on top of it.
constexpr double BASE_LIFT = UnitLayer::SURFACE - 0.0035;

// --- Shared parts ---------------------------------------------------------------

// A flat ring in the ground plane (y = 0).
std::shared_ptr<Mesh> flat_ring(double inner, double outer, int around, int across)
{
    // Vertices form a grid of (around + 1) by (across + 1). The last column repeats the first at a
    // full turn, so the index loop needs no wrap-around case. With 32 and 4 that gives 33 * 5 =
    // 165 vertices and 32 * 4 * 2 = 256 triangles.
    Mesh::Arrays a;
    for (int i = 0; i <= around; ++i) {
        const double phi = 2.0 * M_PI * i / around;
        for (int j = 0; j <= across; ++j) {
            const double r = inner + (outer - inner) * j / across;
            a.positions.emplace_back(float(r * std::cos(phi)), 0.0f, float(r * std::sin(phi)));
            a.normals.emplace_back(0.0f, 1.0f, 0.0f);
        }
    }
    // Vertices per column: v1 is one step outwards from v0 and v2 one step around. The order v0,
    // v2, v1 winds counter-clockwise seen from above and so agrees with the upward normals.
    const int row = across + 1;
    for (int i = 0; i < around; ++i) {
        for (int j = 0; j < across; ++j) {
            const unsigned v0 = unsigned(i * row + j), v1 = v0 + 1, v2 = unsigned((i + 1) * row + j), v3 = v2 + 1;
            a.indices.insert(a.indices.end(), {v0, v2, v1, v1, v2, v3});
        }
    }
    return Mesh::from_arrays(std::move(a));
}

// A square lying in the ground plane, facing up.
std::shared_ptr<Mesh> ground_square(float side)
{
    Mesh::Arrays a;
    const float h = side / 2;
    a.positions = {{-h, 0, -h}, {h, 0, -h}, {h, 0, h}, {-h, 0, h}};
    a.normals.assign(4, QVector3D(0, 1, 0));
    a.uvs = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // Corners run around the square, so 0, 2, 1 and 0, 3, 2 share the diagonal and both face +y,
    // like the normals.
    a.indices = {0, 2, 1, 0, 3, 2};
    return Mesh::from_arrays(std::move(a));
}

QImage shadow_image()
{
    constexpr int SIZE = 64;
    QImage image(SIZE, SIZE, QImage::Format_RGBA8888);
    for (int y = 0; y < SIZE; ++y) {
        for (int x = 0; x < SIZE; ++x) {
            // Samples at texel centres, mapped to -1..1, which keeps the blot symmetric about the
            // middle of the image.
            const double dx = (x + 0.5) / SIZE * 2 - 1, dy = (y + 0.5) / SIZE * 2 - 1;
            // Clamping matters in the corners, where the distance reaches about 1.4. Unclamped, (1
            // - r) squared would grow again there and the square's corners would darken.
            const double r = std::min(1.0, std::hypot(dx, dy));
            image.setPixelColor(x, y, QColor::fromRgbF(0, 0, 0, float(0.55 * (1.0 - r) * (1.0 - r))));
        }
    }
    return image;
}

// Base for the ring, shadow, wake, exhaust and gas flame. Culling is off so that thin parts show
// from both sides. The shadow replaces the priority set here with its own.
std::shared_ptr<Material> unlit_part(const QColor& color, bool transparent)
{
    auto m = Material::unlit(color);
    m->transparent = transparent;
    m->cull = Material::Cull::None;
    m->render_priority = 9;
    return m;
}

// --- Model files --------------------------------------------------------------------

struct Part {
    QMatrix4x4 transform; // relative to the model's root
    std::shared_ptr<Mesh> mesh;
    std::shared_ptr<Material> material;
};

// Walks the tree depth first and multiplies the transforms on the way down, so each part ends up
// with one matrix and the node hierarchy can be dropped. A mesh node lacking its mesh or material
// is left out, but its children are still visited.
void collect_parts(const RenderNode* node, const QMatrix4x4& parent, std::vector<Part>& out)
{
    const QMatrix4x4 transform = parent * node->transform();
    if (node->node_type() == RenderNode::Type::Mesh) {
        // The type check above is what makes this static_cast valid.
        const auto* mesh = static_cast<const MeshNode*>(node);
        if (mesh->mesh() && mesh->material())
            out.push_back({transform, mesh->mesh(), mesh->material()});
    }
    for (const RenderNode* child : node->children())
        collect_parts(child, transform, out);
}

// A model file's parts, read once; the cache keeps no GPU resource alive.
struct WeakPart {
    QMatrix4x4 transform;
    std::weak_ptr<Mesh> mesh;
    std::weak_ptr<Material> material;
};

QHash<QString, std::vector<WeakPart>>& file_cache()
{
    static QHash<QString, std::vector<WeakPart>> cache;
    return cache;
}

// Fills parts from the cache or the file; the caller must pass an empty vector, because results
// are appended. False means the file is missing or failed to load. True can still come with no
// parts, when the file holds no usable mesh, and build_model() has a case for that.
bool load_parts(const QString& file, std::vector<Part>& parts)
{
    auto& cache = file_cache();
    const auto cached = cache.constFind(file);
    if (cached != cache.constEnd()) {
        for (const WeakPart& w : *cached) {
            auto mesh = w.mesh.lock();
            auto material = w.material.lock();
            // A cached entry counts only if every mesh and material is still alive. One expired
            // pointer discards what was gathered so far, and the file is read again, so a model is
            // never returned with pieces missing.
            if (!mesh || !material) {
                parts.clear();
                break;
            }
            parts.push_back({w.transform, std::move(mesh), std::move(material)});
        }
        if (!parts.empty())
            return true;
    }
    const QString path = AppPaths::asset(QString::fromLatin1(UnitModels::MODEL_PATH).arg(file));
    if (!QFile::exists(path))
        return false;
    std::unique_ptr<RenderNode> root = GltfLoader::load(path);
    if (!root)
        return false;
    // The parts take shared ownership of their meshes and materials, which therefore outlive the
    // loaded tree when root goes out of scope.
    collect_parts(root.get(), QMatrix4x4(), parts);
    std::vector<WeakPart> weak;
    for (const Part& p : parts)
        weak.push_back({p.transform, p.mesh, p.material});
    // Also replaces an entry whose pointers have expired.
    cache.insert(file, weak);
    return true;
}

// The stand-in look of a file that brings no tuned materials of its own.
std::shared_ptr<Material> polished(const Material& source)
{
    // A new material is made rather than the source changed, since the source may be shared with
    // other parts. Only parameters the source really has are copied; the others keep the defaults
    // of a white lit material.
    auto m = Material::lit(Qt::white);
    for (const char* key : {"albedo_color", "use_texture", "use_vertex_color", "emission"}) {
        const QVariant v = source.parameter(QLatin1String(key));
        if (v.isValid())
            m->set_parameter(QLatin1String(key), v);
    }
    if (auto texture = source.texture(QStringLiteral("albedo_texture")))
        m->set_texture(QStringLiteral("albedo_texture"), texture);
    // The renderer's lit shader knows specular and roughness; metallic 0.35 and
    // the clear coat show as a firmer highlight.
    m->set_parameter(QStringLiteral("roughness"), 0.42);
    m->set_parameter(QStringLiteral("specular"), 0.55);
    m->cull = source.cull;
    return m;
}

// --- Procedural models ----------------------------------------------------------------

const QColor CONCRETE = QColor::fromRgbF(0.62f, 0.62f, 0.58f);
const QColor STEEL = QColor::fromRgbF(0.42f, 0.47f, 0.54f);
const QColor ROOF = QColor::fromRgbF(0.26f, 0.3f, 0.36f);

QColor rgb(double r, double g, double b)
{
    return QColor::fromRgbF(float(r), float(g), float(b));
}

// Matte parts on a root node; meshes and materials are shared while alive.
class Kit {
public:
    Kit() : _root(std::make_unique<RenderNode>()) {}

    RenderNode* root() const { return _root.get(); }
    // Hands the finished tree to the caller and leaves the kit without a root. This has to be the
    // last call, because group() and parts without an explicit parent use the root.
    std::unique_ptr<RenderNode> take() { return std::move(_root); }

    // The key holds only the size, so boxes of equal size but different colour or position share
    // one mesh. Colour goes into the material, which is looked up separately.
    MeshNode* box(const QVector3D& size, const QVector3D& pos, const QColor& color, RenderNode* parent = nullptr)
    {
        const QString key = QStringLiteral("box %1 %2 %3").arg(size.x()).arg(size.y()).arg(size.z());
        return _add(mesh(key, [&] { return PrimitiveMeshes::box(size); }), pos, color, 0.75, parent);
    }
    // A top radius of 0 gives a cone, used below for rocket tips, coal heaps and the gas flame.
    MeshNode* cylinder(double top, double bottom, double height, const QVector3D& pos, const QColor& color,
                       RenderNode* parent = nullptr)
    {
        const QString key = QStringLiteral("cyl %1 %2 %3").arg(top).arg(bottom).arg(height);
        return _add(mesh(key, [&] { return PrimitiveMeshes::cylinder(float(top), float(bottom), float(height), 16); }),
                    pos, color, 0.7, parent);
    }
    MeshNode* dome(double radius, const QVector3D& pos, const QColor& color, RenderNode* parent = nullptr)
    {
        const QString key = QStringLiteral("dome %1").arg(radius);
        return _add(mesh(key, [&] { return hemisphere(float(radius)); }), pos, color, 0.35, parent);
    }
    // A named pivot directly under the root. Parts given this node as parent are positioned
    // relative to it and move with it.
    RenderNode* group(const QString& name, const QVector3D& pos, const QQuaternion& rotation = {})
    {
        auto* node = _root->add_child(std::make_unique<RenderNode>());
        node->setObjectName(name);
        node->set_trs(pos, rotation);
        return node;
    }

    static std::shared_ptr<Mesh> hemisphere(float radius)
    {
        // Rings run from the pole to the rim, and the last vertex of each ring repeats the first
        // to close the seam. There is no base disc, so the underside is open. The points of ring 0
        // coincide at the pole, which makes one triangle of each quad there degenerate and
        // harmless.
        constexpr int SEG = 16, RINGS = 6;
        Mesh::Arrays a;
        for (int r = 0; r <= RINGS; ++r) {
            const double theta = M_PI / 2 * r / RINGS; // from the top down to the rim
            for (int s = 0; s <= SEG; ++s) {
                const double phi = 2 * M_PI * s / SEG;
                const QVector3D n(float(std::sin(theta) * std::cos(phi)), float(std::cos(theta)),
                                  float(std::sin(theta) * std::sin(phi)));
                // On a sphere around the origin the unit normal is also the direction of the
                // point, so scaling it by the radius gives the position.
                a.positions.push_back(n * radius);
                a.normals.push_back(n);
            }
        }
        for (int r = 0; r < RINGS; ++r)
            for (int s = 0; s < SEG; ++s) {
                const unsigned v0 = unsigned(r * (SEG + 1) + s), v1 = v0 + 1, v2 = v0 + SEG + 1, v3 = v2 + 1;
                a.indices.insert(a.indices.end(), {v0, v1, v2, v1, v3, v2});
            }
        return Mesh::from_arrays(std::move(a));
    }

private:
    template <typename Make>
    static std::shared_ptr<Mesh> mesh(const QString& key, Make&& make)
    {
        // One cache for all kits. It holds weak pointers, so a mesh goes away with its last user.
        // A missing key yields an empty pointer, and lock() then fails just as it does for an
        // expired one, so both cases lead to make().
        static QHash<QString, std::weak_ptr<Mesh>> cache;
        if (auto m = cache.value(key).lock())
            return m;
        auto m = make();
        cache.insert(key, m);
        return m;
    }
    static std::shared_ptr<Material> material(const QColor& color, double roughness)
    {
        static QHash<QString, std::weak_ptr<Material>> cache;
        // The colour is written with its alpha, so a translucent and an opaque version of the same
        // colour do not share a material.
        const QString key = color.name(QColor::HexArgb) + QString::number(roughness);
        if (auto m = cache.value(key).lock())
            return m;
        // The result is shared by every part of this colour and roughness. To change the look of a
        // single part, give its node another material instead of editing this one.
        auto m = Material::lit(color);
        m->set_parameter(QStringLiteral("roughness"), roughness);
        m->set_parameter(QStringLiteral("specular"), 0.15);
        cache.insert(key, m);
        return m;
    }
    MeshNode* _add(std::shared_ptr<Mesh> m, const QVector3D& pos, const QColor& color, double roughness,
                   RenderNode* parent)
    {
        RenderNode* into = parent ? parent : _root.get();
        auto* node = into->add_child(std::make_unique<MeshNode>(std::move(m), material(color, roughness)));
        node->cast_shadow = false;
        node->set_position(pos);
        return node;
    }

    std::unique_ptr<RenderNode> _root;
};

// A box whose base stands at height y (boxes are centred on their position).
QVector3D on(double x, double y, double z, double height)
{
    // For example, a mast 0.6 high standing at y = 0.02 gets its centre at 0.02 + 0.3 = 0.32.
    return QVector3D(float(x), float(y + height / 2), float(z));
}

void add_rocket(Kit& kit, const QVector3D& base, double scale)
{
    // Yaw 0 keeps the holder unrotated, so the length of its first matrix column is exactly the
    // normalising scale from build_model().
    if (auto rocket = UnitModels::build_model(QStringLiteral("missile_maskor"), 0.0)) {
        rocket->setObjectName(QStringLiteral("Rocket"));
        // set_trs() replaces the whole transform, so the normalising scale must be multiplied back
        // in. If the file's longest side is 4, the holder scale is 0.25; with scale 0.8 the result
        // is 0.2 and the rocket's longest side becomes 0.8.
        rocket->set_trs(base, QQuaternion(), QVector3D(1, 1, 1) * float(scale) * rocket->transform().column(0).toVector3D().length());
        kit.root()->add_child(std::move(rocket));
    } else {
        // Without the file a plain white rocket.
        kit.cylinder(0.05 * scale, 0.05 * scale, 0.8 * scale, base + QVector3D(0, float(0.4 * scale), 0), Qt::white);
        // The tip's centre is the body height 0.8 plus half its own height 0.15, so 0.875, and the
        // cone sits right on the body.
        kit.cylinder(0.0, 0.05 * scale, 0.15 * scale, base + QVector3D(0, float(0.875 * scale), 0), Qt::white);
    }
}

} // namespace

// --- Toolkit ------------------------------------------------------------------------

std::unique_ptr<RenderNode> UnitModels::build_model(const QString& file, double yaw_deg)
{
    // Returns a holder with scale and yaw, above an "Instance" node that moves the model's centre
    // over the origin and its lowest point to y = 0. Keeping the two apart makes the yaw turn the
    // model about its own middle. The result is null if the file can't be loaded.
    std::vector<Part> parts;
    if (!load_parts(file, parts))
        return nullptr;
    // Starts as an inverted box, so the first corner replaces both bounds.
    QVector3D lo(std::numeric_limits<float>::max(), std::numeric_limits<float>::max(), std::numeric_limits<float>::max());
    QVector3D hi = -lo;
    for (const Part& p : parts) {
        const QVector3D a = p.mesh->aabb_min(), b = p.mesh->aabb_max();
        for (int c = 0; c < 8; ++c) {
            // The three bits of c pick min or max for each axis, which yields all eight corners.
            // All are needed because a rotated part can have its extreme at any of them.
            const QVector3D corner(c & 1 ? b.x() : a.x(), c & 2 ? b.y() : a.y(), c & 4 ? b.z() : a.z());
            const QVector3D q = p.transform.map(corner);
            lo = QVector3D(std::min(lo.x(), q.x()), std::min(lo.y(), q.y()), std::min(lo.z(), q.z()));
            hi = QVector3D(std::max(hi.x(), q.x()), std::max(hi.y(), q.y()), std::max(hi.z(), q.z()));
        }
    }
    // Without parts the box is still inverted and -lo.y() would be a huge negative offset. A unit
    // cube keeps the transform finite.
    if (parts.empty()) {
        lo = QVector3D(-0.5f, -0.5f, -0.5f);
        hi = QVector3D(0.5f, 0.5f, 0.5f);
    }
    const QVector3D extent = hi - lo;
    // The small lower limit avoids a division by zero when the mesh has no extent.
    const double longest = std::max({double(extent.x()), double(extent.y()), double(extent.z()), 0.0001});

    auto holder = std::make_unique<RenderNode>();
    holder->setObjectName(file);
    holder->set_trs({}, QQuaternion::fromAxisAndAngle(0, 1, 0, float(yaw_deg)), QVector3D(1, 1, 1) * float(1.0 / longest));
    auto* instance = holder->add_child(std::make_unique<RenderNode>());
    instance->setObjectName(QStringLiteral("Instance"));
    // Example: bounds x -1..3, y 2..4, z 0..1 give the offset (-1, -2, -0.5) and the scale 1/4, so
    // the model ends up 1 wide, 0.5 high and 0.25 deep.
    instance->set_position(QVector3D(-(lo.x() + hi.x()) / 2, -lo.y(), -(lo.z() + hi.z()) / 2));
    const bool own_materials = file.startsWith(QLatin1String("hq_"));
    for (const Part& p : parts) {
        auto* node = instance->add_child(
            std::make_unique<MeshNode>(p.mesh, own_materials ? p.material : polished(*p.material)));
        node->set_transform(p.transform);
        node->cast_shadow = false;
    }
    return holder;
}

// Sets the layers on the whole subtree as it is now. Nodes attached later are not covered, which
// is why _take() calls this after adding its last part.
void UnitModels::mark(RenderNode* node)
{
    if (!node)
        return;
    node->set_layers(1u | MODEL_LAYER);
    for (RenderNode* child : node->children())
        mark(child);
}

std::unique_ptr<RenderNode> UnitModels::build_site()
{
    Kit kit;
    kit.box({1.0f, 0.02f, 1.0f}, on(0, 0, 0, 0.02), rgb(0.45, 0.34, 0.22));
    const QColor yellow = rgb(0.95, 0.78, 0.15);
    // A crane at one corner: mast and jib.
    kit.box({0.05f, 0.6f, 0.05f}, on(-0.38, 0.02, -0.38, 0.6), yellow);
    // The jib spans x -0.43 to 0.17, so it sticks out a little behind the mast and far in front of
    // it. Its top at 0.62 is level with the mast's.
    kit.box({0.6f, 0.04f, 0.04f}, QVector3D(-0.38f + 0.25f, 0.6f, -0.38f), yellow);
    // A scaffold in the opposite quarter.
    const QColor steel = steel_color();
    for (int i = 0; i < 4; ++i) {
        // The two bits of i select the corner: i = 1 gives x = 0.41 and z = 0.09.
        const double x = 0.25 + (i & 1 ? 0.16 : -0.16), z = 0.25 + (i & 2 ? 0.16 : -0.16);
        kit.box({0.025f, 0.26f, 0.025f}, on(x, 0.02, z, 0.26), steel);
    }
    // The platform starts at 0.28, where the poles end: 0.02 + 0.26.
    kit.box({0.36f, 0.03f, 0.36f}, on(0.25, 0.28, 0.25, 0.03), steel);
    return kit.take();
}

std::unique_ptr<RenderNode> UnitModels::build_silo()
{
    Kit kit;
    kit.box({1.0f, 0.04f, 1.0f}, on(0, 0, 0, 0.04), rgb(0.45, 0.47, 0.45));
    kit.cylinder(0.3, 0.33, 0.12, on(0, 0.04, 0, 0.12), CONCRETE);
    // The hatch lid, swung open by 70° beside the collar.
    RenderNode* hinge = kit.group(QStringLiteral("Hatch"), QVector3D(0.33f, 0.16f, 0.0f),
                                  QQuaternion::fromAxisAndAngle(0, 0, 1, 70.0f));
    // The lid's centre is half its width from the hinge, so its edge lies on the pivot and the lid
    // swings about that edge instead of its middle.
    kit.box({0.52f, 0.04f, 0.54f}, QVector3D(0.26f, 0.02f, 0.0f), STEEL, hinge);
    add_rocket(kit, QVector3D(0, 0.05f, 0), 0.8);
    kit.box({0.04f, 0.18f, 0.04f}, on(0.44, 0.04, 0.44, 0.18), rgb(0.85, 0.12, 0.1));
    return kit.take();
}

// Builds on a plate 1 by 1 in size and names the root after the key. An unknown key still gives a
// result, a plain concrete block, so callers need no null check.
std::unique_ptr<RenderNode> UnitModels::build_building(const QString& key)
{
    Kit kit;
    kit.box({1.0f, 0.02f, 1.0f}, on(0, 0, 0, 0.02), rgb(0.5, 0.52, 0.5));
    const double g = 0.02; // ground level above the plate
    if (key == QLatin1String("factory")) {
        for (int i = 0; i < 3; ++i) {
            // The halls are 0.26 apart and their roofs 0.24 wide, which leaves a gap of 0.02
            // between neighbouring roofs.
            const double x = -0.3 + 0.26 * i;
            kit.box({0.22f, 0.22f, 0.6f}, on(x, g, 0.1, 0.22), STEEL);
            kit.box({0.24f, 0.04f, 0.62f}, on(x, g + 0.22, 0.1, 0.04), ROOF);
        }
        kit.cylinder(0.04, 0.05, 0.6, on(0.3, g, -0.35, 0.6), CONCRETE);
        kit.cylinder(0.04, 0.05, 0.45, on(0.15, g, -0.35, 0.45), CONCRETE);
    } else if (key == QLatin1String("infrastructure")) {
        const QColor road = rgb(0.18, 0.19, 0.2);
        kit.box({1.0f, 0.01f, 0.14f}, on(0, g, 0, 0.01), road);
        kit.box({0.14f, 0.01f, 1.0f}, on(0, g, 0, 0.01), road);
        kit.box({0.25f, 0.18f, 0.25f}, on(-0.28, g, -0.28, 0.18), STEEL);
        kit.cylinder(0.06, 0.07, 0.5, on(0.28, g, 0.28, 0.5), CONCRETE);
    } else if (key == QLatin1String("research")) {
        kit.box({0.6f, 0.16f, 0.5f}, on(0, g, 0, 0.16), rgb(0.86, 0.86, 0.82));
        kit.dome(0.22, QVector3D(0, float(g + 0.16), 0), rgb(0.6, 0.8, 0.95));
        kit.cylinder(0.012, 0.012, 0.55, on(0.38, g, -0.3, 0.55), STEEL);
    } else if (key == QLatin1String("admin")) {
        kit.box({0.7f, 0.3f, 0.4f}, on(0, g, 0.05, 0.3), rgb(0.93, 0.89, 0.76));
        kit.box({0.78f, 0.04f, 0.48f}, on(0, g + 0.3, 0.05, 0.04), CONCRETE);
        for (int i = 0; i < 6; ++i)
            kit.cylinder(0.022, 0.022, 0.3, on(-0.3 + 0.12 * i, g, -0.2, 0.3), Qt::white);
    } else if (key == QLatin1String("barracks")) {
        const QColor olive = rgb(0.4, 0.45, 0.28);
        for (int i = 0; i < 4; ++i)
            kit.box({0.16f, 0.14f, 0.42f}, on(-0.36 + 0.24 * i, g, -0.2, 0.14), olive);
        kit.box({0.8f, 0.01f, 0.3f}, on(0, g, 0.28, 0.01), rgb(0.82, 0.72, 0.5));
    } else if (key == QLatin1String("airbase")) {
        kit.box({0.2f, 0.01f, 0.95f}, on(-0.25, g, 0, 0.01), rgb(0.18, 0.19, 0.2));
        // The centre line is 0.002 higher than the runway. With equal heights the two top faces
        // would coincide and flicker.
        kit.box({0.02f, 0.012f, 0.85f}, on(-0.25, g, 0, 0.012), rgb(0.9, 0.9, 0.85));
        kit.box({0.22f, 0.14f, 0.22f}, on(0.2, g, -0.25, 0.14), STEEL);
        kit.box({0.22f, 0.14f, 0.22f}, on(0.2, g, 0.05, 0.14), STEEL);
        kit.cylinder(0.05, 0.06, 0.35, on(0.35, g, 0.35, 0.35), CONCRETE);
    } else if (key == QLatin1String("shipyard")) {
        const QColor yellow = rgb(0.95, 0.78, 0.15);
        kit.box({1.0f, 0.08f, 0.3f}, on(0, g, 0.3, 0.08), CONCRETE);
        kit.box({0.05f, 0.5f, 0.05f}, on(-0.35, g, -0.05, 0.5), yellow);
        kit.box({0.05f, 0.04f, 0.6f}, QVector3D(-0.35f, float(g + 0.5), -0.05f), yellow);
        kit.box({0.55f, 0.14f, 0.18f}, on(0.05, g, -0.2, 0.14), rgb(0.45, 0.5, 0.56));
    } else if (key == QLatin1String("radar_station")) {
        kit.cylinder(0.18, 0.2, 0.2, on(0, g, 0, 0.2), CONCRETE);
        kit.dome(0.17, QVector3D(0, float(g + 0.2), 0), Qt::white);
        // Only the bar hangs on this node, so turning the node leaves the tower and the dome where
        // they are.
        RenderNode* spin = kit.group(QStringLiteral("Spin"), QVector3D(0, float(g + 0.38), 0));
        kit.box({0.4f, 0.03f, 0.04f}, QVector3D(0, 0, 0), STEEL, spin);
    } else if (key == QLatin1String("oil_field")) {
        kit.cylinder(0.1, 0.1, 0.16, on(0.3, g, 0.3, 0.16), rgb(0.85, 0.85, 0.8));
        kit.cylinder(0.1, 0.1, 0.16, on(0.05, g, 0.3, 0.16), rgb(0.85, 0.85, 0.8));
        kit.box({0.04f, 0.26f, 0.04f}, on(-0.15, g, -0.1, 0.26), STEEL);
        kit.box({0.18f, 0.12f, 0.16f}, on(-0.3, g, 0.25, 0.12), rgb(0.25, 0.25, 0.27));
        // The pivot lies 0.02 above the top of the post, half the beam's thickness, so the beam
        // rests on the post and can tilt about its middle.
        RenderNode* pump = kit.group(QStringLiteral("Pump"), QVector3D(-0.15f, float(g + 0.28), -0.1f));
        kit.box({0.62f, 0.04f, 0.05f}, QVector3D(0, 0, 0), rgb(1.0, 0.55, 0.15), pump);
    } else if (key == QLatin1String("gas_field")) {
        kit.dome(0.13, QVector3D(0.25f, float(g), 0.25f), Qt::white);
        kit.dome(0.13, QVector3D(-0.05f, float(g), 0.3f), Qt::white);
        kit.box({0.6f, 0.03f, 0.03f}, on(0.05, g + 0.03, -0.05, 0.03), STEEL);
        kit.cylinder(0.025, 0.03, 0.6, on(-0.3, g, -0.3, 0.6), STEEL);
        auto* flame = kit.cylinder(0.0, 0.04, 0.1, on(-0.3, g + 0.6, -0.3, 0.1), rgb(1.0, 0.6, 0.15));
        // Replaces the material on this node only. The lit one from the kit may be shared with
        // other parts of the same colour.
        flame->set_material(unlit_part(rgb(1.0, 0.6, 0.15), false));
    } else if (key == QLatin1String("coal_mine")) {
        for (int i = 0; i < 4; ++i)
            kit.box({0.03f, 0.45f, 0.03f}, on(-0.2 + (i & 1 ? 0.14 : 0.0), g, -0.2 + (i & 2 ? 0.14 : 0.0), 0.45), STEEL);
        // The wheel is centred between the four posts, which stand at -0.2 and -0.06. A cylinder's
        // axis is upright, so a quarter turn about x stands the wheel on edge; set_trs() takes the
        // position again because it replaces the whole transform.
        kit.cylinder(0.09, 0.09, 0.025, QVector3D(-0.13f, float(g + 0.5), -0.13f), rgb(0.8, 0.15, 0.12))
            ->set_trs(QVector3D(-0.13f, float(g + 0.5), -0.13f), QQuaternion::fromAxisAndAngle(1, 0, 0, 90.0f));
        kit.box({0.3f, 0.16f, 0.22f}, on(0.25, g, -0.2, 0.16), CONCRETE);
        kit.cylinder(0.0, 0.16, 0.12, on(-0.2, g, 0.28, 0.12), rgb(0.08, 0.08, 0.08));
        kit.cylinder(0.0, 0.13, 0.1, on(0.2, g, 0.3, 0.1), rgb(0.08, 0.08, 0.08));
    } else if (key == QLatin1String("metal_mine")) {
        // Terraces of an open pit: the widest disc on top.
        kit.cylinder(0.26, 0.26, 0.04, on(0, g, 0, 0.04), rgb(0.48, 0.3, 0.2));
        kit.cylinder(0.36, 0.36, 0.04, on(0, g + 0.04, 0, 0.04), rgb(0.58, 0.36, 0.24));
        kit.cylinder(0.46, 0.46, 0.04, on(0, g + 0.08, 0, 0.04), rgb(0.66, 0.44, 0.3));
        kit.cylinder(0.12, 0.12, 0.012, on(0, g + 0.12, 0, 0.012), rgb(0.45, 0.52, 0.6));
        kit.box({0.14f, 0.07f, 0.08f}, on(0.3, g + 0.12, 0.1, 0.07), rgb(0.95, 0.78, 0.15));
    } else if (key == QLatin1String("farm")) {
        for (int i = 0; i < 5; ++i)
            kit.box({0.18f, 0.012f, 0.9f}, on(-0.4 + 0.2 * i, g, 0, 0.012),
                    i % 2 ? rgb(0.45, 0.62, 0.25) : rgb(0.8, 0.66, 0.3));
        kit.box({0.22f, 0.16f, 0.16f}, on(0.2, g + 0.012, -0.3, 0.16), rgb(0.7, 0.15, 0.12));
        kit.cylinder(0.06, 0.06, 0.3, on(0.38, g + 0.012, -0.3, 0.3), Qt::white);
        // The base is the silo's foot at g + 0.012 plus its height of 0.3, so the dome closes the
        // top.
        kit.dome(0.06, QVector3D(0.38f, float(g + 0.312), -0.3f), STEEL);
    } else if (key == QLatin1String("sawmill")) {
        kit.box({0.4f, 0.16f, 0.26f}, on(-0.1, g, -0.15, 0.16), rgb(0.5, 0.33, 0.2));
        kit.box({0.42f, 0.04f, 0.28f}, on(-0.1, g + 0.16, -0.15, 0.04), ROOF);
        for (int i = 0; i < 4; ++i) {
            auto* log = kit.cylinder(0.03, 0.03, 0.3, QVector3D(), rgb(0.55, 0.38, 0.22));
            log->set_trs(QVector3D(float(-0.1 + 0.065 * (i % 3)), float(g + 0.03 + 0.055 * (i / 3)), 0.25f),
                         QQuaternion::fromAxisAndAngle(0, 0, 1, 90.0f));
        }
        for (int i = 0; i < 3; ++i) {
            const double x = 0.3, z = -0.35 + 0.25 * i;
            kit.cylinder(0.015, 0.015, 0.12, on(x, g, z, 0.12), rgb(0.4, 0.27, 0.15));
            kit.dome(0.08, QVector3D(float(x), float(g + 0.12), float(z)), rgb(0.15, 0.42, 0.2));
        }
    } else if (key == QLatin1String("spaceport")) {
        kit.box({0.6f, 0.04f, 0.6f}, on(0, g, 0, 0.04), CONCRETE);
        kit.box({0.08f, 0.75f, 0.08f}, on(0.2, g + 0.04, 0.0, 0.75), rgb(0.8, 0.15, 0.12));
        add_rocket(kit, QVector3D(0, float(g + 0.04), 0), 0.7);
    } else {
        kit.box({0.5f, 0.2f, 0.5f}, on(0, g, 0, 0.2), CONCRETE);
    }
    auto root = kit.take();
    root->setObjectName(key);
    return root;
}

// --- The model layer --------------------------------------------------------------------

UnitModels::UnitModels(const GameState& state, RenderNode* parent)
    : RenderNode(parent)
    , _state(state)
{
    setObjectName(QStringLiteral("UnitModels"));
    // -1 means the type's file has not been tried yet; _has_model_file() replaces it with 0 or 1.
    _file_state.fill(-1);
    // Meshes and materials created here are shared by all assemblies. The ring's material is the
    // exception: _take() makes one for each assembly because its colour depends on the unit.
    _ring_mesh = flat_ring(MARKER_INNER, MARKER_OUTER, 32, 4);
    _shadow_mesh = ground_square(1.5f);
    _shadow_material = unlit_part(Qt::white, true);
    _shadow_material->set_texture(QStringLiteral("albedo_texture"),
                                  Texture::from_image(shadow_image(), Texture::Filter::Linear, Texture::Wrap::Clamp));
    _shadow_material->set_parameter(QStringLiteral("use_texture"), true);
    _shadow_material->render_priority = 6;
    _wake_mesh = PrimitiveMeshes::box({0.14f, 0.004f, 0.9f});
    _wake_material = unlit_part(QColor::fromRgbF(0.92f, 0.97f, 1.0f, 0.45f), true);
    _exhaust_mesh = PrimitiveMeshes::box({0.022f, 0.022f, 0.16f});
    _exhaust_material = unlit_part(QColor::fromRgbF(1.0f, 0.65f, 0.25f), false);
    // Without a driver at this moment nothing is registered, and process() runs only if someone
    // else calls it.
    if (FrameDriver* driver = FrameDriver::instance())
        driver->add_listener(FrameDriver::Phase::Layers, this, [this](double dt) { process(dt); });
}

UnitModels::~UnitModels() = default;

// The result indexes DEFS, _pools and _file_state alike. -1 stands for a type without a definition
// and must be checked before it is used as an index.
int UnitModels::_type_index(const QString& type)
{
    for (size_t i = 0; i < DEFS.size(); ++i)
        if (type == QLatin1String(DEFS[i].type))
            return int(i);
    return -1;
}

bool UnitModels::_has_model_file(int type)
{
    // The answer is found once per type and then kept, so a bad file is reported a single time
    // instead of at every refresh. A file that turns up later is not noticed by this object.
    int& known = _file_state[size_t(type)];
    if (known < 0) {
        const QString file = QString::fromLatin1(DEFS[size_t(type)].file);
        std::vector<Part> parts;
        known = load_parts(file, parts) ? 1 : 0;
        if (!known)
            qWarning().noquote() << QStringLiteral("UnitModels: Modelldatei fehlt oder ist ungültig: %1 – die Einheiten "
                                                   "vom Typ „%2“ behalten ihr Symbol")
                                        .arg(QString::fromLatin1(MODEL_PATH).arg(file), QLatin1String(DEFS[size_t(type)].type));
    }
    return known == 1;
}

void UnitModels::set_view(const Camera* camera, double altitude_km)
{
    // Only the pointer is stored, so the camera has to stay alive until another one is set. The
    // altitude affects the selection at the next choose(), but the model size from the next frame
    // on.
    _camera = camera;
    _altitude_km = altitude_km;
}

// Returns a pooled assembly of this type or builds a new one, and null if the model can't be
// built. The scene nodes belong to this layer and the Assembly records to _assemblies; _pools and
// _active hold plain pointers to them. A pooled assembly still has its last unit's ring and
// transform, so the caller must set it up again.
UnitModels::Assembly* UnitModels::_take(int type)
{
    auto& pool = _pools[size_t(type)];
    if (!pool.empty()) {
        Assembly* a = pool.back();
        pool.pop_back();
        return a;
    }
    const Def& def = DEFS[size_t(type)];
    auto model = build_model(QString::fromLatin1(def.file), def.yaw_deg);
    // Checked before any node is added, so a failure leaves nothing behind in the scene.
    if (!model)
        return nullptr;
    auto assembly = std::make_unique<Assembly>();
    assembly->type = type;
    RenderNode* node = add_child(std::make_unique<RenderNode>());
    node->setObjectName(QStringLiteral("Unit_") + QLatin1String(def.type));
    node->add_child(std::move(model));
    assembly->ring_material = unlit_part(UnitLayer::COLOR_OTHER, true);
    assembly->ring = node->add_child(std::make_unique<MeshNode>(_ring_mesh, assembly->ring_material));
    assembly->ring->setObjectName(QStringLiteral("Marker"));
    // Ring and shadow get slightly different heights, so their flat surfaces do not coincide.
    assembly->ring->set_position({0, 0.003f, 0});
    assembly->shadow = node->add_child(std::make_unique<MeshNode>(_shadow_mesh, _shadow_material));
    assembly->shadow->setObjectName(QStringLiteral("Shadow"));
    assembly->shadow->set_position({0, 0.004f, 0});
    assembly->wake = node->add_child(std::make_unique<MeshNode>(_wake_mesh, _wake_material));
    assembly->wake->setObjectName(QStringLiteral("Wake"));
    // The model's front is -z, as _animate() sets it up, so +z is behind it. The wake covers z
    // 0.45 to 1.35 and the exhaust 0.48 to 0.64, both starting about where a model of length 1
    // ends.
    assembly->wake->set_position({0, 0.01f, 0.9f});
    assembly->exhaust = node->add_child(std::make_unique<MeshNode>(_exhaust_mesh, _exhaust_material));
    assembly->exhaust->setObjectName(QStringLiteral("Exhaust"));
    assembly->exhaust->set_position({0, 0.08f, 0.56f});
    for (MeshNode* part : {assembly->ring, assembly->shadow, assembly->wake, assembly->exhaust})
        part->cast_shadow = false;
    mark(node);
    assembly->node = node;
    _assemblies.push_back(std::move(assembly));
    return _assemblies.back().get();
}

// Hides every active assembly and puts it back in the pool of its type. Nothing is destroyed.
void UnitModels::_release_all()
{
    for (Assembly* a : std::as_const(_active)) {
        a->node->set_visible(false);
        _pools[size_t(a->type)].push_back(a);
    }
    _active.clear();
}

void UnitModels::_set_ring(Assembly& a, qint64 id, bool picked)
{
    // A picked unit gets an opaque white ring, any other the translucent colour of its country's
    // relation. If the unit is unknown the country code is empty, and without a relation callback
    // the value 2 is used.
    a.picked = picked;
    QColor color = Qt::white;
    if (!picked) {
        const auto it = _state.units().constFind(id);
        const QString code = it == _state.units().constEnd() ? QString() : json::str(*it, QLatin1StringView("country"));
        color = UnitLayer::relation_color(unit_layer && unit_layer->relation_of ? unit_layer->relation_of(code) : 2);
        color.setAlphaF(float(RING_ALPHA));
    }
    a.ring_material->set_parameter(QStringLiteral("albedo_color"), color);
    a.ring_material->transparent = !picked;
}

// Picks the units nearest to the point below the camera, up to MAX_MODELS, and tells the unit
// layer which ids now have a model. Units beyond the horizon, of unknown type or without a usable
// file are passed over.
void UnitModels::choose()
{
    if (!unit_layer || !_camera)
        return;
    if (_altitude_km > MODEL_MAX_ALT_KM) {
        // The empty id set is sent only when something was showing, not at every refresh while the
        // camera stays high.
        if (!_active.isEmpty()) {
            _release_all();
            unit_layer->set_model_ids({});
        }
        return;
    }
    // The camera is brought into this layer's own space, since the unit positions are compared
    // with it directly.
    const QVector3D c = global_transform().inverted().map(_camera->global_position());
    const QVector3D centre = c.normalized();
    struct Candidate {
        float score;
        qint64 id;
        int type;
    };
    std::vector<Candidate> candidates;
    const auto& units = _state.units();
    for (auto it = unit_layer->positions.constBegin(); it != unit_layer->positions.constEnd(); ++it) {
        const QVector3D& p = it.value();
        // Horizon test for a point on the unit sphere: it is in view when the camera lies above
        // its tangent plane, so p · c > 1. From a distance of 2 this admits points up to 60° from
        // the one below the camera, as 2 · cos 60° = 1.
        if (QVector3D::dotProduct(p, c) <= 1.0f)
            continue;
        const auto unit = units.constFind(it.key());
        if (unit == units.constEnd())
            continue;
        const int type = _type_index(json::str(*unit, QLatin1StringView("type")));
        if (type < 0 || !_has_model_file(type))
            continue; // no model: the symbol stays
        // The score is the cosine of the angle to the point below the camera, so a larger score
        // means nearer.
        candidates.push_back({QVector3D::dotProduct(p, centre), it.key(), type});
    }
    std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        // Equal scores are ordered by id. Otherwise units at the same spot could swap places with
        // the hash order and models would change at the limit.
        return a.score != b.score ? a.score > b.score : a.id < b.id;
    });
    if (candidates.size() > size_t(MAX_MODELS))
        candidates.resize(size_t(MAX_MODELS));
    QSet<qint64> chosen;
    for (const Candidate& cand : candidates)
        chosen.insert(cand.id);
    // With the same set of ids the models stay as they are, rings included. A changed relation
    // colour therefore shows only after the selection or the pick changes.
    if (chosen == QSet<qint64>(_active.keyBegin(), _active.keyEnd()))
        return;
    // Released before the new ones are taken, so assemblies just hidden can be reused at once.
    _release_all();
    QSet<qint64> shown;
    for (const Candidate& cand : candidates) {
        Assembly* a = _take(cand.type);
        if (!a)
            continue;
        // Starts as not picked; _animate() compares this with the real state and corrects the
        // ring, in the same frame when called from process().
        _set_ring(*a, cand.id, false);
        a->node->set_visible(true);
        _active.insert(cand.id, a);
        shown.insert(cand.id);
    }
    // Only units that really got a model are reported, so one whose _take() failed is not counted
    // as shown.
    unit_layer->set_model_ids(shown);
}

void UnitModels::process(double frame_time_s)
{
    _clock += frame_time_s;
    _countdown -= frame_time_s;
    if (_countdown <= 0.0) {
        // Reset to the full interval rather than increased by it, so a long frame leads to one
        // refresh and not to several in a row.
        _countdown = REFRESH_S;
        choose();
    }
    // Runs after choose(), so a newly shown model gets its place in the same frame instead of
    // appearing at its previous unit's position.
    _animate();
}

void UnitModels::_animate()
{
    if (_active.isEmpty() || !unit_layer)
        return;
    const double s = model_size(_altitude_km);
    const double t = _clock;
    const ProvinceData* provinces = unit_layer->provinces();
    const auto& units = _state.units();
    for (auto it = _active.constBegin(); it != _active.constEnd(); ++it) {
        const qint64 id = it.key();
        Assembly& a = *it.value();
        const auto pos = unit_layer->positions.constFind(id);
        const auto unit = units.constFind(id);
        // A unit that has vanished since the last refresh keeps its last transform until choose()
        // drops it.
        if (pos == unit_layer->positions.constEnd() || unit == units.constEnd())
            continue;
        const bool picked = unit_layer->is_picked(id);
        if (picked != a.picked)
            _set_ring(a, id, picked);

        QVector3D p = pos.value();
        QVector3D east, north;
        UnitLayer::tangent_frame(p, east, north);
        // Derived from the id, so idle units face different ways and their movements are not in
        // step, yet each keeps the same phase from frame to frame. Id 1 gives 1.7 rad, about 97°
        // from north towards east.
        const double phase = 1.7 * double(id);
        QVector3D heading = (north * float(std::cos(phase)) + east * float(std::sin(phase))).normalized();
        const QJsonArray path = json::arr(*unit, QLatin1StringView("path"));
        const bool marching = json::str(*unit, QLatin1StringView("status")) == QLatin1String("moving") && !path.isEmpty()
                              && provinces;
        if (marching) {
            // An entry that is not a number becomes -1 and fails the range check, leaving the idle
            // heading in place.
            const int next = int(path.at(0).toDouble(-1));
            if (next >= 0 && next < provinces->size()) {
                const QVector3D target = provinces->positions()[size_t(next)];
                // Removes the part of the target that points along p, which leaves the direction
                // along the ground. With p = (0, 0, 1) and target (0.6, 0, 0.8) this is (0.6, 0,
                // 0).
                const QVector3D along = target - p * QVector3D::dotProduct(target, p);
                // Almost nothing is left when the target lies at the unit's own position or
                // opposite it on the globe. Normalising that would give no usable direction.
                if (along.lengthSquared() > 1e-10f)
                    heading = along.normalized();
            }
        }
        const QString type = QLatin1String(DEFS[size_t(a.type)].type);
        const bool aircraft =
            type == QLatin1String("air") || type == QLatin1String("bomber") || type == QLatin1String("drone");
        const bool ship =
            type == QLatin1String("fleet") || type == QLatin1String("carrier") || type == QLatin1String("submarine");
        double lift = 0.0, roll = 0.0;
        if (aircraft) {
            lift = 2.2 * s;
            if (!marching) {
                // At 0.7 rad per second one lap takes about 9 seconds.
                const double angle = 0.7 * t + phase;
                // An idle aircraft circles its position at a radius of 3 model sizes. The sum is
                // normalised again because p must stay a unit vector: it serves as the up axis and
                // is scaled to the final height below.
                p = (p + (east * float(std::cos(angle)) + north * float(std::sin(angle))) * float(3.0 * s)).normalized();
                // The derivative of the circle offset with respect to the angle, so the nose
                // follows the path.
                heading = north * float(std::cos(angle)) - east * float(std::sin(angle));
                roll = -28.0;
            }
        } else if (type == QLatin1String("helicopter")) {
            // Hovers between 1.02 and 1.18 model sizes, with a period of about 4 seconds.
            lift = s * (1.1 + 0.08 * std::sin(1.5 * t + phase));
        } else if (ship) {
            roll = 1.5 * std::sin(0.9 * t + phase);
        }
        a.wake->set_visible(marching && (ship || aircraft));
        a.exhaust->set_visible(aircraft);
        a.shadow->set_visible(!ship && !aircraft);

        const QVector3D up = p;
        // After circling, p has moved and the heading is no longer exactly at right angles to it.
        // Taking right first and then forward from up and right gives three perpendicular axes
        // again.
        const QVector3D right = QVector3D::crossProduct(heading, up).normalized();
        const QVector3D forward = QVector3D::crossProduct(up, right);
        QMatrix4x4 m;
        m.setColumn(0, QVector4D(right, 0));
        m.setColumn(1, QVector4D(up, 0));
        // Column 2 is the backward direction, so the model faces -z and the axes form a
        // right-handed set without mirroring.
        m.setColumn(2, QVector4D(-forward, 0));
        m.setColumn(3, QVector4D(p * float(BASE_LIFT + lift), 1));
        if (roll != 0.0)
            m.rotate(float(roll), 0, 0, 1);
        // Scaling comes last and so affects only the model's own geometry. Applied before the
        // translation it would shrink the distance from the globe's centre as well.
        m.scale(float(s * DEFS[size_t(a.type)].size));
        a.node->set_transform(m);
    }
}

// The nodes stay the property of this layer. After a new selection a node can stand for another
// unit, so callers should fetch the map again rather than keep it.
QHash<qint64, RenderNode*> UnitModels::active_nodes() const
{
    QHash<qint64, RenderNode*> out;
    for (auto it = _active.constBegin(); it != _active.constEnd(); ++it)
        out.insert(it.key(), it.value()->node);
    return out;
}

QColor UnitModels::ring_color(qint64 id) const
{
    // An id without a model yields a null pointer here, and the caller gets an invalid QColor.
    const Assembly* a = _active.value(id);
    return a ? a->ring_material->parameter(QStringLiteral("albedo_color")).value<QColor>() : QColor();
}

bool UnitModels::part_visible(qint64 id, const QString& part) const
{
    // False can mean hidden, no model for this id, or a name not handled below; "Marker" is one of
    // those.
    const Assembly* a = _active.value(id);
    if (!a)
        return false;
    if (part == QLatin1String("Wake"))
        return a->wake->is_visible();
    if (part == QLatin1String("Exhaust"))
        return a->exhaust->is_visible();
    if (part == QLatin1String("Shadow"))
        return a->shadow->is_visible();
    return false;
}
