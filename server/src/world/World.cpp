/*
 * Holds the live state of all countries, units and news, builds it from the static data, advances
 * it by days and turns it into a save and back. A country has the same index here as in the static
 * data, and much of the code relies on that. A day runs in a fixed order: market and foreign
 * decisions, then each simulated country's review, economy and politics, then marches, programmes
 * and war. What happened is collected in a DayResult for the caller, while public events also
 * enter a short recent list. A save is laid over a world that init_start has already built.
 */
#include "World.h"

#include "AdministrationNews.h"
#include "CountryAi.h"
#include "CountrySerializer.h"
#include "ForeignAi.h"
#include "LawAi.h"
#include "TradeAi.h"
#include "WarRules.h"
#include "EconomyModel.h"
#include "Json.h"
#include "PoliticsModel.h"
#include "ProgrammeDay.h"
#include "StartAssets.h"
#include "UnitTypes.h"

#include <QJsonArray>
#include <algorithm>
#include <cmath>

namespace {
// Raising this makes load_save_json refuse all saves written with the earlier number.
constexpr int SAVE_FORMAT = 1;
constexpr int MAJOR_POWERS = 8;

// Sorting the codes gives a pair one key whichever side asks: USA and DEU become "DEU|USA" both
// ways round.
QString alliance_key(const QString& a, const QString& b)
{
    return a < b ? a + QLatin1Char('|') + b : b + QLatin1Char('|') + a;
}
} // namespace

// Keeps a reference to the static data, which must therefore outlive the world. The country list
// stays empty until init_start runs, and the lookups by code index into it, so call that first.
World::World(const StaticWorld& geo)
    : _geo(geo)
    , _start_date(QDate::fromString(geo.start_date, Qt::ISODate))
{
}

void World::init_start()
{
    _countries.clear();
    _units.clear();
    _events.clear();
    _next_unit_id = 1;
    _day = 0;
    _countries.reserve(_geo.countries.size());
    for (int i = 0; i < _geo.countries.size(); ++i) {
        const StaticCountry& sc = _geo.countries[i];
        CountryState c;
        c.code = sc.code;
        c.name = sc.name;
        // A country without usable data is still added below, just not simulated; leaving it out
        // would shift the indices of all that follow.
        if (EconomyModel::init_from_start(c, sc.start)) {
            PoliticsModel::init_from_start(c, sc.start, i);
            EconomyModel::calibrate(c);
        }
        // Spreads the first reviews over the review period, so that the countries do not all
        // decide on the same day.
        c.ai_next_review_day = 1 + i % CountryAi::REVIEW_DAYS;
        _countries.push_back(c);
    }
    _pick_majors();
    _create_starting_forces();
    _history.clear();
    _history.sample(0, _countries);
    // The calls from here on receive the world or its countries as built so far, so each sees what
    // the lines above have set up; keep the order.
    StartAssets::init(*this);
    _diplomacy.init_start(_geo);
    _wars.init_start(_geo);
    WarRules::deploy_fronts(*this);
    _market.init_start(_geo, _countries);
}

// Ranks the simulated countries by GDP and keeps the first eight, or all if there are fewer. The
// choice is made at the start and is not part of a save, so later growth does not change it. The
// pointers are valid here because the country list is not touched meanwhile.
void World::_pick_majors()
{
    QVector<const CountryState*> by_gdp;
    for (const CountryState& c : _countries)
        if (c.simulated)
            by_gdp.push_back(&c);
    std::sort(by_gdp.begin(), by_gdp.end(), [](auto* a, auto* b) { return a->gdp_usd > b->gdp_usd; });
    _majors.clear();
    for (int i = 0; i < std::min<int>(MAJOR_POWERS, by_gdp.size()); ++i)
        _majors.insert(by_gdp[i]->code);
}

// Returns null for an unknown code. The pointer leads into the country list and goes stale when
// init_start rebuilds it.
CountryState* World::country(const QString& code)
{
    const int i = _geo.country_index(code);
    return i >= 0 ? &_countries[i] : nullptr;
}

const CountryState* World::country(const QString& code) const
{
    const int i = _geo.country_index(code);
    return i >= 0 ? &_countries[i] : nullptr;
}

// Map entries do not move, so the pointer survives adding or removing other units, but not the
// removal of this one.
Unit* World::unit(qint64 id)
{
    auto it = _units.find(id);
    return it == _units.end() ? nullptr : &it->second;
}

// Any id already set in the passed unit is overwritten. The counter only moves forward here, so
// the id of a removed unit is not handed out again.
qint64 World::add_unit(Unit u)
{
    u.id = _next_unit_id++;
    _units.emplace(u.id, u);
    return u.id;
}

void World::remove_unit(qint64 id) { _units.erase(id); }

QVector<qint64> World::remove_units_of(const QString& code)
{
    QVector<qint64> ids;
    for (auto it = _units.begin(); it != _units.end();) {
        if (it->second.country == code) {
            ids.push_back(it->first);
            // erase returns the next entry; stepping the erased iterator instead would be invalid.
            it = _units.erase(it);
        } else {
            ++it;
        }
    }
    return ids;
}

// Alliances come from two places, the pairs stored by set_allies and the pacts in the diplomacy
// state, and either is enough. Ending one therefore leaves access through the other. Being at war
// also opens the territory, since troops must be able to enter it.
bool World::has_access(const QString& mover, const QString& territory) const
{
    if (mover == territory)
        return true;
    if (territory.isEmpty())
        return false;
    return _alliances.contains(alliance_key(mover, territory)) || _diplomacy.allied(mover, territory) ||
           _wars.enemies(mover, territory);
}

void World::set_allies(const QString& a, const QString& b, bool allied)
{
    if (allied)
        _alliances.insert(alliance_key(a, b));
    else
        _alliances.remove(alliance_key(a, b));
}

// Stamps the event with the current day but stores it nowhere; the caller passes it to add_event
// or puts it into a DayResult.
WorldEvent World::make_event(const QString& kind, int severity, const QString& text, const QString& country,
                             int node) const
{
    WorldEvent e;
    e.day = _day;
    e.kind = kind;
    e.severity = severity;
    e.text = text;
    e.country = country;
    e.node = node;
    return e;
}

void World::add_event(const WorldEvent& e)
{
    _events.push_back(e);
    while (_events.size() > MAX_EVENTS)
        _events.pop_front();
}

// Starting forces follow the real military: infantry from the active
// personnel, the heavy arms from the yearly spending (see RULES.md).
void World::_create_starting_forces()
{
    for (const CountryState& c : _countries) {
        const QVector<int>& provs = _geo.provinces_of(c.code);
        if (provs.isEmpty())
            continue;
        const double pers = c.military_personnel;
        // A figure from the data wins; otherwise a simulated country falls back on its own defence
        // budget. With neither personnel nor spending it gets no units.
        const double spend = c.military_spending_usd > 0 ? c.military_spending_usd
                                                         : (c.simulated ? c.defense_usd() : 0.0);
        if (pers <= 0 && spend <= 0)
            continue;
        const StaticCountry& sc = _geo.countries[_geo.country_index(c.code)];
        double lat = sc.capital_lat, lon = sc.capital_lon;
        // Without a known capital the first province stands in for it.
        if (!sc.has_capital) {
            lat = _geo.nodes[provs.first()].lat;
            lon = _geo.nodes[provs.first()].lon;
        }
        // Garrisons: the provinces nearest the capital, capital first.
        QVector<QPair<double, int>> near;
        // The capital as a point on the unit sphere, so that distance_km can compare it with the
        // provinces. The axes must match those of the static nodes: latitude 0, longitude 0 is (0,
        // 0, -1).
        ProvinceNode cap;
        cap.x = -std::cos(lat * M_PI / 180) * std::sin(lon * M_PI / 180);
        cap.y = std::sin(lat * M_PI / 180);
        cap.z = -std::cos(lat * M_PI / 180) * std::cos(lon * M_PI / 180);
        for (int p : provs)
            near.push_back({StaticWorld::distance_km(cap, _geo.nodes[p]), p});
        // Sorts by distance and then by province index, so equal distances still give the same
        // order each time.
        std::sort(near.begin(), near.end());
        QVector<int> land, coast;
        for (const auto& [d, p] : near) {
            // Because the list is sorted, these are the eight nearest provinces and the three
            // nearest coastal ones.
            if (land.size() < 8)
                land.push_back(p);
            if (_geo.nodes[p].coastal && coast.size() < 3)
                coast.push_back(p);
        }
        const QVector<int> capital{land.first()};
        // Rounds to the nearest whole number, halves upward, and then applies the limits: 200,000
        // personnel make 2.5, so 3 infantry units.
        auto n = [](double v, int lo, int hi) { return std::clamp(static_cast<int>(std::lround(v)), lo, hi); };
        _add_units(c, QStringLiteral("infantry"), n(pers / 80000.0, pers >= 5000 || spend > 2e8 ? 1 : 0, 30), land);
        _add_units(c, QStringLiteral("armor"), n(spend / 15e9, 0, 12), land);
        _add_units(c, QStringLiteral("launcher"), n(spend / 40e9, 0, 6), land);
        _add_units(c, QStringLiteral("radar"), spend > 3e9 ? n(1 + spend / 100e9, 1, 4) : 0, land);
        _add_units(c, QStringLiteral("air"), n(spend / 12e9, spend > 1e9 ? 1 : 0, 15), capital);
        _add_units(c, QStringLiteral("helicopter"), n(spend / 25e9, 0, 8), capital);
        _add_units(c, QStringLiteral("drone"), n(spend / 30e9, 0, 6), capital);
        // At 60 billion the quotient 0.3 would round to none; the lower limit of 1 makes crossing
        // the threshold count.
        _add_units(c, QStringLiteral("bomber"), spend >= 60e9 ? n(spend / 200e9, 1, 5) : 0, capital);
        if (!coast.isEmpty()) {
            _add_units(c, QStringLiteral("fleet"), n(spend / 20e9, spend > 2e9 ? 1 : 0, 10), coast);
            _add_units(c, QStringLiteral("submarine"), n(spend / 40e9, 0, 6), coast);
            _add_units(c, QStringLiteral("carrier"), spend > 50e9 ? n(spend / 150e9, 0, 5) : 0, coast);
        }
    }
}

// Places units in turn over the given provinces: ten units on eight places put the ninth and tenth
// on the first two again. An unknown type or an empty list of places adds nothing. Ids come from
// the same counter as in add_unit, so the two cannot clash.
void World::_add_units(const CountryState& c, const QString& type, int count, const QVector<int>& places)
{
    const UnitType* t = UnitTypes::find(type);
    if (!t || places.isEmpty())
        return;
    for (int i = 0; i < count; ++i) {
        Unit u;
        u.id = _next_unit_id++;
        u.country = c.code;
        u.type = type;
        u.name = QStringLiteral("%1. %2").arg(i + 1).arg(t->name);
        u.node = places[i % places.size()];
        u.speed_km_day = t->speed_km_day;
        _units.emplace(u.id, u);
    }
}

// Moves a unit by one day. Training comes first: a unit whose last training day is counted down
// today stays put and can march tomorrow.
void World::_march(Unit& u, DayResult& out)
{
    if (u.training_days_left > 0) {
        --u.training_days_left;
        out.changed_units.insert(u.id);
        return;
    }
    if (u.path.isEmpty())
        return;
    double km = u.speed_km_day;
    // The day's range is spent across as many legs as it covers. With 100 km, a 60 km leg that is
    // half done takes 30, and the other 70 bring a following 140 km leg to progress 0.5.
    while (km > 0 && !u.path.isEmpty()) {
        const int next = u.path.front();
        if (!_geo.valid_node(next) || !_geo.valid_node(u.node)) {
            u.path.clear();
            u.progress = 0;
            break;
        }
        // A leg counts as at least 1 km, so nodes at nearly the same spot still use up some range.
        const double len = std::max(1.0, StaticWorld::distance_km(_geo.nodes[u.node], _geo.nodes[next]));
        const double left = (1.0 - u.progress) * len;
        if (km >= left) {
            km -= left;
            u.node = next;
            u.path.pop_front();
            // Progress is the share of the current leg, so it has to start again at zero for the
            // next one.
            u.progress = 0.0;
        } else {
            u.progress += km / len;
            km = 0;
        }
    }
    out.changed_units.insert(u.id);
    if (u.path.isEmpty()) {
        const CountryState* c = country(u.country);
        // Only its own government hears of it: the place is a secret.
        if (c && c->owner_account != 0)
            out.armed.alerts.push_back(
                {u.country, make_event(QStringLiteral("unit_arrived"), 1,
                                       QStringLiteral("%1 hat %2 erreicht.").arg(u.name, _geo.nodes[u.node].name),
                                       u.country, u.node)});
    }
}

void World::_news(CountryState& c, const CountryState& b, DayResult& out)
{
    // News for the crossings that matter, each once per crossing.
    if (b.growth_pct >= 0.0 && c.growth_pct < 0.0)
        out.events.push_back(make_event(QStringLiteral("econ_recession"), 2,
                                        QStringLiteral("%1 rutscht in die Rezession.").arg(c.name), c.code));
    if (b.debt_pct_gdp() < 100.0 && c.debt_pct_gdp() >= 100.0)
        out.events.push_back(make_event(QStringLiteral("debt"), 2,
                                        QStringLiteral("Die Staatsschulden von %1 übersteigen 100 % des BIP.").arg(c.name),
                                        c.code));
    if (b.inflation_pct < 20.0 && c.inflation_pct >= 20.0)
        out.events.push_back(make_event(QStringLiteral("econ_inflation"), 2,
                                        QStringLiteral("Die Inflation in %1 steigt über 20 %.").arg(c.name), c.code));
    if (b.unrest_pct < 60.0 && c.unrest_pct >= 60.0)
        out.events.push_back(make_event(QStringLiteral("protest"), 2,
                                        QStringLiteral("Massenproteste in %1.").arg(c.name), c.code));
}

DayResult World::step_day()
{
    DayResult out;
    // Raised first, so that all steps and events below carry the new day.
    ++_day;
    // Trade and the foreign situation set today's impulse on each economy.
    _market.step_day(_geo, _countries, _diplomacy, _wars, _day);
    ForeignAi::step_day(*this, out);
    for (int i = 0; i < _countries.size(); ++i) {
        CountryState& c = _countries[i];
        if (!c.simulated)
            continue;
        // Copied before the review, so that crossings caused by new settings are noticed by _news
        // as well.
        const CountryState before = c;
        if (CountryAi::take_review(c, _day)) {
            // Each rule acts only in the areas the administration runs; a
            // player who delegated hears what it decided.
            const bool governed = c.owner_account != 0;
            // Must be taken before the three reviews below, since describe needs the settings as
            // they were to tell what changed.
            const AdministrationNews::Settings settings = governed ? AdministrationNews::take(*this, i)
                                                                   : AdministrationNews::Settings{};
            // Three separate variables so that all reviews run; joined directly with || a changed
            // budget would skip trade and laws.
            const bool budget = CountryAi::review_budget(c);
            const bool trade = TradeAi::review(_market, i, c);
            const bool laws = LawAi::review(*this, c);
            if (budget || trade || laws) {
                out.changed_countries.insert(i);
                if (const QString text = governed ? AdministrationNews::describe(*this, i, settings) : QString();
                    !text.isEmpty())
                    out.alerts.push_back(make_event(QStringLiteral("administration"), 1, text, c.code));
            }
        }
        // Economy before politics: approval, and with it an election held today, responds to
        // today's growth, unemployment and prices.
        EconomyModel::step_day(c);
        const PoliticsModel::Election vote = PoliticsModel::step_day(c, _day);
        if (vote == PoliticsModel::Election::VotedOut)
            out.events.push_back(make_event(QStringLiteral("election"), 2,
                                            QStringLiteral("Wahl in %1: Die Regierung wurde abgewählt.").arg(c.name), c.code));
        else if (vote == PoliticsModel::Election::Confirmed)
            out.events.push_back(make_event(QStringLiteral("election"), 1,
                                            QStringLiteral("Wahl in %1: Die Regierung bleibt im Amt.").arg(c.name), c.code));
        _news(c, before, out);
    }
    // Sampled after all countries have moved, so a month's entry does not mix two days.
    if (CountryHistory::is_month_start(_start_date, _day))
        _history.sample(_day, _countries);
    // _march changes units in place and adds or removes none, which keeps this loop over the map
    // valid.
    for (auto& [id, u] : _units)
        _march(u, out);
    ProgrammeDay::step(*this, out.armed);
    // Filed before the war step, so these count as older than the events in out.events and drop
    // out of the recent list first. Alerts are not filed here at all, because they are meant for
    // one government.
    for (const WorldEvent& e : out.armed.events)
        add_event(e);
    WarRules::step_day(*this, out);
    for (const WorldEvent& e : out.events)
        add_event(e);
    return out;
}

QJsonObject World::to_save_json() const
{
    QJsonObject o;
    o.insert(QLatin1String("format"), SAVE_FORMAT);
    o.insert(QLatin1String("day"), _day);
    // JSON numbers are doubles, which hold whole numbers exactly up to 2^53.
    o.insert(QLatin1String("next_unit_id"), static_cast<double>(_next_unit_id));
    QJsonObject countries;
    // Countries that are neither simulated nor governed by an account are left out; on loading
    // they keep their start state.
    for (const CountryState& c : _countries)
        if (c.simulated || c.owner_account != 0)
            countries.insert(c.code, CountrySerializer::to_json(c));
    o.insert(QLatin1String("countries"), countries);
    QJsonArray units;
    for (const auto& [id, u] : _units)
        units.push_back(u.to_json());
    o.insert(QLatin1String("units"), units);
    QJsonArray events;
    for (const WorldEvent& e : _events)
        events.push_back(e.to_json());
    o.insert(QLatin1String("events"), events);
    QJsonArray allies;
    for (const QString& k : _alliances)
        allies.push_back(k);
    o.insert(QLatin1String("alliances"), allies);
    o.insert(QLatin1String("history"), _history.to_save_json());
    o.insert(QLatin1String("programmes"), _programmes.to_save_json());
    o.insert(QLatin1String("diplomacy"), _diplomacy.to_save_json());
    o.insert(QLatin1String("wars"), _wars.to_save_json());
    o.insert(QLatin1String("market"), _market.to_save_json(_countries));
    // Written as text because a double cannot hold all 64-bit values exactly, and a changed seed
    // would change the world's course.
    o.insert(QLatin1String("seed"), QString::number(_seed));
    return o;
}

// Goes over the countries already present, so init_start must have run. Both refusals stand before
// the first assignment; a new check that can fail belongs there too, or a refused save would leave
// the world half changed.
bool World::load_save_json(const QJsonObject& save, QString& error)
{
    if (json::integer(save, QLatin1StringView("format"), 0) != SAVE_FORMAT) {
        error = QStringLiteral("save: unknown format");
        return false;
    }
    // A missing day becomes -1 and is caught by the range check, which ends at 1000 years.
    const int day = json::int32(save, QLatin1StringView("day"), -1);
    if (day < 0 || day > 365 * 1000) {
        error = QStringLiteral("save: bad day");
        return false;
    }
    _day = day;
    const QJsonObject countries = json::obj(save, QLatin1StringView("countries"));
    for (CountryState& c : _countries) {
        const QJsonObject co = countries.value(c.code).toObject();
        if (!co.isEmpty())
            CountrySerializer::apply_json(c, co);
    }
    _units.clear();
    qint64 max_id = 0;
    for (const QJsonValue& v : json::arr(save, QLatin1StringView("units"))) {
        Unit u;
        // Skips units that cannot be read, stand on an unknown node or repeat an id; of two with
        // the same id the first stays.
        if (!Unit::from_json(v.toObject(), u) || !_geo.valid_node(u.node) || _units.count(u.id))
            continue;
        QVector<int> path;
        for (int n : u.path)
            if (_geo.valid_node(n))
                path.push_back(n);
        u.path = path;
        max_id = std::max(max_id, u.id);
        _units.emplace(u.id, u);
    }
    // Takes the higher of the two: with 57 as the highest unit id and no saved counter the next is
    // 58, while a saved 90 stays 90 and spares the ids of units lost earlier.
    _next_unit_id = std::max<qint64>(max_id + 1, json::integer(save, QLatin1StringView("next_unit_id"), 1));
    _events.clear();
    for (const QJsonValue& v : json::arr(save, QLatin1StringView("events"))) {
        const QJsonObject eo = v.toObject();
        WorldEvent e;
        e.day = json::int32(eo, QLatin1StringView("day"));
        e.kind = json::str(eo, QLatin1StringView("kind"));
        e.severity = json::int32(eo, QLatin1StringView("severity"), 1);
        e.text = json::str(eo, QLatin1StringView("text"));
        e.country = json::str(eo, QLatin1StringView("country"));
        e.node = json::int32(eo, QLatin1StringView("node"), -1);
        // Goes through add_event, so a longer list in the save is cut to the newest entries.
        add_event(e);
    }
    _alliances.clear();
    for (const QJsonValue& v : json::arr(save, QLatin1StringView("alliances")))
        if (v.isString())
            _alliances.insert(v.toString());
    // Saves from before the history start their course on the day they resume.
    _history.load_save_json(json::obj(save, QLatin1StringView("history")));
    if (_history.isEmpty())
        _history.sample(_day, _countries);
    QVector<QString> codes;
    for (const CountryState& c : _countries)
        codes.push_back(c.code);
    // Without this entry the programmes the world already has remain.
    if (save.contains(QLatin1String("programmes")))
        _programmes.load_save_json(json::obj(save, QLatin1StringView("programmes")), codes, _geo.nodes.size());
    _diplomacy.load_save_json(json::obj(save, QLatin1StringView("diplomacy")), _geo);
    _wars.load_save_json(json::obj(save, QLatin1StringView("wars")), _geo);
    _market.load_save_json(json::obj(save, QLatin1StringView("market")), _geo, _countries);
    bool seed_ok = false;
    const quint64 seed = json::str(save, QLatin1StringView("seed")).toULongLong(&seed_ok);
    // A missing or unreadable seed keeps the present one instead of setting it to zero.
    if (seed_ok)
        _seed = seed;
    // The effects of laws, buildings and technologies are derived, not saved:
    // the first day after loading needs them as the day before had them.
    ProgrammeDay::apply_effects(*this);
    return true;
}
