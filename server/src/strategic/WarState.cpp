#include "WarState.h"

#include "World.h"

namespace war_state {

bool at_war(const World& w, const QString& a, const QString& b) { return w.wars().enemies(a, b); }

bool occupied(const World& w, int node) { return w.wars().occupied().contains(node); }

bool allied(const World& w, const QString& a, const QString& b)
{
    return a != b && w.has_access(a, b) && !at_war(w, a, b);
}

void nuclear_outrage(World&, const QString&) {}

void spy_incident(World&, const QString&, const QString&) {}

} // namespace war_state
