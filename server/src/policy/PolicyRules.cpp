/*
 * Checks, charges and applies one law change. Nothing is modified until all checks have passed, so
 * a returned error code leaves the world as it was.
 */
#include "PolicyRules.h"

#include "Laws.h"
#include "ProgrammeDay.h"
#include "StrategicMessages.h"
#include "World.h"

QString PolicyRules::set_policy(World& w, CountryState& c, const QString& law, qint64 level, Outcome& out)
{
    const int li = Laws::index_of(law);
    if (li < 0 || level < 0 || level >= Laws::all()[li].levels.size())
        return QStringLiteral("bad_args");
    CountryProgramme& p = w.programmes().countries[w.country_index(c.code)];
    // Choosing the current level succeeds without cost and leaves `out` untouched.
    if (p.laws[li] == level)
        return {};
    const double cost = StrategicMessages::policy_cost(c);
    // The small tolerance keeps rounding from refusing a country that has exactly the cost.
    if (c.political_capital + 1e-9 < cost)
        return QStringLiteral("no_capital");
    c.political_capital -= cost;
    p.laws[li] = static_cast<int>(level);
    // The effects apply from now on, not from the next day.
    ProgrammeDay::apply_effects(w);
    out.countries.insert(c.code);
    return {};
}
