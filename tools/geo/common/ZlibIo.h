#pragma once
// zlib and gzip streams in memory, and atomic file writing.

#include <QByteArray>
#include <QString>
#include <optional>

namespace toolgeo {

class ZlibIo {
public:
    // Inflates a gzip file's bytes (also several concatenated members).
    static std::optional<QByteArray> gunzip(const QByteArray& data);
    // Inflates a zlib stream (RFC 1950); nothing when broken or larger than max_bytes.
    static std::optional<QByteArray> inflate_zlib(const QByteArray& data, qint64 max_bytes = qint64(1) << 32);
    // A zlib stream (RFC 1950) of the data at the given level (default: best).
    // Same input, same level -> same bytes.
    static QByteArray deflate_zlib(const QByteArray& data, int level = 9);
    // Writes the file atomically (creating its folder); false and *error on failure.
    static bool write_file(const QString& path, const QByteArray& data, QString* error);
};

} // namespace toolgeo
