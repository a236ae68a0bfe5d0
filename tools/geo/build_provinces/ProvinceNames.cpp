/*
 * Adds suffixes to province names that repeat within a country. The three passes run from the most
 * telling suffix to the plainest, and each regroups the names afresh, so that only those still
 * shared after the pass before are touched. Provinces are renamed in place, and a set of their
 * indices keeps one renamed in two passes from counting twice.
 */
#include "ProvinceNames.h"

#include <QSet>
#include <map>

namespace {

bool is_city_type(const QString& type)
{
    static const QSet<QString> city_types{
        QStringLiteral("City"),           QStringLiteral("Federal City"),     QStringLiteral("Municipality"),
        QStringLiteral("Federal District"), QStringLiteral("Capital District"), QStringLiteral("Captial District"),
        QStringLiteral("Autonomous City"), QStringLiteral("Capital City"),     QStringLiteral("Metropolitan City")};
    return city_types.contains(type);
}

// Groups of province indices that share (country, name), in province order.
std::map<std::pair<QString, QString>, std::vector<size_t>> shared_names(const std::vector<Province>& provinces)
{
    std::map<std::pair<QString, QString>, std::vector<size_t>> groups;
    for (size_t p = 0; p < provinces.size(); ++p)
        groups[{provinces[p].code, provinces[p].name}].push_back(p);
    // Dropping single entries means each group handed to the passes has at least two members.
    for (auto it = groups.begin(); it != groups.end();)
        it = it->second.size() < 2 ? groups.erase(it) : std::next(it);
    return groups;
}

} // namespace

int ProvinceNames::disambiguate(std::vector<Province>& provinces, const std::vector<AdminUnit>& units)
{
    QSet<size_t> renamed;
    // Gives null for a merged province, which has no single type or source name to draw on.
    auto only_unit = [&](size_t p) -> const AdminUnit* {
        return provinces[p].units.size() == 1 ? &units[static_cast<size_t>(provinces[p].units.front())] : nullptr;
    };
    for (const auto& [key, members] : shared_names(provinces)) {
        std::vector<size_t> cities;
        for (size_t p : members)
            if (const AdminUnit* u = only_unit(p); u && is_city_type(u->type))
                cities.push_back(p);
        // If all members are cities the suffix would not tell them apart, so they are left to the
        // later passes. With one city among two provinces named A, the city becomes "A (Stadt)"
        // and the other stays A.
        if (cities.size() < members.size()) {
            for (size_t p : cities) {
                provinces[p].name += QStringLiteral(" (Stadt)");
                renamed.insert(p);
            }
        }
    }
    for (const auto& [key, members] : shared_names(provinces)) {
        QSet<QString> source_names;
        for (size_t p : members)
            if (const AdminUnit* u = only_unit(p))
                source_names.insert(u->source_name);
        if (source_names.size() < 2)
            continue;  // the source's names would not tell them apart
        for (size_t p : members) {
            const AdminUnit* u = only_unit(p);
            // A province already bearing its source name keeps it, as the bracket would only
            // repeat it.
            if (u && !u->source_name.isEmpty() && u->source_name != provinces[p].name) {
                provinces[p].name += QStringLiteral(" (%1)").arg(u->source_name);
                renamed.insert(p);
            }
        }
    }
    for (const auto& [key, members] : shared_names(provinces)) {
        // Starts at the second member: the first keeps the plain name, and i = 1 gives "(2)".
        for (size_t i = 1; i < members.size(); ++i) {
            provinces[members[i]].name += QStringLiteral(" (%1)").arg(i + 1);
            renamed.insert(members[i]);
        }
    }
    return static_cast<int>(renamed.size());
}
