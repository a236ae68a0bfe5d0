#pragma once
// The questions the programmes ask of the war rules: whether two countries
// fight each other, and whether a province is held by a foreign power.

#include <QString>

class World;

namespace war_state {

bool at_war(const World& w, const QString& a, const QString& b);
bool occupied(const World& w, int node);

} // namespace war_state
