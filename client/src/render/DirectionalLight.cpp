/*
 * Aims a light by turning its node, and reads the direction back from the global transform.
 */
#include "DirectionalLight.h"

DirectionalLight::DirectionalLight(RenderNode* parent) : RenderNode(parent) {}

void DirectionalLight::set_direction(const QVector3D& direction, const QVector3D& up)
{
    const QMatrix4x4 parent = parent_node() ? parent_node()->global_transform() : QMatrix4x4();
    // Brought into the parent's frame before being added to the node's position.
    const QVector3D local_dir = parent.inverted().mapVector(direction);
    look_at(position(), position() + local_dir, up);
}

QVector3D DirectionalLight::direction() const
{
    return (-global_transform().column(2).toVector3D()).normalized();
}
