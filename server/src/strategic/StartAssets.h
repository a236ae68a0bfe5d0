#pragma once
// The strategic side of the real world at the start: deposits of the main
// raw materials, the nine nuclear-armed states with their warheads and
// missile sites, the satellites in orbit, the technologies each country
// knows and the laws it has (sources in server/RULES.md).

class World;

class StartAssets {
public:
    static void init(World& w);
};
