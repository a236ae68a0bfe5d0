/*
 * Holds the fixed catalogue of what can be built and answers questions about it. The table is
 * created once on first use and shared from then on: find() hands out pointers into it, and
 * to_json() turns it into the list for the snapshot. BuildRules takes costs, days and requirements
 * from here, and ProgrammeAi picks its projects from the same entries.
 */
#include "BuildingTypes.h"

#include <QJsonObject>

// Returns a reference to one static table. This matters to find(), whose pointers stay valid for
// the rest of the run because they point into that table and not into a copy.
const QVector<BuildingType>& BuildingTypes::all()
{
    const QString eco = QStringLiteral("Wirtschaft"), raw = QStringLiteral("Rohstoffe"),
                  mil = QStringLiteral("Militär"), strat = QStringLiteral("Strategisch");
    // The values are positional and follow the member order of BuildingType: key, name, category,
    // cost, days, text, technology, coastal, good. An empty technology means none is needed, and
    // an empty good means the building extracts nothing. The figures in the texts are typed by
    // hand: 700 km repeats RADAR_RANGE_KM and 10 missiles repeats BuildRules::SILO_CAPACITY, so
    // they have to be changed together.
    static const QVector<BuildingType> types = {
        {QStringLiteral("factory"), QStringLiteral("Fabrik"), eco, 2e9, 300, QStringLiteral("Wachstum +0,05 Punkte"), {}, false, {}},
        {QStringLiteral("infrastructure"), QStringLiteral("Verkehrsknoten"), eco, 3e9, 360,
         QStringLiteral("Infrastruktur +1 %"), {}, false, {}},
        {QStringLiteral("research"), QStringLiteral("Forschungszentrum"), eco, 2.5e9, 360,
         QStringLiteral("Forschung 10 % schneller"), {}, false, {}},
        {QStringLiteral("admin"), QStringLiteral("Verwaltungszentrum"), eco, 1e9, 180,
         QStringLiteral("Stabilität +1, mehr politisches Kapital"), {}, false, {}},
        {QStringLiteral("oil_field"), QStringLiteral("Ölfeld"), raw, 3e9, 300, QStringLiteral("Fördert Öl"), {}, false, QStringLiteral("oil")},
        {QStringLiteral("gas_field"), QStringLiteral("Gasfeld"), raw, 3e9, 300, QStringLiteral("Fördert Gas"), {}, false, QStringLiteral("gas")},
        {QStringLiteral("coal_mine"), QStringLiteral("Kohlebergwerk"), raw, 1.5e9, 240, QStringLiteral("Fördert Kohle"), {}, false,
         QStringLiteral("coal")},
        {QStringLiteral("metal_mine"), QStringLiteral("Erzbergwerk"), raw, 2e9, 360, QStringLiteral("Fördert Metalle"), {}, false,
         QStringLiteral("metals")},
        {QStringLiteral("farm"), QStringLiteral("Agrarbetrieb"), raw, 0.5e9, 120, QStringLiteral("Erzeugt Nahrung"), {}, false,
         QStringLiteral("food")},
        {QStringLiteral("sawmill"), QStringLiteral("Sägewerk"), raw, 0.3e9, 90, QStringLiteral("Erzeugt Holz"), {}, false,
         QStringLiteral("timber")},
        {QStringLiteral("barracks"), QStringLiteral("Kaserne"), mil, 0.8e9, 120,
         QStringLiteral("Heer aufstellen, Ausbildung 25 % kürzer"), {}, false, {}},
        {QStringLiteral("airbase"), QStringLiteral("Flugplatz"), mil, 2e9, 240,
         QStringLiteral("Luftwaffe aufstellen, Ausbildung 25 % kürzer"), {}, false, {}},
        {QStringLiteral("shipyard"), QStringLiteral("Werft"), mil, 3e9, 360,
         QStringLiteral("Marine aufstellen, Ausbildung 25 % kürzer"), {}, true, {}},
        {QStringLiteral("radar_station"), QStringLiteral("Radarstation"), mil, 1e9, 120,
         QStringLiteral("Sieht fremde Truppen im Umkreis von 700 km"), QStringLiteral("radar_network"), false, {}},
        {QStringLiteral("spaceport"), QStringLiteral("Raumbahnhof"), strat, 8e9, 540,
         QStringLiteral("Satellitenstarts ein Viertel billiger"), QStringLiteral("space_launch"), false, {}},
        {QStringLiteral("silo"), QStringLiteral("Raketensilo"), strat, 4e9, 365,
         QStringLiteral("Raketenstandort für bis zu 10 Raketen"), QStringLiteral("ballistic_missiles"), false, {}},
    };
    return types;
}

// A plain linear search with an exact, case-sensitive match, which is enough for so short a table.
// An unknown key gives null, and callers handle that: BuildRules::build answers "bad_args", and
// BuildRules::step_day passes over the building.
const BuildingType* BuildingTypes::find(const QString& key)
{
    for (const BuildingType& t : all())
        if (t.key == key)
            return &t;
    return nullptr;
}

// These keys must stay the same as in the table above; a renamed base would otherwise silently
// stop counting as one.
bool BuildingTypes::is_base(const QString& key)
{
    return key == QLatin1String("barracks") || key == QLatin1String("airbase") || key == QLatin1String("shipyard");
}

// Keeps the table's order. The technology goes out under the shorter name "requires", and entries
// without a technology or good carry an empty string there instead of leaving the field out.
QJsonArray BuildingTypes::to_json()
{
    QJsonArray out;
    for (const BuildingType& t : all())
        out.push_back(QJsonObject{{QStringLiteral("key"), t.key},
                                  {QStringLiteral("name"), t.name},
                                  {QStringLiteral("category"), t.category},
                                  {QStringLiteral("cost_usd"), t.cost_usd},
                                  {QStringLiteral("days"), t.days},
                                  {QStringLiteral("text"), t.text},
                                  {QStringLiteral("requires"), t.requires_tech},
                                  {QStringLiteral("coastal"), t.coastal},
                                  {QStringLiteral("good"), t.good}});
    return out;
}
