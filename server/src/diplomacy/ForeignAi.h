#pragma once
// The foreign policy of every country no player governs (server/RULES.md,
// section 9): payments of aid and reparations, fading memories, and every 30
// days a review that sanctions, lifts sanctions, makes treaties and offers,
// goes to war in the rarest cases and makes peace; at war its land units
// march to the front. Deterministic for the world's seed.

class World;
struct DayResult;

namespace ForeignAi {

constexpr int REVIEW_DAYS = 30;
constexpr int MARCH_DAYS = 3;

void step_day(World& w, DayResult& out);

} // namespace ForeignAi
