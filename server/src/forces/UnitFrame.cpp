/*
 * Flattens the world's unit map into entries in map order, resolving country index, submarine flag
 * and sensor range once; radars and drones in training get range 0.
 */
#include "UnitFrame.h"

#include "Sensors.h"
#include "World.h"

UnitFrame::UnitFrame(const World& w)
{
    entries.reserve(w.units().size());
    for (const auto& [id, u] : w.units()) {
        float km = 0.0f;
        if (u.training_days_left <= 0) {
            if (u.type == QLatin1String("radar"))
                km = static_cast<float>(Sensors::RADAR_KM);
            else if (u.type == QLatin1String("drone"))
                km = static_cast<float>(Sensors::DRONE_KM);
        }
        entries.push_back({id, w.country_index(u.country), u.node, u.type == QLatin1String("submarine"), km, &u});
    }
}
