/*
 * Runs the agent networks that countries keep in each other. start() and stop() edit the list in
 * the owning country's programme, and step_day() bills, exposes, completes and reports on each
 * network. A network counts as active once days_left is 0; watches() and the exposure roll both
 * rest on that. The programmes list and the world's country list share one index. Changes reach
 * clients through the Outcome the caller passes in.
 */
#include "IntelRules.h"

#include "WarState.h"
#include "World.h"

#include <QJsonArray>
#include <algorithm>

// The cast drops the fraction: 60 billion gives 1 + 2 = 3 networks, and from 125 billion on the
// cap of 6 holds.
int IntelRules::max_networks(const CountryState& c)
{
    return std::clamp(1 + static_cast<int>(c.defense_usd() / 25e9), 1, 6);
}

// All checks come before the first change, so a refusal costs nothing. Networks still being built
// count towards the limit and block a second one in the same country.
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
    // The first report falls due no earlier than the planned end of building.
    n.next_report_day = w.day() + BUILD_DAYS;
    p.networks.push_back(n);
    // The price is added to the debt, so a start is not refused for lack of money.
    c.debt_usd += START_COST_USD;
    out.intel.insert(c.code);
    out.countries.insert(c.code);
    return {};
}

// Ends a network at any stage, with no refund of the start cost.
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

// False for an unknown code and for a network still being built.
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

// At repression 0 this is 1/1095 a day; at 1 it is 3/1095, about once a year. An unknown target
// counts as repression 0.
double IntelRules::exposure_per_day(const World& w, const QString& target)
{
    // One in three years; a police state finds them faster.
    const CountryState* t = w.country(target);
    const double repression = t ? t->repression : 0.0;
    return (1.0 + 2.0 * repression) / (3.0 * 365.0);
}

void IntelRules::step_day(World& w, Outcome& out)
{
    Programmes& pr = w.programmes();
    for (int i = 0; i < pr.countries.size(); ++i) {
        CountryProgramme& p = pr.countries[i];
        CountryState& c = w.countries()[i];
        // The index moves on only when the network stays, because a removal shifts the next one
        // into place k.
        for (int k = 0; k < p.networks.size();) {
            AgentNetwork& n = p.networks[k];
            const CountryState* t = w.country(n.target);
            // Charged before the exposure roll, so building days and the day of discovery cost
            // money too.
            c.debt_usd += YEAR_COST_USD / 365.0;
            // Only agents at work can be caught.
            if (n.days_left == 0 && pr.random() < exposure_per_day(w, n.target)) {
                const WorldEvent e = w.make_event(QStringLiteral("spy_exposed"), 2,
                                                  QStringLiteral("%1 enttarnt ein Agentennetz von %2.")
                                                      .arg(t ? t->name : n.target, c.name),
                                                  n.target);
                out.events.push_back(e);
                out.alerts.push_back({c.code, e});
                war_state::spy_incident(w, c.code, n.target);
                out.intel.insert(c.code);
                // Has to come last: n refers into this list and is not valid after the removal.
                p.networks.removeAt(k);
                continue;
            }
            // Follows the exposure roll, so a network cannot be caught in the very step that
            // completes it.
            if (n.days_left > 0 && --n.days_left == 0) {
                out.intel.insert(c.code);
                out.alerts.push_back({c.code, w.make_event(QStringLiteral("spy_active"), 1,
                                                           QStringLiteral("Das Agentennetz in %1 ist einsatzbereit.")
                                                               .arg(t ? t->name : n.target),
                                                           n.target)});
            }
            if (n.days_left == 0 && w.day() >= n.next_report_day) {
                // The date advances even without an owner, so a player who takes over later does
                // not get an overdue report at once.
                n.next_report_day = w.day() + REPORT_DAYS;
                if (c.owner_account != 0)
                    out.alerts.push_back({c.code, report(w, n.target)});
            }
            ++k;
        }
    }
}

// Counts afresh from the world on each call. A unit is on the march when its path is not empty;
// growth is added for simulated targets only, and warheads only when there are some.
WorldEvent IntelRules::report(const World& w, const QString& target)
{
    int units = 0, moving = 0, buildings = 0, sites = 0;
    for (const auto& [id, u] : w.units())
        if (u.country == target) {
            ++units;
            moving += u.path.isEmpty() ? 0 : 1;
        }
    for (const Building& b : w.programmes().buildings)
        buildings += b.country == target ? 1 : 0;
    for (const MissileSite& s : w.programmes().sites)
        sites += s.country == target ? 1 : 0;
    const CountryState* t = w.country(target);
    const int ti = w.country_index(target);
    const int warheads = ti >= 0 ? w.programmes().countries[ti].warheads : 0;
    QString text = QStringLiteral("Lagebericht %1: %2 Einheiten, davon %3 auf dem Marsch; %4 Bauwerke")
                       .arg(t ? t->name : target)
                       .arg(units)
                       .arg(moving)
                       .arg(buildings);
    if (t && t->simulated)
        text += QStringLiteral("; Wachstum %1 %").arg(QString::number(t->growth_pct, 'f', 1).replace(QLatin1Char('.'), QLatin1Char(',')));
    if (warheads > 0)
        text += QStringLiteral("; %1 Sprengköpfe an %2 Standorten").arg(warheads).arg(sites);
    text += QLatin1Char('.');
    const QVector<int>& provs = w.geo().provinces_of(target);
    // The event is placed in the target's first province, or at -1 if it has none.
    return w.make_event(QStringLiteral("spy_report"), 1, text, target, provs.isEmpty() ? -1 : provs.first());
}

// An unknown code still gets a complete message, with no networks and a maximum of 0.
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
                       {QStringLiteral("deals"), w.market().deals_json(code)}};
}
