/*
 * Lets tests run the real loader on a map of their own. write_country_map() writes a compressed
 * raster of country indices and a JSON file that names it, then hands the JSON path to
 * CountryMap::load_from(). The other helpers build the JSON records for its `countries` argument.
 */
#pragma once
// A small country map written into a temporary folder: the metadata records
// a test gives and a raster of w × h cells (all sea unless told otherwise).

#include "CountryMap.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <functional>
#include <memory>

namespace globetest {

// Returns null when one of the files cannot be opened for writing. The file names are fixed, so a
// second map in the same folder replaces the files of the first.
inline std::unique_ptr<CountryMap> write_country_map(const QTemporaryDir& dir, const QJsonArray& countries, int w = 8,
                                                     int h = 4, const std::function<int(int, int)>& cell = {})
{
    // Two bytes per cell, where index 0 is sea.
    QByteArray raw(w * h * 2, '\0');
    if (cell)
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int v = cell(x, y);
                // Low byte first, row after row: index 300 is stored as 44, 1. Indices above 65535
                // do not fit.
                raw[(y * w + x) * 2] = char(v & 0xFF);
                raw[(y * w + x) * 2 + 1] = char(v >> 8);
            }
    QFile raster(dir.filePath(QStringLiteral("ids.zlib")));
    if (!raster.open(QIODevice::WriteOnly))
        return nullptr;
    raster.write(qCompress(raw).mid(4)); // qCompress puts a 4-byte length before the zlib stream
    // QFile buffers what is written, so both files are closed before load_from() reads them.
    raster.close();
    const QJsonObject meta{{QStringLiteral("format"), 1},
                           {QStringLiteral("id_map"), QJsonObject{{QStringLiteral("file"), QStringLiteral("ids.zlib")},
                                                                  {QStringLiteral("width"), w},
                                                                  {QStringLiteral("height"), h},
                                                                  {QStringLiteral("raw_size"), w * h * 2}}},
                           {QStringLiteral("countries"), countries}};
    QFile file(dir.filePath(QStringLiteral("countries.json")));
    if (!file.open(QIODevice::WriteOnly))
        return nullptr;
    file.write(QJsonDocument(meta).toJson());
    file.close();
    return CountryMap::load_from(dir.filePath(QStringLiteral("countries.json")));
}

// A record with a code, a German name, an area and, when given, a label point.
inline QJsonObject country(int index, const QString& code, const QString& name_de, double area_km2,
                           const QJsonValue& label = QJsonValue::Undefined, const QJsonValue& capital = QJsonValue::Undefined)
{
    // `name` repeats the code, and `iso_a2` is just its first two letters in lower case, DEU
    // giving "de", not a lookup.
    QJsonObject r{{QStringLiteral("index"), index},
                  {QStringLiteral("code"), code},
                  {QStringLiteral("name"), code},
                  {QStringLiteral("name_de"), name_de},
                  {QStringLiteral("iso_a2"), code.left(2).toLower()},
                  {QStringLiteral("raster_area_km2"), area_km2}};
    // An undefined value leaves the key out altogether, which lets a test describe a country
    // without a label point.
    if (!label.isUndefined())
        r.insert(QStringLiteral("label"), label);
    if (!capital.isUndefined())
        r.insert(QStringLiteral("capital"), capital);
    return r;
}

// Latitude comes first, the order in which label points are stored.
inline QJsonArray lat_lon(double lat, double lon) { return QJsonArray{lat, lon}; }

inline QJsonObject capital(const QString& name, double lat, double lon)
{
    return QJsonObject{{QStringLiteral("name"), name}, {QStringLiteral("lat"), lat}, {QStringLiteral("lon"), lon}};
}

} // namespace globetest
