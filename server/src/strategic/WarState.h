#pragma once
// The questions the programmes ask of the war rules: whether two countries
// fight each other, and whether a province is held by a foreign power.

#include <QString>
#include <QStringList>

class World;

namespace war_state {

bool at_war(const World& w, const QString& a, const QString& b);
bool occupied(const World& w, int node);
// Allies see each other's units (never while they fight each other).
bool allied(const World& w, const QString& a, const QString& b);
// Everyone `code` is allied with, at once.
QStringList allies_of(const World& w, const QString& code);
// A nuclear strike by `launcher`: the opinion of the world turns against it.
void nuclear_outrage(World& w, const QString& launcher);
// An exposed agent network of `spy` in `target`: the target's opinion of
// the spy falls.
void spy_incident(World& w, const QString& spy, const QString& target);

} // namespace war_state
