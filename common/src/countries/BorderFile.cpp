/*
 * Turns a packed borders file into per-layer vertex and index arrays. read() inflates the file and
 * hands the bytes to parse(), which walks the blocks with one running byte offset and checks each
 * block against the data size before copying from it. When a later block is bad, the layers
 * already read are dropped, so a caller gets all blocks or none. The status set on the way decides
 * what message() returns.
 */
#include "BorderFile.h"

#include "ZlibStream.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <cstring>

namespace {

// Does no bounds check: the caller must know that four bytes lie at offset.
quint32 u32_at(const QByteArray& d, qint64 offset) {
    return qFromLittleEndian<quint32>(d.constData() + offset);
}

void read_floats(const QByteArray& d, qint64 offset, qint64 count, std::vector<float>& out) {
    out.resize(static_cast<size_t>(count));
    const char* p = d.constData() + offset;
    for (qint64 i = 0; i < count; ++i) {
        // Going through an integer gives the right float on either host byte order and needs no
        // aligned source.
        const quint32 bits = qFromLittleEndian<quint32>(p + i * 4);
        std::memcpy(&out[static_cast<size_t>(i)], &bits, 4);
    }
}

} // namespace

BorderFile BorderFile::read(const QString& path) {
    BorderFile f;
    if (!QFileInfo(path).isFile()) {
        f._status = Status::Missing;
        return f;
    }
    QFile file(path);
    QByteArray packed;
    if (file.open(QIODevice::ReadOnly)) packed = file.readAll();
    // A file that fails to inflate goes on as an empty array, which parse() reports as
    // NotBorderFile through its size test.
    const std::optional<QByteArray> data = ZlibStream::inflate_bounded(packed, MAX_INFLATED_BYTES);
    return parse(data ? *data : QByteArray());
}

BorderFile BorderFile::parse(const QByteArray& d) {
    BorderFile f;
    const qint64 size = d.size();
    if (size < 12 || std::memcmp(d.constData(), MAGIC, 4) != 0) {
        f._status = Status::NotBorderFile;
        return f;
    }
    // Stored before the test so that message() can name the unsupported number.
    f._version = u32_at(d, 4);
    if (f._version != SUPPORTED_VERSION) {
        f._status = Status::UnsupportedVersion;
        return f;
    }
    const quint32 count = u32_at(d, 8);
    qint64 offset = 12;
    for (quint32 l = 0; l < count; ++l) {
        if (offset + 12 > size) {
            f._status = Status::Truncated;
            f._layers.clear();
            return f;
        }
        const quint32 kind = u32_at(d, offset);
        // Held in 64 bits so that the block size below cannot overflow, whatever the two 32-bit
        // counts say.
        const qint64 v = u32_at(d, offset + 4);
        const qint64 i = u32_at(d, offset + 8);
        // 32 bytes per vertex are 12 for the position, 12 for the side and 8 for (u, v). Four
        // vertices and six indices give 12 + 128 + 24 = 164 bytes.
        const qint64 block = 12 + 32 * v + 4 * i;
        // Has to come before the arrays are resized, so that a corrupt count cannot ask for more
        // memory than the data backs.
        if (offset + block > size) {
            f._status = Status::Truncated;
            f._layers.clear();
            return f;
        }
        Layer layer;
        layer.kind = kind;
        layer.vertex_count = static_cast<int>(v);
        read_floats(d, offset + 12, 3 * v, layer.positions);
        read_floats(d, offset + 12 + 12 * v, 3 * v, layer.sides);
        read_floats(d, offset + 12 + 24 * v, 2 * v, layer.uvs);
        layer.indices.resize(static_cast<size_t>(i));
        const char* ip = d.constData() + offset + 12 + 32 * v;
        for (qint64 k = 0; k < i; ++k) {
            const qint32 idx = qFromLittleEndian<qint32>(ip + k * 4);
            // With no vertices any index fails here, so an empty block must have no indices
            // either.
            if (idx < 0 || idx >= v) {
                f._status = Status::NotBorderFile;
                f._layers.clear();
                return f;
            }
            layer.indices[static_cast<size_t>(k)] = idx;
        }
        f._layers.push_back(std::move(layer));
        offset += block;
    }
    f._status = Status::Ok;
    return f;
}

QString BorderFile::message(const QString& path) const {
    switch (_status) {
    case Status::Ok: return QString();
    case Status::Missing:
        return QStringLiteral("BorderLayer: '%1' nicht gefunden – tools/geo/build_borders ausführen.").arg(path);
    case Status::NotBorderFile: return QStringLiteral("BorderLayer: '%1' ist keine gültige Grenzdatei.").arg(path);
    case Status::UnsupportedVersion: return QStringLiteral("BorderLayer: Version %1 nicht unterstützt.").arg(_version);
    case Status::Truncated: return QStringLiteral("BorderLayer: Datei abgeschnitten.");
    }
    return QString();
}
