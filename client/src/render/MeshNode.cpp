/*
 * Passes the parent to the base node and shares ownership of mesh and material.
 */
#include "MeshNode.h"

MeshNode::MeshNode(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material, RenderNode* parent)
    : RenderNode(parent), _mesh(std::move(mesh)), _material(std::move(material))
{
}
