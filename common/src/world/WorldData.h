#pragma once
// The world's start values: real statistics of every country at the start
// date, each figure with its provenance (source, indicator, year, reliability
// class), read from the file that tools/data_import/import_world_data writes.
// Loaded once, read-only afterwards.

#include <QJsonObject>
#include <QMap>
#include <QString>
#include <memory>

class WorldData {
public:
    static constexpr int SUPPORTED_FORMAT = 1;
    // Relative to the client's folder; callers resolve it against their asset root.
    static constexpr const char* DEFAULT_PATH = "data/world/world_2026.json";

    // Reliability class -> its German name.
    static const QMap<QString, QString>& class_names();

    // A new WorldData, or nullptr after a warning (missing file) or an error
    // (unparsable file, not an object, wrong format).
    static std::unique_ptr<WorldData> load_from(const QString& path = QString::fromLatin1(DEFAULT_PATH));

    // The data node at a dotted path ("economy.gdp_usd") of a country object,
    // or an empty object when the path does not end at an object.
    static QJsonObject lookup(const QJsonObject& country, const QString& path);

    // The country object of a code, or an empty object.
    QJsonObject get_country(const QString& code) const;

    // The German tooltip for a data node: source, indicator, year, as-of date,
    // game day, class, and the source's description, one item per line.
    QString describe_source(const QJsonObject& node) const;

    const QString& start_date() const { return _start_date; }
    const QMap<QString, QString>& sources() const { return _sources; }
    const QString& wikidata_status() const { return _wikidata_status; }
    int country_count() const { return static_cast<int>(_countries.size()); }

private:
    WorldData() = default;

    QString _start_date;
    QMap<QString, QString> _sources;
    QString _wikidata_status;
    QJsonObject _countries;
};
