#pragma once
// The fixed data the world is built from: the countries of the country map, the
// province graph with its adjacency, and each country's start statistics.
// Read once at start-up; the simulation never changes it.

#include <QHash>
#include <QJsonObject>
#include <QString>
#include <QVector>
#include <memory>

struct StaticCountry {
    QString code;
    QString name;          // German display name where the map has one
    bool has_capital = false;
    double capital_lat = 0.0;
    double capital_lon = 0.0;
    QJsonObject start;     // the country object of the start data (may be empty)
};

struct ProvinceNode {
    double lat = 0.0;
    double lon = 0.0;
    double x = 0.0, y = 0.0, z = 0.0;  // unit vector, globe frame
    QString name;
    QString country;                   // "" for sea areas
    bool sea = false;
    bool coastal = false;
    QVector<int> neighbors;            // node numbers
    QVector<float> edge_km;            // great-circle length of each edge
};

class StaticWorld {
public:
    // Loads the start data at `data_path` and the geography beside it. Returns
    // nothing and sets `error` when a file is missing or unusable.
    static std::unique_ptr<StaticWorld> load(const QString& data_path, QString& error);
    // Builds from already-parsed documents (tests, the fuzz driver, benchmarks).
    static std::unique_ptr<StaticWorld> from_json(const QJsonObject& countries_doc,
                                                  const QJsonObject& provinces_doc,
                                                  const QJsonObject& world_doc, QString& error);

    QString start_date;                 // "2026-01-01"
    QVector<StaticCountry> countries;   // country map order
    QVector<ProvinceNode> nodes;        // land provinces first, then sea areas
    int province_count = 0;

    int country_index(const QString& code) const { return _by_code.value(code, -1); }
    const QVector<int>& provinces_of(const QString& code) const;
    bool valid_node(qint64 node) const { return node >= 0 && node < nodes.size(); }
    static double distance_km(const ProvinceNode& a, const ProvinceNode& b);
    // Nearest land province of a country to a point, −1 when it has none.
    int nearest_province(const QString& code, double lat, double lon, bool coastal_only = false) const;

private:
    void _index();
    void _derive_adjacency(bool have_land_edges, bool have_sea_edges);
    void _add_edge(int a, int b);

    QHash<QString, int> _by_code;
    QHash<QString, QVector<int>> _provinces_by_country;
};
