#pragma once
// Many copies of one model, drawn with one instanced draw call per part of
// the model instead of one per part and copy: two hundred buildings of
// fifteen kinds cost some hundred draw calls, not thousands.
//
// The prototype's meshes and materials are shared; each copy has its own
// placement, and each named moving part of the model (a radar's arm, a
// pump's beam) its own pose per copy. A removed copy's slot is collapsed and
// reused by the next one added.

#include "RenderNode.h"

#include <QMatrix4x4>
#include <QString>
#include <QStringList>
#include <vector>

class MultiMeshNode;

class ModelBatch : public RenderNode {
    Q_OBJECT
public:
    // The parts are read from the prototype as it stands now; nodes named in
    // `moving` (not nested in one another) can be posed per copy.
    explicit ModelBatch(const RenderNode& prototype, const QStringList& moving = {}, RenderNode* parent = nullptr);
    ~ModelBatch() override;

    // A new copy at `placement` (relative to this node); returns its slot.
    int add(const QMatrix4x4& placement);
    void remove(int slot);
    void set_placement(int slot, const QMatrix4x4& placement);
    QMatrix4x4 placement(int slot) const;
    bool is_live(int slot) const { return slot >= 0 && slot < int(_live.size()) && _live[size_t(slot)]; }
    // Copies in use.
    int size() const { return int(_live.size()) - int(_free.size()); }

    // The moving parts: their names, rest poses (the prototype's local
    // transforms), and a copy's pose in place of the rest pose.
    const QStringList& moving_parts() const { return _moving_names; }
    QMatrix4x4 rest_pose(int moving) const { return _rest[size_t(moving)]; }
    void set_pose(int slot, int moving, const QMatrix4x4& local);
    // Whether any mesh hangs under that moving part (the model has it).
    bool has_moving_part(int moving) const;

    // Copies whose origin a sphere of `radius` around this node's origin
    // hides from the camera are not drawn (see MultiMeshNode).
    void set_occluder_radius(float radius);

    // Drawing layers, one per part of the model.
    int part_count() const { return int(_parts.size()); }

private:
    struct Part {
        MultiMeshNode* node;
        QMatrix4x4 above; // model root to the part, or to the moving node's parent
        int moving;       // index of the moving node it hangs under, or -1
        QMatrix4x4 below; // the moving node to the part
    };

    void _collect(const RenderNode& node, const QMatrix4x4& above, int moving, const QMatrix4x4& below);
    void _update(int slot);

    std::vector<Part> _parts;
    QStringList _moving_names;
    std::vector<QMatrix4x4> _rest;
    std::vector<QMatrix4x4> _placements;
    std::vector<std::vector<QMatrix4x4>> _poses;
    std::vector<bool> _live;
    std::vector<int> _free;
};
