#pragma once
// The technologies a country can research: each with its cost, at most one
// prerequisite and what it unlocks (unit types, building types, satellites,
// warheads, missile defence, economic bonuses). The list order is the
// display order of the research tab.

#include <QJsonArray>
#include <QString>
#include <QVector>

struct Tech {
    QString key;
    QString name;
    QString category;
    QString text;
    double cost_usd = 0.0;
    QString prereq;
};

class TechTree {
public:
    static const QVector<Tech>& all();
    static const Tech* find(const QString& key);
    // The technology a unit type needs, "" when none.
    static QString for_unit_type(const QString& unit_type);
    // The snapshot's "strategic" → "techs".
    static QJsonArray to_json();
};
