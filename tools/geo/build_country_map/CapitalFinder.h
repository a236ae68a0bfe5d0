#pragma once
// The capital of each admin-0 unit: Natural Earth's populated places first,
// for units without one (mostly dependencies) the CIA World Factbook's capital
// where it states coordinates.

#include "CsvTable.h"

#include <QHash>
#include <QJsonObject>
#include <QString>
#include <optional>

struct Capital {
    QString name;
    QString name_de;  // may be empty
    double lat = 0.0;
    double lon = 0.0;
    QString source;   // "ne" or "factbook"
};

class CapitalFinder {
public:
    // places: ne_10m_populated_places.csv; factbook_extract: the Factbook
    // extract JSON (may be empty: then no fallback).
    static std::optional<CapitalFinder> load(const QString& places_csv, const QString& factbook_extract, QString* error);

    std::optional<Capital> capital_of(const QString& code) const;

    // "12 10 S, 96 50 E" -> (lat, lon); nothing when the text has no such form.
    static std::optional<std::pair<double, double>> parse_factbook_coordinates(const QString& text);

private:
    QHash<QString, Capital> _natural_earth;
    QHash<QString, Capital> _factbook;
    QHash<QString, Capital> _regional;  // a unit's own region capital
};
