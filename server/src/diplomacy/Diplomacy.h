#pragma once
// The foreign relations of the world: organisations and their members,
// treaties between two countries, sanctions, the UN's sanctions list, the
// remembered grievances and favours behind opinions, and the offers that
// wait for a player's answer. Plain state with lookups; the rules that
// change it live in DiploRules.

#include <QHash>
#include <QJsonObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

class StaticWorld;

struct Organisation {
    QString id;
    QString name;
    QString kind;            // "alliance", "economic", "union", "organisation"
    QStringList members;     // sorted
    bool has(const QString& code) const { return members.contains(code); }
};

struct Treaty {
    qint64 id = 0;
    QString kind;            // "non_aggression", "trade_agreement", "defense_pact", "economic_aid"
    QString a, b;            // for economic aid the payer first
    double aid_pct_gdp = 0;  // percent of the payer's GDP per year
    int since_day = 0;       // negative: before the start
    bool between(const QString& x, const QString& y) const { return (a == x && b == y) || (a == y && b == x); }
    QString other(const QString& x) const { return a == x ? b : a; }
};

// An offer to a player's country, answered by "respond_offer".
struct Offer {
    qint64 id = 0;
    QString from, to;
    QString kind;            // a treaty kind, "peace" or "supply"
    QString term;            // peace term or good key, may be empty
    int day = 0;             // made on
    double aid_pct_gdp = 0;  // economic aid
    qint64 war_id = 0;       // peace
    double qty = 0;          // supply: units per year
    bool sender_sells = false;  // supply: the sender sells (else it buys)
    qint64 unit_id = 0;      // supply of a unit: the sender sells it
};

class Diplomacy {
public:
    static constexpr int OFFER_DAYS = 30;          // an unanswered offer lapses
    static constexpr int MAX_OFFERS_PER_COUNTRY = 8;

    // The start state from the tables of StartDiplomacy, keeping only
    // countries the map knows.
    void init_start(const StaticWorld& geo);

    // Organisations
    const QVector<Organisation>& orgs() const { return _orgs; }
    Organisation* org(const QString& id);
    const Organisation* org(const QString& id) const;
    bool member(const QString& org_id, const QString& code) const;
    // Bit i set: member of orgs()[i].
    quint32 membership_mask(const QString& code) const { return _masks.value(code, 0); }
    void set_member(const QString& org_id, const QString& code, bool in);
    bool share_alliance(const QString& a, const QString& b) const;
    bool is_european(const QString& code) const { return _european.contains(code); }

    // Treaties
    const QVector<Treaty>& treaties() const { return _treaties; }
    // Positions in treaties() of the treaties a country is party to.
    const QVector<int>& treaties_of(const QString& code) const;
    const Treaty* treaty(qint64 id) const;
    const Treaty* treaty_between(const QString& a, const QString& b, const QString& kind) const;
    bool any_treaty(const QString& a, const QString& b) const;
    qint64 add_treaty(const QString& kind, const QString& a, const QString& b, double aid_pct_gdp, int day);
    bool remove_treaty(qint64 id);
    // Defence pact or a shared alliance: military access and help in war.
    bool allied(const QString& a, const QString& b) const;
    QStringList allies_of(const QString& code) const;

    // Sanctions: `a` sanctions `b`.
    bool sanctions(const QString& a, const QString& b) const { return _sanctions.contains(pair(a, b)); }
    void set_sanction(const QString& a, const QString& b, bool on);
    QStringList imposed_by(const QString& a) const;
    QStringList received_by(const QString& b) const;
    bool sanctioned_either(const QString& a, const QString& b) const { return sanctions(a, b) || sanctions(b, a); }
    int sanction_count() const { return _sanctions.size(); }
    // Every sanction as "A>B".
    const QSet<QString>& sanction_pairs() const { return _sanctions; }
    // Countries under UN sanctions.
    const QSet<QString>& un_sanctioned() const { return _un_sanctioned; }
    void set_un_sanctioned(const QString& code, bool on);
    const QStringList& security_council() const { return _unsc; }
    static constexpr int UNSC_PERMANENT = 5;
    bool permanent_member(const QString& code) const { return _unsc.indexOf(code) >= 0 && _unsc.indexOf(code) < UNSC_PERMANENT; }

    // Remembered favours and grievances (added to the structural opinion;
    // they fade with a two-year half-life).
    double memory(const QString& of, const QString& about) const { return _memory.value(pair(of, about), 0.0); }
    void remember(const QString& of, const QString& about, double delta);
    void fade_memories(double factor);
    // Fixed rivalries and friendships of the start tables.
    double rivalry(const QString& a, const QString& b) const { return _rivalry.value(pair(a, b), 0.0); }

    // Offers
    const QVector<Offer>& offers() const { return _offers; }
    QVector<Offer> offers_to(const QString& code) const;
    const Offer* offer(qint64 id) const;
    qint64 add_offer(Offer o);
    bool remove_offer(qint64 id);
    // Drops lapsed offers; returns the countries whose list changed.
    QSet<QString> expire_offers(int day);

    // The "diplomacy" push.
    QJsonObject to_json() const;
    QJsonObject to_save_json() const;
    void load_save_json(const QJsonObject& o, const StaticWorld& geo);

    static QString pair(const QString& a, const QString& b) { return a + QLatin1Char('>') + b; }

private:
    void _rebuild_masks();
    void _index_treaties();

    QVector<Organisation> _orgs;
    QHash<QString, quint32> _masks;
    QVector<Treaty> _treaties;
    QHash<QString, QVector<int>> _treaty_index;
    qint64 _next_treaty = 1;
    QSet<QString> _sanctions;            // "A>B"
    QSet<QString> _un_sanctioned;
    QStringList _unsc;
    QHash<QString, double> _memory;      // "A>B"
    QHash<QString, double> _rivalry;     // both directions
    QSet<QString> _european;
    QVector<Offer> _offers;
    qint64 _next_offer = 1;
};
