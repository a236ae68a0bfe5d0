#pragma once
// The course of every country's key figures over the game: one sample per
// country at the start of the game and at the start of each game month,
// kept for the whole game, saved with the world and sent with the country's
// detail so that the client can draw it. Plain data; the world feeds it.
//
// A long game keeps its whole course: once a country has MAX_SAMPLES samples
// (a hundred years of months), every second sample of the older half is
// dropped, so the oldest years grow coarser instead of being lost.

#include "CountryState.h"

#include <QDate>
#include <QHash>
#include <QJsonObject>
#include <QString>
#include <QVector>
#include <array>

class CountryHistory {
public:
    static constexpr int MAX_SAMPLES = 1200;
    static constexpr int FIELD_COUNT = 8;
    // The keys of the figures, in the order of a sample's values.
    static constexpr const char* FIELDS[FIELD_COUNT] = {
        "gdp_usd", "growth_pct", "inflation_pct", "unemployment_pct",
        "debt_pct_gdp", "approval_pct", "stability", "population"};

    // Whether game day `day` (0 = `start`) is the first day of a calendar month.
    static bool is_month_start(const QDate& start, int day);

    void clear()
    {
        _series.clear();
        _json.clear();
    }
    bool isEmpty() const { return _series.isEmpty(); }
    // Samples every simulated country as of `day`; a sample of the same day replaces it.
    void sample(int day, const QVector<CountryState>& countries);
    int sample_count(const QString& code) const;

    // {"day": [...], "gdp_usd": [...], ...}: one list per key, equally long,
    // oldest first; a figure that was not finite is null. Empty lists for a
    // country without samples.
    QJsonObject to_json(const QString& code) const;
    // Country code → to_json of that country.
    QJsonObject to_save_json() const;
    // Takes the countries of a saved history. A country whose record is not
    // well formed (lists of different lengths, days not rising, no number)
    // is left out rather than failing the whole save.
    void load_save_json(const QJsonObject& saved);

private:
    struct Series {
        QVector<int> days;
        QVector<std::array<double, FIELD_COUNT>> values;
    };
    static std::array<double, FIELD_COUNT> _figures(const CountryState& c);
    static void _thin(Series& s);

    QHash<QString, Series> _series;
    // to_json per country, made once between two samples: details go out every
    // second to every follower, the history changes once a game month.
    mutable QHash<QString, QJsonObject> _json;
};
