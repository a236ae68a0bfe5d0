/*
 * Groups the admin units of each country into provinces. group() builds border-weighted neighbour
 * lists inside each country, then walks the countries in code order: should_merge() decides
 * between one province per unit and one per region, and settle_regions() fills in missing regions
 * before units are pooled. Each finished province then gets its area summed and its point placed.
 * Units are referred to by their index in input.units throughout, so unit_area_km2 and the ids in
 * unit_borders must follow that same numbering.
 */
#include "ProvinceGrouping.h"

#include "EquirectGrid.h"

#include <QSet>
#include <algorithm>
#include <map>

namespace {

struct Neighbour {
    int unit;
    int64_t edges;
};

using NeighbourLists = std::vector<std::vector<Neighbour>>;

// Enters each border pair in the lists of both units, so that either side can look up the other
// with the length of the shared border.
NeighbourLists same_country_neighbours(const ProvinceGrouping::Input& input)
{
    const auto& units = *input.units;
    NeighbourLists lists(units.size());
    for (const LabelPair& p : input.unit_borders) {
        // Borders between countries are left out, which keeps a region from spreading across a
        // frontier in settle_regions().
        if (units[static_cast<size_t>(p.a)].code != units[static_cast<size_t>(p.b)].code)
            continue;
        lists[static_cast<size_t>(p.a)].push_back({p.b, p.shared_edges});
        lists[static_cast<size_t>(p.b)].push_back({p.a, p.shared_edges});
    }
    return lists;
}

// The map yields countries sorted by code and the index lists are ascending. The order of the
// provinces, and with it their numbering, rests on both.
std::map<QString, std::vector<int>> units_by_country(const std::vector<AdminUnit>& units)
{
    std::map<QString, std::vector<int>> by;
    for (size_t u = 0; u < units.size(); ++u)
        by[units[u].code].push_back(static_cast<int>(u));
    return by;
}

// Region of every member; units without one take over the region they share
// the most border with, decided on the previous round's state so that the
// result does not depend on the order of the units.
std::vector<QString> settle_regions(const std::vector<int>& members, const ProvinceGrouping::Input& input,
                                    const NeighbourLists& neighbours)
{
    const auto& units = *input.units;
    std::map<int, QString> region;
    for (int u : members)
        region[u] = units[static_cast<size_t>(u)].region;
    bool changed = true;
    // A region travels one unit further per round: in a chain A-B-C where only A has one, B gets
    // it in round one and C in round two. A unit that has a region is not changed again, so the
    // loop must end.
    while (changed) {
        changed = false;
        const std::map<int, QString> before = region;
        for (int u : members) {
            if (!before.at(u).isEmpty())
                continue;
            std::map<QString, int64_t> weight;
            for (const Neighbour& n : neighbours[static_cast<size_t>(u)]) {
                const auto it = before.find(n.unit);
                if (it != before.end() && !it->second.isEmpty())
                    weight[it->second] += n.edges;
            }
            QString best;
            int64_t best_edges = 0;
            for (const auto& [name, edges] : weight) {
                // On a tie the region first in map order wins: with weights East 12 and West 12,
                // East stays.
                if (edges > best_edges) {
                    best = name;
                    best_edges = edges;
                }
            }
            if (!best.isEmpty()) {
                region[u] = best;
                changed = true;
            }
        }
    }
    std::vector<QString> out;
    out.reserve(members.size());
    for (int u : members)
        out.push_back(region.at(u));
    // The result runs parallel to members. An entry is still empty where no chain of neighbours
    // leads to a unit with a region.
    return out;
}

void place_representative_point(Province& p, const ProvinceGrouping::Input& input)
{
    const auto& units = *input.units;
    if (p.units.size() == 1) {
        const AdminUnit& u = units[static_cast<size_t>(p.units.front())];
        p.lat = u.label_lat;
        p.lon = u.label_lon;
        return;
    }
    // Averaging vectors instead of degrees keeps the date line harmless: longitudes 179 and -179
    // average to about 180, not to 0.
    std::array<double, 3> mean{0.0, 0.0, 0.0};
    for (int u : p.units) {
        const auto v = toolgeo::EquirectGrid::unit_vector(units[static_cast<size_t>(u)].label_lat,
                                                          units[static_cast<size_t>(u)].label_lon);
        // Tiny members still count a little.
        const double w = std::max(input.unit_area_km2[static_cast<size_t>(u)], 1.0);
        for (int i = 0; i < 3; ++i)
            mean[static_cast<size_t>(i)] += w * v[static_cast<size_t>(i)];
    }
    // The mean is left unnormalised, since its length scales the dot of every member alike and
    // does not alter which one is largest. On a tie the earlier member stays.
    double best = -4.0;
    for (int u : p.units) {
        const AdminUnit& unit = units[static_cast<size_t>(u)];
        const auto v = toolgeo::EquirectGrid::unit_vector(unit.label_lat, unit.label_lon);
        const double dot = v[0] * mean[0] + v[1] * mean[1] + v[2] * mean[2];
        if (dot > best) {
            best = dot;
            p.lat = unit.label_lat;
            p.lon = unit.label_lon;
        }
    }
}

} // namespace

bool ProvinceGrouping::should_merge(const std::vector<int>& members, const Input& input)
{
    // A country with exactly MERGE_MIN_UNITS units is not merged. Returning here also keeps the
    // division below away from an empty list.
    if (static_cast<int>(members.size()) <= MERGE_MIN_UNITS)
        return false;
    double area = 0.0;
    QSet<QString> regions;
    for (int u : members) {
        area += input.unit_area_km2[static_cast<size_t>(u)];
        const QString& r = (*input.units)[static_cast<size_t>(u)].region;
        if (!r.isEmpty())
            regions.insert(r);
    }
    // Thirty units totalling 60,000 km2 average 2,000 and merge if they name two regions; at
    // 90,000 km2 the mean is exactly 3,000 and they stay apart.
    return area / static_cast<double>(members.size()) < MERGE_MAX_MEAN_KM2 && regions.size() >= 2;
}

QStringList ProvinceGrouping::merged_countries(const Input& input)
{
    QStringList out;
    for (const auto& [code, members] : units_by_country(*input.units))
        if (should_merge(members, input))
            out << code;
    return out;
}

std::vector<Province> ProvinceGrouping::group(const Input& input)
{
    const auto& units = *input.units;
    const NeighbourLists neighbours = same_country_neighbours(input);
    std::vector<Province> provinces;
    for (const auto& [code, members] : units_by_country(units)) {
        std::vector<Province> own;
        if (!should_merge(members, input)) {
            for (int u : members) {
                Province p;
                p.code = code;
                p.name = units[static_cast<size_t>(u)].name;
                p.units = {u};
                own.push_back(std::move(p));
            }
        } else {
            const std::vector<QString> region = settle_regions(members, input, neighbours);
            // Holds positions rather than pointers, because own may reallocate while it grows.
            std::map<QString, size_t> slot;  // region -> index in own
            for (size_t i = 0; i < members.size(); ++i) {
                const int u = members[i];
                // Units without a region must not reach the slot lookup, or they would all be
                // pooled under the empty name.
                if (region[i].isEmpty()) {
                    Province p;
                    p.code = code;
                    p.name = units[static_cast<size_t>(u)].name;
                    p.units = {u};
                    own.push_back(std::move(p));
                    continue;
                }
                const auto it = slot.find(region[i]);
                if (it != slot.end()) {
                    own[it->second].units.push_back(u);
                    continue;
                }
                Province p;
                p.code = code;
                p.name = input.region_name_de.value(code + QLatin1Char('|') + region[i], region[i]);
                p.units = {u};
                slot[region[i]] = own.size();
                own.push_back(std::move(p));
            }
        }
        // Members are visited in source order, so `own` is ordered by first unit.
        for (Province& p : own) {
            // Area and point are worked out only now, when the unit list of the province is
            // complete.
            for (int u : p.units)
                p.area_km2 += input.unit_area_km2[static_cast<size_t>(u)];
            place_representative_point(p, input);
            provinces.push_back(std::move(p));
        }
    }
    return provinces;
}
