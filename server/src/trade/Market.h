#pragma once
// The world market of the six raw materials: each country's production,
// demand, reserves and trade policy, the daily flows between exporters and
// importers, world prices from supply and demand, and supply contracts at a
// fixed price. Rules and figures are in server/RULES.md.

#include "CountryState.h"

#include <QJsonObject>
#include <QString>
#include <QVector>
#include <array>

class Diplomacy;
class StaticWorld;
class Wars;

inline constexpr int GOOD_COUNT = 6;

struct GoodInfo {
    const char* key;
    const char* name;
    double usd_per_unit;     // at price index 1
    double world_output;     // units per year at the start
};

struct Resource {
    double production = 0, demand = 0;     // per year, the good's unit
    double exports = 0, imports = 0;       // per year, today's rate
    double unmet = 0;                      // demand the market could not serve
    double blocked_pct = 0;                // share of the world's buyers closed by sanctions and war
    double export_quota = 1, tariff = 0, reserve_rate = 0;
    double reserve = 0;
};

struct SupplyDeal {
    qint64 id = 0;
    QString seller, buyer, good;
    double qty = 0;          // per year
    double price_index = 1;  // fixed at signing: 3 % below the world price
    int days_left = 0;
};

class Market {
public:
    static constexpr int DEAL_DAYS = 5 * 365;

    static const std::array<GoodInfo, GOOD_COUNT>& goods();
    static int good_index(const QString& key);

    void init_start(const StaticWorld& geo, const QVector<CountryState>& countries);
    // One day: flows, prices, budgets of reserves and tariffs, and the
    // countries' foreign impulse on growth and inflation.
    void step_day(const StaticWorld& geo, QVector<CountryState>& countries, const Diplomacy& dip, const Wars& wars,
                  int day);

    double price_index(int g) const { return _price[g]; }
    Resource& resource(int country, int g) { return _res[country][g]; }
    const Resource& resource(int country, int g) const { return _res[country][g]; }
    bool has(int country) const { return country >= 0 && country < _res.size(); }
    double balance_pct_gdp(int country) const { return has(country) ? _balance[country] : 0.0; }
    double income_pct_gdp(int country) const { return has(country) ? _income[country] : 0.0; }
    double import_cost_pct_gdp(int country) const { return has(country) ? _cost[country] : 0.0; }

    const QVector<SupplyDeal>& deals() const { return _deals; }
    const SupplyDeal* deal(qint64 id) const;
    qint64 add_deal(const QString& seller, const QString& buyer, int g, double qty);
    bool remove_deal(qint64 id);
    // What a country could still sell of a good (surplus beyond its deals)
    // and what it still needs to buy.
    double free_surplus(int country, int g, const QString& code) const;
    double free_need(int country, int g, const QString& code) const;

    // Largest buyers of the country's goods and largest suppliers, by value.
    QJsonObject partners_json(const StaticWorld& geo, const QVector<CountryState>& countries, const Diplomacy& dip,
                              const Wars& wars, int country) const;
    QJsonObject resources_json(int country) const;
    QJsonArray market_json() const;
    QJsonArray deals_json(const QString& code) const;

    QJsonObject to_save_json(const QVector<CountryState>& countries) const;
    void load_save_json(const QJsonObject& o, const StaticWorld& geo, const QVector<CountryState>& countries);

private:
    QVector<std::array<Resource, GOOD_COUNT>> _res;
    std::array<double, GOOD_COUNT> _price{1, 1, 1, 1, 1, 1};
    std::array<double, GOOD_COUNT> _start_ratio{0, 0, 0, 0, 0, 0};   // demand / supply offered on day 1
    QVector<double> _balance, _income, _cost;
    QVector<double> _start_effect;       // foreign effect on growth on day 1
    QVector<char> _effect_set;
    QVector<SupplyDeal> _deals;
    qint64 _next_deal = 1;
};
