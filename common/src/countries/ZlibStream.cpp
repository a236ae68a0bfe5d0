/*
 * Decompresses zlib data held in memory: into a caller's buffer of known size, piece by piece
 * through a callback, or into a growing array with an upper limit. Each entry point builds an
 * Inflater, which owns the zlib state, and calls step() until zlib reports the end of the stream,
 * an error, or no progress with the input used up. A result counts only once the stream end is
 * reached, so bytes that came out before a failure must be discarded. Bytes behind the stream end
 * are not looked at.
 */
#include "ZlibStream.h"

#include <algorithm>
#include <limits>
#include <zlib.h>

namespace {

// zlib counts in uInt; feed larger buffers in pieces.
constexpr qint64 CHUNK = std::numeric_limits<uInt>::max() / 2;

// Keeps a bare pointer into the QByteArray, which must stay alive and unchanged until the last
// step().
struct Inflater {
    z_stream zs{};
    bool ok = false;
    const Bytef* in_next = nullptr;
    qint64 in_left = 0;

    explicit Inflater(const QByteArray& stream) {
        in_next = reinterpret_cast<const Bytef*>(stream.constData());
        in_left = stream.size();
        ok = inflateInit(&zs) == Z_OK;
    }
    ~Inflater() {
        if (ok) inflateEnd(&zs);
    }
    // A copy would share one zlib state and release it twice.
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    // One inflate() call writing at most out_size bytes to out; returns zlib's code.
    int step(Bytef* out, qint64 out_size, qint64* produced) {
        // Refill only when zlib has used up the last piece; doing it earlier would drop unread
        // input.
        if (zs.avail_in == 0 && in_left > 0) {
            const qint64 n = std::min(in_left, CHUNK);
            zs.next_in = const_cast<Bytef*>(in_next);
            zs.avail_in = static_cast<uInt>(n);
            in_next += n;
            in_left -= n;
        }
        // Set anew on each call, so the target may change or be as short-lived as the probe byte
        // below.
        zs.next_out = out;
        zs.avail_out = static_cast<uInt>(std::min(out_size, CHUNK));
        const uInt before = zs.avail_out;
        const int rc = inflate(&zs, Z_NO_FLUSH);
        *produced = static_cast<qint64>(before - zs.avail_out);
        return rc;
    }
    bool input_exhausted() const { return zs.avail_in == 0 && in_left == 0; }
};

} // namespace

qint64 ZlibStream::inflate_into(const QByteArray& stream, uchar* out, qint64 size) {
    if (stream.isEmpty() || size < 0) return 0;
    Inflater inf(stream);
    if (!inf.ok) return 0;
    qint64 done = 0;
    for (;;) {
        if (done == size) {
            // The buffer is full: the stream must end here, without a further byte.
            for (;;) {
                // The stream's closing checksum may still be unread when the last data byte is
                // out. A spare byte of room lets zlib go on: if it gets filled, the stream is too
                // long. A size of 0 comes here at once.
                Bytef probe = 0;
                qint64 got = 0;
                const int rc = inf.step(&probe, 1, &got);
                if (got > 0) return 0;
                if (rc == Z_STREAM_END) return size;
                if (rc != Z_OK) return 0;  // broken or truncated
            }
        }
        qint64 got = 0;
        const int rc = inf.step(out + done, size - done, &got);
        done += got;
        if (rc == Z_STREAM_END) return done;
        if (rc != Z_OK) return 0;                          // broken or truncated
        if (got == 0 && inf.input_exhausted()) return 0;  // truncated stream
    }
}

qint64 ZlibStream::inflate_chunks(const QByteArray& stream, qint64 size, qint64 chunk,
                                  const std::function<bool(const uchar*, qint64)>& sink) {
    if (stream.isEmpty() || size < 0 || chunk <= 0) return 0;
    Inflater inf(stream);
    if (!inf.ok) return 0;
    // Never larger than the whole output, and at least one byte even for size 0.
    QByteArray buffer(static_cast<qsizetype>(std::min(chunk, std::max<qint64>(size, 1))), Qt::Uninitialized);
    auto* out = reinterpret_cast<Bytef*>(buffer.data());
    qint64 done = 0;
    qint64 filled = 0;
    for (;;) {
        if (done == size) {
            // The last piece goes out before the stream end is confirmed, so the sink may have
            // seen everything and the result still be 0.
            if (filled > 0 && !sink(out, filled)) return 0;
            for (;;) {
                Bytef probe = 0;
                qint64 got = 0;
                const int rc = inf.step(&probe, 1, &got);
                if (got > 0) return 0;
                if (rc == Z_STREAM_END) return size;
                if (rc != Z_OK) return 0;
            }
        }
        const qint64 room = std::min<qint64>(buffer.size() - filled, size - done);
        qint64 got = 0;
        const int rc = inf.step(out + filled, room, &got);
        done += got;
        filled += got;
        // With size 10 and chunk 4 the sink gets 4, 4 and 2 bytes. A full buffer that also
        // completes size is left to the two other sink calls, so no piece is sent twice.
        if (filled == buffer.size() && done < size) {
            if (!sink(out, filled)) return 0;
            filled = 0;
        }
        if (rc == Z_STREAM_END) {
            // Ended within the size: what it produced, as inflate_into says.
            if (filled > 0 && !sink(out, filled)) return 0;
            return done;
        }
        if (rc != Z_OK) return 0;
        if (got == 0 && inf.input_exhausted()) return 0;
    }
}

std::optional<QByteArray> ZlibStream::inflate_bounded(const QByteArray& stream, qint64 max_bytes) {
    if (stream.isEmpty()) return std::nullopt;
    Inflater inf(stream);
    if (!inf.ok) return std::nullopt;
    QByteArray out;
    // One byte more than the limit, so that an oversized stream shows itself: with max_bytes 100,
    // a 101st byte makes done 101 and fails the check below.
    out.resize(static_cast<qsizetype>(std::min<qint64>(max_bytes + 1, std::max<qint64>(stream.size() * 4, 4096))));
    qint64 done = 0;
    for (;;) {
        if (done == out.size()) {
            if (out.size() > max_bytes) return std::nullopt;
            out.resize(static_cast<qsizetype>(std::min<qint64>(max_bytes + 1, static_cast<qint64>(out.size()) * 2)));
        }
        qint64 got = 0;
        // data() is fetched in every round because the resize above may have moved the array.
        const int rc = inf.step(reinterpret_cast<Bytef*>(out.data()) + done, out.size() - done, &got);
        done += got;
        if (done > max_bytes) return std::nullopt;
        if (rc == Z_STREAM_END) break;
        if (rc != Z_OK) return std::nullopt;
        if (got == 0 && inf.input_exhausted()) return std::nullopt;
    }
    out.resize(static_cast<qsizetype>(done));
    return out;
}
