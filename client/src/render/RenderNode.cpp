/*
 * Maintains the links of the scene tree and works out global transforms on demand. Each link is
 * held twice, in _parent with _children and as the QObject parent, and both change together.
 * Changing a transform or a link bumps RenderRevision and marks the node and its descendants
 * dirty; the next global_transform() call recomputes what it needs up through the ancestors.
 */
#include "RenderNode.h"

#include <algorithm>

RenderNode::RenderNode(RenderNode* parent)
{
    if (parent)
        parent->_attach(this);
}

RenderNode::~RenderNode()
{
    // Children go first, while this node is still whole.
    std::vector<RenderNode*> children;
    // With the list emptied and _parent cleared, a child's destructor does not search or alter the
    // list being walked here.
    children.swap(_children);
    for (RenderNode* child : children) {
        child->_parent = nullptr;
        child->setParent(nullptr);
        delete child;
    }
    if (_parent) {
        RenderRevision::bump();
        auto& siblings = _parent->_children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
        _parent = nullptr;
    }
}

void RenderNode::_attach(RenderNode* child)
{
    if (!child || child == this)
        return;
    // A child that already has a parent is moved: it leaves the old list first, so it is never
    // owned twice.
    if (child->_parent) {
        auto& siblings = child->_parent->_children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), child), siblings.end());
    }
    child->_parent = this;
    child->setParent(this);
    _children.push_back(child);
    RenderRevision::bump();
    child->_invalidate_global();
}

std::unique_ptr<RenderNode> RenderNode::take_child(RenderNode* child)
{
    auto it = std::find(_children.begin(), _children.end(), child);
    if (it == _children.end())
        return nullptr;
    _children.erase(it);
    RenderRevision::bump();
    // Both parent links are cut before the pointer is handed out, or the old parent would delete
    // the node as well.
    child->_parent = nullptr;
    child->setParent(nullptr);
    child->_invalidate_global();
    return std::unique_ptr<RenderNode>(child);
}

void RenderNode::set_transform(const QMatrix4x4& local)
{
    if (local == _local)
        return;
    RenderRevision::bump();
    _local = local;
    _invalidate_global();
}

void RenderNode::set_position(const QVector3D& position)
{
    const QVector4D column(position, 1.0f);
    if (_local.column(3) == column)
        return;
    RenderRevision::bump();
    _local.setColumn(3, column);
    _invalidate_global();
}

void RenderNode::set_trs(const QVector3D& position, const QQuaternion& rotation, const QVector3D& scale)
{
    // Each call multiplies on the right, so a point is scaled first, then rotated, then moved.
    QMatrix4x4 m;
    m.translate(position);
    m.rotate(rotation);
    m.scale(scale);
    set_transform(m);
}

void RenderNode::look_at(const QVector3D& eye, const QVector3D& target, const QVector3D& up)
{
    QVector3D forward = (target - eye).normalized();
    // With eye and target at the same place there is no direction, so the node looks along -Z.
    if (forward.isNull())
        forward = QVector3D(0, 0, -1);
    QVector3D u = up;
    // An up vector parallel to the view gives no right axis. Looking straight down, forward.y is
    // -1, so +Z replaces it.
    if (QVector3D::crossProduct(forward, u).lengthSquared() < 1e-12f)
        u = std::abs(forward.y()) < 0.99f ? QVector3D(0, 1, 0) : QVector3D(0, 0, 1);
    const QVector3D right = QVector3D::crossProduct(forward, u).normalized();
    const QVector3D true_up = QVector3D::crossProduct(right, forward);
    QMatrix4x4 m;
    m.setColumn(0, QVector4D(right, 0));
    m.setColumn(1, QVector4D(true_up, 0));
    m.setColumn(2, QVector4D(-forward, 0));
    m.setColumn(3, QVector4D(eye, 1));
    set_transform(m);
}

const QMatrix4x4& RenderNode::global_transform() const
{
    // Ancestors are brought up to date first, so a clean node has no dirty ancestor;
    // _invalidate_global() relies on this to stop early.
    if (_global_dirty) {
        _global = _parent ? _parent->global_transform() * _local : _local;
        _global_dirty = false;
    }
    return _global;
}

void RenderNode::set_global_transform(const QMatrix4x4& global)
{
    // Solves global = parent * local for local.
    if (_parent)
        set_transform(_parent->global_transform().inverted() * global);
    else
        set_transform(global);
}

bool RenderNode::is_visible_in_tree() const
{
    for (const RenderNode* n = this; n; n = n->_parent)
        if (!n->_visible)
            return false;
    return true;
}

void RenderNode::_invalidate_global() const
{
    if (_global_dirty)
        return; // descendants are dirty already: they were read through this node
    _global_dirty = true;
    for (RenderNode* c : _children)
        c->_invalidate_global();
}
