#pragma once
// The rules of diplomacy (server/RULES.md, section 7): opinions between
// countries, how a country weighs a treaty, a peace or an admission, how
// organisations and the Security Council vote, and what forbids a sanction
// or a war. Pure functions of the world; the commands and the AI apply them.

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QVector>

class World;
struct War;

namespace DiploRules {

inline const QStringList TREATY_KINDS = {QStringLiteral("non_aggression"), QStringLiteral("trade_agreement"),
                                         QStringLiteral("defense_pact"), QStringLiteral("economic_aid")};
inline const QStringList PEACE_TERMS = {QStringLiteral("white"), QStringLiteral("reparations"), QStringLiteral("annex")};
inline const QStringList JOINABLE_ORGS = {QStringLiteral("UN"), QStringLiteral("NATO"), QStringLiteral("EU"),
                                          QStringLiteral("BRICS")};

// What `of` thinks of `about`, −100 … 100.
double opinion(const World& w, const QString& of, const QString& about);
// Military weight of a country: its units, scaled by strength and readiness.
double power(const World& w, const QString& code);

struct Evaluation {
    QString blocked;                          // non-empty: impossible, the reason
    QVector<QPair<QString, double>> factors;  // label, value
    double score = 0;
    double threshold = 0;
    bool accepted() const { return blocked.isEmpty() && score >= threshold; }
    QJsonObject to_json() const;
};

// How `target` weighs a treaty proposed by `actor`.
Evaluation treaty(const World& w, const QString& actor, const QString& target, const QString& kind, double aid_pct_gdp);
// How the other leader of the war weighs a peace proposed by `actor`.
Evaluation peace(const World& w, const QString& actor, const War& war, const QString& term);

struct Vote {
    QString country;
    QString vote;   // "yes", "no", "abstain", "veto"
    double score = 0;
};

struct VoteRecord {
    QString blocked;
    QString required;
    QVector<Vote> votes;
    int yes = 0, no = 0, abstain = 0, vetoes = 0;
    bool passed = false;
    QJsonObject to_json() const;
};

// EU sanctions on `target` (imposing when `active`), by unanimity.
VoteRecord eu_sanction(const World& w, const QString& actor, const QString& target, bool active);
// A Security Council resolution: "sanctions" or "lift_sanctions".
VoteRecord un_resolution(const World& w, const QString& actor, const QString& target, const QString& kind);
// Admission of `actor` to an organisation.
VoteRecord admission(const World& w, const QString& actor, const QString& org_id);

// Whether `actor` may sanction `target`: "" or the reason.
QString sanction_block(const World& w, const QString& actor, const QString& target);
// Whether war may be declared: "" or an error code ("at_war", "truce",
// "treaty_blocks_war"); `reason` gets the German text.
QString war_block(const World& w, const QString& actor, const QString& target, QString* reason = nullptr);
// Those who would stand by `target` if `actor` attacked it.
QStringList joiners(const World& w, const QString& actor, const QString& target);
// Whether the EU sanctions the target as a whole (every member does).
bool eu_sanctions(const World& w, const QString& target);

// The "diplo_preview" answer for the pair.
QJsonObject preview(const World& w, const QString& actor, const QString& target, double aid_pct_gdp);

} // namespace DiploRules
