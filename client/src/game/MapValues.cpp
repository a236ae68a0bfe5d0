/*
 * Turns a map mode into a table from country code to the value that colours it, reading the game
 * state, the country map and the start data bundled in Sources. Nothing is kept between calls, so
 * the caller asks again when the mode, the selection or the data change. An empty table is the
 * answer both for a mode without data and for a needed source that is null. Server tables go
 * before start data, and one result never mixes the two.
 */
#include "MapValues.h"

#include "CountryMap.h"
#include "CountryRelations.h"
#include "GameState.h"
#include "WorldData.h"

#include <QJsonArray>
#include <QJsonObject>

// An empty path and an unlisted column act alike in column_values: the path comes back empty and
// nothing is coloured until the server's table arrives.
const QHash<QString, QString> MapValues::START_DATA_FIELDS{
    {QStringLiteral("gdp_per_capita_usd"), QStringLiteral("economy.gdp_per_capita_usd")},
    {QStringLiteral("growth_pct"), QStringLiteral("economy.gdp_growth_pct")},
    {QStringLiteral("debt_pct_gdp"), QStringLiteral("economy.gov_debt_pct_gdp")},
    {QStringLiteral("resource_balance_pct_gdp"), QString()},
    {QStringLiteral("stability"), QString()},
    {QStringLiteral("democracy_pct"), QString()},
};

MapModes::Values MapValues::values(int mode, const Sources& sources)
{
    if (mode == MapModes::POLITICAL)
        return bloc_values(sources);
    if (!MapModes::is_data_mode(mode))
        return {};
    if (mode == MapModes::RELATIONS)
        return relation_values(sources);
    return column_values(mode, sources);
}

MapModes::Values MapValues::bloc_values(const Sources& sources)
{
    MapModes::Values out;
    if (!sources.state || !sources.country_map || sources.state->player_country().isEmpty())
        return out;
    const CountryMap& map = *sources.country_map;
    for (int i = 1; i < map.size(); ++i) {
        const QString code = map.get_country(i).value(QStringLiteral("code")).toString();
        if (code.isEmpty())
            continue;
        int relation = CountryRelations::relation_of(*sources.state, code);
        // Only a neutral country can be moved, so an ally stays an ally however low its opinion.
        // The second number of the pair counts: -25.0 stays OTHER, -25.1 becomes ENEMY.
        if (relation == CountryRelations::OTHER) {
            const auto it = sources.player_relations.constFind(code);
            if (it != sources.player_relations.constEnd() && it->second < DISLIKE_BELOW)
                relation = CountryRelations::ENEMY;
        }
        out.insert(code, double(relation));
    }
    return out;
}

MapModes::Values MapValues::relation_values(const Sources& sources)
{
    MapModes::Values out;
    if (!sources.state || sources.selected_code.isEmpty())
        return out;
    const QJsonObject& detail = sources.state->country_detail();
    // The detail can still belong to a country selected earlier, whose opinions would then be
    // painted around the wrong selection.
    if (detail.value(QStringLiteral("code")).toString() != sources.selected_code)
        return out;
    const QJsonValue diplomacy = detail.value(QStringLiteral("diplomacy"));
    if (!diplomacy.isObject())
        return out;
    const Opinions opinions = opinions_from(diplomacy.toObject().value(QStringLiteral("relations")));
    for (auto it = opinions.constBegin(); it != opinions.constEnd(); ++it)
        out.insert(it.key(), it->second);
    // Inserted last so that it replaces any number held under the country's own code.
    out.insert(sources.selected_code, QString::fromLatin1(MapModes::SELF_VALUE));
    return out;
}

MapModes::Values MapValues::column_values(int mode, const Sources& sources)
{
    MapModes::Values out;
    if (mode < 0 || mode >= MapModes::MODE_COUNT || !sources.state)
        return out;
    const QString field = QString::fromLatin1(MapModes::MODE_FIELDS[size_t(mode)]);
    const bool politics = QLatin1String(MapModes::MODE_SOURCE[size_t(mode)]) == QLatin1String("politics");
    const GameState::Table& table = politics ? sources.state->politics() : sources.state->economy();
    // One filled table settles the whole map: a code with no figure gets an explicit Null, and the
    // start data are not asked for it.
    if (!table.isEmpty()) {
        for (const QString& code : table.codes()) {
            const std::optional<double> cell = table.value(code, field);
            out.insert(code, cell ? QJsonValue(*cell) : QJsonValue(QJsonValue::Null));
        }
        return out;
    }
    // Before the server's first table: the world start data, where they have the figure.
    const QString path = START_DATA_FIELDS.value(field);
    if (path.isEmpty() || !sources.world_data || !sources.country_map)
        return out;
    const CountryMap& map = *sources.country_map;
    for (int i = 1; i < map.size(); ++i) {
        const QString code = map.get_country(i).value(QStringLiteral("code")).toString();
        if (code.isEmpty())
            continue;
        const QJsonValue v =
            WorldData::lookup(sources.world_data->get_country(code), path).value(QStringLiteral("value"));
        if (v.isDouble())
            out.insert(code, v);
    }
    return out;
}

MapValues::Opinions MapValues::opinions_from(const QJsonValue& relations)
{
    Opinions out;
    const QJsonObject obj = relations.toObject();
    for (auto it = obj.constBegin(); it != obj.constEnd(); ++it) {
        const QJsonArray pair = it.value().toArray();
        // An array such as [10, -30, 5] gives {10, -30}, as further elements are ignored. A value
        // that is no object gives an empty hash.
        if (pair.size() < 2 || !pair.at(0).isDouble() || !pair.at(1).isDouble())
            continue;
        out.insert(it.key(), {pair.at(0).toDouble(), pair.at(1).toDouble()});
    }
    return out;
}
