// The monthly course of the countries' figures: sampled on the first of each
// game month, bounded in a long game without losing its beginning, kept in
// saves (damaged records are dropped one by one) and sent with the detail.
#include "CountryHistory.h"
#include "ServerHarness.h"
#include "TestSupport.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

// Returns a simulated country and a second one, ATA, on which simulated is not set, so one call to
// sample() covers both cases. Debt is half of GDP, which makes the debt ratio 50 percent for any
// finite, positive GDP.
QVector<CountryState> one_country(const QString& code, double gdp)
{
    CountryState c;
    c.code = code;
    c.simulated = true;
    c.gdp_usd = gdp;
    c.population = 1.0e6;
    c.debt_usd = gdp / 2;
    CountryState territory;
    territory.code = QStringLiteral("ATA");
    return {c, territory};
}

QList<int> days_of(const QJsonObject& history)
{
    QList<int> days;
    // An entry that is not a number becomes -1, which matches no expected day, so damage shows up
    // in the comparison instead of vanishing. A history without the list gives an empty result.
    for (const QJsonValue& v : history.value("day").toArray())
        days << v.toInt(-1);
    return days;
}

TEST(CountryHistoryTest, MonthStartsFollowTheCalendar)
{
    // Days count from the start date: 31 is 1 February, 31 + 28 = 59 is 1 March and 365 is 1
    // January 2027, while day 30 is still 31 January.
    const QDate start(2026, 1, 1);
    struct Case {
        int day;
        bool month_start;
    } cases[] = {{0, true}, {1, false}, {30, false}, {31, true}, {59, true}, {365, true}, {-1, false}};
    for (const Case& c : cases)
        EXPECT_EQ(CountryHistory::is_month_start(start, c.day), c.month_start) << c.day;
    // A leap year's March begins a day later; a start in mid-month first meets the 1st later.
    EXPECT_TRUE(CountryHistory::is_month_start(QDate(2028, 2, 1), 29));
    // Day 0 is no exception: 15 January is not a first of the month. Seventeen days later is 1
    // February.
    EXPECT_FALSE(CountryHistory::is_month_start(QDate(2026, 1, 15), 0));
    EXPECT_TRUE(CountryHistory::is_month_start(QDate(2026, 1, 15), 17));
    // A default-constructed QDate is invalid and must give false rather than some computed day.
    EXPECT_FALSE(CountryHistory::is_month_start(QDate(), 0));
}

TEST(CountryHistoryTest, SamplesSimulatedCountriesAndThinsTheOldestYears)
{
    CountryHistory h;
    // The loop runs to MAX_SAMPLES inclusive, one sample more than may be kept, which forces a
    // thinning. sample() takes the 30-day steps as they come, so the caller has to pick the month
    // starts. A GDP of 1000 + i tells the samples apart.
    for (int i = 0; i <= CountryHistory::MAX_SAMPLES; ++i)
        h.sample(i * 30, one_country(QStringLiteral("DEU"), 1000.0 + i));
    EXPECT_EQ(h.sample_count(QStringLiteral("ATA")), 0);
    const QJsonObject o = h.to_json(QStringLiteral("DEU"));
    const QList<int> days = days_of(o);
    ASSERT_LE(days.size(), CountryHistory::MAX_SAMPLES);
    // Thinning may take samples out of the older part, but the very first must survive it.
    EXPECT_EQ(days.first(), 0);
    EXPECT_EQ(days.last(), CountryHistory::MAX_SAMPLES * 30);
    // The newest half keeps every month.
    EXPECT_EQ(days[days.size() - 2], (CountryHistory::MAX_SAMPLES - 1) * 30);
    // The lists are read side by side by index, so thinning has to remove the same positions from
    // each of them. Unequal lengths would pair values with the wrong days.
    for (const char* key : CountryHistory::FIELDS)
        EXPECT_EQ(o.value(key).toArray().size(), days.size()) << key;
    EXPECT_DOUBLE_EQ(o.value("gdp_usd").toArray().last().toDouble(), 1000.0 + CountryHistory::MAX_SAMPLES);
    EXPECT_DOUBLE_EQ(o.value("debt_pct_gdp").toArray().first().toDouble(), 50.0);

    // The same day again replaces its sample; an older day is ignored.
    CountryHistory again;
    again.sample(0, one_country(QStringLiteral("FRA"), 1.0));
    EXPECT_DOUBLE_EQ(again.to_json(QStringLiteral("FRA")).value("gdp_usd").toArray().at(0).toDouble(), 1.0);
    again.sample(0, one_country(QStringLiteral("FRA"), 2.0));
    again.sample(-5, one_country(QStringLiteral("FRA"), 3.0));
    EXPECT_EQ(again.sample_count(QStringLiteral("FRA")), 1);
    // Of three calls one sample remains: 2.0 overwrote 1.0 on day 0, and the 3.0 of day -5 was not
    // taken.
    EXPECT_DOUBLE_EQ(again.to_json(QStringLiteral("FRA")).value("gdp_usd").toArray().at(0).toDouble(), 2.0);
    // No samples: equally empty lists.
    EXPECT_TRUE(again.to_json(QStringLiteral("XXX")).value("gdp_usd").toArray().isEmpty());
}

TEST(CountryHistoryTest, ASaveKeepsTheCourseAndDropsOnlyDamagedCountries)
{
    CountryHistory h;
    h.sample(0, one_country(QStringLiteral("DEU"), 10.0));
    // JSON has no infinity. The value must come back as null at index 1, while day 31 keeps its
    // place, so that the lists stay equally long.
    h.sample(31, one_country(QStringLiteral("DEU"), std::numeric_limits<double>::infinity()));
    h.sample(0, one_country(QStringLiteral("FRA"), 5.0));
    QJsonObject saved =
        QJsonDocument::fromJson(QJsonDocument(h.to_save_json()).toJson()).object(); // through the file's bytes

    QJsonObject short_list = saved.value("FRA").toObject();
    // The day list still has one entry and the GDP list none. Such a mismatch makes the country's
    // record unusable.
    short_list.insert("gdp_usd", QJsonArray());
    QJsonObject falling = saved.value("FRA").toObject();
    falling.insert("day", QJsonArray{5});
    saved.insert("ITA", short_list);
    saved.insert("ESP", falling); // one sample, fine on its own
    // The days run backwards and the value lists are absent, so the record is dropped.
    saved.insert("POL", QJsonObject{{"day", QJsonArray{3, 2}}});
    saved.insert("GRC", QStringLiteral("kaputt"));

    CountryHistory back;
    back.load_save_json(saved);
    EXPECT_EQ(days_of(back.to_json("DEU")), (QList<int>{0, 31}));
    EXPECT_TRUE(back.to_json("DEU").value("gdp_usd").toArray().at(1).isNull()); // not finite
    EXPECT_EQ(back.sample_count("FRA"), 1);
    EXPECT_EQ(back.sample_count("ESP"), 1);
    // The damaged records sit in the same object as DEU and FRA, whose samples were loaded above:
    // one bad country must not cost the others theirs.
    for (const char* bad : {"ITA", "POL", "GRC"})
        EXPECT_EQ(back.sample_count(bad), 0) << bad;
}

TEST(CountryHistoryTest, TheDetailCarriesTheMonthsAndASaveResumesThem)
{
    ServerProcess server;
    const QString name = QStringLiteral("Verlauf");
    const QStringList args{"-singleplayer", "-name", name, "-timescale", "5000000", "-fresh-start=false"};
    ASSERT_TRUE(server.start(args)) << server.output().toStdString();
    // Declared outside the block because it is compared after the restart. The block's end
    // destroys the first client before its server is killed.
    QList<int> before;
    {
        TestClient c;
        ASSERT_TRUE(c.join(server.url(), true));
        ASSERT_EQ(c.command("subscribe_country", {{"country", "FRA"}}), "");
        const auto detail = c.wait_for_where(
            "country_economy",
            [](const QJsonObject& d) {
                return d.value("code") == "FRA" && days_of(d.value("history").toObject()).size() >= 3;
            },
            15000);
        ASSERT_TRUE(detail);
        const QJsonObject history = detail->payload.value("history").toObject();
        before = days_of(history);
        // At this speed more than three months may have passed by the time a detail matches, so
        // just the first three entries are fixed: 0, 31 and 31 + 28 = 59.
        EXPECT_EQ(before.mid(0, 3), (QList<int>{0, 31, 59}));
        for (const char* key : CountryHistory::FIELDS)
            EXPECT_EQ(history.value(key).toArray().size(), before.size()) << key;
        EXPECT_GT(history.value("gdp_usd").toArray().at(0).toDouble(), 1e12);
        ASSERT_EQ(c.command("pause", {{"paused", true}}), "");
        ASSERT_EQ(c.command("save"), "");
    }
    server.kill();

    ServerProcess again;
    // The same name together with the first server's save directory lets the second process find
    // the saved game.
    ASSERT_TRUE(again.start(args + QStringList{"-save-dir", server.save_root()})) << again.output().toStdString();
    TestClient c;
    ASSERT_TRUE(c.join(again.url(), true));
    const int from = c.count();
    ASSERT_EQ(c.command("subscribe_country", {{"country", "FRA"}}), "");
    const auto detail = c.wait_for("country_economy", 5000, from);
    ASSERT_TRUE(detail);
    const QList<int> after = days_of(detail->payload.value("history").toObject());
    // The game ran on between the detail and the pause, and runs again after the resume, so there
    // may be more months than before. The earlier days must still be an exact prefix.
    ASSERT_GE(after.size(), before.size());
    EXPECT_EQ(after.mid(0, before.size()), before);
}

} // namespace
