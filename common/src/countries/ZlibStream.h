#pragma once
// Inflating zlib streams (RFC 1950) of the static data files.

#include <QByteArray>
#include <functional>
#include <optional>

class ZlibStream {
public:
    ZlibStream() = delete;

    // Inflates into exactly `size` bytes at `out`. Returns the number of bytes
    // the stream produced when it ends within `size` bytes; 0 when the stream
    // is broken, truncated, or would produce more than `size` bytes.
    static qint64 inflate_into(const QByteArray& stream, uchar* out, qint64 size);

    // Inflates like inflate_into, but through a buffer of `chunk` bytes instead
    // of the whole output: `sink` gets the bytes in order, every piece but the
    // last exactly `chunk` long, and may stop by returning false (the result
    // is then 0). Returns what inflate_into would: the bytes produced when the
    // stream ends within `size`, else 0.
    static qint64 inflate_chunks(const QByteArray& stream, qint64 size, qint64 chunk,
                                 const std::function<bool(const uchar* bytes, qint64 count)>& sink);

    // Inflates a whole stream of unknown length. Nothing when the input is
    // empty, the stream is broken or truncated, or it produces more than
    // max_bytes.
    static std::optional<QByteArray> inflate_bounded(const QByteArray& stream, qint64 max_bytes);
};
