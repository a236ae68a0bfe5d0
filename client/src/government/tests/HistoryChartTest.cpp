// The course of a figure: German axis texts, the value and date under the
// pointer, gaps for values that are not finite, and damaged history records.
#include "HistoryChart.h"
#include "HistoryCharts.h"

#include "Fmt.h"

#include <QApplication>
#include <QJsonArray>
#include <QMouseEvent>
#include <gtest/gtest.h>
#include <cmath>

namespace {

// Checks how a single HistoryChart labels its axes and the sample under the pointer, and how
// HistoryCharts spreads a history record over its charts. Days are offsets from a start time, so
// the same constant fixes the expected dates.
const double START_2026 = 1767225600.0; // 2026-01-01 00:00 UTC

void point_at(QWidget& w, QPointF at)
{
    // Delivered straight to the widget and handled before the function returns, so hover_text()
    // can be read at once.
    QMouseEvent move(QEvent::MouseMove, at, w.mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &move);
}

TEST(HistoryChartTest, AxisTextsAndThePointersSampleAreGerman)
{
    HistoryChart chart("BIP", [](double v) { return Fmt::money_usd(v); });
    chart.resize(340, 118);
    chart.show();
    EXPECT_EQ(chart.latest_text(), "–");
    EXPECT_EQ(chart.sample_at(100), -1);
    // Day 31 is 1 February and day 59 (31 + 28) is 1 March. The NaN must not affect the minimum or
    // maximum.
    chart.set_series({0, 31, 59}, {4.5e12, std::nan(""), 4.6e12}, START_2026);
    EXPECT_EQ(chart.min_text(), "4,50 Bio. US$");
    EXPECT_EQ(chart.max_text(), "4,60 Bio. US$");
    EXPECT_EQ(chart.first_date_text(), "1.1.2026");
    EXPECT_EQ(chart.last_date_text(), "1.3.2026");
    EXPECT_EQ(chart.latest_text(), "4,60 Bio. US$");

    point_at(chart, QPointF(chart.width() - 10, 60));
    EXPECT_EQ(chart.hover_text(), "4,60 Bio. US$ · 1.3.2026");
    // At width 340 this is x = 205. Half of 59 days is 29.5, so day 31 is the nearest sample.
    const int middle = int((78 + chart.width() - 8) / 2);
    point_at(chart, QPointF(middle, 60));
    EXPECT_EQ(chart.hover_text(), "– · 1.2.2026"); // a gap in the line
}

TEST(HistoryChartTest, DamagedOrMissingHistoryEmptiesTheCharts)
{
    HistoryCharts charts;
    // A series whose length differs from the days is dropped whole, while a single bad entry costs
    // only that entry.
    charts.set_history(QJsonObject{{"day", QJsonArray{0, 31}},
                                   {"gdp_usd", QJsonArray{1.0, 2.0}},
                                   {"stability", QJsonArray{50.0}},          // shorter than the days
                                   {"population", QJsonArray{"viele", 3.0}}}, // not a number
                       START_2026);
    EXPECT_EQ(charts.chart("gdp_usd")->sample_count(), 2);
    EXPECT_EQ(charts.chart("stability")->sample_count(), 0);
    EXPECT_EQ(charts.chart("population")->latest_text(), "3");
    EXPECT_EQ(charts.chart("inflation_pct")->sample_count(), 0);
    charts.set_history({}, START_2026);
    EXPECT_EQ(charts.chart("gdp_usd")->sample_count(), 0);
    EXPECT_TRUE(charts.note_text().startsWith("Noch kein Verlauf"));
}

} // namespace
