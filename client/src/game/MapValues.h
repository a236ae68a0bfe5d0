#pragma once
// The value of every country that the current map mode colours: relations
// in the political mode, the opinions of the world about the selected
// country in the relations mode, a column of the economy or politics table
// in the other data modes, and the world start data while the server has
// sent no table yet.

#include "MapModes.h"

#include <QHash>
#include <QJsonValue>
#include <QString>
#include <utility>

class CountryMap;
class GameState;
class WorldData;

class MapValues {
public:
    MapValues() = delete;

    // Country code → (the detail country's opinion of it, its opinion of the detail country).
    using Opinions = QHash<QString, std::pair<double, double>>;

    struct Sources {
        const GameState* state = nullptr;
        const CountryMap* country_map = nullptr;
        const WorldData* world_data = nullptr;
        // Code of the selected country; empty when none.
        QString selected_code;
        // The "relations" of the player's own country detail.
        Opinions player_relations;
    };

    // Column → path in the start data; empty where the start data hold none.
    static const QHash<QString, QString> START_DATA_FIELDS;
    // Opinions below this (of the player's country) turn a neutral into a rival.
    static constexpr double DISLIKE_BELOW = -25.0;

    static MapModes::Values values(int mode, const Sources& sources);
    static MapModes::Values bloc_values(const Sources& sources);
    static MapModes::Values relation_values(const Sources& sources);
    static MapModes::Values column_values(int mode, const Sources& sources);

    // The pairs of a detail's "relations" object; entries that are no pair of numbers are skipped.
    static Opinions opinions_from(const QJsonValue& relations);
};
