#pragma once
// The building types: cost, construction days, the technology they need,
// whether they need a coastal province and which good they extract.

#include <QJsonArray>
#include <QString>
#include <QVector>

struct BuildingType {
    QString key;
    QString name;
    QString category;
    double cost_usd = 0.0;
    int days = 0;
    QString text;
    QString requires_tech;
    bool coastal = false;
    QString good;       // extracted good, "" for others
};

class BuildingTypes {
public:
    static constexpr int MAX_RUNNING_SITES = 8;
    // Radar stations watch this far.
    static constexpr double RADAR_RANGE_KM = 700.0;
    // Extraction is allowed this far beyond a deposit's radius.
    static constexpr double DEPOSIT_MARGIN_KM = 150.0;

    static const QVector<BuildingType>& all();
    static const BuildingType* find(const QString& key);
    // The base kind a unit domain is raised at ("barracks", "airbase", "shipyard").
    static bool is_base(const QString& key);
    // The snapshot's "strategic" → "building_types".
    static QJsonArray to_json();
};
