/*
 * Keeps one growing series of key figures per country code and turns it into JSON for clients and
 * saves. Sampling appends to the series and drops the cached JSON; the next request rebuilds it
 * from the series. Loading replaces everything and checks each country's record by itself.
 */
#include "CountryHistory.h"

#include <QJsonArray>
#include <cmath>
#include <limits>

bool CountryHistory::is_month_start(const QDate& start, int day)
{
    if (!start.isValid() || day < 0)
        return false;
    // With a start on 15 January, day 17 is 1 February and counts.
    return start.addDays(day).day() == 1;
}

std::array<double, CountryHistory::FIELD_COUNT> CountryHistory::_figures(const CountryState& c)
{
    // The order must match FIELDS, since to_json pairs value and key by index alone.
    return {c.gdp_usd,      c.growth_pct,    c.inflation_pct, c.unemployment_pct,
            c.debt_pct_gdp(), c.approval_pct, c.stability,    c.population};
}

void CountryHistory::sample(int day, const QVector<CountryState>& countries)
{
    _json.clear();
    for (const CountryState& c : countries) {
        if (!c.simulated)
            continue;
        Series& s = _series[c.code];
        // Days in a series must rise strictly: the same day overwrites the last sample, an earlier
        // day is ignored.
        if (!s.days.isEmpty() && s.days.last() >= day) {
            if (s.days.last() == day)
                s.values.last() = _figures(c);
            continue;
        }
        s.days.push_back(day);
        s.values.push_back(_figures(c));
        if (s.days.size() > MAX_SAMPLES)
            _thin(s);
    }
}

void CountryHistory::_thin(Series& s)
{
    // The older half keeps its first sample and every second one after it.
    const int half = s.days.size() / 2;
    Series out;
    out.days.reserve(s.days.size());
    out.values.reserve(s.days.size());
    for (int i = 0; i < s.days.size(); ++i) {
        // At 1201 samples half is 600, so the 300 odd indices below it go and 901 remain.
        if (i < half && i % 2 == 1)
            continue;
        out.days.push_back(s.days[i]);
        out.values.push_back(s.values[i]);
    }
    s = std::move(out);
}

int CountryHistory::sample_count(const QString& code) const
{
    const auto it = _series.constFind(code);
    return it == _series.constEnd() ? 0 : int(it->days.size());
}

QJsonObject CountryHistory::to_json(const QString& code) const
{
    const auto cached = _json.constFind(code);
    if (cached != _json.constEnd())
        return cached.value();
    QJsonArray days;
    std::array<QJsonArray, FIELD_COUNT> lists;
    const auto it = _series.constFind(code);
    if (it != _series.constEnd()) {
        for (int i = 0; i < it->days.size(); ++i) {
            days.push_back(it->days[i]);
            for (int f = 0; f < FIELD_COUNT; ++f) {
                const double v = it->values[i][f];
                // JSON has no NaN or infinity; a null keeps the lists equally long.
                lists[f].push_back(std::isfinite(v) ? QJsonValue(v) : QJsonValue(QJsonValue::Null));
            }
        }
    }
    QJsonObject o;
    o.insert(QLatin1String("day"), days);
    for (int f = 0; f < FIELD_COUNT; ++f)
        o.insert(QLatin1String(FIELDS[f]), lists[f]);
    // Unknown codes are not cached, so requests for them cannot grow the cache.
    if (it != _series.constEnd())
        _json.insert(code, o);
    return o;
}

QJsonObject CountryHistory::to_save_json() const
{
    QJsonObject o;
    // to_json fills only the cache, so the iterator over the series stays valid.
    for (auto it = _series.constBegin(); it != _series.constEnd(); ++it)
        o.insert(it.key(), to_json(it.key()));
    return o;
}

void CountryHistory::load_save_json(const QJsonObject& saved)
{
    clear();
    for (auto it = saved.constBegin(); it != saved.constEnd(); ++it) {
        const QJsonObject rec = it.value().toObject();
        const QJsonArray days = rec.value(QLatin1String("day")).toArray();
        std::array<QJsonArray, FIELD_COUNT> lists;
        bool ok = !days.isEmpty() && days.size() <= MAX_SAMPLES * 2;
        for (int f = 0; ok && f < FIELD_COUNT; ++f) {
            lists[f] = rec.value(QLatin1String(FIELDS[f])).toArray();
            ok = lists[f].size() == days.size();
        }
        Series s;
        for (int i = 0; ok && i < days.size(); ++i) {
            const QJsonValue d = days.at(i);
            const double day = d.toDouble(-1.0);
            // The range is checked before the cast to int, and the && order keeps last() off an
            // empty list.
            ok = d.isDouble() && day >= 0 && day <= 365.0 * 1000 && day == std::floor(day)
                 && (s.days.isEmpty() || int(day) > s.days.last());
            if (!ok)
                break;
            std::array<double, FIELD_COUNT> values{};
            for (int f = 0; f < FIELD_COUNT; ++f) {
                const QJsonValue v = lists[f].at(i);
                // The null written for a non-finite figure comes back as NaN, so the gap survives
                // a save.
                values[f] = v.isDouble() ? v.toDouble() : std::numeric_limits<double>::quiet_NaN();
            }
            s.days.push_back(int(day));
            s.values.push_back(values);
        }
        // A record goes in whole or not at all; one bad day discards that country's series.
        if (ok)
            _series.insert(it.key(), std::move(s));
    }
}
