/*
 * Simulates a world market for six goods, one day at a time. init_start spreads world output and
 * demand over the simulated countries; step_day then turns each country's surplus or gap into
 * offers and needs, moves the price index, settles trade and supply contracts, and writes the
 * results into the budget, growth and inflation fields of CountryState. Quantities and money are
 * yearly rates, and only reserves, debt and prices advance by a day's step. The tables, _res and
 * _price share one order of goods, so an index means the same good throughout. init_start has to
 * size the state before step_day or load_save_json can work on it.
 */
#include "Market.h"

#include "Diplomacy.h"
#include "EconomyModel.h"
#include "ForeignEffects.h"
#include "Json.h"
#include "StaticWorld.h"
#include "Wars.h"

#include <QHash>
#include <QJsonArray>
#include <algorithm>
#include <cmath>

namespace {

// World output of 2024 (Energy Institute Statistical Review 2025, USGS
// Mineral Commodity Summaries 2025, FAO): oil, gas and coal in TWh of energy,
// metal ores and timber in millions of US$, grain in millions of tonnes.
const std::array<GoodInfo, GOOD_COUNT> GOODS = {{
    {"oil", "Öl", 41e6, 52000.0},
    {"gas", "Gas", 34e6, 40000.0},
    {"coal", "Kohle", 16e6, 50000.0},
    {"metals", "Metalle", 1e6, 1300000.0},
    {"food", "Getreide", 250e6, 2850.0},
    {"timber", "Holz", 1e6, 250000.0},
}};

// A country code with a number. In PRODUCERS and CONSUMERS the number is a percentage of the world
// total, but in OIL_STOCKS the same field holds TWh.
struct Share {
    const char* code;
    double pct;
};

// Shares of world output in percent; the rest is spread over the other
// countries by land area.
const QVector<QVector<Share>> PRODUCERS = {
    {{"USA", 20.1}, {"SAU", 11.3}, {"RUS", 11.4}, {"CAN", 6.0}, {"IRQ", 4.6}, {"CHN", 4.5}, {"ARE", 4.2}, {"BRA", 3.7},
     {"IRN", 5.0}, {"KWT", 2.8}, {"KAZ", 2.0}, {"MEX", 2.0}, {"NOR", 2.1}, {"QAT", 1.9}, {"NGA", 1.6}, {"LBY", 1.3},
     {"DZA", 1.4}, {"AGO", 1.2}, {"OMN", 1.1}, {"GUY", 0.7}, {"COL", 0.8}, {"VEN", 1.0}, {"ARG", 0.8}, {"AZE", 0.6},
     {"GBR", 0.6}, {"EGY", 0.6}, {"MYS", 0.6}, {"IDN", 0.6}, {"IND", 0.7}},
    {{"USA", 25.0}, {"RUS", 15.0}, {"IRN", 6.4}, {"CHN", 6.0}, {"CAN", 4.6}, {"QAT", 4.4}, {"AUS", 3.6}, {"NOR", 3.0},
     {"SAU", 2.8}, {"DZA", 2.3}, {"TKM", 2.0}, {"MYS", 1.8}, {"EGY", 1.2}, {"ARE", 1.4}, {"IDN", 1.6}, {"UZB", 1.2},
     {"AZE", 0.9}, {"ARG", 1.1}, {"NGA", 1.1}, {"OMN", 1.0}, {"GBR", 0.8}, {"NLD", 0.4}, {"TTO", 0.6}, {"KAZ", 0.6},
     {"MEX", 0.6}, {"IND", 0.8}, {"PAK", 0.7}, {"THA", 0.7}, {"BGD", 0.5}},
    {{"CHN", 51.0}, {"IND", 11.5}, {"IDN", 9.6}, {"USA", 5.6}, {"AUS", 6.4}, {"RUS", 4.8}, {"ZAF", 3.1}, {"KAZ", 1.3},
     {"COL", 0.7}, {"POL", 0.8}, {"DEU", 0.5}, {"MNG", 1.4}, {"VNM", 0.6}, {"TUR", 0.6}, {"CAN", 0.4}},
    {{"AUS", 20.0}, {"CHN", 16.0}, {"BRA", 7.0}, {"CHL", 7.0}, {"RUS", 5.0}, {"PER", 4.5}, {"ZAF", 4.0}, {"COD", 4.0},
     {"USA", 4.0}, {"CAN", 3.5}, {"IDN", 3.5}, {"IND", 3.0}, {"KAZ", 2.0}, {"MEX", 2.0}, {"ZMB", 1.5}, {"GIN", 1.5},
     {"PHL", 1.0}, {"SWE", 0.7}, {"UKR", 0.6}, {"MNG", 0.8}, {"GHA", 1.0}},
    {{"CHN", 22.0}, {"USA", 16.5}, {"IND", 11.5}, {"BRA", 4.8}, {"RUS", 4.6}, {"ARG", 2.8}, {"IDN", 2.8}, {"UKR", 2.2},
     {"FRA", 2.2}, {"CAN", 2.1}, {"BGD", 2.0}, {"VNM", 1.6}, {"PAK", 1.6}, {"DEU", 1.5}, {"TUR", 1.3}, {"AUS", 1.3},
     {"THA", 1.2}, {"MEX", 1.2}, {"NGA", 1.1}, {"KAZ", 0.8}, {"POL", 1.2}, {"EGY", 0.8}, {"ETH", 1.0}, {"MMR", 1.0},
     {"PHL", 1.0}, {"IRN", 0.6}, {"ROU", 0.7}},
    {{"USA", 11.0}, {"CHN", 8.0}, {"BRA", 7.0}, {"RUS", 5.5}, {"CAN", 4.0}, {"IND", 9.0}, {"IDN", 3.0}, {"SWE", 2.0},
     {"FIN", 1.6}, {"DEU", 1.4}, {"ETH", 3.0}, {"COD", 2.5}, {"NGA", 2.2}, {"CHL", 1.5}, {"POL", 1.0}},
};

// Demand that does not follow income and population: China burns more than
// half the world's coal and takes half its metals.
const QVector<QVector<Share>> CONSUMERS = {
    {}, {}, {{"CHN", 56.0}, {"IND", 13.0}, {"USA", 5.0}, {"JPN", 2.5}, {"ZAF", 2.2}, {"IDN", 3.0}, {"RUS", 2.4},
             {"KOR", 1.7}, {"VNM", 1.8}, {"DEU", 1.0}, {"TUR", 1.0}, {"POL", 0.9}, {"AUS", 0.9}, {"KAZ", 0.9}},
    {{"CHN", 50.0}}, {}, {},
};

// Index of grain in GOODS. PRODUCERS, CONSUMERS and GDP_WEIGHT follow the same order, and
// init_start also uses 0, 1 and 4 directly for oil, gas and grain, so reordering GOODS means
// changing all of them.
constexpr int FOOD = 4;

// Demand weights: share of world GDP against share of world population.
constexpr double GDP_WEIGHT[GOOD_COUNT] = {0.6, 0.7, 0.5, 0.7, 0.2, 0.5};

// Strategic oil stocks (TWh) beyond the 90 days of net imports that IEA
// members hold.
const Share OIL_STOCKS[] = {{"USA", 680.0}, {"CHN", 1700.0}, {"JPN", 800.0}, {"KOR", 250.0}, {"IND", 60.0}};
// Split at single blanks in init_start. The two literals are joined by the compiler, so the blank
// after POL is needed to keep it apart from PRT.
const char* const IEA = "AUS AUT BEL CAN CZE DNK EST FIN FRA DEU GRC HUN IRL ITA JPN KOR LTU LUX MEX NLD NZL NOR POL "
                        "PRT SVK ESP SWE CHE TUR GBR USA";

// Sanctions and war close this share of a blocked partner's trade; the
// rest finds its way through third countries.
constexpr double BLOCK_EFFECT = 0.6;

// One day's step of v towards target, with years as the time constant. At 30.0 / 365.0 years the
// step is a thirtieth of the gap: from 1.0 towards 1.6 it gives 1.02.
double approach(double v, double target, double years) { return v + (target - v) * (1.0 / 365.0) / years; }

// Sorts the caller's vector in place, largest first, and returns at most five entries. Zero and
// negative values are left out, so the list may be shorter or empty.
QJsonArray top_list(QVector<QPair<double, QString>>& v)
{
    std::sort(v.begin(), v.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    QJsonArray out;
    for (int i = 0; i < std::min<int>(5, v.size()); ++i)
        if (v[i].first > 0)
            out.push_back(QJsonObject{{QStringLiteral("code"), v[i].second}, {QStringLiteral("value_usd"), v[i].first}});
    return out;
}

} // namespace

const std::array<GoodInfo, GOOD_COUNT>& Market::goods() { return GOODS; }

// Returns -1 for an unknown key; callers must test for it before using the result as an index.
int Market::good_index(const QString& key)
{
    for (int g = 0; g < GOOD_COUNT; ++g)
        if (key == QLatin1String(GOODS[g].key))
            return g;
    return -1;
}

// Starts the market afresh from the countries' GDP, population and area. Shares are first worked
// out in percent or fractions, then scaled to world output, then capped for small economies; the
// reserves come last because they are derived from the capped demand.
void Market::init_start(const StaticWorld& geo, const QVector<CountryState>& countries)
{
    const int n = countries.size();
    _res = QVector<std::array<Resource, GOOD_COUNT>>(n);
    _balance = _income = _cost = _start_effect = QVector<double>(n, 0.0);
    // Zero here, and in _start_ratio below, means "not measured yet". step_day fills both in on
    // its first run, so the market starts in balance by definition.
    _effect_set = QVector<char>(n, 0);
    _price = {1, 1, 1, 1, 1, 1};
    _start_ratio = {0, 0, 0, 0, 0, 0};
    _deals.clear();
    _next_deal = 1;
    double gdp_sum = 0, pop_sum = 0, area_sum = 0;
    QVector<double> area(n, 0.0);
    for (int i = 0; i < n; ++i) {
        // Countries that are not simulated stay out of the sums and keep zero production and
        // demand.
        if (!countries[i].simulated)
            continue;
        gdp_sum += countries[i].gdp_usd;
        pop_sum += countries[i].population;
        area[i] = std::max(0.0, EconomyModel::start_value(geo.countries[i].start, "general.area_km2", 0.0));
        area_sum += area[i];
    }
    // Both sums are divisors below. On this return the arrays already have their size, but every
    // good stays at its default values.
    if (gdp_sum <= 0 || pop_sum <= 0)
        return;
    for (int g = 0; g < GOOD_COUNT; ++g) {
        const double world = GOODS[g].world_output;
        // Production: the listed producers, the rest by area.
        QVector<double> prod(n, 0.0);
        double listed = 0;
        for (const Share& s : PRODUCERS[g]) {
            const int i = geo.country_index(QLatin1String(s.code));
            // A listed producer that is absent or not simulated is not counted in listed, so its
            // share passes to the rest.
            if (i >= 0 && countries[i].simulated) {
                prod[i] = s.pct;
                listed += s.pct;
            }
        }
        // The rest: raw materials where there is land and an economy to work
        // it, grain where the people are.
        const double rest = std::max(0.0, 100.0 - listed);
        QVector<double> weight(n, 0.0);
        double weight_sum = 0;
        for (int i = 0; i < n; ++i)
            if (countries[i].simulated && prod[i] == 0) {
                // Grain goes 70 % by population and 30 % by area. The other goods use the
                // geometric mean of area and GDP, so a country with no area or no GDP gets no part
                // of the rest.
                weight[i] = g == FOOD ? 0.7 * countries[i].population / pop_sum + 0.3 * area[i] / std::max(area_sum, 1.0)
                                      : std::sqrt(area[i] * countries[i].gdp_usd);
                weight_sum += weight[i];
            }
        for (int i = 0; i < n; ++i)
            if (weight[i] > 0)
                prod[i] = rest * weight[i] / weight_sum;
        // Dividing by the actual sum makes production add up to the world output even when the
        // shares do not come to exactly 100.
        double prod_sum = 0;
        for (double p : prod)
            prod_sum += p;
        // Demand: the listed consumers, the rest by income and population.
        QVector<double> dem(n, 0.0);
        // Fixed demand is kept as a fraction of the world total. For coal with all listed
        // consumers present it is 0.923, which leaves 7.7 percent for everyone else.
        double fixed = 0;
        QVector<char> is_fixed(n, 0);
        for (const Share& s : CONSUMERS[g]) {
            const int i = geo.country_index(QLatin1String(s.code));
            if (i >= 0 && countries[i].simulated) {
                dem[i] = s.pct / 100.0;
                fixed += dem[i];
                is_fixed[i] = 1;
            }
        }
        // Sum of the unscaled weights of the free countries. Dividing by it makes their demand add
        // up to exactly what the fixed consumers leave.
        double free_w = 0;
        for (int i = 0; i < n; ++i)
            if (countries[i].simulated && !is_fixed[i]) {
                dem[i] = GDP_WEIGHT[g] * countries[i].gdp_usd / gdp_sum + (1 - GDP_WEIGHT[g]) * countries[i].population / pop_sum;
                free_w += dem[i];
            }
        for (int i = 0; i < n; ++i) {
            if (!countries[i].simulated)
                continue;
            if (!is_fixed[i] && free_w > 0)
                dem[i] = dem[i] / free_w * (1.0 - fixed);
            Resource& r = _res[i][g];
            r.production = prod_sum > 0 ? world * prod[i] / prod_sum : 0.0;
            r.demand = world * dem[i];
        }
    }
    // Small economies: the goods they produce or use are worth at most 30 %
    // of their GDP each way, so that an estimate spread by area or people
    // cannot outweigh the economy itself.
    for (int i = 0; i < n; ++i) {
        if (!countries[i].simulated || countries[i].gdp_usd <= 0)
            continue;
        double pv = 0, dv = 0;
        for (int g = 0; g < GOOD_COUNT; ++g) {
            pv += _res[i][g].production * GOODS[g].usd_per_unit;
            dv += _res[i][g].demand * GOODS[g].usd_per_unit;
        }
        // Production and demand are capped separately, and all goods of a country shrink by the
        // same factor, which keeps their mix. With a GDP of 100 billion the cap is 30 billion, so
        // production worth 60 billion is halved. World totals can end up below GOODS as a result.
        const double cap = 0.3 * countries[i].gdp_usd;
        for (int g = 0; g < GOOD_COUNT; ++g) {
            if (pv > cap)
                _res[i][g].production *= cap / pv;
            if (dv > cap)
                _res[i][g].demand *= cap / dv;
        }
    }
    // Start reserves: oil stocks, a quarter year of gas in European storage,
    // grain stocks of a quarter year (China more than half a year).
    const QStringList iea = QString::fromLatin1(IEA).split(QLatin1Char(' '));
    for (int i = 0; i < n; ++i) {
        if (!countries[i].simulated)
            continue;
        const QString& code = countries[i].code;
        Resource& oil = _res[i][0];
        // Ninety days of net imports: demand 500 and production 135 leave 365 TWh a year, so the
        // reserve is 90 TWh. A net exporter gets 0.
        if (iea.contains(code))
            oil.reserve = std::max(0.0, oil.demand - oil.production) * 90.0 / 365.0;
        // The pct field is TWh here. A listed stock only ever raises the reserve, and it also
        // applies to countries outside the IEA list.
        for (const Share& s : OIL_STOCKS)
            if (code == QLatin1String(s.code))
                oil.reserve = std::max(oil.reserve, s.pct);
        // The longitude of the capital picks the European members, and those close by, out of the
        // IEA list.
        if (iea.contains(code) && geo.countries[i].capital_lon > -30 && geo.countries[i].capital_lon < 45)
            _res[i][1].reserve = 0.25 * _res[i][1].demand;
        _res[i][4].reserve = (code == QLatin1String("CHN") ? 0.6 : 0.25) * _res[i][4].demand;
    }
}

// The pointer leads into _deals, so it must not be kept across add_deal, remove_deal, step_day or
// loading, which all change that list. An unknown id gives nullptr.
const SupplyDeal* Market::deal(qint64 id) const
{
    for (const SupplyDeal& d : _deals)
        if (d.id == id)
            return &d;
    return nullptr;
}

// g must be a valid good index and qty is a yearly amount in the good's own unit. Neither the
// seller's surplus nor the buyer's need is checked here; free_surplus and free_need give the
// figures for that.
qint64 Market::add_deal(const QString& seller, const QString& buyer, int g, double qty)
{
    SupplyDeal d;
    d.id = _next_deal++;
    d.seller = seller;
    d.buyer = buyer;
    d.good = QLatin1String(GOODS[g].key);
    d.qty = qty;
    // The price is fixed for the whole term at 3 % under the present index: at an index of 1.5 the
    // contract stays at 1.455 whatever the market does later.
    d.price_index = 0.97 * _price[g];
    d.days_left = DEAL_DAYS;
    _deals.push_back(d);
    return d.id;
}

bool Market::remove_deal(qint64 id)
{
    for (int i = 0; i < _deals.size(); ++i)
        if (_deals[i].id == id) {
            // Removing while iterating works because the loop ends at once; ids are unique, so
            // there is no second match.
            _deals.removeAt(i);
            return true;
        }
    return false;
}

// What a country has left of a good per year after its own demand and its contracts. Production
// 100, demand 70 and a contract selling 20 leave 10; a negative result is a gap. Export quota,
// tariff and reserve trades are not counted. code has to be the code of the same country, since
// contracts are matched by it.
double Market::free_surplus(int country, int g, const QString& code) const
{
    if (!has(country))
        return 0;
    const Resource& r = _res[country][g];
    double s = r.production - r.demand;
    for (const SupplyDeal& d : _deals)
        if (d.good == QLatin1String(GOODS[g].key))
            s += d.buyer == code ? d.qty : d.seller == code ? -d.qty : 0.0;
    return s;
}

double Market::free_need(int country, int g, const QString& code) const { return -free_surplus(country, g, code); }

// Order matters: blocked partners and contract totals are gathered first, then each good is
// cleared on its own, then contracts age, and only at the end are the sums over all goods turned
// into effects on each country.
void Market::step_day(const StaticWorld& geo, QVector<CountryState>& countries, const Diplomacy& dip, const Wars& wars,
                      int day)
{
    const int n = countries.size();
    // Sizes differ when init_start has not run for this set of countries; the day is then skipped
    // without any change.
    if (_res.size() != n)
        return;
    constexpr double dt = 1.0 / 365.0;
    // Who may not trade with whom: sanctions either way and enemies at war.
    QVector<QVector<int>> blocked(n);
    // A pair key reads "A>B". Both directions are entered together, so looking at one side is
    // enough to see whether a pair is known. Each pair must be entered once only, even if both
    // sanction each other and are at war, or its trade would be counted as closed twice.
    for (const QString& key : dip.sanction_pairs()) {
        const int sep = key.indexOf(QLatin1Char('>'));
        const int i = geo.country_index(key.left(sep)), j = geo.country_index(key.mid(sep + 1));
        if (i >= 0 && j >= 0 && !blocked[i].contains(j)) {
            blocked[i].push_back(j);
            blocked[j].push_back(i);
        }
    }
    for (const War& w : wars.wars())
        for (const QString& a : w.attackers)
            for (const QString& b : w.defenders) {
                const int i = geo.country_index(a), j = geo.country_index(b);
                if (i >= 0 && j >= 0 && !blocked[i].contains(j)) {
                    blocked[i].push_back(j);
                    blocked[j].push_back(i);
                }
            }
    // UN sanctions close a further share of the target's trade with everyone.
    QVector<double> un_block(n, 0.0);
    // The 0.5 is taken off the factor applied to the country's offers further down, on top of what
    // sanctions by single countries close.
    for (const QString& c : dip.un_sanctioned())
        if (const int i = geo.country_index(c); i >= 0)
            un_block[i] = 0.5;

    // Flat tables, one row per country and one column per good, indexed by country * GOOD_COUNT +
    // good. A contract naming an unknown country or good is left out.
    QVector<double> deal_in(n * GOOD_COUNT, 0.0), deal_out(n * GOOD_COUNT, 0.0);
    for (SupplyDeal& d : _deals) {
        const int g = good_index(d.good), s = geo.country_index(d.seller), b = geo.country_index(d.buyer);
        if (g < 0 || s < 0 || b < 0)
            continue;
        deal_out[s * GOOD_COUNT + g] += d.qty;
        deal_in[b * GOOD_COUNT + g] += d.qty;
    }

    // These three gather US$ per year across all goods and are turned into percent of GDP at the
    // end of the step.
    std::fill(_balance.begin(), _balance.end(), 0.0);
    std::fill(_income.begin(), _income.end(), 0.0);
    std::fill(_cost.begin(), _cost.end(), 0.0);
    QVector<double> money(n, 0.0);       // US$ per year into the budget (tariffs, reserve sales)
    QVector<double> shortage(n, 0.0);    // value of unmet demand, US$ per year
    QVector<double> offer(n), need(n);
    for (int g = 0; g < GOOD_COUNT; ++g) {
        const double unit = GOODS[g].usd_per_unit;
        double need_sum = 0;
        for (int i = 0; i < n; ++i) {
            offer[i] = need[i] = 0;
            if (!countries[i].simulated)
                continue;
            Resource& r = _res[i][g];
            // The reserve buys up to a year's demand, sells what it holds.
            double reserve_flow = r.reserve_rate * r.demand;
            if (reserve_flow > 0 && r.reserve >= r.demand)
                reserve_flow = 0;
            // A day's sale cannot exceed the stock. With 1 TWh left the flow is held to 365 TWh a
            // year, which empties the reserve in exactly this one day.
            if (reserve_flow < 0)
                reserve_flow = std::max(reserve_flow, -r.reserve / dt);
            // The upper bound is the larger of a year's demand and the present stock, so a reserve
            // that already exceeds the year is kept, not cut down.
            r.reserve = std::clamp(r.reserve + reserve_flow * dt, 0.0, std::max(r.demand, r.reserve));
            // Buying costs the budget the market price; selling has a negative flow and so brings
            // money in.
            money[i] -= reserve_flow * unit * _price[g];
            // Contract goods are settled outside the pool: what is sold counts as gone and what is
            // bought as already there, so only the remainder reaches the open market. Filling the
            // reserve adds to the need, and selling from it adds to the offer.
            const double net = r.production - r.demand - reserve_flow - deal_out[i * GOOD_COUNT + g] + deal_in[i * GOOD_COUNT + g];
            // The quota holds back part of a surplus. A tariff lowers the need by up to 40 % of
            // its rate: a gap of 100 at a tariff of 0.5 becomes a need of 80, and the missing 20
            // are not counted as unmet.
            if (net > 0)
                offer[i] = net * r.export_quota;
            else
                need[i] = -net * (1.0 - 0.4 * r.tariff);
            need_sum += need[i];
        }
        // A sanctioned exporter reaches fewer buyers; an importer sees the
        // share of the world's supply closed to it (it buys elsewhere).
        const QVector<double> raw_offer = offer;
        double raw_offer_sum = 0;
        for (double o : raw_offer)
            raw_offer_sum += o;
        double offer_sum = 0;
        for (int i = 0; i < n; ++i) {
            if (!countries[i].simulated)
                continue;
            double closed = 0;
            for (int j : blocked[i])
                closed += raw_offer[i] > 0 ? need[j] : raw_offer[j];
            // An exporter's partners are measured by what they need, an importer's by what they
            // offer. If blocked partners hold 50 of a total need of 200, blocked_pct is 25.
            const double pool = raw_offer[i] > 0 ? need_sum : raw_offer_sum;
            Resource& r = _res[i][g];
            r.blocked_pct = pool > 0 ? std::min(100.0, 100.0 * closed / pool) : 0.0;
            // Only offers are cut. At 25 % blocked the factor is 1 - 0.6 * 0.25 = 0.85, and UN
            // sanctions bring it down to 0.35. For an importer the percentage is recorded while
            // its need stays whole.
            if (offer[i] > 0)
                offer[i] *= std::max(0.0, 1.0 - BLOCK_EFFECT * r.blocked_pct / 100.0 - un_block[i]);
            offer_sum += offer[i];
        }
        // The price balances what is offered against what is needed,
        // measured against the first day's balance.
        const double ratio = offer_sum > 0 ? need_sum / offer_sum : 1.0;
        // The first day's ratio becomes the yardstick, which makes that day's target exactly 1.
        // The floor keeps it above zero, because it is a divisor and zero means "not measured".
        if (_start_ratio[g] <= 0)
            _start_ratio[g] = std::max(ratio, 1e-6);
        // Need growing by 21 % against the offer gives 1.21 to the power 1.5, a target of about
        // 1.33. A fourfold ratio would give 8 and is held at 3.
        const double target = std::clamp(std::pow(ratio / _start_ratio[g], 1.5), 0.4, 3.0);
        // The index closes a thirtieth of the gap each day, so a sudden shortage shows in prices
        // over weeks: from 1.0 towards 3.0 the first day gives about 1.067.
        _price[g] = std::clamp(approach(_price[g], target, 30.0 / 365.0), 0.3, 4.0);
        // The smaller side decides and the larger side is rationed evenly, so pooled exports equal
        // pooled imports. With 80 offered and 100 needed, served is 0.8 and sold is 1: a country
        // needing 10 gets 8 and has 2 unmet.
        const double served = need_sum > 0 ? std::min(1.0, offer_sum / need_sum) : 1.0;
        const double sold = offer_sum > 0 ? std::min(1.0, need_sum / offer_sum) : 0.0;
        for (int i = 0; i < n; ++i) {
            if (!countries[i].simulated)
                continue;
            Resource& r = _res[i][g];
            const double deal_buy = deal_in[i * GOOD_COUNT + g], deal_sell = deal_out[i * GOOD_COUNT + g];
            r.exports = offer[i] * sold + deal_sell;
            r.imports = need[i] * served + deal_buy;
            r.unmet = need[i] * (1.0 - served);
            const double price = unit * _price[g];
            // Contract quantities are taken out here because they are paid at their own price in
            // the loop over the contracts below. Tariffs likewise fall on market imports only.
            _income[i] += (r.exports - deal_sell) * price;
            _cost[i] += (r.imports - deal_buy) * price;
            money[i] += r.tariff * (r.imports - deal_buy) * price;
            shortage[i] += r.unmet * price;
        }
        for (const SupplyDeal& d : _deals) {
            if (good_index(d.good) != g)
                continue;
            const int s = geo.country_index(d.seller), b = geo.country_index(d.buyer);
            // Booked at the price fixed when the contract was made, not at today's index. The
            // amount is the seller's income and the buyer's cost.
            const double v = d.qty * unit * d.price_index;
            if (s >= 0)
                _income[s] += v;
            if (b >= 0)
                _cost[b] += v;
        }
    }
    // Contracts age after they were settled, so one with a single day left still delivers today
    // and is then dropped.
    for (SupplyDeal& d : _deals)
        --d.days_left;
    _deals.erase(std::remove_if(_deals.begin(), _deals.end(), [](const SupplyDeal& d) { return d.days_left <= 0; }),
                 _deals.end());

    for (int i = 0; i < n; ++i) {
        CountryState& c = countries[i];
        // Everything below divides by GDP.
        if (!c.simulated || c.gdp_usd <= 0)
            continue;
        _income[i] = _income[i] / c.gdp_usd * 100.0;
        _cost[i] = _cost[i] / c.gdp_usd * 100.0;
        _balance[i] = _income[i] - _cost[i];
        c.resource_balance_pct_gdp = _balance[i];
        // Reserve trades and tariffs go through the budget.
        c.debt_usd = std::max(0.0, c.debt_usd - money[i] * dt);
        // A trade balance of 4 % of GDP adds one point, and unmet demand worth 2 % of GDP takes
        // one away.
        const double effect = ForeignEffects::growth_points(geo, countries, i, dip, wars, day)
                            + 0.25 * _balance[i] - 0.5 * shortage[i] / c.gdp_usd * 100.0;
        // The effect on the first day is kept as the baseline, so ties and trade that exist at the
        // start give no impulse. Only later changes count, within -10 to +4 points.
        if (!_effect_set[i]) {
            _start_effect[i] = effect;
            _effect_set[i] = 1;
        }
        c.foreign_impulse_pct = std::clamp(effect - _start_effect[i], -10.0, 4.0);
        // Dearer imports pass into consumer prices.
        double pressure = 0;
        // Sums what imports cost above or below their starting prices. Imports worth 10 % of GDP
        // at an index of 1.4 cost 4 % more, of which half, 2 points, goes into consumer prices.
        // Falling prices work the other way, down to -5.
        for (int g = 0; g < GOOD_COUNT; ++g)
            pressure += _res[i][g].imports * GOODS[g].usd_per_unit * (_price[g] - 1.0);
        c.import_inflation_pct = std::clamp(0.5 * pressure / c.gdp_usd * 100.0, -5.0, 20.0);
    }
}

QJsonObject Market::resources_json(int country) const
{
    QJsonObject out;
    for (int g = 0; g < GOOD_COUNT; ++g) {
        // An index outside the market gives a default Resource, so the answer has an entry for
        // every good in any case.
        const Resource r = has(country) ? _res[country][g] : Resource{};
        out.insert(QLatin1String(GOODS[g].key),
                   QJsonObject{{QStringLiteral("production"), r.production}, {QStringLiteral("demand"), r.demand},
                               {QStringLiteral("exports"), r.exports}, {QStringLiteral("imports"), r.imports},
                               {QStringLiteral("blocked_pct"), r.blocked_pct},
                               {QStringLiteral("export_quota"), r.export_quota}, {QStringLiteral("tariff"), r.tariff},
                               {QStringLiteral("reserve_rate"), r.reserve_rate}, {QStringLiteral("reserve"), r.reserve},
                               {QStringLiteral("reserve_value_usd"), r.reserve * GOODS[g].usd_per_unit * _price[g]}});
    }
    return out;
}

QJsonArray Market::market_json() const
{
    QJsonArray a;
    for (int g = 0; g < GOOD_COUNT; ++g)
        a.push_back(QJsonObject{{QStringLiteral("good"), QLatin1String(GOODS[g].key)},
                                {QStringLiteral("price_index"), _price[g]}});
    return a;
}

// Lists the contracts in which the country is seller or buyer. Ids are written as double because
// that is how JSON numbers are held; whole numbers stay exact up to 2^53.
QJsonArray Market::deals_json(const QString& code) const
{
    QJsonArray a;
    for (const SupplyDeal& d : _deals)
        if (d.seller == code || d.buyer == code)
            a.push_back(QJsonObject{{QStringLiteral("id"), static_cast<double>(d.id)}, {QStringLiteral("seller"), d.seller},
                                    {QStringLiteral("buyer"), d.buyer}, {QStringLiteral("good"), d.good},
                                    {QStringLiteral("qty"), d.qty}, {QStringLiteral("days_left"), d.days_left}});
    return a;
}

// Estimates who a country trades with from the exports and imports of the last step_day, and
// returns the five largest buyers and suppliers by value in US$ per year. An index outside the
// market gives two empty lists.
QJsonObject Market::partners_json(const StaticWorld& geo, const QVector<CountryState>& countries, const Diplomacy& dip,
                                  const Wars& wars, int country) const
{
    // The market's flows are pooled; a country's exports are shared among
    // the importers it may trade with in proportion to their imports.
    QHash<QString, double> buyers, suppliers;
    if (has(country)) {
        const QString& me = countries[country].code;
        QVector<char> open(countries.size(), 0);
        // Worked out once per partner, since it is the same for all goods. Partners under
        // sanctions in either direction and enemies at war drop out, as does the country itself.
        for (int j = 0; j < countries.size(); ++j)
            open[j] = j != country && countries[j].simulated && !dip.sanctioned_either(me, countries[j].code) &&
                      !wars.enemies(me, countries[j].code);
        for (int g = 0; g < GOOD_COUNT; ++g) {
            const double price = GOODS[g].usd_per_unit * _price[g];
            const Resource& mine = _res[country][g];
            double pool_in = 0, pool_out = 0;
            for (int j = 0; j < countries.size(); ++j) {
                if (!open[j])
                    continue;
                // The pools hold open partners only, so the shares of each side add up to the
                // whole. A partner with 30 of 120 pooled imports is shown as taking a quarter of
                // this country's exports.
                pool_in += _res[j][g].imports;
                pool_out += _res[j][g].exports;
            }
            for (int j = 0; j < countries.size(); ++j) {
                if (!open[j])
                    continue;
                const QString& other = countries[j].code;
                if (mine.exports > 0 && pool_in > 0)
                    buyers[other] += mine.exports * _res[j][g].imports / pool_in * price;
                if (mine.imports > 0 && pool_out > 0)
                    suppliers[other] += mine.imports * _res[j][g].exports / pool_out * price;
            }
        }
    }
    // Supply contracts are trade with a named partner.
    if (has(country))
        for (const SupplyDeal& d : _deals) {
            const int g = good_index(d.good);
            if (g < 0)
                continue;
            const double value = d.qty * GOODS[g].usd_per_unit * d.price_index;
            const QString& me = countries[country].code;
            if (d.seller == me)
                buyers[d.buyer] += value;
            else if (d.buyer == me)
                suppliers[d.seller] += value;
        }
    Q_UNUSED(geo);
    // A hash has no order, so the totals are copied into vectors that top_list can sort.
    QVector<QPair<double, QString>> b, s;
    for (auto it = buyers.begin(); it != buyers.end(); ++it)
        b.push_back({it.value(), it.key()});
    for (auto it = suppliers.begin(); it != suppliers.end(); ++it)
        s.push_back({it.value(), it.key()});
    return QJsonObject{{QStringLiteral("buyers"), top_list(b)}, {QStringLiteral("suppliers"), top_list(s)}};
}

// Saves what step_day cannot work out again: prices, baselines, policy settings, reserves and
// contracts. Exports, imports, unmet and blocked shares are left out because the next step
// computes them anew. Countries are keyed by code, so a save does not depend on their order.
QJsonObject Market::to_save_json(const QVector<CountryState>& countries) const
{
    QJsonArray prices, ratios;
    for (int g = 0; g < GOOD_COUNT; ++g) {
        prices.push_back(_price[g]);
        ratios.push_back(_start_ratio[g]);
    }
    QJsonObject per_country;
    for (int i = 0; i < _res.size() && i < countries.size(); ++i) {
        if (!countries[i].simulated)
            continue;
        QJsonArray goods;
        // The six values are stored by position, and load_save_json reads them by the same
        // positions; a new value belongs at the end.
        for (const Resource& r : _res[i])
            goods.push_back(QJsonArray{r.production, r.demand, r.export_quota, r.tariff, r.reserve_rate, r.reserve});
        per_country.insert(countries[i].code, QJsonObject{{QStringLiteral("goods"), goods},
                                                          {QStringLiteral("start_effect"), _start_effect[i]},
                                                          {QStringLiteral("effect_set"), _effect_set[i] != 0}});
    }
    QJsonArray deals;
    for (const SupplyDeal& d : _deals)
        deals.push_back(QJsonObject{{QStringLiteral("id"), static_cast<double>(d.id)}, {QStringLiteral("seller"), d.seller},
                                    {QStringLiteral("buyer"), d.buyer}, {QStringLiteral("good"), d.good},
                                    {QStringLiteral("qty"), d.qty}, {QStringLiteral("price_index"), d.price_index},
                                    {QStringLiteral("days_left"), d.days_left}});
    return QJsonObject{{QStringLiteral("prices"), prices}, {QStringLiteral("start_ratio"), ratios},
                       {QStringLiteral("countries"), per_country}, {QStringLiteral("deals"), deals},
                       {QStringLiteral("next_deal"), static_cast<double>(_next_deal)}};
}

// Lays a save over the state that init_start has set up. An empty object changes nothing, a
// country absent from the save keeps its start values, and every number is held to its range
// because step_day relies on those limits.
void Market::load_save_json(const QJsonObject& o, const StaticWorld& geo, const QVector<CountryState>& countries)
{
    if (o.isEmpty())
        return;
    auto finite = [](const QJsonValue& v, double lo, double hi, double fallback) {
        const double d = v.toDouble(fallback);
        return std::isfinite(d) ? std::clamp(d, lo, hi) : fallback;
    };
    const QJsonArray prices = json::arr(o, QLatin1StringView("prices")), ratios = json::arr(o, QLatin1StringView("start_ratio"));
    for (int g = 0; g < GOOD_COUNT; ++g) {
        _price[g] = finite(prices.at(g), 0.3, 4.0, 1.0);
        // Falling back to 0 makes the next step_day take its own ratio as the new yardstick.
        _start_ratio[g] = finite(ratios.at(g), 0.0, 1e6, 0.0);
    }
    const QJsonObject per_country = json::obj(o, QLatin1StringView("countries"));
    for (int i = 0; i < _res.size() && i < countries.size(); ++i) {
        const QJsonObject co = per_country.value(countries[i].code).toObject();
        if (co.isEmpty())
            continue;
        const QJsonArray goods = json::arr(co, QLatin1StringView("goods"));
        for (int g = 0; g < GOOD_COUNT && g < goods.size(); ++g) {
            const QJsonArray v = goods.at(g).toArray();
            Resource& r = _res[i][g];
            // Production, demand and reserve fall back to their start values, while the policy
            // settings below fall back to neutral ones: full export, no tariff, no reserve trade.
            r.production = finite(v.at(0), 0, 1e9, r.production);
            r.demand = finite(v.at(1), 0, 1e9, r.demand);
            r.export_quota = finite(v.at(2), 0, 1, 1);
            r.tariff = finite(v.at(3), 0, 0.5, 0);
            r.reserve_rate = finite(v.at(4), -0.5, 0.5, 0);
            r.reserve = finite(v.at(5), 0, 1e9, r.reserve);
        }
        _start_effect[i] = finite(co.value(QLatin1String("start_effect")), -100, 100, 0);
        // Without this flag the next step_day would take the current effect as the baseline, and
        // the impulse built up before saving would vanish.
        _effect_set[i] = co.value(QLatin1String("effect_set")).toBool() ? 1 : 0;
    }
    _deals.clear();
    qint64 max_id = 0;
    for (const QJsonValue& v : json::arr(o, QLatin1StringView("deals"))) {
        const QJsonObject d = v.toObject();
        SupplyDeal s;
        s.id = json::integer(d, QLatin1StringView("id"), 0);
        s.seller = json::str(d, QLatin1StringView("seller"));
        s.buyer = json::str(d, QLatin1StringView("buyer"));
        s.good = json::str(d, QLatin1StringView("good"));
        // deal() searches the contracts taken over so far, so the first of two with the same id is
        // kept. A contract with an unknown country or good is dropped whole.
        if (s.id <= 0 || deal(s.id) || geo.country_index(s.seller) < 0 || geo.country_index(s.buyer) < 0 ||
            good_index(s.good) < 0)
            continue;
        s.qty = finite(d.value(QLatin1String("qty")), 0, 1e9, 0);
        s.price_index = finite(d.value(QLatin1String("price_index")), 0.1, 4.0, 1.0);
        // At least one day, so a contract that is taken over is settled once more before it can
        // expire.
        s.days_left = std::clamp(json::int32(d, QLatin1StringView("days_left")), 1, DEAL_DAYS);
        max_id = std::max(max_id, s.id);
        _deals.push_back(s);
    }
    // The next id lies above every contract kept, even if the saved counter is missing or too low,
    // so add_deal cannot give out an id twice.
    _next_deal = std::max<qint64>(max_id + 1, json::integer(o, QLatin1StringView("next_deal"), 1));
}
