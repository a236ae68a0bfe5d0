/*
 * Loads provinces and sea areas from a JSON file into parallel arrays indexed by node number, then
 * answers nearest-node, name and neighbour queries on them. Provinces take the first numbers and
 * sea areas follow. Loading is all or nothing: a bad id or neighbour entry logs a warning and
 * yields null. The queries rely on that checking when they index the arrays with stored node
 * numbers.
 */
#include "ProvinceData.h"

#include "GeoMath.h"
#include "Json.h"

#include <QDebug>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

namespace {

// A whole number in 0..count-1, else -1.
int node_index(const QJsonValue& v, int count)
{
    if (!v.isDouble())
        return -1;
    const double d = v.toDouble();
    // The range is checked before the cast, since converting an out-of-range double to int is
    // undefined. With count 5, 4 passes, while 2.5, -1 and 5 do not.
    if (!std::isfinite(d) || d != std::floor(d) || d < 0.0 || d >= count)
        return -1;
    return static_cast<int>(d);
}

QString id_text(const QJsonValue& v)
{
    // 17 digits show a faulty number closely enough to find it in the file; an id of another type
    // is reported like a missing one.
    if (v.isDouble())
        return QString::number(v.toDouble(), 'g', 17);
    return QStringLiteral("fehlt");
}

void warn_invalid(const QString& path, const QString& detail)
{
    qWarning().noquote() << QStringLiteral("Provinzdaten ungültig: %1 (%2)").arg(path, detail);
}

const std::vector<int>& no_neighbours()
{
    // neighbours returns a reference, so the empty list has to outlive the call.
    static const std::vector<int> none;
    return none;
}

} // namespace

std::unique_ptr<ProvinceData> ProvinceData::load_from(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning().noquote() << QStringLiteral("Provinzdaten fehlen: %1 (tools/geo/build_provinces ausführen)").arg(path);
        return nullptr;
    }
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll());
    file.close();
    if (!doc.isObject()) {
        qWarning().noquote() << QStringLiteral("Provinzdaten ungültig: %1").arg(path);
        return nullptr;
    }
    const QJsonObject root = doc.object();
    const QJsonArray provinces = json::arr(root, QLatin1StringView("provinces"));
    const QJsonArray seas = json::arr(root, QLatin1StringView("sea"));

    std::unique_ptr<ProvinceData> data(new ProvinceData);
    const int p_count = static_cast<int>(provinces.size());
    // With 3 provinces and 2 sea areas there are 5 nodes, and sea id 1 becomes node 4.
    const int total = p_count + static_cast<int>(seas.size());
    data->_province_count = p_count;
    data->_positions.assign(static_cast<size_t>(total), QVector3D());
    data->_names.assign(static_cast<size_t>(total), QString());
    data->_countries.assign(static_cast<size_t>(total), QString());
    data->_coastal.assign(static_cast<size_t>(total), 0);
    // There are as many records as ids, so with range and duplicates checked, no id can be left
    // out and every slot gets filled.
    std::vector<bool> seen(static_cast<size_t>(total), false);

    for (const QJsonValue& v : provinces) {
        // An entry that is no object turns into an empty one, has no id and is rejected below.
        const QJsonObject rec = v.toObject();
        const int id = node_index(rec.value(QLatin1StringView("id")), p_count);
        if (id < 0 || seen[static_cast<size_t>(id)]) {
            warn_invalid(path, QStringLiteral("Provinz-Id %1 nicht in 0..%2 oder doppelt")
                                   .arg(id_text(rec.value(QLatin1StringView("id"))))
                                   .arg(p_count - 1));
            return nullptr;
        }
        seen[static_cast<size_t>(id)] = true;
        const auto n = static_cast<size_t>(id);
        data->_positions[n] = GeoMath::lat_lon_to_vector(json::num(rec, QLatin1StringView("lat")),
                                                         json::num(rec, QLatin1StringView("lon")));
        data->_names[n] = json::str(rec, QLatin1StringView("name"));
        data->_countries[n] = json::str(rec, QLatin1StringView("country"));
        // Coastal means that the record lists at least one sea.
        data->_coastal[n] = json::arr(rec, QLatin1StringView("sea")).isEmpty() ? 0 : 1;
        // A province without a country is no candidate for any country's orders.
        if (!data->_countries[n].isEmpty())
            data->_provinces_by_country[data->_countries[n]].push_back(id);
    }

    const QString sea_name = QString::fromLatin1(SEA_NAME);
    for (const QJsonValue& v : seas) {
        const QJsonObject rec = v.toObject();
        // Sea ids start at 0 again in the file; p_count is added to get the node number.
        const int id = node_index(rec.value(QLatin1StringView("id")), static_cast<int>(seas.size()));
        if (id < 0 || seen[static_cast<size_t>(p_count + id)]) {
            warn_invalid(path, QStringLiteral("Seegebiet-Id %1 nicht in 0..%2 oder doppelt")
                                   .arg(id_text(rec.value(QLatin1StringView("id"))))
                                   .arg(seas.size() - 1));
            return nullptr;
        }
        seen[static_cast<size_t>(p_count + id)] = true;
        const auto n = static_cast<size_t>(p_count + id);
        data->_positions[n] = GeoMath::lat_lon_to_vector(json::num(rec, QLatin1StringView("lat")),
                                                         json::num(rec, QLatin1StringView("lon")));
        // Sea areas share one name and keep the empty country and the coastal flag 0 from the
        // setup above.
        data->_names[n] = sea_name;
    }

    // Optional: the client can do without it, the server routes on it.
    const QJsonValue adjacency = root.value(QLatin1StringView("adjacency"));
    // Only an absent key is accepted as no adjacency; an explicit null is not undefined and fails
    // the array check.
    if (!adjacency.isUndefined()) {
        const QJsonArray lists = adjacency.toArray();
        // One list is needed for each node, sea areas included. A value that is no array is
        // reported as having 0 entries.
        if (!adjacency.isArray() || lists.size() != total) {
            warn_invalid(path, QStringLiteral("Nachbarschaft hat %1 statt %2 Einträge").arg(lists.size()).arg(total));
            return nullptr;
        }
        data->_adjacency.resize(static_cast<size_t>(total));
        for (int node = 0; node < total; ++node) {
            const QJsonValue list = lists.at(node);
            if (!list.isArray()) {
                warn_invalid(path, QStringLiteral("Nachbarschaft von Knoten %1 ist keine Liste").arg(node));
                return nullptr;
            }
            std::vector<int>& out = data->_adjacency[static_cast<size_t>(node)];
            for (const QJsonValue& entry : list.toArray()) {
                // Neighbours are given as node numbers across provinces and seas, not as the
                // separate sea ids used above.
                const int other = node_index(entry, total);
                // A node may not name itself. Repeated entries and links given in one direction
                // only are kept as they are.
                if (other < 0 || other == node) {
                    warn_invalid(path, QStringLiteral("Nachbarschaft von Knoten %1 nennt ungültigen Knoten %2")
                                           .arg(node)
                                           .arg(id_text(entry)));
                    return nullptr;
                }
                out.push_back(other);
            }
        }
    }
    return data;
}

// Positions are unit vectors, so the largest dot product with the point marks the smallest angle
// and thus the shortest way over the globe. Gives -1 for a country without provinces, or without
// coastal ones if those are asked for.
int ProvinceData::nearest_province(const QString& code, const QVector3D& point, bool coastal_only) const
{
    const auto it = _provinces_by_country.constFind(code);
    if (it == _provinces_by_country.constEnd())
        return -1;
    int best = -1;
    // Below -1, the lowest dot product of two unit vectors, so even a province on the far side is
    // taken as the first candidate.
    float best_dot = -2.0f;
    for (int node : *it) {
        if (coastal_only && _coastal[static_cast<size_t>(node)] == 0)
            continue;
        const float dot = QVector3D::dotProduct(_positions[static_cast<size_t>(node)], point);
        // On a tie the province that comes first in the file stays.
        if (dot > best_dot) {
            best_dot = dot;
            best = node;
        }
    }
    return best;
}

// Same search as nearest_province, over the sea nodes only. The result is a node number, not the
// file's sea id, and -1 if there are no sea areas.
int ProvinceData::nearest_sea(const QVector3D& point) const
{
    int best = -1;
    float best_dot = -2.0f;
    for (int node = _province_count; node < size(); ++node) {
        const float dot = QVector3D::dotProduct(_positions[static_cast<size_t>(node)], point);
        if (dot > best_dot) {
            best_dot = dot;
            best = node;
        }
    }
    return best;
}

QString ProvinceData::node_name(int node) const
{
    // Node numbers from callers are checked here, unlike those the searches take from the loaded
    // data.
    if (node < 0 || node >= size())
        return QStringLiteral("?");
    return _names[static_cast<size_t>(node)];
}

const std::vector<int>& ProvinceData::neighbours(int node) const
{
    // Checking against the adjacency size also covers a file without adjacency, where every node
    // has an empty list. Otherwise the reference points into this object and must not outlive it.
    if (node < 0 || node >= static_cast<int>(_adjacency.size()))
        return no_neighbours();
    return _adjacency[static_cast<size_t>(node)];
}
