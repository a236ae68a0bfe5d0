#pragma once
// Picks one figure per country and game path from the candidates and writes
// the world start data file: the latest year up to the last full year before
// the start, and on a tie the first source in the path's list.

#include "FigureTable.h"

#include <QJsonObject>
#include <QStringList>
#include <QVector>

struct PathRule {
    QString path;          // "economy.gdp_usd"
    QStringList series;    // candidate series, preferred first
};

class WorldFileBuilder {
public:
    static constexpr const char* START_DATE = "2026-01-01";
    // The last full year before the start.
    static constexpr int LAST_YEAR = 2025;

    // The game paths and where their values come from.
    static const QVector<PathRule>& rules();
    // Source name -> German description, for the file's "sources".
    static QJsonObject source_descriptions();

    // Adds the series that are ratios of two others (current account,
    // exports and imports as percent of GDP; GDP per person).
    static void add_derived_series(FigureTable& table, const QStringList& codes);

    // The whole file for the given country codes (in the order of the
    // country table). Fills `coverage` (path -> countries with a value) and
    // `without_data` (codes that have no figure at all).
    static QJsonObject build(const FigureTable& table, const QStringList& codes, QMap<QString, int>& coverage,
                             QStringList& without_data);
};
