#pragma once
// A node that draws one mesh with one material.

#include "Material.h"
#include "Mesh.h"
#include "RenderNode.h"

#include <memory>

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

    // No shadows are rendered; the flag is kept for callers that set it.
    bool cast_shadow = true;

    Type node_type() const override { return Type::Mesh; }

private:
    std::shared_ptr<Mesh> _mesh;
    std::shared_ptr<Material> _material;
};
