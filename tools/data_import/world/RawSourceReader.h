#pragma once
// Reads the staged public statistics (World Bank WDI and WGI, SIPRI, CIA World
// Factbook) into a FigureTable, one series per source indicator, keyed by the
// Natural Earth ADM0_A3 code.

#include "FigureTable.h"

#include <QDate>
#include <QString>

namespace source_name {
inline const QString WDI = QStringLiteral("World Bank WDI");
inline const QString WGI = QStringLiteral("World Bank WGI");
inline const QString SIPRI = QStringLiteral("SIPRI");
inline const QString FACTBOOK = QStringLiteral("CIA World Factbook");
} // namespace source_name

class RawSourceReader {
public:
    // `stats_dir` is the stats/ folder of the staged sources; `start` the
    // world's start date, which decides which Factbook edition names a leader.
    RawSourceReader(QString stats_dir, QDate start);

    // Each returns false and sets `error` when its file is unreadable or lacks a column.
    bool read_wdi(FigureTable& table, QString* error) const;
    bool read_wgi(FigureTable& table, QString* error) const;
    bool read_sipri(FigureTable& table, QString* error) const;
    bool read_factbook(FigureTable& table, QString* error) const;

    static constexpr const char* FACTBOOK_FINAL = "2026-01-22";
    static constexpr const char* FACTBOOK_BEFORE_START = "2025-12-11";

private:
    QString path(const QString& file) const;
    // A World Bank country-year table (WDI, WGI): one figure per row, keyed
    // by `key_prefix` + indicator code.
    bool read_world_bank_table(FigureTable& table, const QString& file_name, const QString& value_column,
                               const QString& source, const QString& key_prefix, QString* error) const;

    QString _stats_dir;
    QDate _start;
};
