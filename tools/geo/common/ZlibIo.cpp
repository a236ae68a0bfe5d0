/*
 * Wraps zlib for whole buffers in memory and writes files through Qt. Both inflate calls share one
 * loop and differ in header detection, size limit and whether further members may follow. Failures
 * come back as an empty optional, an empty array or false, without partial output.
 */
#include "ZlibIo.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <zlib.h>

namespace toolgeo {

namespace {

// window_bits: 15 for zlib, 15 + 32 for automatic zlib/gzip detection.
std::optional<QByteArray> inflate_stream(const QByteArray& data, int window_bits, qint64 max_bytes, bool members) {
    z_stream zs{};
    if (inflateInit2(&zs, window_bits) != Z_OK) return std::nullopt;
    QByteArray out;
    // The first reservation guesses four times the input, at least 64 KiB and at most the limit;
    // append() grows it when that is short.
    out.reserve(static_cast<qsizetype>(std::min<qint64>(max_bytes, std::max<qint64>(data.size() * 4, 1 << 16))));
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    zs.avail_in = static_cast<uInt>(data.size());
    char buf[1 << 16];
    bool ok = false;
    for (;;) {
        zs.next_out = reinterpret_cast<Bytef*>(buf);
        zs.avail_out = sizeof buf;
        const int rc = inflate(&zs, Z_NO_FLUSH);
        const qint64 got = static_cast<qint64>(sizeof buf - zs.avail_out);
        // Checked before appending, so the output stays within max_bytes however far the stream
        // would expand.
        if (out.size() + got > max_bytes) break;
        out.append(buf, static_cast<qsizetype>(got));
        if (rc == Z_STREAM_END) {
            // The reset starts on the next gzip header while next_in and the output carry on.
            // Trailing bytes that form no valid member make the call fail; with members false they
            // are ignored.
            if (members && zs.avail_in > 0) {
                if (inflateReset(&zs) != Z_OK) break;
                continue;
            }
            ok = true;
            break;
        }
        if (rc != Z_OK) break;
        if (zs.avail_in == 0 && got == 0) break;  // truncated stream
    }
    inflateEnd(&zs);
    if (!ok) return std::nullopt;
    return out;
}

} // namespace

std::optional<QByteArray> ZlibIo::gunzip(const QByteArray& data) {
    return inflate_stream(data, 15 + 32, qint64(1) << 32, true);
}

std::optional<QByteArray> ZlibIo::inflate_zlib(const QByteArray& data, qint64 max_bytes) {
    return inflate_stream(data, 15, max_bytes, false);
}

QByteArray ZlibIo::deflate_zlib(const QByteArray& data, int level) {
    uLongf bound = compressBound(static_cast<uLong>(data.size()));
    QByteArray out(static_cast<qsizetype>(bound), Qt::Uninitialized);
    // compress2 replaces the bound with the real length, which resize() needs below.
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &bound, reinterpret_cast<const Bytef*>(data.constData()),
                  static_cast<uLong>(data.size()), level) != Z_OK)
        return {};
    out.resize(static_cast<qsizetype>(bound));
    return out;
}

bool ZlibIo::write_file(const QString& path, const QByteArray& data, QString* error) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile f(path);
    // QSaveFile collects the data in a temporary file and replaces the target on commit(), so a
    // failed open or write leaves an existing file as it was.
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size() || !f.commit()) {
        if (error) *error = QStringLiteral("cannot write %1: %2").arg(path, f.errorString());
        return false;
    }
    return true;
}

} // namespace toolgeo
