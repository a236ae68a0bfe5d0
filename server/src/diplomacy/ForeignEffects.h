#pragma once
// What a country's foreign situation does to its growth: wars and occupied
// provinces weigh on it, trade agreements and the EU's single market lift it.
// The market adds its own terms (resource balance, shortages) and counts the
// sum against the first day's level, so the start state is neutral.

#include "CountryState.h"

#include <QVector>

class Diplomacy;
class StaticWorld;
class Wars;

namespace ForeignEffects {

double growth_points(const StaticWorld& geo, const QVector<CountryState>& countries, int country, const Diplomacy& dip,
                     const Wars& wars, int day);
// Share of a country's provinces held by an enemy, 0 … 1.
double occupied_share(const StaticWorld& geo, const Wars& wars, const QString& code);

} // namespace ForeignEffects
