/*
 * Looks for the single law step that raises approval most and has PolicyRules::set_policy() pay
 * for and apply it. The early returns sort out countries that need no help or cannot afford it
 * before the table is searched.
 */
#include "LawAi.h"

#include "Laws.h"
#include "PolicyRules.h"
#include "StrategicMessages.h"
#include "World.h"

bool LawAi::review(World& w, CountryState& c)
{
    if (!c.administered(GovArea::Policy))
        return false;
    // Either figure alone is enough to act: approval 50 with stability 39 goes on.
    if (c.approval_pct >= APPROVAL_FLOOR && c.stability >= STABILITY_FLOOR)
        return false;
    if (c.political_capital < StrategicMessages::policy_cost(c) + CAPITAL_RESERVE)
        return false;
    const int ci = w.country_index(c.code);
    if (ci < 0 || ci >= w.programmes().countries.size())
        return false;
    const QVector<int>& levels = w.programmes().countries[ci].laws;
    const QVector<Law>& laws = Laws::all();
    // The one-step change that lifts the approval target most: the power
    // groups weighted as the target weighs them, and growth, which the
    // target counts three times.
    int best_law = -1, best_level = -1;
    // A gain of exactly MIN_GAIN is not enough, and between equal gains the law earlier in the
    // table wins.
    double best_gain = MIN_GAIN;
    for (int l = 0; l < laws.size() && l < levels.size(); ++l) {
        const LawLevel& now = laws[l].levels[levels[l]];
        for (int step : {-1, 1}) {
            const int k = levels[l] + step;
            if (k < 0 || k >= laws[l].levels.size())
                continue;
            const LawLevel& next = laws[l].levels[k];
            if (c.democracy_pct >= 50.0 && next.democracy < now.democracy - 1e-9)
                continue;
            // Trade from level 1 to 2: growth gives 300 * 0.003 = 0.9, the groups 20 * (-0.04 +
            // 0.02 + 0.05 - 0.04) = -0.2, so the gain is 0.7 and passes.
            double gain = 3.0 * 100.0 * (next.gap - now.gap);
            for (int g = 0; g < 5; ++g) {
                // The fifth group weighs 0.1 at full democracy and 0.4 at none.
                const double weight = g == 4 ? 0.1 + 0.3 * (1.0 - c.democracy_pct / 100.0) : 0.2;
                gain += 100.0 * weight * (next.groups[g] - now.groups[g]);
            }
            if (gain > best_gain) {
                best_gain = gain;
                best_law = l;
                best_level = k;
            }
        }
    }
    if (best_law < 0)
        return false;
    Outcome out;
    return PolicyRules::set_policy(w, c, laws[best_law].key, best_level, out).isEmpty();
}
