/*
 * Keeps the relations between countries in memory: fills them from the start tables or a save,
 * answers lookups, applies single changes and writes the state as JSON. Directed relations such as
 * sanctions and memories share one key form, A>B, made by pair(). Two derived structures serve the
 * lookups, a membership bit mask and a list of treaty positions per country, and each is rebuilt
 * in full when its source list changes. init_start has to run before load_save_json, because
 * rivalries and the European set are filled there and are not part of a save.
 */
#include "Diplomacy.h"

#include "Json.h"
#include "StartDiplomacy.h"
#include "StaticWorld.h"

#include <QDate>
#include <QJsonArray>
#include <algorithm>
#include <cmath>

namespace {

// Kinds that load_save_json accepts; a saved treaty of another kind is dropped. A new kind also
// needs a branch in treaty_name, or it gets the name for economic aid.
const QStringList TREATY_KINDS = {QStringLiteral("non_aggression"), QStringLiteral("trade_agreement"),
                                  QStringLiteral("defense_pact"), QStringLiteral("economic_aid")};

// Counts days from the start date, so earlier dates are negative: with a start of 2026-01-01,
// 2025-12-22 gives -10. An unreadable date gives -1 and so still passes as older than the start.
int day_of(const StaticWorld& geo, const char* iso)
{
    QDate start = QDate::fromString(geo.start_date, Qt::ISODate);
    if (!start.isValid())
        start = QDate(2026, 1, 1);
    const QDate d = QDate::fromString(QString::fromLatin1(iso), Qt::ISODate);
    return d.isValid() ? static_cast<int>(start.daysTo(d)) : -1;
}

QJsonArray to_array(const QStringList& l)
{
    QJsonArray a;
    for (const QString& s : l)
        a.push_back(s);
    return a;
}

QString treaty_name(const QString& kind)
{
    if (kind == QLatin1String("non_aggression"))
        return QStringLiteral("Nichtangriffspakt");
    if (kind == QLatin1String("trade_agreement"))
        return QStringLiteral("Handelsabkommen");
    if (kind == QLatin1String("defense_pact"))
        return QStringLiteral("Verteidigungsbündnis");
    return QStringLiteral("Wirtschaftshilfe");
}

} // namespace

// Clears every container before filling it, so a second call is a full reset, ids included.
// Unknown codes are filtered out of organisations, treaties, sanctions and the UN lists, while
// rivalries and the European set are stored as listed.
void Diplomacy::init_start(const StaticWorld& geo)
{
    using namespace start_diplomacy;
    auto known = [&](const QString& c) { return geo.country_index(c) >= 0; };
    _orgs.clear();
    // Taken by position: the third row of organisations() must stay the EU, or EU entries in the
    // sanctions table would expand to another group's members.
    const QStringList eu = codes(organisations()[2].members);
    for (const OrgRow& r : organisations()) {
        Organisation o;
        o.id = QString::fromLatin1(r.id);
        o.name = QString::fromUtf8(r.name);
        o.kind = QString::fromLatin1(r.kind);
        for (const QString& c : codes(r.members))
            if (known(c))
                o.members.push_back(c);
        o.members.sort();
        _orgs.push_back(o);
    }
    _rebuild_masks();
    _treaties.clear();
    _treaty_index.clear();
    _next_treaty = 1;
    for (const TreatyRow& r : start_diplomacy::treaties()) {
        const QString a = QString::fromLatin1(r.a), b = QString::fromLatin1(r.b);
        if (known(a) && known(b))
            add_treaty(QString::fromLatin1(r.kind), a, b, r.aid_pct_gdp, day_of(geo, r.since));
    }
    _sanctions.clear();
    auto expand = [&](const char* list) {
        QStringList out;
        for (const QString& c : codes(list))
            out += c == QLatin1String("EU") ? eu : QStringList{c};
        return out;
    };
    // Pairs each imposer with each target after EU has been replaced by its members. The a != b
    // test keeps a country from sanctioning itself when a group and one of its members meet across
    // the two lists.
    for (const SanctionRow& r : start_diplomacy::sanctions())
        for (const QString& a : expand(r.imposers))
            for (const QString& b : expand(r.targets))
                if (known(a) && known(b) && a != b)
                    _sanctions.insert(pair(a, b));
    _un_sanctioned.clear();
    for (const QString& c : codes(start_diplomacy::un_sanctioned()))
        if (known(c))
            _un_sanctioned.insert(c);
    // The table's order is kept, since permanent_member() takes the first UNSC_PERMANENT entries
    // as the permanent seats.
    _unsc.clear();
    for (const QString& c : codes(start_diplomacy::security_council()))
        if (known(c))
            _unsc.push_back(c);
    _rivalry.clear();
    for (const RivalryRow& r : rivalries()) {
        const QString a = QString::fromLatin1(r.a), b = QString::fromLatin1(r.b);
        // Adding lets several rows on one pair accumulate, for example -30 and 10 to -20. Writing
        // both keys makes the value equal from either side.
        _rivalry[pair(a, b)] += r.opinion;
        _rivalry[pair(b, a)] += r.opinion;
    }
    _european.clear();
    for (const QString& c : codes(european()))
        _european.insert(c);
    _memory.clear();
    _offers.clear();
    _next_offer = 1;
}

// Gives a country bit i for membership in _orgs[i]: in organisations 0 and 3 it gets 1 + 8 = 9.
// Bits depend on list positions, so this must follow any change to _orgs. The limit of 32 is the
// width of quint32; a shift by 32 would be undefined.
void Diplomacy::_rebuild_masks()
{
    _masks.clear();
    for (int i = 0; i < _orgs.size() && i < 32; ++i)
        for (const QString& m : _orgs[i].members)
            _masks[m] |= 1u << i;
}

// The pointer goes into _orgs and lasts until that vector changes. Members edited through it do
// not reach the masks; set_member() updates both.
Organisation* Diplomacy::org(const QString& id)
{
    for (Organisation& o : _orgs)
        if (o.id == id)
            return &o;
    return nullptr;
}

const Organisation* Diplomacy::org(const QString& id) const
{
    for (const Organisation& o : _orgs)
        if (o.id == id)
            return &o;
    return nullptr;
}

bool Diplomacy::member(const QString& org_id, const QString& code) const
{
    const Organisation* o = org(org_id);
    return o && o->has(code);
}

void Diplomacy::set_member(const QString& org_id, const QString& code, bool in)
{
    Organisation* o = org(org_id);
    // Stopping when the country is already in the wanted state keeps the member list free of
    // duplicates and saves a rebuild.
    if (!o || o->has(code) == in)
        return;
    if (in) {
        o->members.push_back(code);
        o->members.sort();
    } else {
        o->members.removeAll(code);
    }
    _rebuild_masks();
}

// ANDs the two masks and looks for an alliance among the common bits. Masks 6 and 3 share the
// value 2, so _orgs[1] alone has its kind checked.
bool Diplomacy::share_alliance(const QString& a, const QString& b) const
{
    const quint32 shared = membership_mask(a) & membership_mask(b);
    if (!shared)
        return false;
    for (int i = 0; i < _orgs.size() && i < 32; ++i)
        if ((shared & (1u << i)) && _orgs[i].kind == QLatin1String("alliance"))
            return true;
    return false;
}

// The index stores positions, not ids, and removing a treaty moves the later ones down by one,
// hence the full rebuild.
void Diplomacy::_index_treaties()
{
    _treaty_index.clear();
    for (int i = 0; i < _treaties.size(); ++i) {
        _treaty_index[_treaties[i].a].push_back(i);
        _treaty_index[_treaties[i].b].push_back(i);
    }
}

// The static empty list allows a reference to be returned for a country without treaties. Do not
// hold the result across add_treaty or remove_treaty, which rebuild the index.
const QVector<int>& Diplomacy::treaties_of(const QString& code) const
{
    static const QVector<int> none;
    auto it = _treaty_index.constFind(code);
    return it == _treaty_index.constEnd() ? none : it.value();
}

const Treaty* Diplomacy::treaty(qint64 id) const
{
    for (const Treaty& t : _treaties)
        if (t.id == id)
            return &t;
    return nullptr;
}

// Ignores which party is which, so for economic aid a hit does not tell who pays; the result's a
// does. Of several matches the earliest stored is returned.
const Treaty* Diplomacy::treaty_between(const QString& a, const QString& b, const QString& kind) const
{
    for (int i : treaties_of(a))
        if (_treaties[i].kind == kind && _treaties[i].between(a, b))
            return &_treaties[i];
    return nullptr;
}

bool Diplomacy::any_treaty(const QString& a, const QString& b) const
{
    for (int i : treaties_of(a))
        if (_treaties[i].between(a, b))
            return true;
    return false;
}

// Does not test for unknown codes or an existing treaty of the same kind; that belongs before the
// call. For economic aid a is the payer. Ids come from a rising counter, so the id of a removed
// treaty is not given to a new one.
qint64 Diplomacy::add_treaty(const QString& kind, const QString& a, const QString& b, double aid_pct_gdp, int day)
{
    Treaty t;
    t.id = _next_treaty++;
    t.kind = kind;
    t.a = a;
    t.b = b;
    t.aid_pct_gdp = kind == QLatin1String("economic_aid") ? aid_pct_gdp : 0.0;
    t.since_day = day;
    _treaties.push_back(t);
    _index_treaties();
    return t.id;
}

bool Diplomacy::remove_treaty(qint64 id)
{
    for (int i = 0; i < _treaties.size(); ++i)
        if (_treaties[i].id == id) {
            _treaties.removeAt(i);
            _index_treaties();
            return true;
        }
    return false;
}

bool Diplomacy::allied(const QString& a, const QString& b) const
{
    if (a == b)
        return true;
    return treaty_between(a, b, QStringLiteral("defense_pact")) || share_alliance(a, b);
}

// Collects pact partners and alliance members in a set, so a country reached both ways appears
// once. Alliance lists contain the country itself, hence the removal at the end. Sorting gives the
// stable order that a hash set lacks.
QStringList Diplomacy::allies_of(const QString& code) const
{
    QSet<QString> out;
    for (int i : treaties_of(code))
        if (_treaties[i].kind == QLatin1String("defense_pact"))
            out.insert(_treaties[i].other(code));
    const quint32 mask = membership_mask(code);
    for (int i = 0; i < _orgs.size() && i < 32; ++i)
        if ((mask & (1u << i)) && _orgs[i].kind == QLatin1String("alliance"))
            for (const QString& m : _orgs[i].members)
                out.insert(m);
    out.remove(code);
    QStringList l(out.begin(), out.end());
    l.sort();
    return l;
}

void Diplomacy::set_sanction(const QString& a, const QString& b, bool on)
{
    if (on)
        _sanctions.insert(pair(a, b));
    else
        _sanctions.remove(pair(a, b));
}

// The separator in the prefix keeps AB from matching ABC>X. received_by does the same from the
// other end of the key.
QStringList Diplomacy::imposed_by(const QString& a) const
{
    QStringList out;
    const QString prefix = a + QLatin1Char('>');
    for (const QString& k : _sanctions)
        if (k.startsWith(prefix))
            out.push_back(k.mid(prefix.size()));
    out.sort();
    return out;
}

QStringList Diplomacy::received_by(const QString& b) const
{
    QStringList out;
    const QString suffix = QLatin1Char('>') + b;
    for (const QString& k : _sanctions)
        if (k.endsWith(suffix))
            out.push_back(k.left(k.size() - suffix.size()));
    out.sort();
    return out;
}

void Diplomacy::set_un_sanctioned(const QString& code, bool on)
{
    if (on)
        _un_sanctioned.insert(code);
    else
        _un_sanctioned.remove(code);
}

// The key is directed, so the other side's view stays as it was. The sum is capped at 80 either
// way: 75 plus 10 gives 80, and a later -10 leads to 70.
void Diplomacy::remember(const QString& of, const QString& about, double delta)
{
    if (of == about)
        return;
    double& m = _memory[pair(of, about)];
    m = std::clamp(m + delta, -80.0, 80.0);
}

// Scales each memory towards zero and drops it below 0.5, so that traces do not pile up: at a
// factor of 0.9, 0.55 becomes 0.495 and goes. erase() returns the next entry, so the iterator is
// advanced in the other branch alone.
void Diplomacy::fade_memories(double factor)
{
    for (auto it = _memory.begin(); it != _memory.end();) {
        it.value() *= factor;
        if (std::abs(it.value()) < 0.5)
            it = _memory.erase(it);
        else
            ++it;
    }
}

QVector<Offer> Diplomacy::offers_to(const QString& code) const
{
    QVector<Offer> out;
    for (const Offer& o : _offers)
        if (o.to == code)
            out.push_back(o);
    return out;
}

const Offer* Diplomacy::offer(qint64 id) const
{
    for (const Offer& o : _offers)
        if (o.id == id)
            return &o;
    return nullptr;
}

// Stores the offer under a fresh id, whatever id was passed in. The id of a replaced offer
// therefore stops resolving.
qint64 Diplomacy::add_offer(Offer o)
{
    // One open offer per sender, receiver and kind; the newest replaces it.
    for (int i = 0; i < _offers.size(); ++i)
        if (_offers[i].from == o.from && _offers[i].to == o.to && _offers[i].kind == o.kind) {
            _offers.removeAt(i);
            break;
        }
    // Counted after the replacement, so that renewing an offer does not push out another one.
    int count = 0;
    for (const Offer& x : _offers)
        count += x.to == o.to;
    // New offers are appended, so the first match is the receiver's oldest. With eight waiting,
    // one goes and the new one makes eight again.
    if (count >= MAX_OFFERS_PER_COUNTRY)
        for (int i = 0; i < _offers.size(); ++i)
            if (_offers[i].to == o.to) {
                _offers.removeAt(i);
                break;
            }
    o.id = _next_offer++;
    _offers.push_back(o);
    return o.id;
}

bool Diplomacy::remove_offer(qint64 id)
{
    for (int i = 0; i < _offers.size(); ++i)
        if (_offers[i].id == id) {
            _offers.removeAt(i);
            return true;
        }
    return false;
}

// An offer made on day 10 lapses on day 40, as the difference then equals OFFER_DAYS. Going
// backwards keeps a removal from shifting entries not yet visited.
QSet<QString> Diplomacy::expire_offers(int day)
{
    QSet<QString> changed;
    for (int i = _offers.size() - 1; i >= 0; --i)
        if (day - _offers[i].day >= OFFER_DAYS) {
            changed.insert(_offers[i].to);
            _offers.removeAt(i);
        }
    return changed;
}

// Leaves out offers, memories and the id counters, which to_save_json adds. Ids become doubles
// because JSON numbers are; this is exact up to 2^53.
QJsonObject Diplomacy::to_json() const
{
    QJsonArray orgs;
    for (const Organisation& o : _orgs)
        orgs.push_back(QJsonObject{{QStringLiteral("id"), o.id}, {QStringLiteral("name"), o.name},
                                   {QStringLiteral("kind"), o.kind}, {QStringLiteral("members"), to_array(o.members)}});
    QJsonArray treaties;
    for (const Treaty& t : _treaties)
        treaties.push_back(QJsonObject{{QStringLiteral("id"), static_cast<double>(t.id)},
                                       {QStringLiteral("kind"), t.kind},
                                       {QStringLiteral("name"), treaty_name(t.kind)},
                                       {QStringLiteral("parties"), QJsonArray{t.a, t.b}},
                                       {QStringLiteral("aid_pct_gdp"), t.aid_pct_gdp},
                                       {QStringLiteral("since_day"), t.since_day}});
    QJsonArray sanctions;
    // Sorting makes equal states give equal output. Each key is then split at its first separator,
    // so a code must not contain '>' itself.
    QStringList keys(_sanctions.begin(), _sanctions.end());
    keys.sort();
    for (const QString& k : keys) {
        const int sep = k.indexOf(QLatin1Char('>'));
        sanctions.push_back(QJsonArray{k.left(sep), k.mid(sep + 1)});
    }
    QStringList un(_un_sanctioned.begin(), _un_sanctioned.end());
    un.sort();
    return QJsonObject{{QStringLiteral("orgs"), orgs},
                       {QStringLiteral("treaties"), treaties},
                       {QStringLiteral("sanctions"), sanctions},
                       {QStringLiteral("unsc"), to_array(_unsc)},
                       {QStringLiteral("unsc_permanent"), UNSC_PERMANENT},
                       {QStringLiteral("un_sanctioned"), to_array(un)}};
}

QJsonObject Diplomacy::to_save_json() const
{
    QJsonObject o = to_json();
    o.insert(QLatin1String("next_treaty"), static_cast<double>(_next_treaty));
    QJsonObject memory;
    for (auto it = _memory.begin(); it != _memory.end(); ++it)
        memory.insert(it.key(), it.value());
    o.insert(QLatin1String("memory"), memory);
    QJsonArray offers;
    for (const Offer& f : _offers)
        offers.push_back(QJsonObject{{QStringLiteral("id"), static_cast<double>(f.id)}, {QStringLiteral("from"), f.from},
                                     {QStringLiteral("to"), f.to}, {QStringLiteral("kind"), f.kind},
                                     {QStringLiteral("term"), f.term}, {QStringLiteral("day"), f.day},
                                     {QStringLiteral("aid_pct_gdp"), f.aid_pct_gdp},
                                     {QStringLiteral("war_id"), static_cast<double>(f.war_id)},
                                     {QStringLiteral("qty"), f.qty},
                                     {QStringLiteral("sender_sells"), f.sender_sells},
                                     {QStringLiteral("unit_id"), static_cast<double>(f.unit_id)}});
    o.insert(QLatin1String("offers"), offers);
    o.insert(QLatin1String("next_offer"), static_cast<double>(_next_offer));
    return o;
}

// Skips entries that do not fit instead of rejecting the save. An empty list clears its part of
// the start state, except for the security council, which then stays as it was.
void Diplomacy::load_save_json(const QJsonObject& o, const StaticWorld& geo)
{
    if (o.isEmpty())
        return;  // a save from before diplomacy: the start state stays
    auto known = [&](const QString& c) { return geo.country_index(c) >= 0; };
    // Drops non-strings, unknown codes and repeats but keeps the order, which tells payer from
    // payee and imposer from target. A pair like [A, A] shrinks to one entry and fails the size
    // tests below.
    auto code_list = [&](const QJsonValue& v) {
        QStringList out;
        for (const QJsonValue& e : v.toArray())
            if (e.isString() && known(e.toString()) && !out.contains(e.toString()))
                out.push_back(e.toString());
        return out;
    };
    QVector<Organisation> orgs;
    for (const QJsonValue& v : json::arr(o, QLatin1StringView("orgs"))) {
        const QJsonObject oo = v.toObject();
        Organisation org;
        org.id = json::str(oo, QLatin1StringView("id"));
        if (org.id.isEmpty() || orgs.size() >= 32)
            continue;
        org.name = json::str(oo, QLatin1StringView("name"));
        org.kind = json::str(oo, QLatin1StringView("kind"));
        org.members = code_list(oo.value(QLatin1String("members")));
        org.members.sort();
        orgs.push_back(org);
    }
    _orgs = orgs;
    _rebuild_masks();
    _treaties.clear();
    qint64 max_id = 0;
    for (const QJsonValue& v : json::arr(o, QLatin1StringView("treaties"))) {
        const QJsonObject to = v.toObject();
        const QStringList parties = code_list(to.value(QLatin1String("parties")));
        const QString kind = json::str(to, QLatin1StringView("kind"));
        if (parties.size() != 2 || !TREATY_KINDS.contains(kind))
            continue;
        Treaty t;
        t.id = json::integer(to, QLatin1StringView("id"), 0);
        // treaty() searches what has been loaded so far, so the first of two entries with one id
        // wins. This relies on _treaties being cleared before the loop.
        if (t.id <= 0 || treaty(t.id))
            continue;
        t.kind = kind;
        t.a = parties[0];
        t.b = parties[1];
        t.aid_pct_gdp = std::clamp(json::num(to, QLatin1StringView("aid_pct_gdp")), 0.0, 2.0);
        t.since_day = json::int32(to, QLatin1StringView("since_day"));
        max_id = std::max(max_id, t.id);
        _treaties.push_back(t);
    }
    _index_treaties();
    // The counter must lie above each loaded id: ids 3 and 7 with a stored 5 give 8. A stored 12
    // stays 12, so ids of treaties removed earlier are not reused.
    _next_treaty = std::max<qint64>(max_id + 1, json::integer(o, QLatin1StringView("next_treaty"), 1));
    _sanctions.clear();
    for (const QJsonValue& v : json::arr(o, QLatin1StringView("sanctions"))) {
        const QStringList p = code_list(v);
        if (p.size() == 2)
            _sanctions.insert(pair(p[0], p[1]));
    }
    _un_sanctioned.clear();
    for (const QString& c : code_list(o.value(QLatin1String("un_sanctioned"))))
        _un_sanctioned.insert(c);
    const QStringList unsc = code_list(o.value(QLatin1String("unsc")));
    if (!unsc.isEmpty())
        _unsc = unsc;
    _memory.clear();
    const QJsonObject memory = json::obj(o, QLatin1StringView("memory"));
    // Applies the same cap as remember(). Keys are taken as written and need the A>B form for
    // memory() to find them.
    for (auto it = memory.begin(); it != memory.end(); ++it)
        if (it.value().isDouble() && std::isfinite(it.value().toDouble()))
            _memory.insert(it.key(), std::clamp(it.value().toDouble(), -80.0, 80.0));
    _offers.clear();
    qint64 max_offer = 0;
    for (const QJsonValue& v : json::arr(o, QLatin1StringView("offers"))) {
        const QJsonObject fo = v.toObject();
        Offer f;
        f.id = json::integer(fo, QLatin1StringView("id"), 0);
        f.from = json::str(fo, QLatin1StringView("from"));
        f.to = json::str(fo, QLatin1StringView("to"));
        // offer() sees the entries loaded before, so a repeated id is skipped. Appending in saved
        // order matters, since add_offer takes the first match as the oldest.
        if (f.id <= 0 || !known(f.from) || !known(f.to) || offer(f.id))
            continue;
        f.kind = json::str(fo, QLatin1StringView("kind"));
        f.term = json::str(fo, QLatin1StringView("term"));
        f.day = json::int32(fo, QLatin1StringView("day"));
        f.aid_pct_gdp = std::clamp(json::num(fo, QLatin1StringView("aid_pct_gdp")), 0.0, 2.0);
        f.war_id = json::integer(fo, QLatin1StringView("war_id"), 0);
        f.qty = std::max(0.0, json::num(fo, QLatin1StringView("qty")));
        f.sender_sells = json::boolean(fo, QLatin1StringView("sender_sells"));
        f.unit_id = json::integer(fo, QLatin1StringView("unit_id"), 0);
        max_offer = std::max(max_offer, f.id);
        _offers.push_back(f);
    }
    _next_offer = std::max<qint64>(max_offer + 1, json::integer(o, QLatin1StringView("next_offer"), 1));
}
