#pragma once
// Geometry in main memory with its GPU copy: vertex arrays (positions,
// normals, texture coordinates, colours) and optional indices. The GPU copy is
// made on first draw and refreshed only after the arrays were replaced.
//
// Vertex attribute locations, shared by every shader of the renderer:
//   0 a_position (vec3), 1 a_normal (vec3), 2 a_uv (vec2), 3 a_color (vec4),
//   4..7 a_instance_transform (mat4), 8 a_instance_color (vec4).
// An array a mesh does not have reads as its default: normal 0, uv 0,
// colour white, instance transform identity, instance colour white.

#include "GpuHandle.h"

#include <QVector2D>
#include <QVector3D>
#include <QVector4D>
#include <array>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class Mesh {
public:
    enum class Primitive { Triangles, Lines, LineStrip, Points };

    struct Arrays {
        std::vector<QVector3D> positions;
        std::vector<QVector3D> normals;   // empty or one per position
        std::vector<QVector2D> uvs;       // empty or one per position
        std::vector<QVector4D> colors;    // empty or one per position
        std::vector<unsigned> indices;    // empty: draw the vertices in order
    };

    static constexpr int ATTR_POSITION = 0;
    static constexpr int ATTR_NORMAL = 1;
    static constexpr int ATTR_UV = 2;
    static constexpr int ATTR_COLOR = 3;
    static constexpr int ATTR_INSTANCE_TRANSFORM = 4;
    static constexpr int ATTR_INSTANCE_COLOR = 8;

    Mesh() = default;
    explicit Mesh(Arrays arrays, Primitive primitive = Primitive::Triangles);
    virtual ~Mesh() = default;
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    static std::shared_ptr<Mesh> from_arrays(Arrays arrays, Primitive primitive = Primitive::Triangles);

    // Replaces the geometry; arrays of the wrong length are dropped. Indices
    // outside the vertex range make the whole index array empty.
    void set_arrays(Arrays arrays, Primitive primitive = Primitive::Triangles);
    const Arrays& arrays() const { return _arrays; }
    Primitive primitive() const { return _primitive; }
    int vertex_count() const { return static_cast<int>(_arrays.positions.size()); }
    int index_count() const { return static_cast<int>(_arrays.indices.size()); }

    // Bounding box of the positions, or the fixed box set here instead.
    void set_custom_aabb(const QVector3D& min, const QVector3D& max);
    QVector3D aabb_min() const { return _aabb_min; }
    QVector3D aabb_max() const { return _aabb_max; }

    // Coarser versions of the same vertices for distant views: from
    // `min_distance` (camera to the mesh's centre, scene units) on, draw
    // `count` indices starting at `first` instead of the first
    // `base_index_count` ones. The index array holds all levels back to back.
    struct Lod {
        float min_distance;
        int first;
        int count;
    };
    void set_lods(int base_index_count, std::vector<Lod> lods);
    const std::vector<Lod>& lods() const { return _lods; }
    // The index range drawn at that distance.
    std::pair<int, int> index_range(float distance) const;

    // Parts of the index array with their bounds, so that a draw skips the
    // parts the camera cannot see. Each cluster lies inside one level of
    // detail's range; `direction` and `cone_angle` (radians) bound the
    // directions of its points as seen from the mesh's origin. With a
    // horizon radius > 0 the mesh hugs a sphere of that radius around its
    // origin, which hides every point whose direction lies behind its horizon
    // (as the border line shader does), so clusters wholly behind it are skipped too.
    //
    // With `level_per_cell`, the clusters of one `cell` at the different levels
    // cover the same lines, joined where the cells meet, and each visible cell is
    // drawn at the level of its own distance: the camera's distance from its
    // bounds plus the horizon radius, as if the camera stood right above it.
    // Near views then draw the far side of the screen coarser. When fewer draw
    // calls outweigh the triangles saved, all visible cells are drawn at the
    // finest level any of them wants instead. Call set_lods first.
    struct Cluster {
        int first;
        int count;
        QVector3D centre;
        float radius;
        QVector3D direction;
        float cone_angle;
        int cell = -1;
    };
    void set_clusters(std::vector<Cluster> clusters, float horizon_radius = 0.0f, bool level_per_cell = false);
    bool has_clusters() const { return !_clusters.empty(); }
    int cluster_count() const { return static_cast<int>(_clusters.size()); }
    // Where the camera stands and what it sees, in the mesh's own frame.
    // A band of directions around an axis, as dot(direction of a point, axis)
    // in [lo, hi]. `whole`: the clusters wholly inside it; else the clusters
    // that reach into its open inside. One axis with bands that meet splits a
    // mesh into parts drawn with different programs (the day and night sides
    // of the globe) with no cluster drawn twice.
    struct Band {
        QVector3D axis; // unit length
        float lo = -1.0f;
        float hi = 1.0f;
        bool whole = false;
    };
    struct View {
        QVector3D camera;
        std::array<QVector4D, 6> planes; // inside where dot(xyz, p) + w >= 0, xyz of unit length
        std::optional<Band> band;        // none: every direction
    };
    // The index ranges (first, count) to draw at that distance from that view:
    // the level's range without clusters, else its visible clusters, with
    // neighbouring ranges joined. Reuses one buffer: valid until the next call.
    const std::vector<std::pair<int, int>>& visible_ranges(float distance, const View* view);

    // Keep the arrays in main memory after the upload (default true).
    void set_keep_arrays(bool keep) { _keep_arrays = keep; }

    // Binds the vertex array in the current context, uploading first when needed.
    // Returns false for an empty mesh.
    bool bind();
    // Binds this mesh's vertex buffers into the currently bound vertex array
    // (for vertex arrays that add per-instance buffers).
    void bind_attributes_into_current_vao();
    // Draws with the bound vertex array; `instances` > 1 draws instanced;
    // `distance` picks the level of detail; `view` lets clusters be skipped.
    void draw(int instances = 1, float distance = 0.0f, const View* view = nullptr);
    // Number of times the arrays were uploaded (tests check that nothing is rebuilt).
    int upload_count() const { return _upload_count; }
    bool empty() const { return _vertex_count_gpu == 0 && _arrays.positions.empty(); }

private:
    void _compute_aabb();
    void _upload_buffers();

    Arrays _arrays;
    Primitive _primitive = Primitive::Triangles;
    QVector3D _aabb_min;
    QVector3D _aabb_max;
    bool _custom_aabb = false;
    bool _keep_arrays = true;
    bool _dirty = true;
    int _upload_count = 0;
    int _vertex_count_gpu = 0;
    int _index_count_gpu = 0;
    bool _has_normals = false, _has_uvs = false, _has_colors = false;
    int _base_index_count = -1;
    std::vector<Lod> _lods;
    std::vector<Cluster> _clusters; // sorted by first
    float _horizon_radius = 0.0f;
    // With a level per cell: for each cell, the index of its cluster at every
    // level (base first, -1 where it has none), levels+1 entries per cell.
    int _cell_levels_stride = 0;
    std::vector<int> _cell_levels;
    std::vector<int> _cell_wanted;                         // per frame: the level of each cell, -1 hidden
    std::vector<std::pair<int, int>> _uniform_ranges;     // per frame: every cell at one level
    void _visible_cells(const View& view);
    // The ranges of the visible cells, each at its wanted level or all at `uniform_level` (>= 0).
    void _collect_cells(int uniform_level, std::vector<std::pair<int, int>>& out);
    std::vector<std::pair<int, int>> _ranges;
    std::vector<int> _draw_counts;
    std::vector<const void*> _draw_offsets;
    GpuHandle _vao;
    GpuHandle _vbo;
    GpuHandle _ibo;
};
