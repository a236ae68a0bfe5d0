/*
 * Turns points and optional colours into line geometry for the base mesh.
 */
#include "LineMesh.h"

void LineMesh::set_points(const std::vector<QVector3D>& points, const std::vector<QVector4D>& colors)
{
    Arrays arrays;
    arrays.positions = points;
    // Segments need pairs, so 5 points become 4; matching colours are cut to the same length.
    if (_mode == Mode::Segments && arrays.positions.size() % 2 == 1)
        arrays.positions.pop_back();
    if (colors.size() == points.size()) {
        arrays.colors = colors;
        arrays.colors.resize(arrays.positions.size());
    }
    set_arrays(std::move(arrays), _mode == Mode::Strip ? Primitive::LineStrip : Primitive::Lines);
}
