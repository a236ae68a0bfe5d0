#pragma once
// Where the countries of the world are: the country metadata file
// (data/geo/countries.json) and its country id raster, loaded once and
// read-only afterwards.
//
// Country index: 0 means no country (sea, unclaimed land); the countries are
// 1..N in the metadata's records. The raster is an equirectangular grid of
// 16-bit indices (row 0 at 90° N, column 0 at 180° W, low byte first), the
// same layout as GeoMath::lat_lon_to_uv. Produced by tools/geo/build_country_map.
//
// In memory the raster is kept as runs of equal cells per row: the world's
// 8192 × 4096 cells (64 MiB as a grid) take a few MiB. The grid form is made
// on request, whole (id_texture) or a band of rows at a time (fill_rows), so
// that a texture upload never holds the whole grid twice.

#include <QHash>
#include <QImage>
#include <QJsonObject>
#include <QString>
#include <QVector3D>
#include <functional>
#include <memory>
#include <vector>

class CountryMap {
public:
    static constexpr const char* DEFAULT_META_PATH = "data/geo/countries.json";
    static constexpr int SUPPORTED_FORMAT = 1;

    struct SmallCountry {
        int index = 0;
        QVector3D position;  // unit vector in the globe frame
    };

    // A new map, or nothing when a file is missing or invalid; each failure
    // is logged once ("CountryMap: ..."). Never a partly loaded map.
    static std::unique_ptr<CountryMap> load_from(const QString& meta_path = QString::fromLatin1(DEFAULT_META_PATH));

    // Country index at a point; longitudes wrap, latitudes clamp to the raster.
    // Reads two bytes, allocates nothing.
    int index_at(double lat_deg, double lon_deg) const;
    // N + 1: slot 0 plus one per record; indices run 1..size() - 1.
    int size() const { return static_cast<int>(_countries.size()); }
    // The record, or an empty object outside 1..size() - 1 and for unused slots.
    const QJsonObject& get_country(int index) const;
    // 0 when no record has the code.
    int index_of(const QString& code) const { return _code_index.value(code, 0); }
    // "name_de" (when present and not null), else "name", else "".
    QString display_name(int index) const;
    // Countries of at most max_pixels raster cells with a capital or label point.
    std::vector<SmallCountry> get_small_countries(qint64 max_pixels) const;
    // The raster resized with nearest-neighbour sampling, same form as id_texture().
    QImage make_downsampled_id_texture(int target_width, int target_height) const;

    int width() const { return _width; }
    int height() const { return _height; }
    // The raster for the GPU: width × height texels of QImage::Format_Grayscale16
    // whose two bytes per texel are [low, high] of the index on little-endian
    // hosts, i.e. ready to upload as a two-channel 8-bit (RG8) texture without
    // mipmaps; index = first + 256 · second. Sample with nearest filtering only.
    // Made anew on every call (width × height × 2 bytes).
    QImage id_texture() const;
    // Writes rows [first_row, first_row + count) as packed [low, high] byte
    // pairs, width × 2 bytes per row, to `out`. Rows outside the raster are left alone.
    void fill_rows(int first_row, int count, uchar* out) const;
    // fill_rows as a function that keeps the raster alive (for a texture that
    // may have to upload it again after its map is gone).
    std::function<void(int first_row, int count, uchar* out)> row_source() const;
    // The highest index in the raster (0 when it holds no country).
    int max_index() const;
    // Bytes the raster takes in memory.
    qint64 memory_bytes() const;
    // The metadata's "source" object, uninterpreted.
    const QJsonObject& source_info() const { return _source_info; }

private:
    CountryMap() = default;

    // Row y holds runs[first[y]] .. runs[first[y + 1] - 1], by rising start column.
    struct Run {
        quint16 x;      // first column of the run
        quint16 index;  // its country index
    };
    struct Rows {
        int width = 0;
        int height = 0;
        std::vector<Run> runs;
        std::vector<quint32> first;
        int at(int x, int y) const;
        void fill(int first_row, int count, uchar* out) const;
    };

    int _width = 0;
    int _height = 0;
    std::shared_ptr<const Rows> _rows;
    QJsonObject _source_info;
    std::vector<QJsonObject> _countries;  // slot 0 empty
    QHash<QString, int> _code_index;
};
