/*
 * Carries out what one country does towards others: sanctions, treaties, votes, wars,
 * organisations, trade and unit sales. ForeignCommands::run() creates one Run per command, whose
 * method reads the arguments, asks `may` for permission, checks the rules and changes the world.
 * Proposals of treaties, peace, supply deals and unit sales go to a governed country as an Offer,
 * settled later by respond_offer(); other countries answer at once. Replies, events, alerts and
 * change marks collect in CommandEffects. A returned code is a refusal, whereas an empty string
 * can also accompany a reply with "ok" false.
 */
#include "ForeignCommands.h"

#include "CommandArgs.h"
#include "DiploRules.h"
#include "UnitTypes.h"
#include "WarRules.h"

#include <QJsonArray>
#include <cmath>

namespace {

const QString BAD_ARGS = QStringLiteral("bad_args");

// handles() goes by this list, run() by its own chain of comparisons; a new command needs an entry
// in both.
const char* const COMMANDS[] = {"set_sanction", "diplo_preview", "propose_treaty", "cancel_treaty", "org_sanction",
                                "un_resolution", "declare_war", "propose_peace", "join_org", "leave_org",
                                "set_trade_policy", "supply_deal", "supply_cancel", "sell_unit", "respond_offer"};

// Falls back to the code for an unknown or nameless country, so that a message never has a gap
// where the name belongs.
QString name_of(const World& w, const QString& code)
{
    const CountryState* c = w.country(code);
    return c && !c->name.isEmpty() ? c->name : code;
}

// An owner account of 0 means that no player governs the country. An unknown code counts as
// ungoverned too.
bool governed(const World& w, const QString& code)
{
    const CountryState* c = w.country(code);
    return c && c->owner_account != 0;
}

// The "vote" key is added only when a record is passed, so its absence means that no vote belongs
// to the answer.
QJsonObject result(bool ok, const QString& text, const QJsonObject& vote = {})
{
    QJsonObject r{{QStringLiteral("ok"), ok}, {QStringLiteral("text"), text}};
    if (!vote.isEmpty())
        r.insert(QLatin1String("vote"), vote);
    return r;
}

// Reads a country code argument of a simulated country.
QString read_code(const World& w, const QJsonObject& args, const char* key, QString& out)
{
    const QJsonValue v = args.value(QLatin1String(key));
    if (!v.isString())
        return BAD_ARGS;
    // A country that exists but is not simulated is refused like an unknown one, so the methods
    // below work with simulated countries only.
    const CountryState* c = w.country(v.toString());
    if (!c || !c->simulated)
        return QStringLiteral("unknown_country");
    out = c->code;
    return {};
}

// Strict: a missing key, a number or the text "true" is refused, and `out` keeps its value.
bool read_bool(const QJsonObject& args, const char* key, bool& out)
{
    const QJsonValue v = args.value(QLatin1String(key));
    if (!v.isBool())
        return false;
    out = v.toBool();
    return true;
}

// A missing or wrongly typed value comes back as an empty string without an error of its own; the
// callers catch it when they compare the value with what they accept.
QString read_str(const QJsonObject& args, const char* key)
{
    const QJsonValue v = args.value(QLatin1String(key));
    return v.isString() ? v.toString() : QString();
}

// Marks a country for the update by its index. An unknown code is skipped, which keeps -1 out of
// the set.
void changed(World& w, CommandEffects& fx, const QString& code)
{
    const int i = w.country_index(code);
    if (i >= 0)
        fx.world.changed_countries.insert(i);
}

// Lives for a single command and holds references only, so the arguments of ForeignCommands::run()
// must outlive it. Its command methods return a refusal code, or an empty string when the command
// was dealt with.
class Run {
public:
    Run(World& w, const QJsonObject& args, const ForeignCommands::MayAct& may, CommandEffects& fx)
        : w(w), args(args), may(may), fx(fx)
    {
    }

    // The acting country from "country".
    QString actor(QString& out)
    {
        // The code is checked before permission is asked, so `may` is called here only with the
        // code of a simulated country.
        if (QString e = read_code(w, args, "country", out); !e.isEmpty())
            return e;
        return may(out);
    }
    // The key of the second country can be chosen because supply_deal() calls it "partner". Naming
    // the same country twice is refused, so the callers can count on two different ones.
    QString actor_and_target(QString& a, QString& t, const char* key = "target")
    {
        if (QString e = actor(a); !e.isEmpty())
            return e;
        if (QString e = read_code(w, args, key, t); !e.isEmpty())
            return e;
        return a == t ? BAD_ARGS : QString();
    }
    void reply(const QJsonObject& r) { fx.replies.push_back({QStringLiteral("diplo_result"), r}); }
    // News for everyone; the other party's player also gets it as an alert.
    void event(const QString& kind, int severity, const QString& text, const QString& country, const QString& other = {})
    {
        fx.world.events.push_back(w.make_event(kind, severity, text, country));
        if (!other.isEmpty() && other != country && governed(w, other))
            fx.world.alerts.push_back(w.make_event(kind, severity, text, other));
    }
    // `extra` brings the fields that depend on the kind, such as aid, war id, quantity or unit id;
    // the common ones are filled in here. Nothing of the proposal takes effect yet, and the reply
    // with "ok" true only says that it was delivered.
    void offer_to(const QString& from, const QString& to, const QString& kind, const QString& term, Offer extra = {})
    {
        extra.from = from;
        extra.to = to;
        extra.kind = kind;
        extra.term = term;
        extra.day = w.day();
        w.diplomacy().add_offer(extra);
        fx.world.offers_changed.insert(to);
        fx.world.alerts.push_back(w.make_event(QStringLiteral("offer"), 1,
                                               QStringLiteral("%1 macht ein Angebot.").arg(name_of(w, from)), to));
        reply(result(true, QStringLiteral("Angebot an %1 übermittelt.").arg(name_of(w, to))));
    }

    QString set_sanction();
    QString preview();
    QString propose_treaty();
    QString cancel_treaty();
    QString org_sanction();
    QString un_resolution();
    QString declare_war();
    QString propose_peace();
    QString join_org();
    QString leave_org();
    QString trade_policy();
    QString supply_deal();
    QString supply_cancel();
    QString sell_unit();
    QString respond_offer();

    // Effects shared by commands and answered offers.
    void make_treaty(const QString& kind, const QString& a, const QString& b, double aid);
    void make_deal(const QString& seller, const QString& buyer, int good, double qty);
    void transfer_unit(qint64 unit_id, const QString& buyer);

    World& w;
    const QJsonObject& args;
    const ForeignCommands::MayAct& may;
    CommandEffects& fx;
};

QString Run::set_sanction()
{
    QString a, t;
    bool active = false;
    if (QString e = actor_and_target(a, t); !e.isEmpty())
        return e;
    if (!read_bool(args, "active", active))
        return BAD_ARGS;
    Diplomacy& d = w.diplomacy();
    // The block is asked about only when a new sanction is to be imposed; lifting one or repeating
    // one in force is not refused here.
    if (active && !d.sanctions(a, t) && !DiploRules::sanction_block(w, a, t).isEmpty())
        return QStringLiteral("sanction_blocked");
    // Asking for the state that already holds changes nothing: no memory, no event, no change
    // marks, just the reply at the end.
    if (d.sanctions(a, t) != active) {
        d.set_sanction(a, t, active);
        if (active)
            d.remember(t, a, -15.0);
        // An ungoverned target answers in kind when it thinks ill of the sanctioner.
        if (active && !governed(w, t) && !d.sanctions(t, a) && DiploRules::sanction_block(w, t, a).isEmpty() &&
            DiploRules::opinion(w, t, a) < -30.0) {
            // Set directly instead of through this method, so the answer leaves no memory of its
            // own and cannot set off another answer. It takes an opinion below -30; exactly -30 is
            // not enough.
            d.set_sanction(t, a, true);
            event(QStringLiteral("sanction"), 2,
                  QStringLiteral("%1 antwortet mit Sanktionen gegen %2.").arg(name_of(w, t), name_of(w, a)), t, a);
        }
        event(active ? QStringLiteral("sanction") : QStringLiteral("sanction_lifted"), active ? 2 : 1,
              (active ? QStringLiteral("%1 verhängt Sanktionen gegen %2.") : QStringLiteral("%1 hebt die Sanktionen gegen %2 auf."))
                  .arg(name_of(w, a), name_of(w, t)),
              a, t);
        fx.world.diplomacy_changed = true;
        changed(w, fx, a);
        changed(w, fx, t);
    }
    reply(result(true, active ? QStringLiteral("Sanktionen gegen %1 in Kraft.").arg(name_of(w, t))
                              : QStringLiteral("Keine Sanktionen gegen %1.").arg(name_of(w, t))));
    return {};
}

QString Run::preview()
{
    QString a, t;
    if (QString e = actor_and_target(a, t); !e.isEmpty())
        return e;
    // The default stands when the argument is absent; a given value must lie between 0.01 and 2.
    double aid = 0.1;
    bool present = false;
    if (!command_args::number(args, "aid_pct_gdp", 0.01, 2.0, aid, present))
        return BAD_ARGS;
    // Uses a reply type of its own, not the "diplo_result" that reply() sends.
    fx.replies.push_back({QStringLiteral("diplo_preview"), DiploRules::preview(w, a, t, aid)});
    return {};
}

// Shared by a proposal accepted on the spot and an offer accepted later. It checks nothing itself,
// so the caller must have found the treaty unblocked.
void Run::make_treaty(const QString& kind, const QString& a, const QString& b, double aid)
{
    w.diplomacy().add_treaty(kind, a, b, aid, w.day());
    // Any kind other than the first three is announced as economic aid, so a new kind of treaty
    // needs its own branch here.
    QString name = kind == QLatin1String("non_aggression")   ? QStringLiteral("einen Nichtangriffspakt")
                   : kind == QLatin1String("trade_agreement") ? QStringLiteral("ein Handelsabkommen")
                   : kind == QLatin1String("defense_pact")    ? QStringLiteral("ein Verteidigungsbündnis")
                                                              : QStringLiteral("ein Abkommen über Wirtschaftshilfe");
    event(QStringLiteral("treaty"), 1, QStringLiteral("%1 und %2 schließen %3.").arg(name_of(w, a), name_of(w, b), name), a, b);
    fx.world.diplomacy_changed = true;
    changed(w, fx, a);
    changed(w, fx, b);
}

QString Run::propose_treaty()
{
    QString a, t;
    if (QString e = actor_and_target(a, t); !e.isEmpty())
        return e;
    const QString kind = read_str(args, "kind");
    if (!DiploRules::TREATY_KINDS.contains(kind))
        return BAD_ARGS;
    // Read whatever the kind of treaty, so an aid value out of range refuses even a proposal that
    // has no use for it.
    double aid = 0.1;
    bool present = false;
    if (!command_args::number(args, "aid_pct_gdp", 0.01, 2.0, aid, present))
        return BAD_ARGS;
    const DiploRules::Evaluation e = DiploRules::treaty(w, a, t, kind, aid);
    // A blocked treaty is answered with the reason as text and an empty return value; the client
    // gets a reply, not a refusal code.
    if (!e.blocked.isEmpty()) {
        reply(result(false, e.blocked));
        return {};
    }
    // Comes before the check of accepted(): where a player governs, the computed verdict is
    // ignored and the player decides.
    if (governed(w, t)) {
        Offer o;
        o.aid_pct_gdp = aid;
        offer_to(a, t, kind, {}, o);
        return {};
    }
    if (!e.accepted()) {
        // The proposer holds the rejection against the other country, not the other way round.
        w.diplomacy().remember(a, t, -2.0);
        reply(result(false, QStringLiteral("%1 lehnt den Vorschlag ab.").arg(name_of(w, t))));
        return {};
    }
    make_treaty(kind, a, t, aid);
    reply(result(true, QStringLiteral("%1 stimmt zu.").arg(name_of(w, t))));
    return {};
}

QString Run::cancel_treaty()
{
    QString a;
    if (QString e = actor(a); !e.isEmpty())
        return e;
    qint64 id = 0;
    if (!command_args::integer(args, "treaty_id", id))
        return BAD_ARGS;
    const Treaty* t = w.diplomacy().treaty(id);
    // A treaty between two other countries gives the same code as one that does not exist.
    if (!t || (t->a != a && t->b != a))
        return QStringLiteral("unknown_treaty");
    // Copied because `t` points to the stored treaty, which remove_treaty() takes away below; the
    // name is still needed for the event and the marks after that.
    const QString other = t->other(a);
    w.diplomacy().remember(other, a, -20.0);
    // The allies of the abandoned partner take offence as well, with 5 points against its 20.
    for (const QString& ally : w.diplomacy().allies_of(other))
        w.diplomacy().remember(ally, a, -5.0);
    w.diplomacy().remove_treaty(id);
    event(QStringLiteral("treaty_cancelled"), 1, QStringLiteral("%1 kündigt einen Vertrag mit %2.").arg(name_of(w, a), name_of(w, other)), a, other);
    fx.world.diplomacy_changed = true;
    changed(w, fx, a);
    changed(w, fx, other);
    reply(result(true, QStringLiteral("Vertrag gekündigt.")));
    return {};
}

QString Run::org_sanction()
{
    QString a, t;
    if (QString e = actor_and_target(a, t); !e.isEmpty())
        return e;
    bool active = false;
    // The EU is the only organisation accepted here.
    if (read_str(args, "org") != QLatin1String("EU") || !read_bool(args, "active", active))
        return BAD_ARGS;
    const DiploRules::VoteRecord v = DiploRules::eu_sanction(w, a, t, active);
    // A vote that cannot be held returns a code; one that is held and lost gives a normal reply
    // with "ok" false and the record of the votes.
    if (!v.blocked.isEmpty())
        return QStringLiteral("sanction_blocked");
    if (v.passed) {
        // The decision is stored as one sanction per member, not as one of the EU itself. Lifting
        // it therefore also clears a sanction that a member had imposed on its own.
        for (const QString& m : w.diplomacy().org(QStringLiteral("EU"))->members) {
            w.diplomacy().set_sanction(m, t, active);
            changed(w, fx, m);
        }
        // The target blames only the country that brought the motion, not each member that carries
        // it out.
        if (active)
            w.diplomacy().remember(t, a, -10.0);
        changed(w, fx, t);
        event(QStringLiteral("sanction"), 2,
              (active ? QStringLiteral("Die EU verhängt Sanktionen gegen %1.") : QStringLiteral("Die EU hebt ihre Sanktionen gegen %1 auf."))
                  .arg(name_of(w, t)),
              a, t);
        fx.world.diplomacy_changed = true;
    }
    reply(result(v.passed, v.passed ? QStringLiteral("Der Rat der EU stimmt zu.") : QStringLiteral("Der Rat der EU lehnt ab."),
                 v.to_json()));
    return {};
}

QString Run::un_resolution()
{
    QString a, t;
    if (QString e = actor_and_target(a, t); !e.isEmpty())
        return e;
    const QString kind = read_str(args, "kind");
    if (kind != QLatin1String("sanctions") && kind != QLatin1String("lift_sanctions"))
        return BAD_ARGS;
    const DiploRules::VoteRecord v = DiploRules::un_resolution(w, a, t, kind);
    // Unlike org_sanction(), a blocked vote is answered with its reason and record and returns no
    // code.
    if (!v.blocked.isEmpty()) {
        reply(result(false, v.blocked, v.to_json()));
        return {};
    }
    if (v.passed) {
        const bool impose = kind == QLatin1String("sanctions");
        // One mark on the target itself, in contrast to the sanctions between pairs of countries
        // that the EU decision sets.
        w.diplomacy().set_un_sanctioned(t, impose);
        event(QStringLiteral("un_resolution"), 2,
              (impose ? QStringLiteral("Der UN-Sicherheitsrat beschließt Sanktionen gegen %1.")
                      : QStringLiteral("Der UN-Sicherheitsrat hebt die Sanktionen gegen %1 auf."))
                  .arg(name_of(w, t)),
              a, t);
        fx.world.diplomacy_changed = true;
        changed(w, fx, t);
    }
    reply(result(v.passed, v.passed ? QStringLiteral("Die Resolution ist angenommen.") : QStringLiteral("Die Resolution ist gescheitert."),
                 v.to_json()));
    return {};
}

QString Run::declare_war()
{
    QString a, t;
    if (QString e = actor_and_target(a, t); !e.isEmpty())
        return e;
    // Whatever war_block() gives as its reason goes back as the refusal code itself, not as a
    // reply.
    if (QString e = DiploRules::war_block(w, a, t); !e.isEmpty())
        return e;
    // Receives fx.world to record its effects; this method marks no country and writes no event of
    // its own.
    WarRules::declare(w, a, t, fx.world);
    reply(result(true, QStringLiteral("Krieg gegen %1 erklärt.").arg(name_of(w, t))));
    return {};
}

QString Run::propose_peace()
{
    QString a;
    if (QString e = actor(a); !e.isEmpty())
        return e;
    qint64 war_id = 0;
    const QString term = read_str(args, "term");
    if (!command_args::integer(args, "war_id", war_id) || !DiploRules::PEACE_TERMS.contains(term))
        return BAD_ARGS;
    const War* war = w.wars().war(war_id);
    // A side of 0 means that the country takes no part in this war, which is answered as if the
    // war did not exist.
    if (!war || war->side(a) == 0)
        return QStringLiteral("unknown_war");
    // Only the leader of a side may negotiate; its other members are refused.
    if (!war->leader(a))
        return QStringLiteral("not_leader");
    const DiploRules::Evaluation e = DiploRules::peace(w, a, *war, term);
    if (!e.blocked.isEmpty()) {
        reply(result(false, e.blocked));
        return {};
    }
    // A positive side stands for the attackers, so an attacker deals with the first defender and a
    // defender with the first attacker. value(0) gives an empty code instead of failing if the
    // list is empty.
    const QString other = war->side(a) > 0 ? war->defenders.value(0) : war->attackers.value(0);
    if (governed(w, other)) {
        Offer o;
        // The offer keeps the id, not a pointer, because the war may be over by the time the
        // answer comes; respond_offer() looks it up again.
        o.war_id = war_id;
        offer_to(a, other, QStringLiteral("peace"), term, o);
        return {};
    }
    if (!e.accepted()) {
        reply(result(false, QStringLiteral("%1 lehnt den Frieden zu diesen Bedingungen ab.").arg(name_of(w, other))));
        return {};
    }
    WarRules::make_peace(w, war_id, a, term, fx.world);
    reply(result(true, QStringLiteral("Frieden mit %1 geschlossen.").arg(name_of(w, other))));
    return {};
}

QString Run::join_org()
{
    QString a;
    if (QString e = actor(a); !e.isEmpty())
        return e;
    const QString org = read_str(args, "org");
    if (!w.diplomacy().org(org))
        return BAD_ARGS;
    // The vote is held and decided within this call. A blocked or lost one leaves membership as it
    // is, and the record goes out with the reply in each case.
    const DiploRules::VoteRecord v = DiploRules::admission(w, a, org);
    if (!v.blocked.isEmpty()) {
        reply(result(false, v.blocked, v.to_json()));
        return {};
    }
    if (v.passed) {
        w.diplomacy().set_member(org, a, true);
        event(QStringLiteral("org_joined"), 2,
              QStringLiteral("%1 tritt %2 bei.").arg(name_of(w, a), w.diplomacy().org(org)->name), a);
        fx.world.diplomacy_changed = true;
        changed(w, fx, a);
    }
    reply(result(v.passed, v.passed ? QStringLiteral("Aufnahme beschlossen.") : QStringLiteral("Aufnahme abgelehnt."), v.to_json()));
    return {};
}

QString Run::leave_org()
{
    QString a;
    if (QString e = actor(a); !e.isEmpty())
        return e;
    const QString org = read_str(args, "org");
    const Organisation* o = w.diplomacy().org(org);
    if (!o)
        return BAD_ARGS;
    // Checked before any memory is written, so a country outside the organisation loses no
    // goodwill by trying to leave.
    if (!o->has(a))
        return QStringLiteral("not_member");
    // Leaving the EU weighs 15 points, leaving another organisation 10. The walk over the members
    // has to end before set_member() changes that list.
    for (const QString& m : o->members)
        w.diplomacy().remember(m, a, org == QLatin1String("EU") ? -15.0 : -10.0);
    // Copied before the membership changes, so that the event text does not depend on `o`
    // afterwards.
    const QString name = o->name;
    w.diplomacy().set_member(org, a, false);
    event(QStringLiteral("org_left"), 2, QStringLiteral("%1 tritt aus %2 aus.").arg(name_of(w, a), name), a);
    fx.world.diplomacy_changed = true;
    changed(w, fx, a);
    reply(result(true, QStringLiteral("Ausgetreten.")));
    return {};
}

QString Run::trade_policy()
{
    QString a;
    if (QString e = actor(a); !e.isEmpty())
        return e;
    const int g = Market::good_index(read_str(args, "good"));
    if (g < 0)
        return BAD_ARGS;
    struct Lever {
        const char* key;
        double lo, hi;
    };
    // Each lever has its own range: the quota covers 0 to 1, the tariff stops at 0.5, and only the
    // reserve rate may be negative.
    const Lever levers[] = {{"quota", 0.0, 1.0}, {"tariff", 0.0, 0.5}, {"reserve_rate", -0.5, 0.5}};
    int given = 0, which = -1;
    double value = 0;
    // Reads all three levers even after one was found, so that a second one is noticed and a value
    // out of range refuses the command. `which` and `value` hold the last one found, which is
    // enough because just one is allowed.
    for (int i = 0; i < 3; ++i) {
        bool present = false;
        double v = 0;
        if (!command_args::number(args, levers[i].key, levers[i].lo, levers[i].hi, v, present))
            return BAD_ARGS;
        if (present) {
            ++given;
            which = i;
            value = v;
        }
    }
    // Exactly one lever, on the sliders' 0.05 grid.
    if (given != 1 || std::abs(value / 0.05 - std::round(value / 0.05)) > 1e-6)
        return BAD_ARGS;
    // Removes the rounding noise that the check above tolerates. For example 0.35 / 0.05 is 7 up
    // to rounding and passes, while 0.07 / 0.05 is 1.4 and is refused.
    value = std::round(value / 0.05) * 0.05;
    Resource& r = w.market().resource(w.country_index(a), g);
    (which == 0 ? r.export_quota : which == 1 ? r.tariff : r.reserve_rate) = value;
    // The mark on the country is the only effect reported; this command sends no "diplo_result"
    // and no event.
    changed(w, fx, a);
    return {};
}

// Shared by a deal agreed on the spot and an accepted offer. `good` is used as an index into the
// goods, so callers must have ruled out -1.
void Run::make_deal(const QString& seller, const QString& buyer, int good, double qty)
{
    w.market().add_deal(seller, buyer, good, qty);
    fx.world.deals_changed.insert(seller);
    fx.world.deals_changed.insert(buyer);
    changed(w, fx, seller);
    changed(w, fx, buyer);
    event(QStringLiteral("trade_deal"), 1,
          QStringLiteral("Liefervertrag: %1 liefert %2 an %3.")
              .arg(name_of(w, seller), QString::fromUtf8(Market::goods()[good].name), name_of(w, buyer)),
          seller, buyer);
}

QString Run::supply_deal()
{
    QString a, p;
    if (QString e = actor_and_target(a, p, "partner"); !e.isEmpty())
        return e;
    const int g = Market::good_index(read_str(args, "good"));
    double pct = 25.0;
    bool present = false, sell = false;
    // The percentage is mandatory here: leaving it out is refused, so the initial 25 never comes
    // into use.
    if (g < 0 || !command_args::number(args, "pct", 1.0, 100.0, pct, present) || !present || !read_bool(args, "sell", sell))
        return BAD_ARGS;
    if (w.diplomacy().sanctioned_either(a, p) || w.wars().enemies(a, p))
        return QStringLiteral("sanction_blocked");
    // "sell" is meant from the sender's side: true makes the sender the seller and the partner the
    // buyer.
    const QString seller = sell ? a : p, buyer = sell ? p : a;
    const int buyer_i = w.country_index(buyer), seller_i = w.country_index(seller);
    // The percentage refers to the buyer's demand, whoever proposes the deal: 25 percent of a
    // demand of 200 gives 50.
    const double qty = pct / 100.0 * w.market().resource(buyer_i, g).demand;
    if (qty <= 0) {
        reply(result(false, QStringLiteral("%1 braucht dieses Gut nicht.").arg(name_of(w, buyer))));
        return {};
    }
    if (governed(w, p)) {
        Offer o;
        // The offer carries the amount, not the percentage, so a change in demand before the
        // answer does not alter the deal.
        o.qty = qty;
        o.sender_sells = sell;
        offer_to(a, p, QStringLiteral("supply"), QLatin1String(Market::goods()[g].key), o);
        return {};
    }
    // The partner agrees when it can deliver (or needs the good) and does
    // not think ill of the proposer.
    const bool able = sell ? w.market().free_need(buyer_i, g, buyer) >= 0.5 * qty
                           : w.market().free_surplus(seller_i, g, seller) >= qty;
    // For a quantity of 50, a buying partner must have a free need of at least 25, a selling one a
    // free surplus of the full 50. An opinion of exactly -10 is still enough.
    if (!able || DiploRules::opinion(w, p, a) < -10.0) {
        reply(result(false, QStringLiteral("%1 lehnt den Liefervertrag ab.").arg(name_of(w, p))));
        return {};
    }
    make_deal(seller, buyer, g, qty);
    reply(result(true, QStringLiteral("Liefervertrag mit %1 geschlossen.").arg(name_of(w, p))));
    return {};
}

QString Run::supply_cancel()
{
    qint64 id = 0;
    if (!command_args::integer(args, "id", id))
        return BAD_ARGS;
    const SupplyDeal* d = w.market().deal(id);
    if (!d)
        return QStringLiteral("unknown_deal");
    // Copied because `d` points into the market, and remove_deal() below takes the deal away while
    // both codes are still needed.
    const QString seller = d->seller, buyer = d->buyer;
    // The command names no country, so the side is found by asking for the seller first and then
    // for the buyer. A caller allowed to act for both counts as the seller; if neither is allowed,
    // the answer for the buyer is returned.
    QString err = may(seller);
    // Has to be settled before `err` is overwritten by the second question, since it depends on
    // the first answer.
    const QString me = err.isEmpty() ? seller : buyer;
    if (!err.isEmpty())
        err = may(buyer);
    if (!err.isEmpty())
        return err;
    const QString other = me == seller ? buyer : seller;
    w.diplomacy().remember(other, me, -10.0);
    w.market().remove_deal(id);
    fx.world.deals_changed.insert(seller);
    fx.world.deals_changed.insert(buyer);
    changed(w, fx, seller);
    changed(w, fx, buyer);
    return {};
}

void Run::transfer_unit(qint64 unit_id, const QString& buyer)
{
    Unit* u = w.unit(unit_id);
    const CountryState* b = w.country(buyer);
    if (!u || !b)
        return;
    // Copied first, because the unit's country is overwritten below while the seller is still
    // needed for the memory, the marks and the event.
    const QString seller = u->country;
    const StaticWorld& geo = w.geo();
    const StaticCountry& sc = geo.countries[geo.country_index(buyer)];
    const UnitType* t = UnitTypes::find(u->type);
    // A sea unit can only be handed over in a coastal province; for others, the province nearest
    // to the buyer's capital will do.
    const bool coastal = t && t->domain == Domain::Sea;
    const int home = geo.nearest_province(buyer, sc.capital_lat, sc.capital_lon, coastal);
    // Leaves before any money moves, so a buyer without a suitable province pays nothing and the
    // unit stays where it is.
    if (home < 0)
        return;
    // The price: three years of the unit's upkeep, paid from budget to budget.
    const double price = 3.0 * (t ? t->cost_usd : 1e8);
    // The price lowers the seller's debt, but not below zero, and raises the buyer's by the full
    // amount. At a cost of 2e8 the price is 6e8; a seller owing 4e8 ends at 0.
    if (CountryState* s = w.country(seller))
        s->debt_usd = std::max(0.0, s->debt_usd - price);
    w.country(buyer)->debt_usd += price;
    u->country = buyer;
    u->node = home;
    // The route began at the old position; kept, it would no longer match the node the unit has
    // just been moved to.
    u->path.clear();
    u->progress = 0;
    w.diplomacy().remember(buyer, seller, 5.0);
    fx.world.changed_units.insert(unit_id);
    changed(w, fx, seller);
    changed(w, fx, buyer);
    event(QStringLiteral("unit_sold"), 1,
          QStringLiteral("%1 verkauft %2 an %3.").arg(name_of(w, seller), u->name, name_of(w, buyer)), seller, buyer);
}

QString Run::sell_unit()
{
    qint64 id = 0;
    // No "country" is read: the seller is the present owner of the unit, and permission is asked
    // for that country once the unit is found.
    if (!command_args::integer(args, "unit_id", id))
        return BAD_ARGS;
    QString buyer;
    if (QString e = read_code(w, args, "buyer", buyer); !e.isEmpty())
        return e;
    Unit* u = w.unit(id);
    if (!u)
        return QStringLiteral("unknown_unit");
    const QString seller = u->country;
    if (QString e = may(seller); !e.isEmpty())
        return e;
    // Checked before offer or sale, so a unit cannot change hands until its training is over.
    if (u->training_days_left > 0)
        return QStringLiteral("in_training");
    if (buyer == seller)
        return BAD_ARGS;
    if (w.diplomacy().sanctioned_either(seller, buyer))
        return QStringLiteral("sanction_blocked");
    if (w.wars().enemies(seller, buyer))
        return QStringLiteral("at_war");
    if (governed(w, buyer)) {
        Offer o;
        // The offer shares the kind "supply" with deals in goods; the unit id above 0 is what
        // respond_offer() tells them apart by.
        o.unit_id = id;
        o.sender_sells = true;
        offer_to(seller, buyer, QStringLiteral("supply"), u->type, o);
        return {};
    }
    // A buyer without a player takes the unit unless its opinion of the seller is negative; an
    // opinion of 0 is enough.
    if (DiploRules::opinion(w, buyer, seller) < 0.0) {
        reply(result(false, QStringLiteral("%1 will die Einheit nicht kaufen.").arg(name_of(w, buyer))));
        return {};
    }
    transfer_unit(id, buyer);
    reply(result(true, QStringLiteral("Einheit an %1 verkauft.").arg(name_of(w, buyer))));
    return {};
}

QString Run::respond_offer()
{
    qint64 id = 0;
    bool accept = false;
    if (!command_args::integer(args, "id", id) || !read_bool(args, "accept", accept))
        return BAD_ARGS;
    const Offer* found = w.diplomacy().offer(id);
    if (!found)
        return QStringLiteral("unknown_offer");
    // Only someone who may act for the receiving country can answer; the sender cannot accept its
    // own offer this way.
    if (QString e = may(found->to); !e.isEmpty())
        return e;
    // A copy by value, because remove_offer() below takes away what `found` points to, and the
    // rest of the method still needs the fields.
    const Offer o = *found;
    // Removed before the outcome is known, so an offer is used up by any answer, even when
    // carrying it out fails below, and cannot be accepted twice.
    w.diplomacy().remove_offer(id);
    fx.world.offers_changed.insert(o.to);
    if (!accept) {
        // The sender remembers the rejection, with 3 points against the 2 of a proposal turned
        // down at once.
        w.diplomacy().remember(o.from, o.to, -3.0);
        reply(result(true, QStringLiteral("Angebot abgelehnt.")));
        return {};
    }
    QString failed;
    if (DiploRules::TREATY_KINDS.contains(o.kind)) {
        // Asked again because the world may have changed since the offer was made. Only a block
        // counts; accepted() is not consulted, as the player's consent takes its place.
        const DiploRules::Evaluation e = DiploRules::treaty(w, o.from, o.to, o.kind, o.aid_pct_gdp);
        if (e.blocked.isEmpty())
            make_treaty(o.kind, o.from, o.to, o.aid_pct_gdp);
        else
            failed = e.blocked;
    } else if (o.kind == QLatin1String("peace")) {
        const War* war = w.wars().war(o.war_id);
        // Both countries must still lead their sides, and the sides must be opposite: 1 and -1
        // pass, 1 and 1 do not.
        if (war && war->leader(o.from) && war->leader(o.to) && war->side(o.from) == -war->side(o.to))
            WarRules::make_peace(w, o.war_id, o.from, o.term, fx.world);
        else
            failed = QStringLiteral("Der Krieg ist schon beendet.");
    } else if (o.unit_id > 0) {
        const Unit* u = w.unit(o.unit_id);
        // The unit may have been lost or sold in the meantime, so it has to exist and still belong
        // to the sender.
        if (u && u->country == o.from && !w.wars().enemies(o.from, o.to))
            transfer_unit(o.unit_id, o.to);
        else
            failed = QStringLiteral("Die Einheit ist nicht mehr zu haben.");
    } else {
        // For goods the term holds the key of the good, turned back into its index here.
        // `sender_sells` decides which of the two countries delivers.
        const int g = Market::good_index(o.term);
        if (g >= 0 && !w.diplomacy().sanctioned_either(o.from, o.to) && !w.wars().enemies(o.from, o.to))
            make_deal(o.sender_sells ? o.from : o.to, o.sender_sells ? o.to : o.from, g, o.qty);
        else
            failed = QStringLiteral("Der Liefervertrag ist nicht mehr möglich.");
    }
    // A failure at this point is a reply with "ok" false, not a refusal code, because the offer
    // has already been removed.
    reply(failed.isEmpty() ? result(true, QStringLiteral("Angebot angenommen.")) : result(false, failed));
    return {};
}

} // namespace

bool ForeignCommands::handles(const QString& type)
{
    for (const char* c : COMMANDS)
        if (type == QLatin1String(c))
            return true;
    return false;
}

QString ForeignCommands::run(World& w, const QString& type, const QJsonObject& args, const MayAct& may_act,
                             CommandEffects& fx)
{
    Run r(w, args, may_act, fx);
    if (type == QLatin1String("set_sanction"))
        return r.set_sanction();
    if (type == QLatin1String("diplo_preview"))
        return r.preview();
    if (type == QLatin1String("propose_treaty"))
        return r.propose_treaty();
    if (type == QLatin1String("cancel_treaty"))
        return r.cancel_treaty();
    if (type == QLatin1String("org_sanction"))
        return r.org_sanction();
    if (type == QLatin1String("un_resolution"))
        return r.un_resolution();
    if (type == QLatin1String("declare_war"))
        return r.declare_war();
    if (type == QLatin1String("propose_peace"))
        return r.propose_peace();
    if (type == QLatin1String("join_org"))
        return r.join_org();
    if (type == QLatin1String("leave_org"))
        return r.leave_org();
    if (type == QLatin1String("set_trade_policy"))
        return r.trade_policy();
    if (type == QLatin1String("supply_deal"))
        return r.supply_deal();
    if (type == QLatin1String("supply_cancel"))
        return r.supply_cancel();
    if (type == QLatin1String("sell_unit"))
        return r.sell_unit();
    if (type == QLatin1String("respond_offer"))
        return r.respond_offer();
    // Reached only by a name missing from the chain above; callers that ask handles() first do not
    // get here as long as both lists agree.
    return QStringLiteral("unknown_command");
}
