#pragma once
// The one authoritative world: every country's live state, the units and the
// news, advanced one game day at a time. Owns no sockets and no timers; the
// game server drives it and publishes what changed.

#include "CountryHistory.h"
#include "CountryState.h"
#include "Outcome.h"
#include "Programmes.h"
#include "Diplomacy.h"
#include "Market.h"
#include "StaticWorld.h"
#include "Unit.h"
#include "Wars.h"
#include "WorldEvent.h"

#include <QDate>
#include <QHash>
#include <QJsonObject>
#include <QSet>
#include <QVector>
#include <map>

struct DayResult {
    QSet<qint64> changed_units;
    QVector<WorldEvent> events;
    QSet<int> changed_countries;   // indices whose settings the rules changed
    Outcome armed;                 // forces, programmes, policy and intelligence
    QVector<qint64> removed_units;  // destroyed in battle
    QVector<WorldEvent> alerts;     // for the player governing the event's country
    bool diplomacy_changed = false;
    bool war_changed = false;
    QSet<QString> offers_changed;  // countries whose offers changed
    QSet<QString> deals_changed;   // countries whose supply contracts changed
};

class World {
public:
    static constexpr int MAX_EVENTS = 50;

    explicit World(const StaticWorld& geo);

    // Start state from the start data, with starting forces.
    void init_start();
    const StaticWorld& geo() const { return _geo; }

    int day() const { return _day; }
    DayResult step_day();

    QVector<CountryState>& countries() { return _countries; }
    const QVector<CountryState>& countries() const { return _countries; }
    CountryState* country(const QString& code);
    const CountryState* country(const QString& code) const;
    int country_index(const QString& code) const { return _geo.country_index(code); }

    std::map<qint64, Unit>& units() { return _units; }
    const std::map<qint64, Unit>& units() const { return _units; }
    Unit* unit(qint64 id);
    // Adds a unit with a new id; returns the id.
    qint64 add_unit(Unit u);
    void remove_unit(qint64 id);
    // Removes every unit of a country; returns their ids.
    QVector<qint64> remove_units_of(const QString& code);

    // Military access: own country, allies (defence pacts, alliances) and
    // enemies at war.
    bool has_access(const QString& mover, const QString& territory) const;
    void set_allies(const QString& a, const QString& b, bool allied);

    // The monthly course of every country's key figures.
    const CountryHistory& history() const { return _history; }
    Programmes& programmes() { return _programmes; }
    const Programmes& programmes() const { return _programmes; }

    const QVector<WorldEvent>& recent_events() const { return _events; }
    void add_event(const WorldEvent& e);
    WorldEvent make_event(const QString& kind, int severity, const QString& text, const QString& country = {},
                          int node = -1) const;

    // Major powers (the largest economies at the start) for the claim rule.
    bool is_major_power(const QString& code) const { return _majors.contains(code); }
    const QSet<QString>& major_powers() const { return _majors; }

    Diplomacy& diplomacy() { return _diplomacy; }
    const Diplomacy& diplomacy() const { return _diplomacy; }
    Wars& wars() { return _wars; }
    const Wars& wars() const { return _wars; }
    Market& market() { return _market; }
    const Market& market() const { return _market; }
    // The seed of the world's chance (the AI's decisions); same seed, same world.
    quint64 seed() const { return _seed; }
    void set_seed(quint64 s) { _seed = s; }

    QJsonObject to_save_json() const;
    // Restores a save over the start state; false (world unchanged) when the
    // document is not a save of this format.
    bool load_save_json(const QJsonObject& save, QString& error);

private:
    void _create_starting_forces();
    void _add_units(const CountryState& c, const QString& type, int count, const QVector<int>& places);
    void _march(Unit& u, DayResult& out);
    void _news(CountryState& c, const CountryState& before, DayResult& out);
    void _pick_majors();

    const StaticWorld& _geo;
    QVector<CountryState> _countries;
    std::map<qint64, Unit> _units;
    qint64 _next_unit_id = 1;
    int _day = 0;
    QVector<WorldEvent> _events;
    QSet<QString> _majors;
    QSet<QString> _alliances;   // "AAA|BBB" with the codes sorted
    QDate _start_date;          // of day 0
    CountryHistory _history;
    Programmes _programmes;
    Diplomacy _diplomacy;
    Wars _wars;
    Market _market;
    quint64 _seed = 2026;
};
