#pragma once
// The vector borders file (data/geo/borders.bin), written by
// tools/geo/build_borders: one zlib stream whose inflated bytes are
//
//   "VTBR", u32 version (1), u32 layer count L, then L blocks of
//   u32 kind, u32 vertex count V, u32 index count I,
//   V × 3 f32 positions, V × 3 f32 side vectors, V × 2 f32 (u, v),
//   I × i32 vertex indices (three per triangle); all little-endian.
//
// Vertex agreement with the border line shader (the same in
// client/data/geo/README.md): every point P of a line is stored as two
// vertices with the same position P, on the unit sphere in the globe frame.
// The first has the side vector +n and (u, v) = (d, +1), the second −n and
// (d, −1), where n is the unit vector in the tangent plane at P that is
// perpendicular to the line and points to its left (P × direction of travel,
// averaged over the two segments at a corner), and d is the distance along
// the line from its first point in km. Consecutive points form two triangles
// (a quad). The shader projects P and P + ε·side to the screen and moves the
// vertex by line_width_px / 2 pixels in that direction; u drives "dash_km"
// (dash on while fract(u / (2·dash_km)) < 0.5), |v| (1 at the edges, 0 on the
// centre line after interpolation) softens the edges. Lines are densified to
// at most 50 km between points, so chords stay within 50 m of the sphere;
// the shader lifts positions slightly (e.g. × 1.0005) against z-fighting.
//
// This class only reads and checks the file; drawing is BorderLayer's job.

#include <QByteArray>
#include <QString>
#include <utility>
#include <vector>

class BorderFile {
public:
    static constexpr const char* DEFAULT_PATH = "data/geo/borders.bin";
    static constexpr char MAGIC[5] = "VTBR";
    static constexpr quint32 SUPPORTED_VERSION = 1;
    // Upper bound of the inflated size.
    static constexpr qint64 MAX_INFLATED_BYTES = 268435456;

    enum Kind : quint32 { LAND = 0, DISPUTED = 1, COAST = 2 };

    enum class Status {
        Ok,
        Missing,             // the file does not exist
        NotBorderFile,       // not inflatable, shorter than the header, wrong magic, bad index
        UnsupportedVersion,  // version() is not SUPPORTED_VERSION
        Truncated,           // a block reaches past the end of the data
    };

    struct Layer {
        quint32 kind = LAND;
        int vertex_count = 0;
        std::vector<float> positions;  // 3 per vertex
        std::vector<float> sides;      // 3 per vertex
        std::vector<float> uvs;        // 2 per vertex
        std::vector<qint32> indices;   // 3 per triangle
    };

    // Reads and inflates the file, then parse().
    static BorderFile read(const QString& path = QString::fromLatin1(DEFAULT_PATH));
    // The inflated bytes. Blocks with V = 0 are kept (and draw nothing);
    // bytes after the last block are ignored. A vertex index outside 0..V−1
    // makes the file invalid (it would read outside the mesh).
    static BorderFile parse(const QByteArray& inflated);

    Status status() const { return _status; }
    bool ok() const { return _status == Status::Ok; }
    quint32 version() const { return _version; }
    const std::vector<Layer>& layers() const { return _layers; }
    // Moves the blocks out (the status stays), so that a reader can turn them
    // into meshes one by one without keeping two copies of the world.
    std::vector<Layer> take_layers() { return std::move(_layers); }

    // The log line for a failed read: "BorderLayer: ..." as the border layer
    // reports it; "" when the read succeeded. A missing file is a warning,
    // everything else an error.
    QString message(const QString& path) const;
    bool is_warning() const { return _status == Status::Missing; }

private:
    Status _status = Status::NotBorderFile;
    quint32 _version = 0;
    std::vector<Layer> _layers;
};
