#pragma once
// The laws a government can change, each with three levels. A level moves
// the five power groups (workers, middle class, entrepreneurs, rural
// population, security apparatus), the economy ("gap", growth points / 100)
// and democracy (points / 100), always against the level the country had at
// the start, which its start figures already contain.

#include <QJsonArray>
#include <QString>
#include <QVector>
#include <array>

struct LawLevel {
    QString name;
    QString text;
    std::array<double, 5> groups{};
    double gap = 0.0;
    double democracy = 0.0;
};

struct Law {
    QString key;
    QString name;
    QVector<LawLevel> levels;
};

struct CountryState;

class Laws {
public:
    static const QVector<Law>& all();
    static int index_of(const QString& key);
    // The start level of each law from the country's regime.
    static QVector<int> start_levels(const CountryState& c);
    // The detail's "politics" → "policies" for the given levels.
    static QJsonArray to_json(const QVector<int>& levels);
};
