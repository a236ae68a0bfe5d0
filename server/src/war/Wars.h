#pragma once
// The wars of the world: who fights on which side, since when and how it
// goes (war score), the truces after a peace, the provinces held by an enemy,
// the provinces annexed by a peace, the reparations being paid and the
// battles of the last day. Plain state with lookups; WarRules moves it.

#include <QHash>
#include <QJsonObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

class StaticWorld;

struct War {
    qint64 id = 0;
    QString name;
    QStringList attackers;   // leader first
    QStringList defenders;   // leader first
    int since_day = 0;
    double score = 0;        // −100 … 100, positive: the attackers are winning
    double attacker_losses = 0;   // strength lost in battle (unit strength summed)
    double defender_losses = 0;
    int battles = 0;

    // +1 attacker, −1 defender, 0 not in this war.
    int side(const QString& code) const
    {
        return attackers.contains(code) ? 1 : defenders.contains(code) ? -1 : 0;
    }
    bool leader(const QString& code) const
    {
        return (!attackers.isEmpty() && attackers.front() == code) || (!defenders.isEmpty() && defenders.front() == code);
    }
};

struct Truce {
    QString a, b;
    int until_day = 0;
};

struct Reparation {
    QString payer, payee;
    double pct_gdp = 1.0;    // of the payer's GDP per year
    int until_day = 0;
};

class Wars {
public:
    static constexpr int TRUCE_DAYS = 730;
    static constexpr int REPARATION_DAYS = 3650;
    static constexpr double REPARATION_PCT_GDP = 1.0;
    // Days a province must be held without enemy land forces before it is
    // occupied or liberated.
    static constexpr int SIEGE_DAYS = 14;

    void init_start(const StaticWorld& geo);

    const QVector<War>& wars() const { return _wars; }
    QVector<War>& wars() { return _wars; }
    War* war(qint64 id);
    const War* war(qint64 id) const;
    // The war in which a and b are enemies, if any.
    const War* war_between(const QString& a, const QString& b) const;
    bool enemies(const QString& a, const QString& b) const { return war_between(a, b) != nullptr; }
    bool at_war(const QString& code) const;
    QStringList enemies_of(const QString& code) const;
    qint64 declare(const QString& name, const QStringList& attackers, const QStringList& defenders, int day);
    void remove_war(qint64 id);

    bool truce(const QString& a, const QString& b, int day) const;
    void add_truce(const QString& a, const QString& b, int until_day);
    const QVector<Truce>& truces() const { return _truces; }
    void drop_old_truces(int day);

    // Provinces held by a country other than their owner, and annexed ones.
    const QHash<int, QString>& occupied() const { return _occupied; }
    void occupy(int node, const QString& by) { _occupied.insert(node, by); }
    void liberate(int node) { _occupied.remove(node); }
    const QHash<int, QString>& annexed() const { return _annexed; }
    void annex(int node, const QString& by) { _annexed.insert(node, by); _occupied.remove(node); }
    // Owner of a province after annexations; its holder also counts occupation.
    const QString& owner(const StaticWorld& geo, int node) const;
    const QString& holder(const StaticWorld& geo, int node) const;

    // Sieges under way: node → (claimant, days held so far).
    QHash<int, QPair<QString, int>>& sieges() { return _sieges; }
    const QHash<int, QPair<QString, int>>& sieges() const { return _sieges; }

    QVector<Reparation>& reparations() { return _reparations; }
    const QVector<Reparation>& reparations() const { return _reparations; }

    QVector<int>& battles() { return _battles; }
    const QVector<int>& battles() const { return _battles; }

    // The "war" push.
    QJsonObject to_json() const;
    QJsonObject to_save_json() const;
    void load_save_json(const QJsonObject& o, const StaticWorld& geo);

private:
    QVector<War> _wars;
    qint64 _next_war = 1;
    QVector<Truce> _truces;
    QHash<int, QString> _occupied;
    QHash<int, QString> _annexed;
    QVector<Reparation> _reparations;
    QVector<int> _battles;
    QHash<int, QPair<QString, int>> _sieges;
};
