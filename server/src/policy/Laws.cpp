/*
 * Holds the constant table of laws and derives from it the starting levels and the JSON for
 * clients. A law's position in the table is its index everywhere: start_levels(), to_json(), LawAi
 * and PolicyRules all pair entry i of a level vector with law i. Moving or inserting a law
 * therefore changes what existing level vectors mean.
 */
#include "Laws.h"

#include "CountryState.h"

#include <QJsonObject>

namespace {

// Lets the table use plain literals; fromUtf8() is needed for their umlauts.
LawLevel level(const char* name, const char* text, std::array<double, 5> groups, double gap, double democracy)
{
    return LawLevel{QString::fromUtf8(name), QString::fromUtf8(text), groups, gap, democracy};
}

} // namespace

const QVector<Law>& Laws::all()
{
    // Built on the first call and kept until the program ends, so references to it stay valid.
    // Only differences between levels count: going from "Frei" to "Zensur" moves democracy by
    // -0.12 - 0.04 = -0.16, or 16 points down. The middle level is all zeros except for the press,
    // so code must not take level 1 as neutral.
    static const QVector<Law> laws = {
        {QStringLiteral("conscription"), QStringLiteral("Wehrpflicht"),
         {level("Berufsarmee", "Freiwillige Soldaten; Ausbildung dauert länger", {0.02, 0.03, 0.02, 0, -0.04}, 0.001, 0),
          level("Auswahlwehrdienst", "Ein Teil jedes Jahrgangs dient", {0, 0, 0, 0, 0}, 0, 0),
          level("Allgemeine Wehrpflicht", "Jeder dient; Ausbildung ein Viertel kürzer", {-0.04, -0.05, -0.02, 0.01, 0.06},
                -0.002, -0.01)}},
        {QStringLiteral("labour"), QStringLiteral("Arbeitsrecht"),
         {level("Gering reguliert", "Leichte Kündigung, wenig Mitbestimmung", {-0.07, -0.01, 0.07, 0, 0}, 0.003, -0.01),
          level("Ausgewogen", "Kündigungsschutz mit Ausnahmen", {0, 0, 0, 0, 0}, 0, 0),
          level("Starker Schutz", "Strenger Kündigungsschutz, Mitbestimmung", {0.07, 0.02, -0.07, 0, 0}, -0.003, 0.01)}},
        {QStringLiteral("press"), QStringLiteral("Pressefreiheit"),
         {level("Zensur", "Staatliche Kontrolle der Medien", {-0.03, -0.08, -0.03, 0, 0.07}, -0.002, -0.12),
          level("Eingeschränkt", "Aufsicht über die Medien", {0, -0.02, 0, 0, 0.02}, -0.001, -0.04),
          level("Frei", "Unabhängige Medien", {0.01, 0.04, 0.01, 0, -0.04}, 0, 0.04)}},
        {QStringLiteral("environment"), QStringLiteral("Umweltschutz"),
         {level("Lax", "Kaum Auflagen für Industrie und Bergbau", {0.01, -0.04, 0.05, -0.02, 0}, 0.002, 0),
          level("Standard", "Übliche Auflagen", {0, 0, 0, 0, 0}, 0, 0),
          level("Streng", "Hohe Auflagen, Klimaziele", {-0.02, 0.05, -0.05, -0.02, 0}, -0.002, 0)}},
        {QStringLiteral("trade"), QStringLiteral("Außenhandel"),
         {level("Protektionismus", "Hohe Zölle schützen heimische Betriebe", {0.04, -0.02, -0.03, 0.04, 0}, -0.003, 0),
          level("Gemischt", "Zölle auf einzelne Güter", {0, 0, 0, 0, 0}, 0, 0),
          level("Freihandel", "Offene Märkte", {-0.04, 0.02, 0.05, -0.04, 0}, 0.003, 0)}},
        {QStringLiteral("police"), QStringLiteral("Polizeibefugnisse"),
         {level("Begrenzt", "Richterliche Kontrolle jeder Maßnahme", {0.01, 0.03, 0, 0, -0.07}, 0, 0.03),
          level("Normal", "Übliche Befugnisse", {0, 0, 0, 0, 0}, 0, 0),
          level("Weitreichend", "Überwachung und Haft ohne Richter", {-0.03, -0.05, 0, -0.01, 0.08}, -0.001, -0.08)}},
    };
    return laws;
}

// Gives -1 for an unknown key; callers passing a key from outside must check for it before
// indexing.
int Laws::index_of(const QString& key)
{
    const QVector<Law>& l = all();
    for (int i = 0; i < l.size(); ++i)
        if (l[i].key == key)
            return i;
    return -1;
}

QVector<int> Laws::start_levels(const CountryState& c)
{
    // From 60 up is free, below 35 is closed, and between them neither holds, which leads to the
    // last value in the choices below.
    const bool free = c.democracy_pct >= 60.0, closed = c.democracy_pct < 35.0;
    // Laws not set below, environment and trade, keep the middle level.
    QVector<int> v(all().size(), 1);
    // The keys here must match the table's spelling, since index_of() would otherwise give -1,
    // which is no valid position in `v`.
    v[index_of(QStringLiteral("press"))] = free ? 2 : (closed ? 0 : 1);
    v[index_of(QStringLiteral("police"))] = free ? 1 : (closed ? 2 : 1);
    // Army size comes before regime: with 10 million people, more than 80000 soldiers mean general
    // conscription even in a free country.
    v[index_of(QStringLiteral("conscription"))] = c.military_personnel > c.population * 0.008 ? 2 : (free ? 0 : 1);
    v[index_of(QStringLiteral("labour"))] = free && c.gdp_per_capita() > 30000 ? 2 : 1;
    return v;
}

QJsonArray Laws::to_json(const QVector<int>& levels)
{
    QJsonArray out;
    const QVector<Law>& l = all();
    for (int i = 0; i < l.size(); ++i) {
        QJsonArray lv;
        for (const LawLevel& x : l[i].levels) {
            QJsonArray g;
            for (double v : x.groups)
                g.push_back(v);
            lv.push_back(QJsonObject{{QStringLiteral("name"), x.name}, {QStringLiteral("text"), x.text},
                                     {QStringLiteral("groups"), g}, {QStringLiteral("gap"), x.gap},
                                     {QStringLiteral("democracy"), x.democracy}});
        }
        // A level vector shorter than the table is accepted, and the laws beyond its end are
        // reported at level 1.
        out.push_back(QJsonObject{{QStringLiteral("key"), l[i].key}, {QStringLiteral("name"), l[i].name},
                                  {QStringLiteral("level"), i < levels.size() ? levels[i] : 1},
                                  {QStringLiteral("levels"), lv}});
    }
    return out;
}
