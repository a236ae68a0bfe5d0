#pragma once
// The border file turned into the arrays of the border meshes: per block the
// vertices and one index array with the full lines and each coarser level
// back to back, every level regrouped by cells of the sphere. Plain data made
// without a GL context, so the loader builds it on a worker thread and the
// border layer only hands the arrays over to its meshes.
//
// The levels are chosen by screen error: a level drawn from a distance on
// moves no line by more than PIXEL_ERROR pixels of a 1080-pixel-high view with
// the game's 50° field of view, seen from right above. The meshes draw each
// cell at the level of its own distance, so the cells near the horizon are
// coarser than those below the camera. The points where a line enters a cell
// are kept at every level, so that neighbouring cells of different levels join.

#include "BorderFile.h"
#include "Mesh.h"

#include <QString>
#include <vector>

class BorderMeshes {
public:
    static constexpr double PIXEL_ERROR = 0.5;
    static constexpr double REFERENCE_HEIGHT_PX = 1080.0;
    static constexpr double REFERENCE_FOV_DEG = 50.0;
    // The camera distances (globe radii from the centre) from which a coarser level is drawn.
    static constexpr float LEVEL_DISTANCES[] = {1.5f, 1.7f, 2.0f, 2.4f, 3.0f, 3.8f, 5.0f};
    static constexpr int CLUSTER_CELLS = 24; // about 4 degrees
    // How far (in cells) a line may stray into a neighbouring cell before it counts as there.
    static constexpr float CELL_SLACK = 0.25f;
    // Covers the lift, the pull towards the camera and the widening on screen
    // (globe units, and radians for the cones).
    static constexpr float CLUSTER_MARGIN = 0.01f;

    // The largest move of a line (globe radii) allowed from that camera distance on.
    static float tolerance_at(float distance);

    struct Part {
        quint32 kind = BorderFile::LAND;
        Mesh::Arrays arrays;
        int base_index_count = 0;
        std::vector<Mesh::Lod> lods;
        std::vector<Mesh::Cluster> clusters;
    };

    // Takes the blocks of a file that was read; a failed file gives no parts
    // and keeps its status for the messages.
    static BorderMeshes build(BorderFile file);

    const BorderFile& file() const { return _file; }
    bool ok() const { return _file.ok(); }
    std::vector<Part>& parts() { return _parts; }

private:
    BorderFile _file;
    std::vector<Part> _parts;
};
