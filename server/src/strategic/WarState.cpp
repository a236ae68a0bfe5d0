/*
 * Answers from the world's wars and diplomacy: an alliance counts here only while the two sides
 * are not at war, and incidents go to diplomacy as negative opinion entries.
 */
#include "WarState.h"

#include "World.h"

namespace war_state {

bool at_war(const World& w, const QString& a, const QString& b) { return w.wars().enemies(a, b); }

bool occupied(const World& w, int node)
{
    // `node` indexes the list directly, so it must be valid.
    return w.wars().holder(w.geo(), node) != w.geo().nodes[node].country;
}

bool allied(const World& w, const QString& a, const QString& b)
{
    return a != b && w.diplomacy().allied(a, b) && !at_war(w, a, b);
}

QStringList allies_of(const World& w, const QString& code)
{
    QStringList out;
    for (const QString& c : w.diplomacy().allies_of(code))
        if (c != code && !at_war(w, code, c))
            out.push_back(c);
    return out;
}

void nuclear_outrage(World& w, const QString& launcher)
{
    // Allies of the launcher are not spared.
    for (const CountryState& c : w.countries())
        if (c.code != launcher && c.simulated)
            w.diplomacy().remember(c.code, launcher, -60.0);
}

void spy_incident(World& w, const QString& spy, const QString& target) { w.diplomacy().remember(target, spy, -25.0); }

} // namespace war_state
