/*
 * Loads a GeoJSON file, gzipped or plain, into GeoFeature values. read() unpacks and parses the
 * text, then hands each feature's geometry to add_geometry, which sorts the shapes into polygons
 * and lines. Geometry types it does not handle, such as points, add nothing. Errors in opening,
 * unpacking or parsing end the read with a message, whereas odd geometry is left out silently.
 */
#include "GeoJsonReader.h"

#include "ZlibIo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

namespace toolgeo {

namespace {

LonLat to_point(const QJsonValue& v) {
    const QJsonArray a = v.toArray();
    // GeoJSON puts longitude first. A third value, the height, is ignored, and a missing one reads
    // as 0.
    return LonLat{a.size() > 0 ? a.at(0).toDouble() : 0.0, a.size() > 1 ? a.at(1).toDouble() : 0.0};
}

std::vector<LonLat> to_points(const QJsonValue& v) {
    const QJsonArray a = v.toArray();
    std::vector<LonLat> pts;
    pts.reserve(static_cast<size_t>(a.size()));
    for (const QJsonValue& p : a) pts.push_back(to_point(p));
    return pts;
}

Polygon to_polygon(const QJsonValue& v) {
    Polygon poly;
    for (const QJsonValue& ring : v.toArray()) {
        Ring r = to_points(ring);
        if (r.size() >= 3) poly.rings.push_back(std::move(r));
    }
    return poly;
}

void add_geometry(const QJsonObject& g, GeoFeature& f) {
    const QString type = g.value(QLatin1String("type")).toString();
    const QJsonValue c = g.value(QLatin1String("coordinates"));
    if (type == QLatin1String("Polygon")) {
        Polygon p = to_polygon(c);
        // A polygon left without rings is not stored, so rings[0] exists in each polygon added
        // here.
        if (!p.rings.empty()) f.polygons.push_back(std::move(p));
    } else if (type == QLatin1String("MultiPolygon")) {
        for (const QJsonValue& pv : c.toArray()) {
            Polygon p = to_polygon(pv);
            if (!p.rings.empty()) f.polygons.push_back(std::move(p));
        }
    } else if (type == QLatin1String("LineString")) {
        Polyline l{to_points(c)};
        if (l.points.size() >= 2) f.lines.push_back(std::move(l));
    } else if (type == QLatin1String("MultiLineString")) {
        for (const QJsonValue& lv : c.toArray()) {
            Polyline l{to_points(lv)};
            if (l.points.size() >= 2) f.lines.push_back(std::move(l));
        }
    } else if (type == QLatin1String("GeometryCollection")) {
        // Calls itself for each member, so nested collections end up flat in the same feature.
        for (const QJsonValue& gv : g.value(QLatin1String("geometries")).toArray()) add_geometry(gv.toObject(), f);
    }
}

} // namespace

std::optional<std::vector<GeoFeature>> GeoJsonReader::read(const QString& path, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error) *error = QStringLiteral("cannot open %1").arg(path);
        return std::nullopt;
    }
    QByteArray data = file.readAll();
    // The file name alone decides whether to unpack, not the content.
    if (path.endsWith(QLatin1String(".gz"))) {
        std::optional<QByteArray> plain = ZlibIo::gunzip(data);
        if (!plain) {
            if (error) *error = QStringLiteral("%1 is not a valid gzip file").arg(path);
            return std::nullopt;
        }
        data = std::move(*plain);
    }
    QJsonParseError perr;
    const QJsonDocument doc = QJsonDocument::fromJson(data, &perr);
    // Frees the raw text before the features are built, as it can be large and the parsed document
    // no longer needs it.
    data.clear();
    if (perr.error != QJsonParseError::NoError || !doc.isObject()) {
        if (error) *error = QStringLiteral("%1: invalid JSON (%2)").arg(path, perr.errorString());
        return std::nullopt;
    }
    // An object without a "features" array gives an empty list, not an error.
    const QJsonArray features = doc.object().value(QLatin1String("features")).toArray();
    std::vector<GeoFeature> out;
    out.reserve(static_cast<size_t>(features.size()));
    for (const QJsonValue& fv : features) {
        const QJsonObject fo = fv.toObject();
        GeoFeature f;
        f.properties = fo.value(QLatin1String("properties")).toObject();
        add_geometry(fo.value(QLatin1String("geometry")).toObject(), f);
        // Features with no usable geometry are kept too, so the result matches the file's features
        // in number and order.
        out.push_back(std::move(f));
    }
    return out;
}

// The environment variable wins and is not checked for existence; next comes the folder beside the
// tool sources if it exists, then the fixed path.
QString GeoJsonReader::default_source_dir() {
    const QByteArray env = qgetenv("VELTRION_SOURCES");
    if (!env.isEmpty()) return QString::fromLocal8Bit(env);
    const QString beside = QDir::cleanPath(QStringLiteral(VELTRION_TOOL_SOURCE_DIR "/../shared/sources"));
    if (QFileInfo::exists(beside)) return beside;
    return QStringLiteral("/work/shared/sources");
}

QString GeoJsonReader::source_path(const QString& relative) {
    return QDir(default_source_dir()).filePath(relative);
}

} // namespace toolgeo
