#pragma once
// The course of wars (server/RULES.md, section 8): declarations with the
// allies that join, a day of battles between hostile units that meet,
// occupation and liberation of provinces, the war score, and peace with its
// terms.

#include <QString>

class World;
struct DayResult;
struct War;

namespace WarRules {

// Declares war; the checks of DiploRules::war_block must have passed.
qint64 declare(World& w, const QString& attacker, const QString& target, DayResult& out);
// Ends the war with `term`, proposed by `proposer` (a leader).
void make_peace(World& w, qint64 war_id, const QString& proposer, const QString& term, DayResult& out);
// At the start: the land forces of the wars' leaders stand at their fronts.
void deploy_fronts(World& w);
// Battles, occupation, recovery and war score of one day.
void step_day(World& w, DayResult& out);

} // namespace WarRules
