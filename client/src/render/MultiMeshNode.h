#pragma once
// Many copies of one mesh in one draw call, each with its own transform
// (relative to this node) and colour. The shaders read them as
// a_instance_transform and a_instance_color; the built-in materials multiply
// their colour by the instance colour.

#include "GpuHandle.h"
#include "Material.h"
#include "Mesh.h"
#include "RenderNode.h"

#include <QColor>
#include <QMatrix4x4>
#include <memory>
#include <vector>

class MultiMeshNode : public RenderNode {
    Q_OBJECT
public:
    explicit MultiMeshNode(std::shared_ptr<Mesh> mesh = nullptr, std::shared_ptr<Material> material = nullptr,
                           RenderNode* parent = nullptr);

    void set_mesh(std::shared_ptr<Mesh> mesh);
    const std::shared_ptr<Mesh>& mesh() const { return _mesh; }
    void set_material(std::shared_ptr<Material> material)
    {
        RenderRevision::bump();
        _material = std::move(material);
    }
    const std::shared_ptr<Material>& material() const { return _material; }

    // Resizes the instance list; new instances have the identity transform and white.
    void set_instance_count(int count);
    int instance_count() const { return static_cast<int>(_transforms.size()); }
    // How many of the instances are drawn (-1: all).
    void set_visible_instance_count(int count)
    {
        if (count == _visible_count)
            return;
        RenderRevision::bump();
        _visible_count = count;
        _buffer_dirty = true;
    }
    int visible_instance_count() const;
    void set_instance_transform(int index, const QMatrix4x4& transform);
    QMatrix4x4 instance_transform(int index) const;
    void set_instance_color(int index, const QColor& color);
    QColor instance_color(int index) const;

    // Instances that a sphere of `radius` around this node's origin hides
    // from the camera are left out of the draw (satellites behind the Earth);
    // 0, the default, draws them all. The test takes an instance's origin:
    // the radius must be smaller than the hiding body by the models' size.
    void set_occluder_radius(float radius);
    float occluder_radius() const { return _occluder_radius; }
    // The camera's place in this node's frame, for the occluder; the renderer sets it before bind().
    void set_camera(const QVector3D& camera);
    // Whether the occluder hides a point seen from `camera` (both in this node's frame).
    static bool hidden_behind(const QVector3D& point, const QVector3D& camera, float radius);

    // Binds a vertex array with the mesh and the instance buffer; false when nothing to draw.
    bool bind();
    // The instances the last bind() put into the buffer: the visible ones the occluder left.
    int drawn_instance_count() const { return _drawn_count; }
    // Bounding box of all instances, in this node's frame.
    QVector3D aabb_min() const;
    QVector3D aabb_max() const;

    Type node_type() const override { return Type::MultiMesh; }

private:
    void _rebuild_aabb() const;

    std::shared_ptr<Mesh> _mesh;
    std::shared_ptr<Material> _material;
    std::vector<QMatrix4x4> _transforms;
    std::vector<QVector4D> _colors;
    int _visible_count = -1;
    float _occluder_radius = 0.0f;
    QVector3D _camera;
    int _drawn_count = 0;
    bool _buffer_dirty = true;
    bool _layout_dirty = true;
    mutable bool _aabb_dirty = true;
    mutable QVector3D _aabb_min, _aabb_max;
    GpuHandle _vao;
    GpuHandle _instance_buffer;
    int _gpu_capacity = 0;
    int _mesh_uploads_seen = -1;
};
