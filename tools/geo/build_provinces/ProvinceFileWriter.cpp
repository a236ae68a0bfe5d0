/*
 * Builds the province file as text: the outer object, its key order and the line breaks are
 * written by hand, while each record goes through QJsonDocument in compact form, which keeps it on
 * one line. Land and sea share one numbering, with sea area s at node provinces.size() + s, so the
 * graph has to come from the same provinces and sea areas as the lists passed in.
 */
#include "ProvinceFileWriter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <cmath>

namespace {

// About 11 m: finer than any point the game places.
double degrees(double v)
{
    return std::round(v * 1e4) / 1e4;
}

QByteArray line(const QJsonObject& o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

QByteArray line(const QJsonArray& a)
{
    return QJsonDocument(a).toJson(QJsonDocument::Compact);
}

} // namespace

QByteArray ProvinceFileWriter::serialise(const QJsonObject& source, const std::vector<Province>& provinces,
                                         const std::vector<SeaArea>& sea, const std::vector<QString>& sea_names,
                                         const ProvinceGraph& graph)
{
    const int p_count = static_cast<int>(provinces.size());
    QByteArray out;
    out += "{\"source\":" + line(source) + ",\n\"provinces\":[\n";
    for (int p = 0; p < p_count; ++p) {
        const Province& prov = provinces[static_cast<size_t>(p)];
        QJsonArray seas;
        // With 3000 provinces, neighbour 3005 is sea area 5; the node number 3005 is what gets
        // stored.
        for (int n : graph.neighbours(p))
            if (n >= p_count)
                seas.append(n);
        QJsonObject o{{QStringLiteral("id"), p},
                      {QStringLiteral("lat"), degrees(prov.lat)},
                      {QStringLiteral("lon"), degrees(prov.lon)},
                      {QStringLiteral("name"), prov.name},
                      {QStringLiteral("country"), prov.code},
                      {QStringLiteral("area_km2"), std::round(prov.area_km2)},
                      {QStringLiteral("sea"), seas}};
        out += line(o);
        out += p + 1 < p_count ? ",\n" : "\n";
    }
    out += "],\n\"sea\":[\n";
    for (size_t s = 0; s < sea.size(); ++s) {
        // This id counts from 0 within the sea list, so a reader adds the number of provinces to
        // match it with "sea" and "adjacency".
        QJsonObject o{{QStringLiteral("id"), static_cast<int>(s)},
                      {QStringLiteral("lat"), degrees(sea[s].lat)},
                      {QStringLiteral("lon"), degrees(sea[s].lon)},
                      {QStringLiteral("area_km2"), std::round(sea[s].area_km2)}};
        // The name list may be shorter than the list of areas; areas beyond its end or with an
        // empty name get no "name" key.
        if (s < sea_names.size() && !sea_names[s].isEmpty())
            o.insert(QStringLiteral("name"), sea_names[s]);
        out += line(o);
        out += s + 1 < sea.size() ? ",\n" : "\n";
    }
    out += "],\n\"adjacency\":[\n";
    for (int n = 0; n < graph.node_count(); ++n) {
        QJsonArray a;
        for (int m : graph.neighbours(n))
            a.append(m);
        out += line(a);
        out += n + 1 < graph.node_count() ? ",\n" : "\n";
    }
    out += "]}\n";
    return out;
}
