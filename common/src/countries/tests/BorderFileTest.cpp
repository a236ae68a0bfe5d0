/*
 * Tests reading of border files and the size limit of ZlibStream::inflate_bounded, then checks the
 * geometry of the real border data. The synthetic cases build the inflated bytes with BorderBytes,
 * compress them with zlib_pack and pass them through a file on disk with read_packed, so the
 * reader runs on the same kind of input as in use. Broken inputs are made by altering or cutting
 * those bytes either before or after compression, which decides whether the zlib layer or the
 * border parser has to notice.
 */
#include "BorderFile.h"

#include "TestSupport.h"
#include "ZlibStream.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QVector3D>
#include <QtEndian>
#include <cmath>
#include <cstring>
#include <set>
#include <gtest/gtest.h>
#include <zlib.h>

namespace {

// compressBound gives the worst-case size for the buffer; compress2 then overwrites bound with the
// length really used, to which the array is cut.
QByteArray zlib_pack(const QByteArray& raw) {
    uLongf bound = compressBound(static_cast<uLong>(raw.size()));
    QByteArray out(static_cast<qsizetype>(bound), Qt::Uninitialized);
    compress2(reinterpret_cast<Bytef*>(out.data()), &bound, reinterpret_cast<const Bytef*>(raw.constData()),
              static_cast<uLong>(raw.size()), 6);
    out.resize(static_cast<qsizetype>(bound));
    return out;
}

// Builds the inflated bytes of a border file.
class BorderBytes {
public:
    // Writes the 12-byte file header: magic, version, layer count. The count is not checked
    // against the block() calls that follow, which lets a test announce more layers than it
    // writes.
    explicit BorderBytes(quint32 layers, quint32 version = 1) : _data("VTBR") {
        u32(version);
        u32(layers);
    }
    // A block of V vertices (coordinates i, i + 0.5, ...) and the given indices.
    BorderBytes& block(quint32 kind, quint32 v, const std::vector<qint32>& indices) {
        // A block is a 12-byte header, 32 bytes per vertex and 4 per index. Four vertices and six
        // indices make 12 + 128 + 24 = 164 bytes, or 176 with the file header.
        u32(kind);
        u32(v);
        u32(static_cast<quint32>(indices.size()));
        for (quint32 i = 0; i < 8 * v; ++i) f32(static_cast<float>(i) * 0.5f);
        for (qint32 i : indices) u32(static_cast<quint32>(i));
        return *this;
    }
    QByteArray bytes() const { return _data; }

private:
    void u32(quint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        _data.append(b, 4);
    }
    void f32(float f) {
        quint32 b;
        // Copies the bit pattern, so that u32 can store the float in little-endian order on any
        // host.
        std::memcpy(&b, &f, 4);
        u32(b);
    }
    QByteArray _data;
};

// Writes the bytes exactly as given, so the caller packs them first unless the test wants an
// unpacked file. All calls reuse one path, and each call replaces the file of the one before.
BorderFile read_packed(const QByteArray& file_bytes, QString* path_out = nullptr) {
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("borders.bin"));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(file_bytes);
    // Closing flushes the data; the reader opens the path on its own and could otherwise find a
    // partial file.
    f.close();
    if (path_out) *path_out = path;
    return BorderFile::read(path);
}

} // namespace

// A file that is absent has its own status and counts as a warning, unlike the rejected files in
// the next test.
TEST(BorderFileTest, MissingFileIsAWarning) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("nope.bin"));
    const BorderFile f = BorderFile::read(path);
    EXPECT_EQ(f.status(), BorderFile::Status::Missing);
    EXPECT_TRUE(f.is_warning());
    EXPECT_EQ(f.message(path), QStringLiteral("BorderLayer: '%1' nicht gefunden – tools/geo/build_borders ausführen.").arg(path));
}

TEST(BorderFileTest, RejectedFiles) {
    // The base for most rows: 176 valid bytes with one layer, four vertices and two triangles.
    const QByteArray good = BorderBytes(1).block(0, 4, {0, 1, 2, 2, 1, 3}).bytes();
    QByteArray bad_magic = good;
    bad_magic[0] = 'X';
    // Four vertices allow the indices 0 to 3, so 4 is the first one outside.
    QByteArray bad_index = BorderBytes(1).block(0, 4, {0, 1, 4}).bytes();
    // Counts near 2^32 in a header over a few bytes of data.
    auto le32 = [](quint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        return QByteArray(b, 4);
    };
    // Bytes 24 to 87 of the good file are plain vertex data, so the block header announces
    // 4294967295 vertices over 64 bytes. The reader must find this out from the length before it
    // allocates or reads.
    const QByteArray huge_block = BorderBytes(1).bytes() + le32(0) + le32(0xFFFFFFFFu) + le32(0xFFFFFFFFu) + good.mid(24, 64);
    const QByteArray huge_layer_count = BorderBytes(0xFFFFFFFFu).bytes() + good.mid(12);
    struct Row {
        const char* name;
        QByteArray file;  // as written to disk
        BorderFile::Status status;
        QString message;  // %1 = path
    };
    // The expected status shows how far the reader gets. Content that does not unpack, lacks the
    // 12 header bytes or has a wrong magic or index is NotBorderFile, while a sound header
    // followed by too little data is Truncated. Cutting before zlib_pack gives an intact stream
    // with short content; cutting after it gives a broken stream.
    const std::vector<Row> rows = {
        {"inflates to 11 bytes", zlib_pack(good.left(11)), BorderFile::Status::NotBorderFile,
         QStringLiteral("BorderLayer: '%1' ist keine gültige Grenzdatei.")},
        {"wrong magic", zlib_pack(bad_magic), BorderFile::Status::NotBorderFile,
         QStringLiteral("BorderLayer: '%1' ist keine gültige Grenzdatei.")},
        {"not a zlib stream", good, BorderFile::Status::NotBorderFile,
         QStringLiteral("BorderLayer: '%1' ist keine gültige Grenzdatei.")},
        {"empty file", QByteArray(), BorderFile::Status::NotBorderFile,
         QStringLiteral("BorderLayer: '%1' ist keine gültige Grenzdatei.")},
        {"cut-off stream", zlib_pack(good).left(20), BorderFile::Status::NotBorderFile,
         QStringLiteral("BorderLayer: '%1' ist keine gültige Grenzdatei.")},
        {"vertex index outside the block", zlib_pack(bad_index), BorderFile::Status::NotBorderFile,
         QStringLiteral("BorderLayer: '%1' ist keine gültige Grenzdatei.")},
        {"version 2", zlib_pack(BorderBytes(0, 2).bytes()), BorderFile::Status::UnsupportedVersion,
         QStringLiteral("BorderLayer: Version 2 nicht unterstützt.")},
        {"one byte short of the last index array", zlib_pack(good.left(good.size() - 1)), BorderFile::Status::Truncated,
         QStringLiteral("BorderLayer: Datei abgeschnitten.")},
        {"vertex and index counts near 2^32", zlib_pack(huge_block), BorderFile::Status::Truncated,
         QStringLiteral("BorderLayer: Datei abgeschnitten.")},
        {"layer count near 2^32", zlib_pack(huge_layer_count), BorderFile::Status::Truncated,
         QStringLiteral("BorderLayer: Datei abgeschnitten.")},
        {"more layers than blocks", zlib_pack(BorderBytes(2).block(0, 4, {0, 1, 2}).bytes()), BorderFile::Status::Truncated,
         QStringLiteral("BorderLayer: Datei abgeschnitten.")},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        QString path;
        const BorderFile f = read_packed(r.file, &path);
        EXPECT_EQ(f.status(), r.status);
        EXPECT_FALSE(f.ok());
        EXPECT_FALSE(f.is_warning());
        EXPECT_TRUE(f.layers().empty());
        // arg() is used only where a placeholder exists, since Qt prints a warning when there is
        // none to replace.
        EXPECT_EQ(f.message(path), r.message.contains(QLatin1String("%1")) ? r.message.arg(path) : r.message);
    }
}

TEST(BorderFileTest, ReadsBlocksBackToBack) {
    // No layers at all is a valid, empty file.
    const BorderFile empty = read_packed(zlib_pack(BorderBytes(0).bytes()));
    // Zero layers must give an ok file, so an empty layer list alone does not tell a failure.
    EXPECT_TRUE(empty.ok());
    EXPECT_TRUE(empty.layers().empty());
    EXPECT_EQ(empty.message(QStringLiteral("x")), QString());

    // An empty block is 12 bytes; the next block starts right after it.
    // Kind 7 is kept as is (the border layer draws it in the land style);
    // trailing bytes are ignored.
    QByteArray bytes = BorderBytes(3).block(1, 0, {}).block(7, 3, {0, 1, 2}).block(2, 4, {0, 1, 2, 2, 1, 3}).bytes();
    // The header and the three blocks end at byte 12 + 12 + 120 + 164 = 308; these eight bytes lie
    // behind the last announced layer.
    bytes.append("trailing");
    const BorderFile f = read_packed(zlib_pack(bytes));
    ASSERT_TRUE(f.ok());
    EXPECT_EQ(f.version(), 1u);
    ASSERT_EQ(f.layers().size(), 3u);
    EXPECT_EQ(f.layers()[0].kind, 1u);
    EXPECT_EQ(f.layers()[0].vertex_count, 0);
    // Three vertices hold 24 floats, stored as whole arrays one after the other: 9 for positions,
    // 9 for sides, 6 for uvs. Since float number i has the value i / 2, each value checked below
    // shows where its array was read from.
    const BorderFile::Layer& b = f.layers()[1];
    EXPECT_EQ(b.kind, 7u);
    ASSERT_EQ(b.vertex_count, 3);
    ASSERT_EQ(b.positions.size(), 9u);
    ASSERT_EQ(b.sides.size(), 9u);
    ASSERT_EQ(b.uvs.size(), 6u);
    EXPECT_FLOAT_EQ(b.positions[0], 0.0f);
    EXPECT_FLOAT_EQ(b.positions[8], 4.0f);
    EXPECT_FLOAT_EQ(b.sides[0], 4.5f);   // after 9 position floats
    EXPECT_FLOAT_EQ(b.uvs[5], 11.5f);    // the 24th float
    EXPECT_EQ(b.indices, (std::vector<qint32>{0, 1, 2}));
    EXPECT_EQ(f.layers()[2].kind, 2u);
    EXPECT_EQ(f.layers()[2].indices.size(), 6u);
}

TEST(BorderFileTest, InflateLimit) {
    const QByteArray hundred(100, 'a');
    // The limit is inclusive: 100 bytes pass and 101 fail. value_or turns a failure into an empty
    // array, which then differs from the expected bytes.
    EXPECT_EQ(ZlibStream::inflate_bounded(zlib_pack(hundred), 100).value_or(QByteArray()), hundred);
    EXPECT_FALSE(ZlibStream::inflate_bounded(zlib_pack(hundred + 'b'), 100).has_value());
    EXPECT_FALSE(ZlibStream::inflate_bounded(QByteArray(), 100).has_value());
}

// The committed borders: every kind present, and the vertices follow the
// agreement with the border line shader (pairs at one point on the unit
// sphere, opposite unit side vectors in its tangent plane, v = ±1, u in km
// growing along each line).
TEST(BorderFileTest, CommittedBordersFollowTheVertexAgreement) {
    const QString path = QDir(testsupport::source_dir()).filePath(QStringLiteral("client/data/geo/borders.bin"));
    const BorderFile f = BorderFile::read(path);
    ASSERT_TRUE(f.ok()) << f.message(path).toStdString();
    std::set<quint32> kinds;
    for (const BorderFile::Layer& l : f.layers()) {
        SCOPED_TRACE(l.kind);
        kinds.insert(l.kind);
        // Guards the checks below, which would pass without testing anything on an empty layer.
        ASSERT_GT(l.vertex_count, 1000);
        // The next loop reads vertex k + 1 along with k, so an odd count would run past the
        // arrays.
        ASSERT_EQ(l.vertex_count % 2, 0);
        ASSERT_EQ(l.indices.size() % 3, 0u);
        // Faults are counted and reported once per layer; one expectation per vertex would flood
        // the output.
        int bad = 0;
        for (int k = 0; k < l.vertex_count; k += 2) {
            const QVector3D p(l.positions[3 * k], l.positions[3 * k + 1], l.positions[3 * k + 2]);
            const QVector3D q(l.positions[3 * k + 3], l.positions[3 * k + 4], l.positions[3 * k + 5]);
            const QVector3D s(l.sides[3 * k], l.sides[3 * k + 1], l.sides[3 * k + 2]);
            const QVector3D t(l.sides[3 * k + 3], l.sides[3 * k + 4], l.sides[3 * k + 5]);
            // The two points of a pair must match exactly, while lengths and angles get a
            // tolerance for float rounding.
            const bool ok = p == q && std::abs(p.length() - 1.0f) < 1e-5f && std::abs(s.length() - 1.0f) < 1e-4f &&
                            (s + t).length() < 1e-6f && std::abs(QVector3D::dotProduct(s, p)) < 1e-4f &&
                            l.uvs[2 * k + 1] == 1.0f && l.uvs[2 * k + 3] == -1.0f && l.uvs[2 * k] == l.uvs[2 * k + 2] &&
                            l.uvs[2 * k] >= 0.0f;
            if (!ok) ++bad;
        }
        EXPECT_EQ(bad, 0);
        // Each quad joins two neighbouring points: u grows by the chord length.
        int jumps = 0, wrong_side = 0;
        // Six indices form one quad. For {0, 1, 2, 2, 1, 3} the first index is a = 0 and the third
        // c = 2, the first vertices of two neighbouring pairs.
        for (size_t i = 0; i + 5 < l.indices.size(); i += 6) {
            const int a = l.indices[i], c = l.indices[i + 2];
            const QVector3D pa(l.positions[3 * a], l.positions[3 * a + 1], l.positions[3 * a + 2]);
            const QVector3D pc(l.positions[3 * c], l.positions[3 * c + 1], l.positions[3 * c + 2]);
            const float du = l.uvs[2 * c] - l.uvs[2 * a];
            // Positions lie on the unit sphere, so the factor turns the chord into km, the unit of
            // u.
            const float chord_km = (pc - pa).length() * 6371.0f;
            // The tolerance grows with u because u is a running sum kept in a float: 0.02 km at u
            // = 100, about 1 km at u = 10000.
            if (c != a + 2 || chord_km > 50.5f || std::abs(du - chord_km) > 0.01f + 1e-4f * l.uvs[2 * c]) ++jumps;
            // The first vertex of a pair lies to the left of the direction of travel.
            const QVector3D sa(l.sides[3 * a], l.sides[3 * a + 1], l.sides[3 * a + 2]);
            // The cross product of the outward direction and the direction of travel points to the
            // left, so a negative dot product means that the side vector points right.
            if (QVector3D::dotProduct(QVector3D::crossProduct(pa, pc - pa), sa) < 0.0f) ++wrong_side;
        }
        EXPECT_EQ(jumps, 0);
        EXPECT_EQ(wrong_side, 0);
    }
    // Comparing sets also rejects a kind beyond these three.
    EXPECT_EQ(kinds, (std::set<quint32>{BorderFile::LAND, BorderFile::DISPUTED, BorderFile::COAST}));
}
