/*
 * Builds a flat JSON object of finished German texts from the diplomacy data of one country.
 * compose() runs through seven numbered sections, each of which writes its own keys, so missing
 * data in one does not disturb the others. Country codes become display names through name_via(),
 * and opinions become signed whole numbers through cut() and signed_int(). Apart from the constant
 * table of treaty names nothing is kept between calls.
 */
#include "DiplomacySummary.h"

#include "Fmt.h"

#include <QJsonArray>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace {

QString name_via(const DiplomacySummary::NameLookup& names, const QString& code)
{
    // Calling an empty std::function throws, so without a lookup the code itself serves as the
    // name, as it does when the lookup returns an empty text.
    if (!names)
        return code;
    const QString n = names(code);
    return n.isEmpty() ? code : n;
}

// Towards zero, as a whole number; non-finite values count as 0.
int cut(double v)
{
    // The clamp comes before the conversion because converting a double outside the range of int
    // is undefined. 12.7 gives 12 and -12.7 gives -12.
    return std::isfinite(v) ? int(std::clamp(std::trunc(v), -1e9, 1e9)) : 0;
}

QString signed_int(int v)
{
    // A negative number brings its own minus sign; zero is shown as "+0", and so is an opinion of
    // -0.4 after cut().
    return (v >= 0 ? QStringLiteral("+") : QString()) + QString::number(v);
}

} // namespace

const QMap<QString, QString>& DiplomacySummary::TREATY_NAMES()
{
    // Built on the first call, so the table is ready even if it is needed during static
    // initialisation.
    static const QMap<QString, QString> names{
        {QStringLiteral("non_aggression"), QStringLiteral("Nichtangriffspakt")},
        {QStringLiteral("trade_agreement"), QStringLiteral("Handelsabkommen")},
        {QStringLiteral("defense_pact"), QStringLiteral("Verteidigungsbündnis")},
        {QStringLiteral("economic_aid"), QStringLiteral("Wirtschaftshilfe")},
    };
    return names;
}

QJsonObject DiplomacySummary::compose(const Inputs& in)
{
    QJsonObject out;
    const auto name = [&](const QString& code) { return name_via(in.names, code); };
    // A missing or differently typed level yields an empty object, so the sections that use the
    // relations simply find no entries.
    const QJsonObject relations =
        in.live.value(QStringLiteral("diplomacy")).toObject().value(QStringLiteral("relations")).toObject();

    // 1. Relation to the player's country.
    if (in.player.isEmpty()) {
        out.insert(QStringLiteral("player"), QStringLiteral("kein eigenes Land gewählt"));
    } else if (in.code == in.player) {
        out.insert(QStringLiteral("player"), QStringLiteral("eigenes Land"));
    } else {
        // The first number is this country's opinion of the player's, the second the reverse:
        // [12.7, -3] reads "+12" and "-3". Unless both are numbers, the "player" entry is left
        // out.
        const QJsonArray pair = relations.value(in.player).toArray();
        if (pair.size() >= 2 && pair.at(0).isDouble() && pair.at(1).isDouble())
            out.insert(QStringLiteral("player"), QStringLiteral("%1 über %2: %3 · umgekehrt: %4")
                                                     .arg(name(in.code), name(in.player),
                                                          signed_int(cut(pair.at(0).toDouble())),
                                                          signed_int(cut(pair.at(1).toDouble()))));
    }

    // 2. Organisations.
    QStringList orgs;
    for (const QJsonObject& org : in.memberships) {
        const QString n = org.value(QStringLiteral("name")).toString();
        // Going through QVariant also turns a numeric id into text, which toString() on the JSON
        // value would not do.
        orgs << (n.isEmpty() ? org.value(QStringLiteral("id")).toVariant().toString() : n);
    }
    out.insert(QStringLiteral("orgs"), orgs.isEmpty() ? QStringLiteral("keine") : orgs.join(QStringLiteral(", ")));

    // 3. Security Council.
    const QJsonArray unsc = in.diplomacy.value(QStringLiteral("unsc")).toArray();
    // The position in the list decides the kind of seat, so the permanent members must come first.
    // With the default of 5, index 4 is permanent and index 5 is elected.
    const int permanent = in.diplomacy.value(QStringLiteral("unsc_permanent")).toInt(5);
    int seat = -1;
    for (int i = 0; i < unsc.size(); ++i)
        if (unsc.at(i).toString() == in.code) {
            seat = i;
            break;
        }
    QString council = seat < 0 ? QStringLiteral("kein Mitglied")
                      : seat < permanent ? QStringLiteral("ständiges Mitglied (Vetorecht)")
                                         : QStringLiteral("gewähltes Mitglied 2026");
    // The loop stops at the first hit, so a country listed twice gets the addition once. It
    // applies to members and non-members of the council alike.
    for (const QJsonValue& v : in.diplomacy.value(QStringLiteral("un_sanctioned")).toArray())
        if (v.toString() == in.code) {
            council += QStringLiteral(" · unter UN-Sanktionen");
            break;
        }
    out.insert(QStringLiteral("unsc"), council);

    // 4. Treaties.
    QStringList treaties;
    for (const QJsonObject& t : in.treaties) {
        const QString kind = t.value(QStringLiteral("kind")).toString();
        const QJsonArray parties = t.value(QStringLiteral("parties")).toArray();
        // The order of the parties carries meaning: in an aid treaty the first one pays. For the
        // parties [A, B], A's card names B and says "zahlt", while B's card names A and says
        // "erhält".
        const bool first = !parties.isEmpty() && parties.at(0).toString() == in.code;
        const QString partner = first ? parties.at(1).toString() : parties.at(0).toString();
        QString line = QStringLiteral("%1: %2").arg(TREATY_NAMES().value(kind, kind), name(partner));
        // The percent sign before "BIP" has no digit after it, so arg() leaves it as text.
        if (kind == QLatin1String("economic_aid"))
            line += QStringLiteral(" (%1 %2 % BIP)")
                        .arg(first ? QStringLiteral("zahlt") : QStringLiteral("erhält"),
                             Fmt::decimal(t.value(QStringLiteral("aid_pct_gdp")).toDouble(0.0), 2));
        treaties << line;
    }
    out.insert(QStringLiteral("treaties"),
               treaties.isEmpty() ? QStringLiteral("keine") : treaties.join(QLatin1Char('\n')));

    // 5. Best and worst relations by the mean of both opinions.
    struct Ranked {
        QString code;
        double mean;
    };
    QList<Ranked> ranked;
    for (auto it = relations.constBegin(); it != relations.constEnd(); ++it) {
        const QJsonArray pair = it.value().toArray();
        if (pair.size() < 2)
            continue;
        // An opinion that is not a number counts as 0 in the mean; [40, -10] gives 15.
        const double mean = (pair.at(0).toDouble(0.0) + pair.at(1).toDouble(0.0)) / 2.0;
        // A NaN would break the strict ordering that the sort relies on, so a non-finite mean is
        // replaced by 0.
        ranked.append({it.key(), std::isfinite(mean) ? mean : 0.0});
    }
    if (!ranked.isEmpty()) {
        // The stable sort leaves countries with equal means in the key order of the JSON object,
        // so the texts do not change between calls on the same data.
        std::stable_sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) { return a.mean > b.mean; });
        const auto line = [&](const Ranked& r) { return QStringLiteral("%1 %2").arg(name(r.code), signed_int(cut(r.mean))); };
        QStringList friends, rivals;
        for (int i = 0; i < std::min<qsizetype>(5, ranked.size()); ++i)
            friends << line(ranked[i]);
        // Read from the end, so the worst relation comes first. With fewer than ten entries the
        // two lists overlap: three countries appear in both, in opposite order.
        for (int i = 0; i < std::min<qsizetype>(5, ranked.size()); ++i)
            rivals << line(ranked[ranked.size() - 1 - i]);
        out.insert(QStringLiteral("friends"), friends.join(QStringLiteral(", ")));
        out.insert(QStringLiteral("rivals"), rivals.join(QStringLiteral(", ")));
    }

    // 6. Wars.
    QStringList wars;
    for (const QJsonObject& w : in.wars) {
        const QString n = w.value(QStringLiteral("name")).toString();
        wars << (n.isEmpty() ? QStringLiteral("Krieg") : n);
    }
    out.insert(QStringLiteral("wars"), wars.isEmpty() ? QStringLiteral("keine") : wars.join(QLatin1Char('\n')));

    // 7. Sanctions suffered.
    const QJsonValue sanctions = in.live.value(QStringLiteral("sanctions"));
    // Without a sanctions object the entry is left out, since nothing is known; an object with an
    // empty "received" list gives "niemand".
    if (sanctions.isObject()) {
        const QJsonArray received = sanctions.toObject().value(QStringLiteral("received")).toArray();
        QStringList names;
        for (int i = 0; i < std::min<qsizetype>(6, received.size()); ++i)
            names << name(received.at(i).toString());
        QString text = names.isEmpty() ? QStringLiteral("niemand") : names.join(QStringLiteral(", "));
        // Eight senders give six names and "und 2 weitere"; exactly six give no addition.
        if (received.size() > 6)
            text += QStringLiteral(" und %1 weitere").arg(received.size() - 6);
        out.insert(QStringLiteral("sanctions"), text);
    }
    return out;
}
