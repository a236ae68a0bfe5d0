#pragma once
// Loads a model in the single-file glTF form (.glb) into a node tree: one
// node per glTF node with its transform, one MeshNode per triangle primitive
// with a lit material of the primitive's base colour and base-colour texture.

#include "RenderNode.h"

#include <QString>
#include <memory>

class GltfLoader {
public:
    // The model's root node, or nullptr after a warning "GltfLoader: …" when
    // the file is missing or not a valid binary glTF.
    static std::unique_ptr<RenderNode> load(const QString& path);
};
