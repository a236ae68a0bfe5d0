/*
 * Boils a country's wars, lost provinces, trade agreements and EU membership down to one sum of
 * growth points. growth_points goes through these in turn and calls occupied_share for the lost
 * provinces; both only read what they are given.
 */
#include "ForeignEffects.h"

#include "Diplomacy.h"
#include "StaticWorld.h"
#include "Wars.h"

#include <algorithm>

namespace ForeignEffects {

double occupied_share(const StaticWorld& geo, const Wars& wars, const QString& code)
{
    const int total = geo.provinces_of(code).size();
    if (total == 0 || wars.occupied().isEmpty())
        return 0.0;
    int held = 0;
    for (auto it = wars.occupied().begin(); it != wars.occupied().end(); ++it)
        held += wars.owner(geo, it.key()) == code;
    return std::min(1.0, static_cast<double>(held) / total);
}

double growth_points(const StaticWorld& geo, const QVector<CountryState>& countries, int country, const Diplomacy& dip,
                     const Wars& wars, int day)
{
    const CountryState& c = countries[country];
    double points = 0;
    for (const War& w : wars.wars())
        if (w.side(c.code) != 0)
            points -= w.leader(c.code) ? 2.0 : 1.0;
    points -= 8.0 * occupied_share(geo, wars, c.code);
    // Trade agreements raise productivity over about three years, the
    // smaller partner gaining more.
    double trade = 0;
    for (const Treaty& t : dip.treaties()) {
        if (t.kind != QLatin1String("trade_agreement") || (t.a != c.code && t.b != c.code))
            continue;
        // The index from geo is used on countries as well, so both lists must keep the same order.
        const int j = geo.country_index(t.other(c.code));
        if (j < 0 || c.gdp_usd <= 0)
            continue;
        const double ramp = std::clamp((day - t.since_day) / 1095.0, 0.0, 1.0);
        // A partner of equal or larger GDP adds 0.4 at full ramp, one a quarter the size 0.1. Four
        // equal partners reach 1.6, which the cap below cuts to 1.5.
        trade += 0.4 * std::clamp(countries[j].gdp_usd / c.gdp_usd, 0.1, 1.0) * ramp;
    }
    points += std::min(trade, 1.5);
    if (dip.member(QStringLiteral("EU"), c.code))
        points += 0.8;
    return points;
}

} // namespace ForeignEffects
