#pragma once
// How every country stands to the player's country: 0 own, 1 ally (a
// defence pact or a shared alliance), 2 other (also every country while the
// player governs none), 3 enemy (at war). Layers draw them gold, blue, grey
// and red.

#include <QString>

class GameState;

class CountryRelations {
public:
    CountryRelations() = delete;

    static constexpr int OWN = 0;
    static constexpr int ALLY = 1;
    static constexpr int OTHER = 2;
    static constexpr int ENEMY = 3;

    static int relation_of(const GameState& state, const QString& code);
};
