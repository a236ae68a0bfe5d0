/*
 * Turns the difference between two snapshots of a country's settings into one German sentence. The
 * caller takes the first snapshot before the administration acts; the second is read here from the
 * live world by the same code, so the two line up field by field. Whatever differs is collected in
 * a fixed order and joined.
 */
#include "AdministrationNews.h"

#include "Laws.h"
#include "World.h"

#include <QStringList>
#include <cmath>

namespace {

// A percentage in the German form, one decimal only where it has one.
QString pct(double fraction_or_pct, double scale)
{
    // Rounding comes first so that the whole-number test sees the value to be printed: 0.255 at
    // scale 100 gives "25,5", 0.2 gives "20".
    const double v = std::round(fraction_or_pct * scale * 10.0) / 10.0;
    QString s = QString::number(v, 'f', std::abs(v - std::round(v)) < 1e-9 ? 0 : 1);
    return s.replace(QLatin1Char('.'), QLatin1Char(','));
}

void change(QStringList& out, const QString& what, double before, double after, double scale, const QString& unit)
{
    // All texts go into a single arg call, so a percent sign in the unit is not taken for a place
    // marker.
    if (std::abs(before - after) > 1e-9)
        out << QStringLiteral("%1 %2 → %3 %4").arg(what, pct(before, scale), pct(after, scale), unit);
}

QString reserve_word(double rate)
{
    return rate > 1e-9 ? QStringLiteral("kauft ein") : rate < -1e-9 ? QStringLiteral("verkauft") : QStringLiteral("ruht");
}

} // namespace

AdministrationNews::Settings AdministrationNews::take(const World& w, int country)
{
    Settings s;
    const CountryState& c = w.countries()[country];
    s.taxes = c.taxes;
    s.total_pct_gdp = c.budget_total_pct_gdp;
    s.repression = c.repression;
    // A country without a market entry keeps zeros here, which compare as unchanged later.
    if (w.market().has(country))
        for (int g = 0; g < GOOD_COUNT; ++g) {
            const Resource& r = w.market().resource(country, g);
            s.trade[g] = {r.export_quota, r.tariff, r.reserve_rate};
        }
    if (country < w.programmes().countries.size())
        s.laws = w.programmes().countries[country].laws;
    return s;
}

QString AdministrationNews::describe(const World& w, int country, const Settings& before)
{
    const Settings now = take(w, country);
    const QString percent = QStringLiteral("%");
    QStringList parts;
    change(parts, QStringLiteral("Ausgaben"), before.total_pct_gdp, now.total_pct_gdp, 1.0, QStringLiteral("% des BIP"));
    change(parts, QStringLiteral("Einkommensteuer"), before.taxes.income, now.taxes.income, 100.0, percent);
    change(parts, QStringLiteral("Unternehmensteuer"), before.taxes.corporate, now.taxes.corporate, 100.0, percent);
    change(parts, QStringLiteral("Mehrwertsteuer"), before.taxes.vat, now.taxes.vat, 100.0, percent);
    change(parts, QStringLiteral("Repression"), before.repression, now.repression, 100.0, percent);
    for (int g = 0; g < GOOD_COUNT; ++g) {
        const QString name = QString::fromUtf8(Market::goods()[g].name);
        change(parts, QStringLiteral("Exportquote ") + name, before.trade[g][0], now.trade[g][0], 100.0, percent);
        change(parts, QStringLiteral("Zoll ") + name, before.trade[g][1], now.trade[g][1], 100.0, percent);
        // Any change of the rate is told, but only by the new direction: from 0.02 to -0.01 reads
        // "verkauft".
        if (std::abs(before.trade[g][2] - now.trade[g][2]) > 1e-9)
            parts << QStringLiteral("Reserve %1 %2").arg(name, reserve_word(now.trade[g][2]));
    }
    const QVector<Law>& laws = Laws::all();
    // Bounded by the shortest of the three lists, so a snapshot without laws reports none.
    for (int l = 0; l < laws.size() && l < before.laws.size() && l < now.laws.size(); ++l)
        if (before.laws[l] != now.laws[l])
            parts << QStringLiteral("%1: %2").arg(laws[l].name, laws[l].levels[now.laws[l]].name);
    return parts.isEmpty() ? QString() : QString::fromUtf8("Automatik – ") + parts.join(QStringLiteral("; ")) + QLatin1Char('.');
}
