#pragma once
// A node of the 3D scene tree: a transform relative to its parent (local) and
// to the scene (global), a visible flag and render-layer bits, and ordered
// children that it owns. Drawables, lights and cameras are nodes; a node
// without anything to draw groups its children (a globe's layers share the
// globe's frame by being its children).

#include "RenderRevision.h"

#include <QMatrix4x4>
#include <QObject>
#include <QQuaternion>
#include <QVector3D>
#include <memory>
#include <vector>

class RenderNode : public QObject {
    Q_OBJECT
public:
    explicit RenderNode(RenderNode* parent = nullptr);
    ~RenderNode() override;

    // Ownership passes to this node; the child is appended to the children.
    template <typename T>
    T* add_child(std::unique_ptr<T> child)
    {
        T* raw = child.release();
        _attach(raw);
        return raw;
    }
    // Takes the child out of the tree and hands ownership back.
    std::unique_ptr<RenderNode> take_child(RenderNode* child);
    const std::vector<RenderNode*>& children() const { return _children; }
    RenderNode* parent_node() const { return _parent; }

    // Local transform.
    void set_transform(const QMatrix4x4& local);
    const QMatrix4x4& transform() const { return _local; }
    void set_position(const QVector3D& position);
    QVector3D position() const { return _local.column(3).toVector3D(); }
    // Position, rotation and uniform or per-axis scale at once.
    void set_trs(const QVector3D& position, const QQuaternion& rotation, const QVector3D& scale = {1, 1, 1});
    // Places the node at `eye` in its parent's frame, its -Z axis towards `target`.
    void look_at(const QVector3D& eye, const QVector3D& target, const QVector3D& up = {0, 1, 0});

    // Transform to the scene frame.
    const QMatrix4x4& global_transform() const;
    QVector3D global_position() const { return global_transform().column(3).toVector3D(); }
    // Sets the local transform so that the global transform becomes `global`.
    void set_global_transform(const QMatrix4x4& global);

    void set_visible(bool visible)
    {
        if (visible != _visible)
            RenderRevision::bump();
        _visible = visible;
    }
    bool is_visible() const { return _visible; }
    // Visible and every ancestor visible.
    bool is_visible_in_tree() const;

    // Render-layer bits: a camera draws the node when its cull mask shares a
    // bit; a light reaches it when its light mask shares a bit. Default layer 1.
    void set_layers(quint32 layers)
    {
        if (layers != _layers)
            RenderRevision::bump();
        _layers = layers;
    }
    quint32 layers() const { return _layers; }

    // Kinds of node, for the renderer's collection pass.
    enum class Type { Group, Mesh, MultiMesh, Billboard, Light, Camera };
    virtual Type node_type() const { return Type::Group; }

private:
    void _attach(RenderNode* child);
    void _invalidate_global() const;

    RenderNode* _parent = nullptr;
    std::vector<RenderNode*> _children;
    QMatrix4x4 _local;
    mutable QMatrix4x4 _global;
    mutable bool _global_dirty = true;
    bool _visible = true;
    quint32 _layers = 1;
};
