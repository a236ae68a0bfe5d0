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
    case QJsonValue::Double: return QString::number(v.toDouble(), 'g', 17);
    case QJsonValue::String: return v.toString();
    case QJsonValue::Bool: return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Null: return QStringLiteral("null");
    case QJsonValue::Undefined: return QStringLiteral("0");
    case QJsonValue::Array: return QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object: return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
    }
    return QString();
}

const QJsonObject& empty_record() {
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
    const qint64 raw_size = json::integer(id_map, QLatin1String("raw_size"));
    // The grid must also fit an image and 32-bit texel offsets.
    if (width <= 0 || height <= 0 || width > 65536 || height > 65536 || raw_size != width * height * 2) {
        qCritical().noquote() << QStringLiteral("CountryMap: ungültige Kartenmaße in den Metadaten.");
        return nullptr;
    }

    const QString raster_path =
        QFileInfo(meta_path).dir().filePath(json::str(id_map, QLatin1String("file")));
    QByteArray packed;
    {
        QFile f(raster_path);
        if (QFileInfo(raster_path).isFile() && f.open(QIODevice::ReadOnly)) packed = f.readAll();
    }
    if (packed.isEmpty()) {
        qCritical().noquote() << QStringLiteral("CountryMap: '%1' fehlt oder ist leer.").arg(raster_path);
        return nullptr;
    }

    // The raster is inflated straight into the texture image when its rows
    // are packed (even widths), so it is held in memory only once.
    QImage image(static_cast<int>(width), static_cast<int>(height), QImage::Format_Grayscale16);
    if (image.isNull()) {
        qCritical().noquote() << QStringLiteral("CountryMap: Entpacken von '%1' fehlgeschlagen (%2 statt %3 Bytes).")
                                     .arg(raster_path, QString::number(0), QString::number(raw_size));
        return nullptr;
    }
    const qsizetype row_bytes = static_cast<qsizetype>(width) * 2;
    qint64 obtained = 0;
    if (image.bytesPerLine() == row_bytes) {
        obtained = ZlibStream::inflate_into(packed, image.bits(), raw_size);
    } else {
        QByteArray raw(static_cast<qsizetype>(raw_size), Qt::Uninitialized);
        obtained = ZlibStream::inflate_into(packed, reinterpret_cast<uchar*>(raw.data()), raw_size);
        if (obtained == raw_size)
            for (int y = 0; y < height; ++y) std::memcpy(image.scanLine(y), raw.constData() + y * row_bytes, row_bytes);
    }
    packed.clear();
    if (obtained != raw_size) {
        qCritical().noquote() << QStringLiteral("CountryMap: Entpacken von '%1' fehlgeschlagen (%2 statt %3 Bytes).")
                                     .arg(raster_path, QString::number(obtained), QString::number(raw_size));
        return nullptr;
    }
    map->_width = static_cast<int>(width);
    map->_height = static_cast<int>(height);
    map->_id_texture = std::move(image);
    map->_cells = map->_id_texture.constBits();
    map->_stride = map->_id_texture.bytesPerLine();

    const QJsonArray records = json::arr(meta, QLatin1String("countries"));
    const qsizetype n = records.size();
    map->_countries.assign(static_cast<size_t>(n) + 1, QJsonObject());
    for (const QJsonValue& rv : records) {
        const QJsonObject rec = rv.toObject();
        const qint64 index = json::integer(rec, QLatin1String("index"));
        if (index < 1 || index > n) {
            qCritical().noquote() << QStringLiteral("CountryMap: ungültiger Index %1.").arg(index);
            return nullptr;
        }
        // A replaced record takes its code along: index_of never names a slot
        // whose record has another code.
        const QString replaced = json::str(map->_countries[static_cast<size_t>(index)], QLatin1String("code"));
        if (!replaced.isEmpty() && map->_code_index.value(replaced) == index) map->_code_index.remove(replaced);
        map->_countries[static_cast<size_t>(index)] = rec;
        const QString code = json::str(rec, QLatin1String("code"));
        if (!code.isEmpty()) map->_code_index.insert(code, static_cast<int>(index));
    }
    return map;
}

int CountryMap::index_at(double lat_deg, double lon_deg) const {
    if (!std::isfinite(lat_deg) || !std::isfinite(lon_deg)) return 0;
    double fx = std::fmod(std::floor((lon_deg + 180.0) / 360.0 * _width), static_cast<double>(_width));
    if (fx < 0) fx += _width;
    const int x = std::clamp(static_cast<int>(fx), 0, _width - 1);
    const double fy = std::floor((90.0 - lat_deg) / 180.0 * _height);
    const int y = static_cast<int>(std::clamp(fy, 0.0, static_cast<double>(_height - 1)));
    const uchar* cell = _cells + y * _stride + static_cast<qsizetype>(x) * 2;
    return cell[0] + 256 * cell[1];
}

const QJsonObject& CountryMap::get_country(int index) const {
    if (index <= 0 || index >= size()) return empty_record();
    return _countries[static_cast<size_t>(index)];
}

QString CountryMap::display_name(int index) const {
    const QJsonObject& rec = get_country(index);
    if (rec.isEmpty()) return QString();
    const QJsonValue de = rec.value(QLatin1String("name_de"));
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
        if (capital.isObject()) {
            lat = json::num(capital.toObject(), QLatin1String("lat"));
            lon = json::num(capital.toObject(), QLatin1String("lon"));
        } else if (label.isArray()) {
            const QJsonArray a = label.toArray();
            lat = json::to_num(a.at(0));
            lon = json::to_num(a.at(1));
        } else {
            continue;
        }
        out.push_back({i, GeoMath::lat_lon_to_vector(lat, lon)});
    }
    return out;
}

QImage CountryMap::make_downsampled_id_texture(int target_width, int target_height) const {
    if (target_width <= 0 || target_height <= 0 || _id_texture.isNull()) return QImage();
    // Qt::FastTransformation samples the nearest texel and never blends.
    QImage out = _id_texture.scaled(target_width, target_height, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    if (out.format() != QImage::Format_Grayscale16) out = out.convertToFormat(QImage::Format_Grayscale16);
    return out;
}
