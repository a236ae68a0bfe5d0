#include "TradeAi.h"

#include "Market.h"

#include <algorithm>
#include <cmath>

namespace {

// One notch towards the target, on the sliders' grid.
double towards(double value, double target)
{
    const double next = value < target ? std::min(target, value + TradeAi::STEP) : std::max(target, value - TradeAi::STEP);
    return std::round(next / TradeAi::STEP) * TradeAi::STEP;
}

} // namespace

bool TradeAi::review(Market& m, int country, const CountryState& c)
{
    if (!c.administered(GovArea::Trade) || !m.has(country))
        return false;
    bool changed = false;
    auto set = [&](double& field, double value) {
        if (std::abs(field - value) > 1e-9) {
            field = value;
            changed = true;
        }
    };
    for (int g = 0; g < GOOD_COUNT; ++g) {
        Resource& r = m.resource(country, g);
        set(r.export_quota, towards(r.export_quota, 1.0));
        set(r.tariff, towards(r.tariff, 0.0));
        // A net importer keeps a quarter year of its shortfall in store; the
        // budget pays only while it is not deep in deficit.
        const double target = std::max(0.0, r.demand - r.production) * RESERVE_DAYS / 365.0;
        const double price = m.price_index(g);
        double rate = 0.0;
        if (price >= DEAR && r.reserve > 0.0)
            rate = SELL_RATE;
        else if (price <= CHEAP && r.reserve < target && c.deficit_pct_gdp < 3.0)
            rate = BUY_RATE;
        set(r.reserve_rate, rate);
    }
    return changed;
}
