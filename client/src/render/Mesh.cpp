/*
 * Keeps a mesh's arrays in main memory, uploads them to OpenGL buffers when needed and draws the
 * index ranges a view needs. `set_arrays` resets all that depends on the geometry, then `set_lods`
 * and `set_clusters` describe ranges of its index array, in that order. `bind` uploads when the
 * dirty flag is set and leaves the vertex array bound; `draw` relies on that binding and asks
 * `visible_ranges` what to draw. With a table of cells, each visible cell picks its own level;
 * otherwise one distance picks a level and its hidden clusters are skipped.
 */
#include "Mesh.h"

#include "GlFunctions.h"
#include "RenderRevision.h"

#include <QOpenGLFunctions_3_3_Core>
#include <algorithm>
#include <cmath>

Mesh::Mesh(Arrays arrays, Primitive primitive)
{
    set_arrays(std::move(arrays), primitive);
}

std::shared_ptr<Mesh> Mesh::from_arrays(Arrays arrays, Primitive primitive)
{
    return std::make_shared<Mesh>(std::move(arrays), primitive);
}

void Mesh::set_arrays(Arrays arrays, Primitive primitive)
{
    const size_t n = arrays.positions.size();
    // The optional arrays must hold one entry per position or none: the attribute offsets are
    // worked out from the vertex count alone, so a block of another length would shift all blocks
    // behind it.
    if (arrays.normals.size() != n)
        arrays.normals.clear();
    if (arrays.uvs.size() != n)
        arrays.uvs.clear();
    if (arrays.colors.size() != n)
        arrays.colors.clear();
    // One index past the last vertex would make the GPU read outside the buffer. Without indices
    // the mesh is drawn as plain vertices in order; with no positions, any index at all fails this
    // test.
    if (std::any_of(arrays.indices.begin(), arrays.indices.end(), [n](unsigned i) { return i >= n; }))
        arrays.indices.clear();
    RenderRevision::bump();
    _arrays = std::move(arrays);
    _primitive = primitive;
    // Levels and clusters are ranges of the old index array and mean nothing in the new one, so
    // callers set them again after each replacement. -1 means that no base level was given.
    _base_index_count = -1;
    _lods.clear();
    _clusters.clear();
    _cell_levels.clear();
    _cell_levels_stride = 0;
    // A box set by `set_custom_aabb` outlives new geometry; nothing here goes back to the computed
    // one.
    if (!_custom_aabb)
        _compute_aabb();
    // The upload itself waits for `bind`, when the context to upload to is current.
    _dirty = true;
}

void Mesh::set_custom_aabb(const QVector3D& min, const QVector3D& max)
{
    _custom_aabb = true;
    _aabb_min = min;
    _aabb_max = max;
}

void Mesh::_compute_aabb()
{
    if (_arrays.positions.empty()) {
        _aabb_min = _aabb_max = QVector3D();
        return;
    }
    // Starts from a real vertex, not from zero, so that the box of a mesh far from the origin does
    // not stretch to the origin.
    QVector3D lo = _arrays.positions.front();
    QVector3D hi = lo;
    for (const QVector3D& p : _arrays.positions) {
        lo = QVector3D(std::min(lo.x(), p.x()), std::min(lo.y(), p.y()), std::min(lo.z(), p.z()));
        hi = QVector3D(std::max(hi.x(), p.x()), std::max(hi.y(), p.y()), std::max(hi.z(), p.z()));
    }
    _aabb_min = lo;
    _aabb_max = hi;
}

bool Mesh::bind()
{
    auto* f = GlFunctions::get();
    if (!f)
        return false;
    // OpenGL contexts can share buffers but not vertex arrays, so the two are checked apart: a new
    // vertex array over a buffer that still exists only needs its attributes set, while a lost
    // buffer forces a new upload.
    if (!_vao.valid_here()) {
        GLuint vao = 0;
        f->glGenVertexArrays(1, &vao);
        _vao.reset(GpuHandle::Kind::VertexArray, vao);
        if (!_vbo.valid_here())
            _dirty = true;
        f->glBindVertexArray(vao);
        // The vertex array is already bound here, and has to be: the index buffer binding made
        // during the upload is stored in it.
        if (_dirty)
            _upload_buffers();
        bind_attributes_into_current_vao();
    } else {
        f->glBindVertexArray(_vao.name());
        // A new upload may change the vertex count and the set of blocks, and with them every
        // offset, so the attributes are pointed anew as well.
        if (_dirty) {
            _upload_buffers();
            bind_attributes_into_current_vao();
        }
    }
    return _vertex_count_gpu > 0;
}

void Mesh::_upload_buffers()
{
    auto* f = GlFunctions::get();
    const size_t n = _arrays.positions.size();
    if (n == 0 && !_vbo.valid_here()) {
        // Arrays were dropped after an upload to a context that is gone; nothing to draw.
        _vertex_count_gpu = 0;
        _index_count_gpu = 0;
        _dirty = false;
        return;
    }
    // Remembered as flags because the arrays may be emptied below, while
    // `bind_attributes_into_current_vao` still has to know which blocks the buffer holds.
    _has_normals = !_arrays.normals.empty();
    _has_uvs = !_arrays.uvs.empty();
    _has_colors = !_arrays.colors.empty();
    // One interleaved-by-block buffer: positions, normals, uvs, colours.
    std::vector<float> data;
    data.reserve(n * (3 + (_has_normals ? 3 : 0) + (_has_uvs ? 2 : 0) + (_has_colors ? 4 : 0)));
    for (const auto& p : _arrays.positions)
        data.insert(data.end(), {p.x(), p.y(), p.z()});
    for (const auto& v : _arrays.normals)
        data.insert(data.end(), {v.x(), v.y(), v.z()});
    for (const auto& v : _arrays.uvs)
        data.insert(data.end(), {v.x(), v.y()});
    for (const auto& v : _arrays.colors)
        data.insert(data.end(), {v.x(), v.y(), v.z(), v.w()});
    // An existing buffer keeps its name and only gets new contents.
    if (!_vbo.valid_here()) {
        GLuint b = 0;
        f->glGenBuffers(1, &b);
        _vbo.reset(GpuHandle::Kind::Buffer, b);
    }
    f->glBindBuffer(GL_ARRAY_BUFFER, _vbo.name());
    f->glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                    GL_STATIC_DRAW);
    if (!_arrays.indices.empty()) {
        if (!_ibo.valid_here()) {
            GLuint b = 0;
            f->glGenBuffers(1, &b);
            _ibo.reset(GpuHandle::Kind::Buffer, b);
        }
        f->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo.name());
        f->glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                        static_cast<GLsizeiptr>(_arrays.indices.size() * sizeof(unsigned)),
                        _arrays.indices.data(), GL_STATIC_DRAW);
    }
    // The counts of what the GPU holds are taken before the arrays may be dropped; drawing and the
    // attribute offsets go by them and not by the arrays.
    _vertex_count_gpu = static_cast<int>(n);
    _index_count_gpu = static_cast<int>(_arrays.indices.size());
    _dirty = false;
    ++_upload_count;
    // From here on the GPU has the only copy, and `vertex_count`, `index_count` and `arrays`
    // report an empty mesh. Clearing alone would keep the memory reserved, hence the shrinking.
    if (!_keep_arrays) {
        _arrays.normals.clear();
        _arrays.uvs.clear();
        _arrays.colors.clear();
        _arrays.indices.clear();
        _arrays.positions.clear();
        _arrays.normals.shrink_to_fit();
        _arrays.uvs.shrink_to_fit();
        _arrays.colors.shrink_to_fit();
        _arrays.indices.shrink_to_fit();
        _arrays.positions.shrink_to_fit();
    }
}

// Walks the blocks in the order `_upload_buffers` wrote them and skips absent ones. With 100
// vertices, normals and colours but no uvs, positions start at byte 0, normals at 100·3·4 = 1200
// and colours at 2400. The order here and in the upload must change together.
void Mesh::bind_attributes_into_current_vao()
{
    auto* f = GlFunctions::get();
    if (!_vbo.valid_here())
        return;
    f->glBindBuffer(GL_ARRAY_BUFFER, _vbo.name());
    const size_t n = static_cast<size_t>(_vertex_count_gpu);
    size_t offset = 0;
    f->glEnableVertexAttribArray(ATTR_POSITION);
    f->glVertexAttribPointer(ATTR_POSITION, 3, GL_FLOAT, GL_FALSE, 0, reinterpret_cast<void*>(offset));
    offset += n * 3 * sizeof(float);
    if (_has_normals) {
        f->glEnableVertexAttribArray(ATTR_NORMAL);
        f->glVertexAttribPointer(ATTR_NORMAL, 3, GL_FLOAT, GL_FALSE, 0, reinterpret_cast<void*>(offset));
        offset += n * 3 * sizeof(float);
    } else {
        // Switched off explicitly, since the same vertex array may have had this block before the
        // geometry was replaced. The shader then reads the constant value of the attribute.
        f->glDisableVertexAttribArray(ATTR_NORMAL);
    }
    if (_has_uvs) {
        f->glEnableVertexAttribArray(ATTR_UV);
        f->glVertexAttribPointer(ATTR_UV, 2, GL_FLOAT, GL_FALSE, 0, reinterpret_cast<void*>(offset));
        offset += n * 2 * sizeof(float);
    } else {
        f->glDisableVertexAttribArray(ATTR_UV);
    }
    if (_has_colors) {
        f->glEnableVertexAttribArray(ATTR_COLOR);
        f->glVertexAttribPointer(ATTR_COLOR, 4, GL_FLOAT, GL_FALSE, 0, reinterpret_cast<void*>(offset));
    } else {
        f->glDisableVertexAttribArray(ATTR_COLOR);
    }
    // The index buffer binding belongs to the bound vertex array, so a vertex array of another
    // owner needs it made here too.
    if (_index_count_gpu > 0 && _ibo.valid_here())
        f->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo.name());
}

// Ranges are checked against the indices in main memory, so this has to run before an upload that
// drops them. With 900 indices, a base count of 600 and a level {50, 600, 300}, a distance of 49
// draws (0, 600) and a distance of 50 draws (600, 300).
void Mesh::set_lods(int base_index_count, std::vector<Lod> lods)
{
    const int total = static_cast<int>(_arrays.indices.size());
    _base_index_count = std::clamp(base_index_count, 0, total);
    _lods.clear();
    _cell_levels.clear(); // the table of cells refers to the levels: set the clusters again
    _cell_levels_stride = 0;
    for (const Lod& lod : lods)
        if (lod.first >= 0 && lod.count >= 0 && lod.first + lod.count <= total)
            _lods.push_back(lod);
    // `index_range` and `_visible_cells` take the last level whose distance is reached, which is
    // the right one only in ascending order.
    std::sort(_lods.begin(), _lods.end(), [](const Lod& a, const Lod& b) { return a.min_distance < b.min_distance; });
}

std::pair<int, int> Mesh::index_range(float distance) const
{
    std::pair<int, int> range(0, _base_index_count >= 0 ? _base_index_count : _index_count_gpu);
    // Before the first upload the GPU count is still 0, so the array in memory gives the size.
    if (_base_index_count < 0 && _index_count_gpu == 0)
        range.second = static_cast<int>(_arrays.indices.size());
    for (const Lod& lod : _lods)
        if (distance >= lod.min_distance)
            range = {lod.first, lod.count};
    return range;
}

void Mesh::set_clusters(std::vector<Cluster> clusters, float horizon_radius, bool level_per_cell)
{
    const int total = static_cast<int>(_arrays.indices.size());
    _clusters.clear();
    for (const Cluster& c : clusters)
        if (c.first >= 0 && c.count > 0 && c.first + c.count <= total)
            _clusters.push_back(c);
    // `visible_ranges` searches this order by bisection, and clusters that follow each other in
    // the index array can be joined only when visited in it.
    std::sort(_clusters.begin(), _clusters.end(), [](const Cluster& a, const Cluster& b) { return a.first < b.first; });
    _horizon_radius = horizon_radius;
    _cell_levels.clear();
    _cell_levels_stride = 0;
    // Without the table, `visible_ranges` falls back to one level for the whole mesh.
    if (!level_per_cell || _lods.empty() || _base_index_count < 0)
        return;
    // The level of a cluster is the range that holds it; each cell becomes one
    // row of cluster numbers, in the order of the cells at the finest level.
    const auto level_of = [this](const Cluster& c) {
        if (c.first + c.count <= _base_index_count)
            return 0;
        for (size_t l = 0; l < _lods.size(); ++l)
            if (c.first >= _lods[l].first && c.first + c.count <= _lods[l].first + _lods[l].count)
                return static_cast<int>(l) + 1;
        return -1;
    };
    // One column for the base level and one for each coarser level.
    _cell_levels_stride = static_cast<int>(_lods.size()) + 1;
    std::vector<int> row_of_cell;
    for (size_t i = 0; i < _clusters.size(); ++i) {
        const int cell = _clusters[i].cell;
        const int level = level_of(_clusters[i]);
        if (cell < 0 || level < 0) {
            _cell_levels.clear(); // not a table of cells: draw whole levels
            _cell_levels_stride = 0;
            return;
        }
        // Cell numbers may have gaps, so they are mapped to dense rows in the order they first
        // appear. With a stride of 3 and cell 7 seen before cell 2, cell 7 gets row 0, cell 2 row
        // 1, and the cluster of cell 2 at level 2 is stored at 1·3 + 2 = 5.
        if (static_cast<size_t>(cell) >= row_of_cell.size())
            row_of_cell.resize(static_cast<size_t>(cell) + 1, -1);
        int& row = row_of_cell[static_cast<size_t>(cell)];
        if (row < 0) {
            row = static_cast<int>(_cell_levels.size()) / _cell_levels_stride;
            _cell_levels.resize(_cell_levels.size() + static_cast<size_t>(_cell_levels_stride), -1);
        }
        // A slot holds a single cluster, so a cell may have no more than one at each level.
        _cell_levels[static_cast<size_t>(row * _cell_levels_stride + level)] = static_cast<int>(i);
    }
}

namespace {

// With a radius of 1 and the camera at distance 2, points more than 60° from the camera's
// direction are hidden, as cos 60° = 1/2. A cluster with a cone of 10° is skipped once its axis is
// more than 70° away.
bool behind_horizon(const Mesh::Cluster& c, const QVector3D& camera, float horizon_radius)
{
    // The largest dot(direction of a point, camera) over the cone is |camera|·cos(max(0, φ − cone)),
    // φ the angle between the cone's axis and the camera; below the radius every point is hidden.
    const float distance = camera.length();
    if (distance <= horizon_radius)
        return false; // inside the sphere: no horizon to rely on
    const float cos_phi = std::clamp(QVector3D::dotProduct(c.direction, camera) / distance, -1.0f, 1.0f);
    const float gap = std::acos(cos_phi) - c.cone_angle;
    return gap > 0.0f && distance * std::cos(gap) < horizon_radius;
}

// Skipped only when the whole bounding sphere lies behind one plane. A sphere near a corner of the
// view can pass all six tests and still be out of sight, which costs some triangles but leaves no
// hole.
bool outside(const Mesh::Cluster& c, const Mesh::View& view)
{
    for (const QVector4D& p : view.planes)
        if (QVector3D::dotProduct(p.toVector3D(), c.centre) + p.w() < -c.radius)
            return true;
    return false;
}

bool outside(const Mesh::Cluster& c, const Mesh::Band& band)
{
    // The dot products of the cone's directions with the axis run from cos(φ + cone) to cos(φ − cone).
    const float phi = std::acos(std::clamp(QVector3D::dotProduct(c.direction, band.axis), -1.0f, 1.0f));
    // Both angles are held within 0 to π, where the cosine falls steadily; past these ends it
    // would turn back and give too narrow a span.
    const float lo = std::cos(std::min(phi + c.cone_angle, static_cast<float>(M_PI)));
    const float hi = std::cos(std::max(phi - c.cone_angle, 0.0f));
    // An axis at 80° with a cone of 20° spans cos 100° ≈ -0.17 to cos 60° = 0.5. For the band [0,
    // 1] it is outside when `whole` is set, because it sticks out below 0, and kept otherwise.
    return band.whole ? (lo < band.lo || hi > band.hi) : (lo >= band.hi || hi <= band.lo);
}

} // namespace

namespace {

// What a draw call costs beside its triangles, in triangles: a software
// rasteriser (llvmpipe) runs its vertex and set-up stages anew for every
// range of a multi-draw (bench_borders measures it).
constexpr int DRAW_COST_TRIANGLES = 300;
// Hidden cells between two drawn ones are drawn along, up to this many
// indices, when that saves a draw: the shader and the clipper drop them.
constexpr int MAX_HIDDEN_GAP = 3 * DRAW_COST_TRIANGLES;

} // namespace

// One pass over the cells with an open range for each level. A visible cell extends the range of
// its level or closes it and starts another. With a range ending at 600 and the next cluster at
// 1200, the gap of 600 is within the limit of 900, so both become one range if only hidden cells
// lay between.
void Mesh::_collect_cells(int uniform_level, std::vector<std::pair<int, int>>& out)
{
    const size_t stride = static_cast<size_t>(_cell_levels_stride);
    struct Open {
        int first = -1, end = -1;
        bool bridgeable = false;
    };
    std::array<Open, 32> open{};
    const size_t levels = std::min(stride, open.size());
    out.clear();
    for (size_t cell = 0; cell < _cell_wanted.size(); ++cell) {
        const int* row = &_cell_levels[cell * stride];
        const int wanted = _cell_wanted[cell];
        int drawn = wanted;
        if (wanted >= 0 && uniform_level >= 0) {
            drawn = uniform_level;
            // A cell without the common level takes its nearest finer one.
            while (drawn > 0 && row[drawn] < 0)
                --drawn;
        }
        for (size_t l = 0; l < levels; ++l) {
            if (row[l] < 0)
                continue;
            Open& o = open[l];
            if (wanted < 0)
                continue; // hidden: a gap that may be drawn along
            if (drawn != static_cast<int>(l)) {
                o.bridgeable = false; // drawn at another level: never twice
                continue;
            }
            const Cluster& c = _clusters[static_cast<size_t>(row[l])];
            if (o.first >= 0 && (o.end == c.first || (o.bridgeable && c.first - o.end <= MAX_HIDDEN_GAP))) {
                o.end = c.first + c.count;
            } else {
                if (o.first >= 0)
                    out.emplace_back(o.first, o.end - o.first);
                o.first = c.first;
                o.end = c.first + c.count;
            }
            o.bridgeable = true;
        }
    }
    // The last range of each level is still open after the loop.
    for (size_t l = 0; l < levels; ++l)
        if (open[l].first >= 0)
            out.emplace_back(open[l].first, open[l].end - open[l].first);
}

void Mesh::_visible_cells(const View& view)
{
    const size_t stride = static_cast<size_t>(_cell_levels_stride);
    const size_t cells = _cell_levels.size() / stride;
    // The level each visible cell wants (or the nearest finer one it has), -1 where hidden.
    _cell_wanted.assign(cells, -1);
    int finest_wanted = -1;
    for (size_t cell = 0; cell < cells; ++cell) {
        const int* row = &_cell_levels[cell * stride];
        // The finest cluster present bounds the cell at every level: the coarser
        // ones use a subset of its points.
        int finest = -1;
        // Stops at the first level the cell has, counted from the finest.
        for (size_t l = 0; l < stride && finest < 0; ++l)
            finest = row[l];
        if (finest < 0)
            continue;
        const Cluster& bounds = _clusters[static_cast<size_t>(finest)];
        if (outside(bounds, view) || (_horizon_radius > 0.0f && behind_horizon(bounds, view.camera, _horizon_radius)) ||
            (view.band && outside(bounds, *view.band)))
            continue;
        // Two lower bounds of the distance to its points: its bounding sphere, and for a
        // mesh that hugs the sphere of the horizon radius, the camera's height over that sphere.
        float nearest = (view.camera - bounds.centre).length() - bounds.radius;
        if (_horizon_radius > 0.0f)
            nearest = std::max(nearest, view.camera.length() - _horizon_radius);
        // The radius is added because level distances count from the mesh's centre. With a radius
        // of 100 and the camera 130 from the centre, a sphere bound of 12 is raised to the height
        // of 30, giving 130: a level starting at 120 is taken, one starting at 200 is not.
        nearest = std::max(0.0f, nearest) + _horizon_radius;
        int level = 0;
        for (size_t l = 0; l < _lods.size(); ++l)
            if (nearest >= _lods[l].min_distance)
                level = static_cast<int>(l) + 1;
        // Falls back to a finer level, never a coarser one, so that detail is not lost.
        while (level > 0 && row[level] < 0)
            --level;
        if (row[level] < 0)
            continue;
        _cell_wanted[cell] = level;
        finest_wanted = finest_wanted < 0 ? level : std::min(finest_wanted, level);
    }
    // Nothing is visible; `visible_ranges` emptied `_ranges` before the call, so the result stays
    // empty.
    if (finest_wanted < 0)
        return;
    // Each cell at its own level draws the fewest triangles; all of them at the finest
    // level any of them wants makes the fewest draws. The cheaper of the two.
    const auto cost = [](const std::vector<std::pair<int, int>>& ranges) {
        long long triangles = 0;
        for (const auto& range : ranges)
            triangles += range.second / 3;
        return triangles + static_cast<long long>(ranges.size()) * DRAW_COST_TRIANGLES;
    };
    _collect_cells(-1, _ranges);
    _collect_cells(finest_wanted, _uniform_ranges);
    // Three ranges of 300 indices cost 300 + 900 = 1200, a single one of 1500 indices costs 500 +
    // 300 = 800, so the single one wins. On a tie each cell keeps its own level.
    if (cost(_uniform_ranges) < cost(_ranges))
        _ranges.swap(_uniform_ranges);
}

const std::vector<std::pair<int, int>>& Mesh::visible_ranges(float distance, const View* view)
{
    _ranges.clear();
    // With the table of cells, `distance` plays no part: each cell measures its own from the
    // camera.
    if (view && !_cell_levels.empty()) {
        _visible_cells(*view);
        return _ranges;
    }
    const auto [first, count] = index_range(distance);
    if (count <= 0)
        return _ranges;
    if (_clusters.empty() || !view) {
        _ranges.emplace_back(first, count);
        return _ranges;
    }
    const int end = first + count;
    // Clusters of all levels share one list, so this jumps to the first that starts inside the
    // chosen level.
    auto it = std::lower_bound(_clusters.begin(), _clusters.end(), first,
                               [](const Cluster& c, int f) { return c.first < f; });
    bool any_cluster = false;
    for (; it != _clusters.end() && it->first < end; ++it) {
        any_cluster = true;
        if (it->first + it->count > end)
            break;
        if ((_horizon_radius > 0.0f && behind_horizon(*it, view->camera, _horizon_radius)) || outside(*it, *view) ||
            (view->band && outside(*it, *view->band)))
            continue;
        // Touching neighbours become one range, (0, 300) and (300, 300) giving (0, 600), which
        // saves a draw call.
        if (!_ranges.empty() && _ranges.back().first + _ranges.back().second == it->first)
            _ranges.back().second += it->count;
        else
            _ranges.emplace_back(it->first, it->count);
    }
    // Tells a level that has no clusters from one whose clusters are all hidden: the latter must
    // return no ranges and draw nothing.
    if (!any_cluster)
        _ranges.emplace_back(first, count); // a level without clusters is drawn whole
    return _ranges;
}

void Mesh::draw(int instances, float distance, const View* view)
{
    auto* f = GlFunctions::get();
    if (!f || _vertex_count_gpu == 0)
        return;
    GLenum mode = GL_TRIANGLES;
    switch (_primitive) {
    case Primitive::Triangles: mode = GL_TRIANGLES; break;
    case Primitive::Lines: mode = GL_LINES; break;
    case Primitive::LineStrip: mode = GL_LINE_STRIP; break;
    case Primitive::Points: mode = GL_POINTS; break;
    }
    if (_index_count_gpu > 0) {
        // With an index buffer bound, OpenGL takes a byte offset in place of a pointer: index 600
        // starts at byte 2400.
        const auto offset_of = [](int first) {
            return reinterpret_cast<const void*>(static_cast<size_t>(first) * sizeof(unsigned));
        };
        const std::vector<std::pair<int, int>>& ranges = visible_ranges(distance, view);
        if (ranges.empty())
            return;
        // OpenGL 3.3 has no instanced multi-draw, so each range is a call of its own.
        if (instances > 1) {
            for (const auto& [first, count] : ranges)
                f->glDrawElementsInstanced(mode, count, GL_UNSIGNED_INT, offset_of(first), instances);
        } else if (ranges.size() == 1) {
            f->glDrawElements(mode, ranges.front().second, GL_UNSIGNED_INT, offset_of(ranges.front().first));
        } else {
            // Members rather than locals, so that their memory is reused from one draw to the
            // next.
            _draw_counts.clear();
            _draw_offsets.clear();
            for (const auto& [first, count] : ranges) {
                _draw_counts.push_back(count);
                _draw_offsets.push_back(offset_of(first));
            }
            f->glMultiDrawElements(mode, _draw_counts.data(), GL_UNSIGNED_INT, _draw_offsets.data(),
                                   static_cast<GLsizei>(ranges.size()));
        }
    } else {
        if (instances > 1)
            f->glDrawArraysInstanced(mode, 0, _vertex_count_gpu, instances);
        else
            f->glDrawArrays(mode, 0, _vertex_count_gpu);
    }
}
