/*
 * Keeps one fixed table of technologies and answers questions from it: lookup by key, the
 * technology behind a unit type, and the JSON list for clients. Lookup and JSON walk the same
 * table, so a new entry appears in both. Entries refer to each other by key, which makes the
 * prerequisites short chains.
 */
#include "TechTree.h"

#include <QJsonObject>

// The table is built on the first call and lives until the program ends, so references to it and
// pointers from find() stay valid.
const QVector<Tech>& TechTree::all()
{
    // The values follow the field order of Tech, with {} for no prerequisite. A prerequisite may
    // stand further down, as for space_launch. Costs add up along a chain: missile_defense needs
    // space_launch and that ballistic_missiles, so 80e9 + 30e9 + 40e9 = 150e9 in all.
    static const QVector<Tech> techs = {
        {QStringLiteral("nuclear_power"), QStringLiteral("Kernkraft"), QStringLiteral("Wirtschaft"),
         QStringLiteral("Reaktortechnik: Grundlage für Atom-U-Boote und Kernwaffen"), 20e9, {}},
        {QStringLiteral("automation"), QStringLiteral("Automatisierung"), QStringLiteral("Wirtschaft"),
         QStringLiteral("Wachstum +0,2 Punkte"), 40e9, {}},
        {QStringLiteral("extraction_tech"), QStringLiteral("Moderne Fördertechnik"), QStringLiteral("Wirtschaft"),
         QStringLiteral("Förderanlagen liefern 5 statt 3 % mehr"), 25e9, {}},
        {QStringLiteral("radar_network"), QStringLiteral("Radarnetz"), QStringLiteral("Streitkräfte"),
         QStringLiteral("Radarstationen bauen (Radarring 700 km)"), 10e9, {}},
        {QStringLiteral("drones"), QStringLiteral("Kampfdrohnen"), QStringLiteral("Streitkräfte"),
         QStringLiteral("Drohnenstaffeln aufstellen (Aufklärung 800 km)"), 15e9, {}},
        {QStringLiteral("carriers"), QStringLiteral("Flugzeugträger"), QStringLiteral("Streitkräfte"),
         QStringLiteral("Trägerkampfgruppen aufstellen"), 60e9, {}},
        {QStringLiteral("nuclear_subs"), QStringLiteral("Atom-U-Boote"), QStringLiteral("Streitkräfte"),
         QStringLiteral("U-Boot-Flottillen aufstellen"), 50e9, QStringLiteral("nuclear_power")},
        {QStringLiteral("space_launch"), QStringLiteral("Trägerraketen"), QStringLiteral("Raumfahrt"),
         QStringLiteral("Satelliten starten, Raumbahnhof bauen"), 30e9, QStringLiteral("ballistic_missiles")},
        {QStringLiteral("ballistic_missiles"), QStringLiteral("Ballistische Raketen"), QStringLiteral("Strategische Waffen"),
         QStringLiteral("Raketensilos bauen"), 40e9, {}},
        {QStringLiteral("nuclear_weapons"), QStringLiteral("Kernwaffen"), QStringLiteral("Strategische Waffen"),
         QStringLiteral("Sprengköpfe herstellen (einer alle 30 Tage, bis 200)"), 100e9, QStringLiteral("nuclear_power")},
        {QStringLiteral("missile_defense"), QStringLiteral("Raketenabwehr"), QStringLiteral("Strategische Waffen"),
         QStringLiteral("Fängt anfliegende Raketen ab, mit Frühwarnsatelliten besser"), 80e9, QStringLiteral("space_launch")},
    };
    return techs;
}

// Compares exactly, case included, and gives null for an unknown key, so callers must check the
// result.
const Tech* TechTree::find(const QString& key)
{
    for (const Tech& t : all())
        if (t.key == key)
            return &t;
    return nullptr;
}

// The returned keys must match the table above. A unit type not named here, even an unknown one,
// counts as needing no technology.
QString TechTree::for_unit_type(const QString& unit_type)
{
    if (unit_type == QLatin1String("carrier"))
        return QStringLiteral("carriers");
    if (unit_type == QLatin1String("submarine"))
        return QStringLiteral("nuclear_subs");
    if (unit_type == QLatin1String("drone"))
        return QStringLiteral("drones");
    return {};
}

QJsonArray TechTree::to_json()
{
    QJsonArray out;
    // Without a prerequisite, "prereq" is still sent, as an empty string.
    for (const Tech& t : all())
        out.push_back(QJsonObject{{QStringLiteral("key"), t.key},
                                  {QStringLiteral("name"), t.name},
                                  {QStringLiteral("category"), t.category},
                                  {QStringLiteral("text"), t.text},
                                  {QStringLiteral("cost_usd"), t.cost_usd},
                                  {QStringLiteral("prereq"), t.prereq}});
    return out;
}
