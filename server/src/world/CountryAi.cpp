#include "CountryAi.h"

#include "EconomyModel.h"
#include "PoliticsModel.h"

#include <algorithm>

bool CountryAi::take_review(CountryState& c, int day)
{
    if (!c.simulated || !c.any_administered() || day < c.ai_next_review_day)
        return false;
    c.ai_next_review_day = day + REVIEW_DAYS;
    return true;
}

bool CountryAi::review_budget(CountryState& c)
{
    if (!c.administered(GovArea::Budget))
        return false;
    bool changed = false;
    EconomyModel::refresh_budget(c);
    const double debt = c.debt_pct_gdp();
    if (c.deficit_pct_gdp > 4.0 || (c.deficit_pct_gdp > 2.0 && debt > 100.0)) {
        // Consolidate: first trim spending, then broaden VAT.
        if (c.budget_total_pct_gdp > 12.0) {
            c.budget_total_pct_gdp = std::max(12.0, c.budget_total_pct_gdp - 0.2);
        } else if (c.taxes.vat < 0.25) {
            c.taxes.vat = std::min(0.25, c.taxes.vat + 0.005);
        }
        changed = true;
    } else if (c.deficit_pct_gdp < -1.0 && debt < 60.0) {
        // A surplus with low debt goes back as spending.
        c.budget_total_pct_gdp = std::min(60.0, c.budget_total_pct_gdp + 0.2);
        changed = true;
    }
    // Repression: autocracies tighten when order slips well below its usual
    // level, every government drifts back to its habit when calm.
    if (c.stability < std::min(35.0, c.base_stability - 8.0) && c.democracy_pct < 50.0 && c.repression < 0.8) {
        PoliticsModel::set_repression(c, std::min(0.8, c.repression + 0.05));
        changed = true;
    } else if ((c.stability > 55.0 || c.stability > c.base_stability + 5.0) && c.repression > c.base_repression + 0.001) {
        PoliticsModel::set_repression(c, std::max(c.base_repression, c.repression - 0.02));
        changed = true;
    }
    if (changed)
        EconomyModel::refresh_budget(c);
    return changed;
}
