#include "IntelRules.h"

#include "World.h"

#include <QJsonArray>
#include <algorithm>

int IntelRules::max_networks(const CountryState& c)
{
    return std::clamp(1 + static_cast<int>(c.defense_usd() / 25e9), 1, 6);
}

QString IntelRules::start(World& w, CountryState& c, const QString& target, Outcome& out)
{
    const CountryState* t = w.country(target);
    if (!t)
        return QStringLiteral("unknown_country");
    if (target == c.code)
        return QStringLiteral("bad_args");
    CountryProgramme& p = w.programmes().countries[w.country_index(c.code)];
    for (const AgentNetwork& n : p.networks)
        if (n.target == target)
            return QStringLiteral("network_exists");
    if (p.networks.size() >= max_networks(c))
        return QStringLiteral("network_limit");
    AgentNetwork n;
    n.target = target;
    n.days_left = BUILD_DAYS;
    n.next_report_day = w.day() + BUILD_DAYS;
    p.networks.push_back(n);
    c.debt_usd += START_COST_USD;
    out.intel.insert(c.code);
    out.countries.insert(c.code);
    return {};
}

QString IntelRules::stop(World& w, CountryState& c, const QString& target, Outcome& out)
{
    if (!w.country(target))
        return QStringLiteral("unknown_country");
    CountryProgramme& p = w.programmes().countries[w.country_index(c.code)];
    const auto it = std::find_if(p.networks.begin(), p.networks.end(),
                                 [&](const AgentNetwork& n) { return n.target == target; });
    if (it == p.networks.end())
        return QStringLiteral("bad_args");
    p.networks.erase(it);
    out.intel.insert(c.code);
    return {};
}

bool IntelRules::watches(const World& w, const QString& code, const QString& target)
{
    const int i = w.country_index(code);
    if (i < 0)
        return false;
    for (const AgentNetwork& n : w.programmes().countries[i].networks)
        if (n.target == target && n.days_left == 0)
            return true;
    return false;
}

void IntelRules::step_day(World&, Outcome&) {}

QJsonObject IntelRules::message(const World& w, const QString& code)
{
    QJsonArray nets;
    int max = 0;
    const int i = w.country_index(code);
    if (i >= 0) {
        for (const AgentNetwork& n : w.programmes().countries[i].networks)
            nets.push_back(QJsonObject{{QStringLiteral("target"), n.target}, {QStringLiteral("days_left"), n.days_left}});
        max = max_networks(w.countries()[i]);
    }
    return QJsonObject{{QStringLiteral("networks"), nets},
                       {QStringLiteral("start_cost_usd"), START_COST_USD},
                       {QStringLiteral("year_cost_usd"), YEAR_COST_USD},
                       {QStringLiteral("max"), max},
                       {QStringLiteral("deals"), QJsonArray()}};
}
