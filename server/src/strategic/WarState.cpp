#include "WarState.h"

#include "World.h"

// Until wars exist in the world nobody fights and nothing is occupied.
namespace war_state {

bool at_war(const World&, const QString&, const QString&) { return false; }

bool occupied(const World&, int) { return false; }

void nuclear_outrage(World&, const QString&) {}

void spy_incident(World&, const QString&, const QString&) {}

} // namespace war_state
