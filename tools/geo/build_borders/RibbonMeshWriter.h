#pragma once
// Turns lines into the ribbon meshes of the border file and writes the file.
//
// Per line point P: two vertices at P (unit sphere, globe frame) with side
// vectors +n and −n and texture coordinates (d, +1) and (d, −1); n is the
// unit tangent vector at P perpendicular to the line, to its left
// (P × direction of travel; at corners the normalised mean of both
// segments'), d the distance from the line's first point in km. Each
// segment is two triangles. See client/data/geo/README.md.

#include "LineSimplifier.h"

#include <QByteArray>
#include <cstdint>
#include <vector>

class RibbonMeshWriter {
public:
    struct Block {
        uint32_t kind = 0;
        std::vector<float> positions, sides, uvs;
        std::vector<int32_t> indices;
        size_t vertex_count() const { return positions.size() / 3; }
    };

    // Adds one line (at least two points) to a block.
    static void add_line(Block& block, const std::vector<Vec3>& line);
    // The inflated file: "VTBR", version 1, the blocks; little-endian.
    static QByteArray serialize(const std::vector<Block>& blocks);
};
