#include "BorderLayer.h"

#include "AppPaths.h"
#include "BorderFile.h"
#include "Mesh.h"
#include "MeshNode.h"
#include "RibbonDecimator.h"
#include "SphereClusters.h"

#include <QDebug>
#include <QDir>
#include <QVector4D>

namespace {

// From this camera distance (globe radii from the centre) on, keep every n-th
// point: from about 3 200, 5 100 and 12 700 km altitude up, where a pixel
// spans 3, 5 and 11 km and more, so the skipped points fall within a pixel or
// two of the line.
constexpr std::pair<float, int> LOD_STEPS[] = {{1.5f, 2}, {1.8f, 3}, {3.0f, 6}};

// Cells of about 15 degrees; the margin covers the lift, the pull towards the
// camera and the widening on screen (globe units, and radians for the cones).
constexpr int CLUSTER_CELLS = 6;
constexpr float CLUSTER_MARGIN = 0.01f;

} // namespace

const BorderLayer::Style& BorderLayer::style_for(quint32 kind)
{
    return kind < STYLES.size() ? STYLES[kind] : STYLES[LAND];
}

BorderLayer::BorderLayer(RenderNode* parent) : RenderNode(parent)
{
    setObjectName(QStringLiteral("BorderLayer"));
}

bool BorderLayer::load_borders(const QString& path)
{
    const QString resolved = QDir::isAbsolutePath(path) ? path : AppPaths::asset(path);
    return load_borders(BorderFile::read(resolved), resolved);
}

bool BorderLayer::load_borders(const BorderFile& file, const QString& resolved)
{
    if (!file.ok()) {
        const QString message = file.message(resolved);
        if (file.is_warning())
            qWarning().noquote() << message;
        else
            qCritical().noquote() << message;
        return false;
    }
    for (const BorderFile::Layer& layer : file.layers()) {
        if (layer.vertex_count <= 0)
            continue;
        Mesh::Arrays arrays;
        const size_t n = static_cast<size_t>(layer.vertex_count);
        arrays.positions.reserve(n);
        arrays.normals.reserve(n);
        arrays.uvs.reserve(n);
        for (size_t i = 0; i < n; ++i) {
            arrays.positions.emplace_back(layer.positions[i * 3], layer.positions[i * 3 + 1],
                                          layer.positions[i * 3 + 2]);
            arrays.normals.emplace_back(layer.sides[i * 3], layer.sides[i * 3 + 1], layer.sides[i * 3 + 2]);
            arrays.uvs.emplace_back(layer.uvs[i * 2], layer.uvs[i * 2 + 1]);
        }
        arrays.indices.assign(layer.indices.begin(), layer.indices.end());
        // Distant views draw every few points of each line: the same lines, fewer triangles.
        const int base_count = static_cast<int>(arrays.indices.size());
        const std::vector<unsigned> full = arrays.indices;
        std::vector<Mesh::Lod> lods;
        for (const auto& [distance, keep_every] : LOD_STEPS) {
            const std::vector<unsigned> coarse = RibbonDecimator::decimate(full, keep_every);
            if (coarse.empty())
                break;
            lods.push_back({distance, static_cast<int>(arrays.indices.size()), static_cast<int>(coarse.size())});
            arrays.indices.insert(arrays.indices.end(), coarse.begin(), coarse.end());
        }
        // Each level regrouped by cells of the sphere, so that a view skips the cells behind the
        // horizon or beside the screen instead of running the vertex shader over the whole world.
        std::vector<Mesh::Cluster> clusters =
            SphereClusters::build(arrays.positions, arrays.indices, 0, base_count, CLUSTER_CELLS, CLUSTER_MARGIN);
        for (const Mesh::Lod& lod : lods) {
            auto more = SphereClusters::build(arrays.positions, arrays.indices, lod.first, lod.count, CLUSTER_CELLS,
                                              CLUSTER_MARGIN);
            clusters.insert(clusters.end(), more.begin(), more.end());
        }
        auto mesh = std::make_shared<Mesh>();
        // The lines hug the sphere; a fixed box saves measuring them and covers the lift.
        mesh->set_custom_aabb({-1.1f, -1.1f, -1.1f}, {1.1f, 1.1f, 1.1f});
        mesh->set_arrays(std::move(arrays));
        mesh->set_lods(base_count, std::move(lods));
        // The line shader hides what lies behind the horizon of the unit sphere.
        mesh->set_clusters(std::move(clusters), 1.0f);
        // About 17 MB for the world, needed only until the upload: the buffers
        // belong to the window's share group, which every later view shares.
        mesh->set_keep_arrays(false);

        const Style& style = style_for(layer.kind);
        auto material = Material::custom(QString::fromLatin1(SHADER));
        material->transparent = true;
        material->render_priority = style.draw_order;
        material->cull = Material::Cull::None;
        material->set_parameter(QStringLiteral("line_color"), QVector4D(style.r, style.g, style.b, style.a));
        material->set_parameter(QStringLiteral("line_width_px"), style.line_width_px);
        material->set_parameter(QStringLiteral("dash_km"), style.dash_km);
        _materials.insert(layer.kind, material);
        _all_materials.push_back(material);

        auto* node = add_child(std::make_unique<MeshNode>(mesh, material));
        node->cast_shadow = false;
        node->setObjectName(QStringLiteral("BorderMesh%1").arg(layer.kind));
    }
    _loaded = true;
    return true;
}

void BorderLayer::set_opacity(double opacity)
{
    // Every block's material, also those whose kind a later block took over.
    for (const auto& material : _all_materials)
        material->set_parameter(QStringLiteral("opacity"), opacity);
}
