#pragma once
// A node that draws one mesh with one material.

#include "Material.h"
#include "Mesh.h"
#include "RenderNode.h"

#include <memory>
#include <optional>

class MeshNode : public RenderNode {
    Q_OBJECT
public:
    explicit MeshNode(std::shared_ptr<Mesh> mesh = nullptr, std::shared_ptr<Material> material = nullptr,
                      RenderNode* parent = nullptr);

    void set_mesh(std::shared_ptr<Mesh> mesh)
    {
        RenderRevision::bump();
        _mesh = std::move(mesh);
    }
    const std::shared_ptr<Mesh>& mesh() const { return _mesh; }
    void set_material(std::shared_ptr<Material> material)
    {
        RenderRevision::bump();
        _material = std::move(material);
    }
    const std::shared_ptr<Material>& material() const { return _material; }

    // Draws only the mesh's clusters in this band of directions (see
    // Mesh::Band); a mesh without clusters is drawn whole.
    void set_cluster_band(std::optional<Mesh::Band> band)
    {
        RenderRevision::bump();
        _band = band;
    }
    const std::optional<Mesh::Band>& cluster_band() const { return _band; }

    // No shadows are rendered; the flag is kept for callers that set it.
    bool cast_shadow = true;

    Type node_type() const override { return Type::Mesh; }

private:
    std::shared_ptr<Mesh> _mesh;
    std::shared_ptr<Material> _material;
    std::optional<Mesh::Band> _band;
};
