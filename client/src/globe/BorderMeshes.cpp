#include "BorderMeshes.h"

#include "RibbonDecimator.h"
#include "SphereClusters.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

using Key = std::array<float, 3>;

Key key_of(const std::vector<float>& positions, unsigned point)
{
    const size_t at = 6 * static_cast<size_t>(point); // vertex 2k, three floats each
    return {positions[at], positions[at + 1], positions[at + 2]};
}

// Where lines end, over all blocks: a point of another line there is a
// junction (a border meeting another, a disputed line ending on a border).
std::vector<Key> line_ends(const std::vector<BorderFile::Layer>& layers)
{
    std::vector<Key> ends;
    for (const BorderFile::Layer& layer : layers) {
        const std::vector<unsigned> indices(layer.indices.begin(), layer.indices.end());
        const auto lines = RibbonDecimator::lines(indices);
        if (!lines)
            continue;
        for (const RibbonDecimator::Line& line : *lines) {
            ends.push_back(key_of(layer.positions, line.first));
            ends.push_back(key_of(layer.positions, line.last));
        }
    }
    std::sort(ends.begin(), ends.end());
    ends.erase(std::unique(ends.begin(), ends.end()), ends.end());
    return ends;
}

} // namespace

float BorderMeshes::tolerance_at(float distance)
{
    const double pixel_rad = 2.0 * std::tan(REFERENCE_FOV_DEG * M_PI / 360.0) / REFERENCE_HEIGHT_PX;
    return static_cast<float>(PIXEL_ERROR * pixel_rad * std::max(0.0, static_cast<double>(distance) - 1.0));
}

BorderMeshes BorderMeshes::build(BorderFile file)
{
    BorderMeshes out;
    std::vector<BorderFile::Layer> layers = file.take_layers();
    out._file = std::move(file);
    if (!out._file.ok())
        return out;
    const std::vector<Key> ends = line_ends(layers);
    std::vector<float> tolerances;
    for (const float distance : LEVEL_DISTANCES)
        tolerances.push_back(tolerance_at(distance));

    for (BorderFile::Layer& layer : layers) {
        if (layer.vertex_count <= 0)
            continue;
        Part part;
        part.kind = layer.kind;
        Mesh::Arrays& arrays = part.arrays;
        const size_t n = static_cast<size_t>(layer.vertex_count);
        arrays.positions.reserve(n);
        arrays.normals.reserve(n);
        arrays.uvs.reserve(n);
        for (size_t i = 0; i < n; ++i) {
            arrays.positions.emplace_back(layer.positions[i * 3], layer.positions[i * 3 + 1],
                                          layer.positions[i * 3 + 2]);
            arrays.normals.emplace_back(layer.sides[i * 3], layer.sides[i * 3 + 1], layer.sides[i * 3 + 2]);
            arrays.uvs.emplace_back(layer.uvs[i * 2], layer.uvs[i * 2 + 1]);
        }
        arrays.indices.assign(layer.indices.begin(), layer.indices.end());
        part.base_index_count = static_cast<int>(arrays.indices.size());

        // The cell of every vertex, followed along each line: a line that runs along the
        // edge of a cell stays in one until it has clearly left it.
        std::vector<int> cells(n, 0);
        if (const auto lines = RibbonDecimator::lines(arrays.indices)) {
            for (const RibbonDecimator::Line& line : *lines) {
                int cell = -1;
                for (unsigned k = line.first; k <= line.last; ++k) {
                    cell = SphereClusters::cell_along(arrays.positions[2 * static_cast<size_t>(k)], cell, CLUSTER_CELLS, CELL_SLACK);
                    cells[2 * static_cast<size_t>(k)] = cells[2 * static_cast<size_t>(k) + 1] = cell;
                }
            }
        }
        // Kept at every level: junctions, and the points where a line enters another cell.
        const auto junction = [&](unsigned point) {
            const size_t at = 2 * static_cast<size_t>(point);
            return cells[at] != cells[at - 2] || std::binary_search(ends.begin(), ends.end(), key_of(layer.positions, point));
        };
        std::vector<std::vector<unsigned>> levels =
            RibbonDecimator::simplify(arrays.indices, arrays.positions, tolerances, junction);
        layer = BorderFile::Layer(); // the mesh arrays hold everything now
        for (size_t l = 0; l < levels.size(); ++l) {
            if (levels[l].empty())
                break;
            part.lods.push_back({LEVEL_DISTANCES[l], static_cast<int>(arrays.indices.size()),
                                 static_cast<int>(levels[l].size())});
            arrays.indices.insert(arrays.indices.end(), levels[l].begin(), levels[l].end());
            std::vector<unsigned>().swap(levels[l]);
        }
        // Each level regrouped by cells of the sphere, so that a view skips the cells behind the
        // horizon or beside the screen and draws each of the others at the level of its distance.
        part.clusters = SphereClusters::build(arrays.positions, arrays.indices, 0, part.base_index_count,
                                              CLUSTER_CELLS, CLUSTER_MARGIN, &cells);
        for (const Mesh::Lod& lod : part.lods) {
            const auto more = SphereClusters::build(arrays.positions, arrays.indices, lod.first, lod.count,
                                                    CLUSTER_CELLS, CLUSTER_MARGIN, &cells);
            part.clusters.insert(part.clusters.end(), more.begin(), more.end());
        }
        out._parts.push_back(std::move(part));
    }
    return out;
}
