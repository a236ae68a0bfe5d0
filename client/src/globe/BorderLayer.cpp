#include "BorderLayer.h"

#include "AppPaths.h"
#include "BorderFile.h"
#include "Mesh.h"
#include "MeshNode.h"

#include <QDebug>
#include <QDir>
#include <QVector4D>

const BorderLayer::Style& BorderLayer::style_for(quint32 kind)
{
    return kind < STYLES.size() ? STYLES[kind] : STYLES[LAND];
}

std::shared_ptr<Material> BorderLayer::make_material(quint32 kind)
{
    const Style& style = style_for(kind);
    auto material = Material::custom(QString::fromLatin1(SHADER));
    material->transparent = true;
    material->render_priority = style.draw_order;
    material->cull = Material::Cull::None;
    material->set_parameter(QStringLiteral("line_color"), QVector4D(style.r, style.g, style.b, style.a));
    material->set_parameter(QStringLiteral("line_width_px"), style.line_width_px);
    material->set_parameter(QStringLiteral("dash_km"), style.dash_km);
    return material;
}

BorderLayer::BorderLayer(RenderNode* parent) : RenderNode(parent)
{
    setObjectName(QStringLiteral("BorderLayer"));
}

bool BorderLayer::load_borders(const QString& path)
{
    const QString resolved = QDir::isAbsolutePath(path) ? path : AppPaths::asset(path);
    return load_borders(BorderMeshes::build(BorderFile::read(resolved)), resolved);
}

bool BorderLayer::load_borders(BorderMeshes meshes, const QString& resolved)
{
    const BorderFile& file = meshes.file();
    if (!file.ok()) {
        const QString message = file.message(resolved);
        if (file.is_warning())
            qWarning().noquote() << message;
        else
            qCritical().noquote() << message;
        return false;
    }
    for (BorderMeshes::Part& part : meshes.parts()) {
        auto mesh = std::make_shared<Mesh>();
        // The lines hug the sphere; a fixed box saves measuring them and covers the lift.
        mesh->set_custom_aabb({-1.1f, -1.1f, -1.1f}, {1.1f, 1.1f, 1.1f});
        mesh->set_arrays(std::move(part.arrays));
        mesh->set_lods(part.base_index_count, std::move(part.lods));
        // The line shader hides what lies behind the horizon of the unit sphere.
        mesh->set_clusters(std::move(part.clusters), 1.0f, true);
        // About 30 MB for the world with all levels, needed only until the upload: the
        // buffers belong to the window's share group, which every later view shares.
        mesh->set_keep_arrays(false);

        auto material = make_material(part.kind);
        _materials.insert(part.kind, material);
        _all_materials.push_back(material);

        auto* node = add_child(std::make_unique<MeshNode>(mesh, material));
        node->cast_shadow = false;
        node->setObjectName(QStringLiteral("BorderMesh%1").arg(part.kind));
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
