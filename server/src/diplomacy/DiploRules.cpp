/*
 * Scores relations between countries from the current world state and turns those scores into
 * answers to diplomatic proposals. The signed opinion of one country about another is the common
 * input: treaties compare a weighted sum of it with a threshold, and council and member votes map
 * it to yes, no, abstain or veto. Peace offers instead rest on the war score and the length of the
 * war. Results carry a blocked text next to the score, so a proposal ruled out by a hard rule can
 * still be shown with its numbers. The preview at the end gathers these answers for one pair of
 * countries; the world is taken by const reference throughout.
 */
#include "DiploRules.h"

#include "Diplomacy.h"
#include "Combat.h"
#include "Wars.h"
#include "World.h"

#include <QJsonArray>
#include <algorithm>
#include <cmath>

namespace DiploRules {

namespace {

// Opinion points for sharing one organisation of this kind. A kind not named here still earns 5,
// so a new kind works without a change.
double org_weight(const QString& kind)
{
    if (kind == QLatin1String("alliance"))
        return 30.0;
    if (kind == QLatin1String("union"))
        return 20.0;
    if (kind == QLatin1String("economic"))
        return 10.0;
    return 5.0;
}

// Both bounds are inclusive: 5.0 is a yes and -5.0 a no, while 4.9 abstains. A veto never comes
// from here; the council votes upgrade a strong no themselves.
QString vote_of(double score)
{
    return score >= 5.0 ? QStringLiteral("yes") : score <= -5.0 ? QStringLiteral("no") : QStringLiteral("abstain");
}

// Stores the vote and raises exactly one tally. A veto is counted apart from the no votes, so a
// pass rule has to test both where vetoes can occur. Any other text falls to abstain, which keeps
// the four tallies adding up to the number of votes.
void count(VoteRecord& r, const Vote& v)
{
    r.votes.push_back(v);
    if (v.vote == QLatin1String("yes"))
        ++r.yes;
    else if (v.vote == QLatin1String("no"))
        ++r.no;
    else if (v.vote == QLatin1String("veto"))
        ++r.vetoes;
    else
        ++r.abstain;
}

// Votes strongest first, so the fifteen shown are those that matter.
void sort_votes(VoteRecord& r)
{
    // Sorting by absolute value puts a firm no of -40 ahead of a mild yes of 20. The stable sort
    // leaves equal strengths in the order the members voted, so the same world gives the same
    // list.
    std::stable_sort(r.votes.begin(), r.votes.end(),
                     [](const Vote& a, const Vote& b) { return std::abs(a.score) > std::abs(b.score); });
}

// Grows with the days since the war began: 730 days give 10 points, and the cap is reached after
// 1825 days. A day before the start counts as zero rather than as a negative value.
double weariness(const War& war, int day)
{
    // War weariness: five points a year, at most 25.
    return std::min(25.0, 5.0 * std::max(0, day - war.since_day) / 365.0);
}

} // namespace

// Adds up independent terms and clamps the sum. It is directional: sanctions, aid and occupation
// weigh differently depending on who did what to whom, so swapping the arguments can change the
// result. A country unknown to the world gives a neutral 0.
double opinion(const World& w, const QString& of, const QString& about)
{
    if (of == about)
        return 100.0;
    const CountryState* a = w.country(of);
    const CountryState* b = w.country(about);
    if (!a || !b)
        return 0.0;
    const Diplomacy& d = w.diplomacy();
    // Similar systems start slightly friendly, different ones slightly hostile: democracy values
    // of 90 and 80 give 4, values of 90 and 10 give -3.
    double v = 5.0 - std::abs(a->democracy_pct - b->democracy_pct) / 10.0;
    // Bit i of the mask stands for organisation i in the list, so the AND leaves the common
    // memberships. The loop stops at 32 because the mask has no more bits and a wider shift would
    // be undefined.
    const quint32 shared = d.membership_mask(of) & d.membership_mask(about);
    if (shared) {
        double orgs = 0;
        for (int i = 0; i < d.orgs().size() && i < 32; ++i)
            if ((shared & (1u << i)) && d.orgs()[i].id != QLatin1String("UN"))
                orgs += org_weight(d.orgs()[i].kind);
        // The cap keeps overlapping clubs from drowning out everything else: a shared alliance and
        // a shared union make 50 but count as 45.
        v += std::min(orgs, 45.0);
    }
    for (int i : d.treaties_of(of)) {
        const Treaty& t = d.treaties()[i];
        if (!t.between(of, about))
            continue;
        if (t.kind == QLatin1String("defense_pact"))
            v += 30;
        else if (t.kind == QLatin1String("non_aggression"))
            v += 10;
        else if (t.kind == QLatin1String("trade_agreement"))
            v += 12;
        else
            v += t.a == about ? 20 : 8;  // the receiver of aid is the more grateful
    }
    if (d.sanctions(of, about))
        v -= 20;
    // Being sanctioned hurts more than sanctioning, and both apply when the measures are mutual,
    // for -55 in total.
    if (d.sanctions(about, of))
        v -= 35;
    if (d.un_sanctioned().contains(about))
        v -= 10;
    const Wars& wars = w.wars();
    for (const War& war : wars.wars()) {
        // Sides are signed numbers, with 0 for a country outside the war. Opposite signs therefore
        // mean enemies and equal ones comrades; a war in which the other country takes no part
        // adds nothing.
        const int s = war.side(of);
        if (s == 0)
            continue;
        const int t = war.side(about);
        v += t == -s ? -90.0 : t == s ? 15.0 : 0.0;
    }
    // Maps each occupied province to its occupier. The penalty is for holding land of this country
    // at all, so the loop stops at the first hit and ten provinces cost the same 30 as one.
    for (auto it = wars.occupied().begin(); it != wars.occupied().end(); ++it)
        if (it.value() == about && wars.owner(w.geo(), it.key()) == of) {
            v -= 30;
            break;
        }
    v += d.rivalry(of, about) + d.memory(of, about);
    return std::clamp(v, -100.0, 100.0);
}

// Sums unit weight by type, strength and readiness, then adds a share for the defence budget.
// Readiness scales only half of a unit's weight: at 0 it keeps 50 percent, at 0.5 it has 75
// percent.
double power(const World& w, const QString& code)
{
    double p = 0;
    for (const auto& [id, u] : w.units())
        if (u.country == code)
            p += Combat::power(u.type) * u.strength * (0.5 + 0.5 * u.readiness);
    // The budget counts one point per 20 billion dollars, so a country without units still has
    // some weight; 40 billion adds 2.
    if (const CountryState* c = w.country(code))
        p += c->defense_usd() / 20e9;
    return p;
}

QJsonObject Evaluation::to_json() const
{
    // Factors become an array rather than an object, which keeps the order in which the rules
    // added them.
    QJsonArray f;
    for (const auto& [label, value] : factors)
        f.push_back(QJsonObject{{QStringLiteral("label"), label}, {QStringLiteral("value"), value}});
    return QJsonObject{{QStringLiteral("blocked"), blocked}, {QStringLiteral("accepted"), accepted()},
                       {QStringLiteral("factors"), f}, {QStringLiteral("score"), score},
                       {QStringLiteral("threshold"), threshold}};
}

QJsonObject VoteRecord::to_json() const
{
    QJsonArray v;
    for (const Vote& x : votes)
        v.push_back(QJsonObject{{QStringLiteral("country"), x.country}, {QStringLiteral("vote"), x.vote},
                                {QStringLiteral("score"), x.score}});
    return QJsonObject{{QStringLiteral("blocked"), blocked}, {QStringLiteral("passed"), passed},
                       {QStringLiteral("yes"), yes}, {QStringLiteral("no"), no}, {QStringLiteral("abstain"), abstain},
                       {QStringLiteral("vetoes"), vetoes}, {QStringLiteral("votes"), v},
                       {QStringLiteral("required"), required}};
}

// Checks the hard obstacles first, then scores the offer even if one applies. Only the first
// matching obstacle is reported. The score is the sum of the listed factors, and acceptance needs
// both an empty blocked text and a score at or above the threshold.
Evaluation treaty(const World& w, const QString& actor, const QString& target, const QString& kind, double aid_pct_gdp)
{
    Evaluation e;
    const Diplomacy& d = w.diplomacy();
    if (actor == target)
        e.blocked = QStringLiteral("Verträge mit dem eigenen Land gibt es nicht.");
    else if (d.treaty_between(actor, target, kind))
        e.blocked = QStringLiteral("Dieser Vertrag besteht bereits.");
    else if (w.wars().enemies(actor, target))
        e.blocked = QStringLiteral("Zwischen beiden Ländern herrscht Krieg.");
    else if (kind == QLatin1String("trade_agreement") && d.sanctioned_either(actor, target))
        e.blocked = QStringLiteral("Zwischen beiden Ländern bestehen Sanktionen.");
    else if (kind == QLatin1String("defense_pact") && d.share_alliance(actor, target))
        e.blocked = QStringLiteral("Beide sind bereits im selben Bündnis.");
    // The target decides, so its view of the proposer counts, not the reverse.
    const double op = opinion(w, target, actor);
    e.factors.push_back({QStringLiteral("Meinung"), 0.6 * op});
    // The floor of 0.1 prevents a division by zero when the target has no military weight at all.
    // The GDP fallback of 1 below does the same for the trade ratio.
    const double pa = power(w, actor), pt = std::max(power(w, target), 0.1);
    const CountryState* a = w.country(actor);
    const CountryState* t = w.country(target);
    const double ga = a ? a->gdp_usd : 0, gt = t && t->gdp_usd > 0 ? t->gdp_usd : 1;
    if (kind == QLatin1String("non_aggression")) {
        // A pact is worth more to the weaker party. With an opinion of -5 a stronger proposer
        // reaches -3 + 15 = 12 and passes the threshold of 10, while a weaker one stops at 2.
        e.factors.push_back({QStringLiteral("Sicherheit"), pa > pt ? 15.0 : 5.0});
        e.threshold = 10;
    } else if (kind == QLatin1String("trade_agreement")) {
        // The ratio is capped at 2, so a huge economy brings at most 20 points. With equal GDP and
        // an opinion of 20 the sum is 12 + 10 = 22, just over the threshold.
        e.factors.push_back({QStringLiteral("Handelsnutzen"), 10.0 * std::clamp(ga / gt, 0.0, 2.0)});
        e.threshold = 20;
    } else if (kind == QLatin1String("defense_pact")) {
        e.factors.push_back({QStringLiteral("Stärke des Partners"), 10.0 * std::clamp(pa / pt, 0.0, 2.0)});
        // The ally would inherit these wars, so one enemy already costs 35. An opinion of 50 and
        // equal power give 30 + 10 = 40 and are accepted in peacetime, but fall to 5 with one
        // enemy.
        const int enemies = w.wars().enemies_of(actor).size();
        if (enemies > 0)
            e.factors.push_back({QStringLiteral("Kriege des Partners"), -25.0 - 10.0 * enemies});
        e.threshold = 35;
    } else {
        // Reached by every kind not named above. Aid of 0.5 percent of GDP is worth 15 + 15 = 30,
        // which offsets an opinion as low as -50.
        e.factors.push_back({QStringLiteral("Hilfe"), 15.0 + 30.0 * aid_pct_gdp});
        e.threshold = 0;
    }
    // Applies to every kind of treaty, and once only, however many allies of the target the
    // proposer is fighting.
    for (const QString& enemy : w.wars().enemies_of(actor))
        if (d.allied(target, enemy)) {
            e.factors.push_back({QStringLiteral("Krieg gegen Verbündete"), -40.0});
            break;
        }
    for (const auto& [label, value] : e.factors)
        e.score += value;
    return e;
}

// Weighs the offer from the course of the war, not from opinion. The war score is kept from the
// attackers' view, so it is negated for a defender who proposes.
Evaluation peace(const World& w, const QString& actor, const War& war, const QString& term)
{
    Evaluation e;
    const int side = war.side(actor);
    if (!war.leader(actor))
        e.blocked = QStringLiteral("Nur die Hauptkriegsparteien verhandeln den Frieden.");
    // s: how well the proposer's side is doing.
    const double s = side >= 0 ? war.score : -war.score;
    const double tired = weariness(war, w.day());
    e.factors.push_back({QStringLiteral("Kriegslage"), s});
    e.factors.push_back({QStringLiteral("Kriegsmüdigkeit"), tired});
    e.score = s + tired;
    if (term != QLatin1String("white")) {
        // Land and money are given up only to a clear winner; weariness counts half.
        e.score = s + tired / 2.0;
    }
    if (term == QLatin1String("white")) {
        // Accepted unless the other side is clearly winning.
        e.threshold = 20;
    } else if (term == QLatin1String("reparations")) {
        // With a lead of 45 after two years of war the score is 45 + 10 / 2 = 50, just enough for
        // reparations but not for the 60 that land demands.
        e.threshold = 50;
    } else {
        // Land can be demanded only when some member of the proposer's side occupies a province
        // owned by some member of the other side; the proposer need not hold it personally. An
        // earlier blocked text is kept, since the leader rule takes precedence.
        bool holds = false;
        const QStringList& mine = side >= 0 ? war.attackers : war.defenders;
        const QStringList& theirs = side >= 0 ? war.defenders : war.attackers;
        for (auto it = w.wars().occupied().begin(); it != w.wars().occupied().end() && !holds; ++it)
            holds = mine.contains(it.value()) && theirs.contains(w.wars().owner(w.geo(), it.key()));
        if (!holds && e.blocked.isEmpty())
            e.blocked = QStringLiteral("Es sind keine gegnerischen Provinzen besetzt.");
        e.threshold = 60;
    }
    return e;
}

bool eu_sanctions(const World& w, const QString& target)
{
    // An empty union must return false here, because the loop below would otherwise find no
    // dissenter and report unanimous sanctions.
    const Organisation* eu = w.diplomacy().org(QStringLiteral("EU"));
    if (!eu || eu->members.isEmpty())
        return false;
    for (const QString& m : eu->members)
        if (m != target && !w.diplomacy().sanctions(m, target))
            return false;
    return true;
}

// Whether any EU member sanctions the target.
static bool any_eu_sanction(const World& w, const QString& target)
{
    // One member's sanction is enough to make lifting meaningful, whereas a new motion is refused
    // only once the whole union sanctions the target.
    const Organisation* eu = w.diplomacy().org(QStringLiteral("EU"));
    if (!eu)
        return false;
    for (const QString& m : eu->members)
        if (w.diplomacy().sanctions(m, target))
            return true;
    return false;
}

// Members vote even on a blocked motion, so the tally can still be shown. Only a missing EU ends
// early, as there is nobody to ask.
VoteRecord eu_sanction(const World& w, const QString& actor, const QString& target, bool active)
{
    VoteRecord r;
    r.required = QStringLiteral("Einstimmigkeit aller EU-Mitglieder (Enthaltung möglich)");
    const Diplomacy& d = w.diplomacy();
    const Organisation* eu = d.org(QStringLiteral("EU"));
    if (!eu || !eu->has(actor))
        r.blocked = QStringLiteral("Nur EU-Mitglieder können EU-Sanktionen beantragen.");
    else if (eu->has(target))
        r.blocked = QStringLiteral("Sanktionen gegen EU-Mitglieder sind im Binnenmarkt ausgeschlossen.");
    else if (active && eu_sanctions(w, target))
        r.blocked = QStringLiteral("Die EU sanktioniert dieses Land bereits.");
    else if (!active && !any_eu_sanction(w, target))
        r.blocked = QStringLiteral("Kein EU-Mitglied sanktioniert dieses Land.");
    if (!eu)
        return r;
    for (const QString& m : eu->members) {
        if (m == target)
            continue;
        // The proposer starts at 50 but is scored like the rest afterwards. Another member with an
        // opinion of 40 about the proposer and -30 about the target reaches 12 - 10 + 21 - 5 = 18
        // when imposing, a yes.
        double score = m == actor ? 50.0 : 0.3 * opinion(w, m, actor) - 10.0;
        const double op = opinion(w, m, target);
        score += active ? -0.7 * op - 5.0 : 0.7 * op + 5.0;
        // A trade agreement with the target caps the score at -10, which is always a no and so
        // defeats the motion under unanimity. Lifting is not affected.
        if (d.treaty_between(m, target, QStringLiteral("trade_agreement")))
            score = active ? std::min(score, -10.0) : score;
        count(r, {m, vote_of(score), score});
    }
    // Abstentions do no harm, but at least one yes is needed, so a vote in which everyone abstains
    // fails.
    r.passed = r.blocked.isEmpty() && r.no == 0 && r.yes > 0;
    sort_votes(r);
    return r;
}

// Any kind other than lift_sanctions is handled as a motion to impose sanctions.
VoteRecord un_resolution(const World& w, const QString& actor, const QString& target, const QString& kind)
{
    VoteRecord r;
    r.required = QStringLiteral("9 von 15 Stimmen im Sicherheitsrat, kein Veto eines ständigen Mitglieds");
    const Diplomacy& d = w.diplomacy();
    const bool lift = kind == QLatin1String("lift_sanctions");
    if (!d.member(QStringLiteral("UN"), actor))
        r.blocked = QStringLiteral("Nur UN-Mitglieder können Resolutionen einbringen.");
    else if (!lift && d.un_sanctioned().contains(target))
        r.blocked = QStringLiteral("Das Land steht bereits unter UN-Sanktionen.");
    else if (lift && !d.un_sanctioned().contains(target))
        r.blocked = QStringLiteral("Gegen das Land bestehen keine UN-Sanktionen.");
    for (const QString& m : d.security_council()) {
        double score;
        if (m == target)
            score = -100.0;
        else if (m == actor)
            score = 50.0;
        else {
            const double op = opinion(w, m, target);
            // The flat -20 makes members reluctant: with neutral opinions the vote is a no.
            // Imposing on a target seen at -40 gives 28 - 20 = 8, a yes, if the proposer is seen
            // neutrally.
            score = (lift ? 0.7 * op : -0.7 * op) + 0.3 * opinion(w, m, actor) - 20.0;
        }
        QString v = vote_of(score);
        // Only a permanent member with a score of -25 or lower turns its no into a veto. The
        // neutral -20 thus stays an ordinary no, which does not stop nine yes votes.
        if (v == QLatin1String("no") && d.permanent_member(m) && score <= -25.0)
            v = QStringLiteral("veto");
        count(r, {m, v, score});
    }
    r.passed = r.blocked.isEmpty() && r.yes >= 9 && r.vetoes == 0;
    sort_votes(r);
    return r;
}

VoteRecord admission(const World& w, const QString& actor, const QString& org_id)
{
    VoteRecord r;
    const Diplomacy& d = w.diplomacy();
    const Organisation* o = d.org(org_id);
    const CountryState* c = w.country(actor);
    r.required = org_id == QLatin1String("UN") ? QStringLiteral("Empfehlung des Sicherheitsrats: 9 von 15 Stimmen, kein Veto")
                                              : QStringLiteral("Einstimmigkeit aller Mitglieder (Enthaltung möglich)");
    // Has to return before the checks below, which dereference both the organisation and the
    // country.
    if (!o || !c) {
        r.blocked = QStringLiteral("Diese Organisation gibt es nicht.");
        return r;
    }
    if (o->has(actor))
        r.blocked = QStringLiteral("Bereits Mitglied.");
    else if (org_id == QLatin1String("NATO") && !d.is_european(actor) && actor != QLatin1String("USA") &&
             actor != QLatin1String("CAN"))
        r.blocked = QStringLiteral("Die NATO nimmt nur Staaten Europas und Nordamerikas auf.");
    else if (org_id == QLatin1String("EU") && !d.is_european(actor))
        r.blocked = QStringLiteral("Die EU nimmt nur europäische Staaten auf.");
    else if (org_id == QLatin1String("EU") && c->democracy_pct < 60.0)
        r.blocked = QStringLiteral("Für den EU-Beitritt fehlt es an Demokratie und Rechtsstaat.");
    else if ((org_id == QLatin1String("NATO") || org_id == QLatin1String("EU")) && w.wars().at_war(actor))
        r.blocked = QStringLiteral("Im Krieg ist kein Beitritt möglich.");
    // The UN lets the Security Council decide; every other organisation asks all its members.
    const QStringList voters = org_id == QLatin1String("UN") ? d.security_council() : o->members;
    for (const QString& m : voters) {
        if (m == actor)
            continue;
        // An applicant needs some goodwill: an opinion of 0 gives -10 and a no, 10 gives -2 and an
        // abstention, 20 gives 6 and a yes.
        double score = 0.8 * opinion(w, m, actor) - 10.0;
        if (org_id == QLatin1String("NATO"))
            for (const QString& enemy : w.wars().enemies_of(actor))
                score -= d.allied(m, enemy) ? 0.0 : 20.0;
        QString v = vote_of(score);
        if (org_id == QLatin1String("UN") && v == QLatin1String("no") && d.permanent_member(m) && score <= -25.0)
            v = QStringLiteral("veto");
        count(r, {m, v, score});
    }
    if (org_id == QLatin1String("UN"))
        r.passed = r.blocked.isEmpty() && r.yes >= 9 && r.vetoes == 0;
    else
        r.passed = r.blocked.isEmpty() && r.no == 0;
    sort_votes(r);
    return r;
}

// Tests in order and returns the first reason. It does not look at whether the sanction already
// exists; the caller handles that.
QString sanction_block(const World& w, const QString& actor, const QString& target)
{
    const Diplomacy& d = w.diplomacy();
    if (actor == target)
        return QStringLiteral("Das eigene Land lässt sich nicht sanktionieren.");
    if (d.member(QStringLiteral("EU"), actor) && d.member(QStringLiteral("EU"), target))
        return QStringLiteral("Im EU-Binnenmarkt sind Sanktionen gegen Mitglieder ausgeschlossen.");
    if (d.treaty_between(actor, target, QStringLiteral("trade_agreement")))
        return QStringLiteral("Ein Handelsabkommen schließt Sanktionen aus – erst kündigen.");
    return {};
}

QString war_block(const World& w, const QString& actor, const QString& target, QString* reason)
{
    // Returns the machine-readable code and writes the text for the player only if the caller
    // passed a pointer. On success the reason is left untouched.
    auto fail = [&](const char* code, const QString& text) {
        if (reason)
            *reason = text;
        return QString::fromLatin1(code);
    };
    if (actor == target)
        return fail("bad_args", QStringLiteral("Das eigene Land."));
    if (w.wars().enemies(actor, target))
        return fail("at_war", QStringLiteral("Diese Länder führen bereits Krieg."));
    if (w.wars().truce(actor, target, w.day()))
        return fail("truce", QStringLiteral("Es gilt noch ein Waffenstillstand."));
    if (w.diplomacy().any_treaty(actor, target) || w.diplomacy().share_alliance(actor, target))
        return fail("treaty_blocks_war", QStringLiteral("Ein Vertrag oder Bündnis verbietet diesen Krieg."));
    return {};
}

// Filters the target's allies: those not simulated, the attacker itself, its own allies and those
// bound by a truce with it stay out.
QStringList joiners(const World& w, const QString& actor, const QString& target)
{
    QStringList out;
    for (const QString& ally : w.diplomacy().allies_of(target)) {
        const CountryState* c = w.country(ally);
        if (!c || !c->simulated || ally == actor || w.diplomacy().allied(ally, actor) ||
            w.wars().truce(ally, actor, w.day()))
            continue;
        out.push_back(ally);
    }
    return out;
}

QJsonObject preview(const World& w, const QString& actor, const QString& target, double aid_pct_gdp)
{
    QJsonObject p;
    p.insert(QLatin1String("country"), actor);
    p.insert(QLatin1String("target"), target);
    // The order is fixed: first what the actor thinks of the target, then the reverse.
    p.insert(QLatin1String("opinion"), QJsonArray{opinion(w, actor, target), opinion(w, target, actor)});
    QJsonObject treaties;
    for (const QString& kind : TREATY_KINDS)
        treaties.insert(kind, treaty(w, actor, target, kind, aid_pct_gdp).to_json());
    p.insert(QLatin1String("treaties"), treaties);
    const Diplomacy& d = w.diplomacy();
    const bool sanctioning = d.sanctions(actor, target);
    p.insert(QLatin1String("sanctioning"), sanctioning);
    p.insert(QLatin1String("sanction_note"), sanctioning ? QString() : sanction_block(w, actor, target));
    // Present only when the actor is a member and the target is not, so a reader must cope with a
    // missing key. The motion is the opposite of the actor's own current stance: lifting if it
    // sanctions the target, imposing otherwise.
    if (d.member(QStringLiteral("EU"), actor) && !d.member(QStringLiteral("EU"), target))
        p.insert(QLatin1String("org_sanction"), eu_sanction(w, actor, target, !sanctioning).to_json());
    // Picks the one motion that fits the present UN status, and the action field added below tells
    // the reader which one was evaluated.
    const QString un_kind = d.un_sanctioned().contains(target) ? QStringLiteral("lift_sanctions") : QStringLiteral("sanctions");
    QJsonObject un = un_resolution(w, actor, target, un_kind).to_json();
    un.insert(QLatin1String("action"), un_kind);
    p.insert(QLatin1String("un_resolution"), un);
    QJsonObject war;
    const War* current = w.wars().war_between(actor, target);
    war.insert(QLatin1String("at_war"), current != nullptr);
    // JSON numbers are doubles, hence the cast; 0 goes with at_war being false.
    war.insert(QLatin1String("war_id"), current ? static_cast<double>(current->id) : 0.0);
    QJsonArray peace_rows;
    if (current)
        for (const QString& term : PEACE_TERMS) {
            const Evaluation e = peace(w, actor, *current, term);
            peace_rows.push_back(QJsonObject{{QStringLiteral("term"), term}, {QStringLiteral("blocked"), e.blocked},
                                             {QStringLiteral("accepted"), e.accepted()}, {QStringLiteral("score"), e.score},
                                             {QStringLiteral("threshold"), e.threshold}});
        }
    war.insert(QLatin1String("peace"), peace_rows);
    QString reason;
    // The condition calls the check and fills the reason before it is read. During a running war
    // the field stays empty, since a declaration is not in question.
    war.insert(QLatin1String("blocked"), current ? QString() : (war_block(w, actor, target, &reason).isEmpty() ? QString() : reason));
    QJsonArray joiner_list;
    for (const QString& j : joiners(w, actor, target))
        joiner_list.push_back(j);
    war.insert(QLatin1String("joiners"), joiner_list);
    p.insert(QLatin1String("war"), war);
    QJsonObject joins;
    // Lists only organisations that exist in this world and that the actor has not joined, so the
    // object may be empty.
    for (const QString& org : JOINABLE_ORGS)
        if (d.org(org) && !d.member(org, actor))
            joins.insert(org, admission(w, actor, org).to_json());
    p.insert(QLatin1String("joins"), joins);
    return p;
}

} // namespace DiploRules
