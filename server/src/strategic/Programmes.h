#pragma once
// The state of the armed programmes of the world: buildings, satellites,
// missile sites, contaminated provinces and deposits, and per country its
// research, warheads, laws and agent networks. Plain data with its save
// form; the rules in strategic/, forces/, policy/ and intel/ change it.

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <QString>
#include <QVector>
#include <map>
#include <memory>
#include <cstdint>
#include <set>
#include <vector>

class NodeGrid;

struct Building {
    qint64 id = 0;
    QString country;
    QString type;
    int node = 0;
    int days_left = 0;
    double lat = 0.0, lon = 0.0;     // the placed point; 0, 0 = none
    bool finished() const { return days_left <= 0; }
};

struct Satellite {
    qint64 id = 0;
    QString kind;                    // "recon", "early", "nav"
    QString country;
    double alt_km = 500.0;
    double inc_deg = 97.5;
    double raan_deg = 0.0;
    double phase_deg = 0.0;          // argument of latitude at Unix time 0
};

struct MissileSite {
    qint64 id = 0;
    QString country;
    QString name;
    int node = -1;
    int missiles = 0;
    int capacity = 10;
    qint64 building = 0;             // the silo it belongs to, 0 = from the start
};

struct Deposit {
    QString good;
    QString country;
    QString name;
    double lat = 0.0, lon = 0.0;
    double radius_km = 100.0;
};

struct AgentNetwork {
    QString target;
    int days_left = 0;               // 0 = active
    int next_report_day = 0;
};

struct CountryProgramme {
    QSet<QString> known;             // researched technologies
    QString project;                 // "" = none
    QHash<QString, double> progress_usd;
    int warheads = 0;
    int next_warhead_day = 0;
    double space_spent_usd = 0.0;    // launches in the current year
    int space_year = 0;
    QVector<int> laws;               // level per law (Laws order)
    QVector<int> start_laws;
    QVector<AgentNetwork> networks;
    double tech_growth_pts = 0.0;    // growth bonus of technologies researched in the game
    int ai_next_day = 0;             // next review of the programmes by the AI
    int retaliate_against_day = -1;  // AI: day of a pending counter-strike
    QString retaliate_against;
};

class Programmes {
public:
    QVector<CountryProgramme> countries;     // by country index
    std::vector<Building> buildings;
    std::vector<Satellite> satellites;
    std::vector<MissileSite> sites;
    std::set<int> contaminated;
    std::vector<Deposit> deposits;
    qint64 next_building_id = 1;
    qint64 next_satellite_id = 1;
    qint64 next_site_id = 1;
    quint64 rng_state = 0x5eed2026ULL;

    // Derived and not saved: the node index of the sensors, the day's
    // satellite cover per country, the reconnaissance reports of the
    // governed countries and the foreign forces each one last counted at
    // and inside its borders.
    mutable std::shared_ptr<NodeGrid> node_grid;
    mutable std::map<QString, std::vector<std::uint8_t>> cover;
    mutable int cover_day = -1;
    QHash<QString, QJsonArray> reports;
    QHash<QString, int> watched;
    // Who is allied with whom, row by row as the sensors ask; forgotten at
    // every day and every command (treaties and wars change with them).
    mutable std::vector<std::vector<char>> ally_rows;
    void forget_allies() { ally_rows.clear(); }

    // A uniform number in [0, 1), reproducible across saves.
    double random();

    Building* building(qint64 id);
    MissileSite* site(qint64 id);
    int running_sites(const QString& country) const;
    int finished_count(const QString& country, const QString& type) const;
    int satellites_of(const QString& country, const QString& kind) const;

    QJsonObject to_save_json() const;
    // Restores over the start state; unusable records are skipped.
    void load_save_json(const QJsonObject& o, const QVector<QString>& country_codes, int node_count);
};
