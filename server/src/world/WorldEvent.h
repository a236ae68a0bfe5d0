/*
 * Holds one event as plain values and turns it into a JSON object with one key per field. Fields
 * left unset are still written, with their defaults, such as node -1.
 */
#pragma once
// A piece of world news, pushed as "event".

#include <QJsonObject>
#include <QString>

struct WorldEvent {
    int day = 0;
    QString kind;
    int severity = 1;
    QString text;       // German, shown verbatim
    QString country;
    int node = -1;

    QJsonObject to_json() const
    {
        QJsonObject o;
        o.insert(QLatin1String("day"), day);
        o.insert(QLatin1String("kind"), kind);
        o.insert(QLatin1String("severity"), severity);
        o.insert(QLatin1String("text"), text);
        o.insert(QLatin1String("country"), country);
        o.insert(QLatin1String("node"), node);
        return o;
    }
};
