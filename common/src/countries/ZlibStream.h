#pragma once
// Inflating zlib streams (RFC 1950) of the static data files.

#include <QByteArray>
#include <optional>

class ZlibStream {
public:
    ZlibStream() = delete;

    // Inflates into exactly `size` bytes at `out`. Returns the number of bytes
    // the stream produced when it ends within `size` bytes; 0 when the stream
    // is broken, truncated, or would produce more than `size` bytes.
    static qint64 inflate_into(const QByteArray& stream, uchar* out, qint64 size);

    // Inflates a whole stream of unknown length. Nothing when the input is
    // empty, the stream is broken or truncated, or it produces more than
    // max_bytes.
    static std::optional<QByteArray> inflate_bounded(const QByteArray& stream, qint64 max_bytes);
};
