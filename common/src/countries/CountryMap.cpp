/*
 * Loads the country records and the id raster, then answers lookups by point, index or code and
 * expands the raster into images or byte rows. load_from checks the metadata, the grid size, the
 * raster and the record indices in that order, and a failure at any step returns null and drops
 * the half-built map. The raster lives as run-length rows behind a shared pointer to const data,
 * so the function from row_source can outlive the map. Single cells are read through Rows::at and
 * whole rows are written through Rows::fill.
 */
#include "CountryMap.h"

#include "GeoMath.h"
#include "Json.h"
#include "ZlibStream.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The "format" value as the file has it, for the message.
QString format_text(const QJsonValue& v) {
    switch (v.type()) {
    // Seventeen significant digits tell any two doubles apart, so a value just beside the
    // supported one is not printed as equal to it.
    case QJsonValue::Double: return QString::number(v.toDouble(), 'g', 17);
    case QJsonValue::String: return v.toString();
    case QJsonValue::Bool: return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Null: return QStringLiteral("null");
    // A file without the key is reported as version 0.
    case QJsonValue::Undefined: return QStringLiteral("0");
    case QJsonValue::Array: return QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object: return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
    }
    return QString();
}

const QJsonObject& empty_record() {
    // One shared object, so that get_country can return a reference even when there is no record.
    static const QJsonObject empty;
    return empty;
}

} // namespace

std::unique_ptr<CountryMap> CountryMap::load_from(const QString& meta_path) {
    if (!QFileInfo(meta_path).isFile()) {
        qWarning().noquote() << QStringLiteral("CountryMap: '%1' nicht gefunden – bitte tools/geo/build_country_map ausführen.")
                                    .arg(meta_path);
        return nullptr;
    }
    QJsonObject meta;
    {
        QFile f(meta_path);
        QByteArray bytes;
        if (f.open(QIODevice::ReadOnly)) bytes = f.readAll();
        if (!json::parse_object(bytes, meta)) {
            qCritical().noquote() << QStringLiteral("CountryMap: '%1' ist kein gültiges JSON-Objekt.").arg(meta_path);
            return nullptr;
        }
    }
    const QJsonValue format = meta.value(QLatin1String("format"));
    if (!format.isDouble() || format.toDouble() != SUPPORTED_FORMAT) {
        qCritical().noquote() << QStringLiteral("CountryMap: Formatversion %1 wird nicht unterstützt (erwartet %2).")
                                     .arg(format_text(format), QString::number(SUPPORTED_FORMAT));
        return nullptr;
    }

    std::unique_ptr<CountryMap> map(new CountryMap);
    map->_source_info = json::obj(meta, QLatin1String("source"));

    const QJsonObject id_map = json::obj(meta, QLatin1String("id_map"));
    const qint64 width = json::integer(id_map, QLatin1String("width"));
    const qint64 height = json::integer(id_map, QLatin1String("height"));
    // Must equal width × height × 2, which is 67108864 for 8192 × 4096 cells.
    const qint64 raw_size = json::integer(id_map, QLatin1String("raw_size"));
    // The grid must also fit an image and 32-bit texel offsets.
    if (width <= 0 || height <= 0 || width > 65536 || height > 65536 || raw_size != width * height * 2) {
        qCritical().noquote() << QStringLiteral("CountryMap: ungültige Kartenmaße in den Metadaten.");
        return nullptr;
    }

    // A relative raster name is resolved against the metadata file's folder, not the working
    // directory.
    const QString raster_path =
        QFileInfo(meta_path).dir().filePath(json::str(id_map, QLatin1String("file")));
    QByteArray packed;
    {
        QFile f(raster_path);
        // A missing or unreadable raster leaves packed empty, so the test below covers these cases
        // together with an empty file.
        if (QFileInfo(raster_path).isFile() && f.open(QIODevice::ReadOnly)) packed = f.readAll();
    }
    if (packed.isEmpty()) {
        qCritical().noquote() << QStringLiteral("CountryMap: '%1' fehlt oder ist leer.").arg(raster_path);
        return nullptr;
    }

    // The raster is inflated a band of rows at a time and kept as runs, so
    // that neither the grid nor a second copy of it is ever held.
    auto rows = std::make_shared<Rows>();
    rows->width = static_cast<int>(width);
    rows->height = static_cast<int>(height);
    rows->first.reserve(static_cast<size_t>(height) + 1);
    // The leading 0 makes first one entry longer than the number of rows, so that row y always
    // ends at first[y + 1], the last row included.
    rows->first.push_back(0);
    const qint64 row_bytes = width * 2;
    // Whole rows of about 4 MiB together: 8192 columns are 16384 bytes per row, so a band has 256
    // rows. The callback carries no partial row over to its next call, so the chunk size has to be
    // a multiple of row_bytes.
    const qint64 band_rows = std::max<qint64>(1, (4 << 20) / row_bytes);
    const qint64 obtained = ZlibStream::inflate_chunks(
        packed, raw_size, band_rows * row_bytes, [&rows, row_bytes](const uchar* bytes, qint64 count) {
            for (qint64 offset = 0; offset + row_bytes <= count; offset += row_bytes) {
                const uchar* row = bytes + offset;
                // No 16-bit index equals −1, so column 0 opens a run in every row. Rows::at and
                // Rows::fill rely on that.
                int previous = -1;
                for (qint64 x = 0; x < row_bytes / 2; ++x) {
                    const int index = row[x * 2] + 256 * row[x * 2 + 1];
                    // A run starts only where the index changes: the cells 0 0 5 5 5 0 become the
                    // runs (0, 0), (2, 5), (5, 0) as (column, index). Columns fit in 16 bits
                    // because the width is at most 65536.
                    if (index != previous)
                        rows->runs.push_back({static_cast<quint16>(x), static_cast<quint16>(index)});
                    previous = index;
                }
                rows->first.push_back(static_cast<quint32>(rows->runs.size()));
            }
            return true;
        });
    packed.clear();
    // The byte count catches a stream of the wrong length, the row count a chunk that did not end
    // on a row boundary.
    if (obtained != raw_size || static_cast<qint64>(rows->first.size()) != height + 1) {
        qCritical().noquote() << QStringLiteral("CountryMap: Entpacken von '%1' fehlgeschlagen (%2 statt %3 Bytes).")
                                     .arg(raster_path, QString::number(obtained), QString::number(raw_size));
        return nullptr;
    }
    rows->runs.shrink_to_fit();
    map->_width = static_cast<int>(width);
    map->_height = static_cast<int>(height);
    map->_rows = std::move(rows);

    const QJsonArray records = json::arr(meta, QLatin1String("countries"));
    const qsizetype n = records.size();
    // Slot 0 stays an empty object, so raster indices can be used as positions without an offset.
    map->_countries.assign(static_cast<size_t>(n) + 1, QJsonObject());
    for (const QJsonValue& rv : records) {
        const QJsonObject rec = rv.toObject();
        const qint64 index = json::integer(rec, QLatin1String("index"));
        // Indices have to lie in 1..n, but duplicates are accepted: the later record wins, and
        // some other slot then stays empty.
        if (index < 1 || index > n) {
            qCritical().noquote() << QStringLiteral("CountryMap: ungültiger Index %1.").arg(index);
            return nullptr;
        }
        // A replaced record takes its code along: index_of never names a slot
        // whose record has another code.
        const QString replaced = json::str(map->_countries[static_cast<size_t>(index)], QLatin1String("code"));
        // The comparison spares a code that has moved on. With A at 1, A again at 2, then B at 1,
        // the hash already has A at 2, so replacing slot 1 must not remove it.
        if (!replaced.isEmpty() && map->_code_index.value(replaced) == index) map->_code_index.remove(replaced);
        map->_countries[static_cast<size_t>(index)] = rec;
        const QString code = json::str(rec, QLatin1String("code"));
        if (!code.isEmpty()) map->_code_index.insert(code, static_cast<int>(index));
    }
    return map;
}

int CountryMap::index_at(double lat_deg, double lon_deg) const {
    // Converting NaN or an infinity to int below would be undefined.
    if (!std::isfinite(lat_deg) || !std::isfinite(lon_deg)) return 0;
    // Wraps whole turns: at 8192 columns, 190° gives 8419, which leaves column 227, the same as
    // −170°.
    double fx = std::fmod(std::floor((lon_deg + 180.0) / 360.0 * _width), static_cast<double>(_width));
    // fmod keeps the sign of its first argument. −190° gives −228 and becomes 7964, the column of
    // 170°.
    if (fx < 0) fx += _width;
    const int x = std::clamp(static_cast<int>(fx), 0, _width - 1);
    const double fy = std::floor((90.0 - lat_deg) / 180.0 * _height);
    // Clamped while still a double, since a huge latitude would not fit an int. Exactly −90° gives
    // _height and lands in the last row.
    const int y = static_cast<int>(std::clamp(fy, 0.0, static_cast<double>(_height - 1)));
    return _rows->at(x, y);
}

int CountryMap::Rows::at(int x, int y) const {
    // Both coordinates must already be inside the raster; first is read at y and y + 1 without a
    // check.
    const auto begin = runs.begin() + first[static_cast<size_t>(y)];
    const auto end = runs.begin() + first[static_cast<size_t>(y) + 1];
    // The last run that starts at or before x; every row's first run starts at 0.
    const auto after = std::upper_bound(begin, end, x, [](int col, const Run& r) { return col < r.x; });
    // For runs starting at 0, 2 and 5, column 4 finds the run at 5 and steps back to the one at 2.
    return after == begin ? 0 : std::prev(after)->index;
}

void CountryMap::Rows::fill(int first_row, int count, uchar* out) const {
    for (int y = std::max(0, first_row); y < std::min(height, first_row + count); ++y) {
        // `out` belongs to first_row even when that row is outside the raster. With first_row = −2
        // and count = 4, rows 0 and 1 go to the third and fourth row of the buffer and the first
        // two stay untouched.
        uchar* row = out + static_cast<qsizetype>(y - first_row) * width * 2;
        const quint32 end = first[static_cast<size_t>(y) + 1];
        for (quint32 r = first[static_cast<size_t>(y)]; r < end; ++r) {
            // Runs store no length: each ends where the next begins, the last one at the right
            // edge.
            const int to = r + 1 < end ? runs[r + 1].x : width;
            const uchar low = static_cast<uchar>(runs[r].index & 0xFF), high = static_cast<uchar>(runs[r].index >> 8);
            for (int x = runs[r].x; x < to; ++x) {
                row[x * 2] = low;
                row[x * 2 + 1] = high;
            }
        }
    }
}

QImage CountryMap::id_texture() const {
    if (!_rows) return QImage();
    QImage image(_width, _height, QImage::Format_Grayscale16);
    if (image.isNull()) return image;
    // QImage pads scan lines to four bytes, so an odd width leaves a gap: 5 texels take 10 bytes
    // in a line of 12. Only lines without a gap can be filled in one go.
    if (image.bytesPerLine() == qsizetype(_width) * 2) {
        _rows->fill(0, _height, image.bits());
    } else {
        for (int y = 0; y < _height; ++y) _rows->fill(y, 1, image.scanLine(y));
    }
    return image;
}

void CountryMap::fill_rows(int first_row, int count, uchar* out) const {
    if (_rows) _rows->fill(first_row, count, out);
}

std::function<void(int, int, uchar*)> CountryMap::row_source() const {
    // Captures the shared pointer and not the map itself, so the returned function never touches a
    // destroyed map.
    return [rows = _rows](int first_row, int count, uchar* out) {
        if (rows) rows->fill(first_row, count, out);
    };
}

int CountryMap::max_index() const {
    int highest = 0;
    if (_rows)
        for (const Run& run : _rows->runs) highest = std::max(highest, static_cast<int>(run.index));
    return highest;
}

qint64 CountryMap::memory_bytes() const {
    if (!_rows) return 0;
    // Counts reserved capacity, not just used entries, and leaves out the records and the code
    // table.
    return static_cast<qint64>(_rows->runs.capacity() * sizeof(Run) + _rows->first.capacity() * sizeof(quint32));
}

const QJsonObject& CountryMap::get_country(int index) const {
    // The raster's indices are not compared with the records on loading, so index_at may give one
    // past the last record; it ends up here as an empty record.
    if (index <= 0 || index >= size()) return empty_record();
    return _countries[static_cast<size_t>(index)];
}

QString CountryMap::display_name(int index) const {
    const QJsonObject& rec = get_country(index);
    if (rec.isEmpty()) return QString();
    const QJsonValue de = rec.value(QLatin1String("name_de"));
    // A present but empty "name_de" does not fall back to "name".
    if (!de.isUndefined() && !de.isNull()) return json::to_str(de);
    return json::str(rec, QLatin1String("name"));
}

std::vector<CountryMap::SmallCountry> CountryMap::get_small_countries(qint64 max_pixels) const {
    std::vector<SmallCountry> out;
    for (int i = 1; i < size(); ++i) {
        const QJsonObject& rec = _countries[static_cast<size_t>(i)];
        if (json::integer(rec, QLatin1String("pixels")) > max_pixels) continue;
        const QJsonValue capital = rec.value(QLatin1String("capital"));
        const QJsonValue label = rec.value(QLatin1String("label"));
        double lat = 0.0, lon = 0.0;
        // The capital wins over the label point. The label is an array with latitude first.
        if (capital.isObject()) {
            lat = json::num(capital.toObject(), QLatin1String("lat"));
            lon = json::num(capital.toObject(), QLatin1String("lon"));
        } else if (label.isArray()) {
            const QJsonArray a = label.toArray();
            lat = json::to_num(a.at(0));
            lon = json::to_num(a.at(1));
        } else {
            // Without either point there is no position to give, so the country is left out
            // however small it is. Unused slots drop out here too.
            continue;
        }
        out.push_back({i, GeoMath::lat_lon_to_vector(lat, lon)});
    }
    return out;
}

QImage CountryMap::make_downsampled_id_texture(int target_width, int target_height) const {
    if (target_width <= 0 || target_height <= 0 || !_rows) return QImage();
    // The cell under each target texel's centre: whole indices, never a blend.
    QImage out(target_width, target_height, QImage::Format_Grayscale16);
    for (int ty = 0; ty < target_height; ++ty) {
        // Half a texel is added to hit the centre: from 4096 to 1024 rows, target row 0 reads row
        // 2 and target row 1 reads row 6. A target larger than the raster repeats cells.
        const int y = std::min(_height - 1, static_cast<int>((ty + 0.5) * _height / target_height));
        auto* row = reinterpret_cast<quint16*>(out.scanLine(ty));
        for (int tx = 0; tx < target_width; ++tx) {
            const int x = std::min(_width - 1, static_cast<int>((tx + 0.5) * _width / target_width));
            // Written in host byte order, which gives the [low, high] pairs of id_texture() on
            // little-endian hosts.
            row[tx] = static_cast<quint16>(_rows->at(x, y));
        }
    }
    return out;
}
