/*
 * Flattens a prototype's node tree into a list of parts, one instanced layer per visible mesh, and
 * gives each copy a slot number that is the same in every layer. The constructor's walk splits a
 * part's path into fixed matrices above and below its moving node; later calls only multiply these
 * with the copy's placement and pose. The slot also indexes _live, _placements and _poses, so
 * these must grow together.
 */
#include "ModelBatch.h"

#include "MeshNode.h"
#include "MultiMeshNode.h"

#include <algorithm>

namespace {

// Zero scale with w kept at 1 puts every vertex on one point, so the triangles have no area, while
// the instance stays in place and the other slots keep their numbers.
QMatrix4x4 collapsed()
{
    QMatrix4x4 m;
    m.fill(0.0f);
    m(3, 3) = 1.0f;
    return m;
}

} // namespace

ModelBatch::ModelBatch(const RenderNode& prototype, const QStringList& moving, RenderNode* parent)
    : RenderNode(parent)
    , _moving_names(moving)
{
    setObjectName(QStringLiteral("Batch_") + prototype.objectName());
    // One entry per name, in the order of the names; a name that the walk doesn't find keeps the
    // identity.
    _rest.resize(size_t(moving.size()));
    _collect(prototype, QMatrix4x4(), -1, QMatrix4x4());
}

ModelBatch::~ModelBatch() = default;

// For a tree root R, mast M, moving arm A, blade mesh B, the blade's part gets above = R * M, rest
// pose A and below = B, so it is drawn at placement * R * M * pose * B. Hidden nodes drop out with
// their whole subtree.
void ModelBatch::_collect(const RenderNode& node, const QMatrix4x4& parent_above, int moving, const QMatrix4x4& parent_below)
{
    if (!node.is_visible())
        return;
    QMatrix4x4 above = parent_above;
    QMatrix4x4 below = parent_below;
    const int index = moving < 0 ? int(_moving_names.indexOf(node.objectName())) : -1;
    if (index >= 0) {
        // The node's own transform becomes the copy's pose.
        _rest[size_t(index)] = node.transform();
        moving = index;
        below = QMatrix4x4();
    } else if (moving < 0) {
        above = above * node.transform();
    } else {
        below = below * node.transform();
    }
    if (node.node_type() == RenderNode::Type::Mesh) {
        const auto& mesh = static_cast<const MeshNode&>(node);
        if (mesh.mesh() && mesh.material()) {
            auto* layer = add_child(std::make_unique<MultiMeshNode>(mesh.mesh(), mesh.material()));
            layer->setObjectName(node.objectName());
            layer->set_layers(node.layers());
            layer->set_instance_count(0);
            _parts.push_back({layer, above, moving, below});
        }
    }
    for (const RenderNode* child : node.children())
        _collect(*child, above, moving, below);
}

int ModelBatch::add(const QMatrix4x4& placement)
{
    int slot;
    // The slot freed last is taken first: after remove(3) and remove(5), the next two copies get 5
    // and then 3.
    if (!_free.empty()) {
        slot = _free.back();
        _free.pop_back();
    } else {
        slot = int(_live.size());
        _live.push_back(false);
        _placements.emplace_back();
        _poses.emplace_back();
        for (const Part& p : _parts)
            p.node->set_instance_count(slot + 1);
    }
    _live[size_t(slot)] = true;
    _placements[size_t(slot)] = placement;
    _poses[size_t(slot)] = _rest;
    _update(slot);
    return slot;
}

void ModelBatch::remove(int slot)
{
    // This check also stops a second remove() from queueing the slot twice, which would hand it to
    // two copies.
    if (!is_live(slot))
        return;
    _live[size_t(slot)] = false;
    _free.push_back(slot);
    for (const Part& p : _parts)
        p.node->set_instance_transform(slot, collapsed());
}

void ModelBatch::set_placement(int slot, const QMatrix4x4& placement)
{
    if (!is_live(slot) || _placements[size_t(slot)] == placement)
        return;
    _placements[size_t(slot)] = placement;
    _update(slot);
}

QMatrix4x4 ModelBatch::placement(int slot) const
{
    return is_live(slot) ? _placements[size_t(slot)] : collapsed();
}

void ModelBatch::set_pose(int slot, int moving, const QMatrix4x4& local)
{
    if (!is_live(slot) || moving < 0 || moving >= int(_rest.size()))
        return;
    QMatrix4x4& pose = _poses[size_t(slot)][size_t(moving)];
    if (pose == local)
        return;
    pose = local;
    const QMatrix4x4& placement = _placements[size_t(slot)];
    for (const Part& p : _parts)
        if (p.moving == moving)
            p.node->set_instance_transform(slot, placement * p.above * local * p.below);
}

void ModelBatch::_update(int slot)
{
    const QMatrix4x4& placement = _placements[size_t(slot)];
    const auto& poses = _poses[size_t(slot)];
    for (const Part& p : _parts) {
        const QMatrix4x4 m = p.moving < 0 ? placement * p.above : placement * p.above * poses[size_t(p.moving)] * p.below;
        p.node->set_instance_transform(slot, m);
    }
}

bool ModelBatch::has_moving_part(int moving) const
{
    return std::any_of(_parts.begin(), _parts.end(), [moving](const Part& p) { return p.moving == moving; });
}

void ModelBatch::set_occluder_radius(float radius)
{
    for (Part& p : _parts)
        p.node->set_occluder_radius(radius);
}
