#pragma once
// Every figure read from the raw tables, by country code, series and year:
// the candidates from which the importer picks one value per game path.

#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QMap>
#include <QString>
#include <optional>

struct Figure {
    QJsonValue value;  // a number or a text
    int year = 0;      // 0: the source names no year
    QString source;    // key into the file's "sources"
    QString cls;       // reliability class: verified, estimated, modeled
    QString indicator;
    QString as_of;     // date of a dated snapshot, or ""

    QJsonObject to_node() const;
};

class FigureTable {
public:
    // Keeps the first figure given for a year.
    void add(const QString& code, const QString& series, const Figure& figure);

    // The figure of the latest year up to `max_year`; an undated figure ranks
    // below every dated one.
    std::optional<Figure> latest(const QString& code, const QString& series, int max_year) const;
    std::optional<Figure> at(const QString& code, const QString& series, int year) const;
    // All figures of a series, by year (0 first).
    QMap<int, Figure> series(const QString& code, const QString& series) const;

private:
    QHash<QString, QHash<QString, QMap<int, Figure>>> _figures;
};

// Orders reliability classes: verified > estimated > modeled.
QString weaker_class(const QString& a, const QString& b);
