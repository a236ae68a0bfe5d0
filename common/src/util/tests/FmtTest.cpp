/*
 * Compares number texts with fixed expected strings, one table row per call. check() runs the rows
 * in order and names the failing one. The first test covers ordinary numbers in each unit, the
 * second the places where rounding, sign and unit choice meet.
 */
#include "Fmt.h"

#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace {

// The call is stored as a function and so runs only inside check(), under the trace with the row's
// name.
struct Row {
    const char* name;
    std::function<QString()> call;
    const char* expected;
};

void check(const std::vector<Row>& rows)
{
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // EXPECT_EQ does not stop the loop, so one run reports all wrong rows.
        EXPECT_EQ(row.call().toStdString(), std::string(row.expected));
    }
}

} // namespace

// The two rounding rules differ on exact ties: integer() goes away from zero, 2.5 to 3, while
// decimal() goes to the even neighbour, 2.5 to 2 and 1.5 to 2. -0.05 is no tie, since the nearest
// double lies slightly beyond it, and so gives -0,1. compact() divides before it rounds:
// 45678901234567 becomes about 45.679 and is written with two decimals as 45,68.
TEST(FmtTest, WorkedExamples)
{
    check({
        {"integer 0", [] { return Fmt::integer(0); }, "0"},
        {"integer 999", [] { return Fmt::integer(999); }, "999"},
        {"integer 1000", [] { return Fmt::integer(1000); }, "1.000"},
        {"integer 1234567", [] { return Fmt::integer(1234567); }, "1.234.567"},
        {"integer -1234567", [] { return Fmt::integer(-1234567); }, "-1.234.567"},
        {"integer 2.5", [] { return Fmt::integer(2.5); }, "3"},
        {"integer -2.5", [] { return Fmt::integer(-2.5); }, "-3"},
        {"integer -0.4", [] { return Fmt::integer(-0.4); }, "0"},
        {"integer -0.5", [] { return Fmt::integer(-0.5); }, "-1"},
        {"decimal 3.14159", [] { return Fmt::decimal(3.14159); }, "3,1"},
        {"decimal 3.14159, 2", [] { return Fmt::decimal(3.14159, 2); }, "3,14"},
        {"decimal 1234.56, 2", [] { return Fmt::decimal(1234.56, 2); }, "1.234,56"},
        {"decimal -1234.5", [] { return Fmt::decimal(-1234.5); }, "-1.234,5"},
        {"decimal 0", [] { return Fmt::decimal(0); }, "0,0"},
        {"decimal -0.04", [] { return Fmt::decimal(-0.04); }, "0,0"},
        {"decimal -0.05", [] { return Fmt::decimal(-0.05); }, "-0,1"},
        {"decimal 1.5, 0", [] { return Fmt::decimal(1.5, 0); }, "2"},
        {"decimal 2.5, 0", [] { return Fmt::decimal(2.5, 0); }, "2"},
        {"decimal 12345.678, 3", [] { return Fmt::decimal(12345.678, 3); }, "12.345,678"},
        {"compact 999999", [] { return Fmt::compact(999999); }, "999.999"},
        {"compact 1000000", [] { return Fmt::compact(1000000); }, "1,0 Mio."},
        {"compact 1234567", [] { return Fmt::compact(1234567); }, "1,2 Mio."},
        {"compact 2500000000", [] { return Fmt::compact(2500000000.0); }, "2,50 Mrd."},
        {"compact -3200000000", [] { return Fmt::compact(-3200000000.0); }, "-3,20 Mrd."},
        {"compact 45678901234567", [] { return Fmt::compact(45678901234567.0); }, "45,68 Bio."},
        {"money_usd 850000", [] { return Fmt::money_usd(850000); }, "850.000 US$"},
        {"money_usd 1900000000000", [] { return Fmt::money_usd(1900000000000.0); }, "1,90 Bio. US$"},
        {"percent 12.345", [] { return Fmt::percent(12.345); }, "12,3 %"},
        {"percent 100, 0", [] { return Fmt::percent(100, 0); }, "100 %"},
        {"signed_percent 2.345", [] { return Fmt::signed_percent(2.345); }, "+2,3 %"},
        {"signed_percent -1.5", [] { return Fmt::signed_percent(-1.5); }, "-1,5 %"},
    });
}

// 999999999 is below 1e9, so it is divided by 1e6, and 999.999999 rounds to 1000.0 with one
// decimal: 1.000,0 Mio. 999999.5 is below 1e6 and goes to integer(), which rounds it up to
// 1.000.000 without a unit. 999.96 shows that grouping works on the rounded digits. -0.5 with no
// decimals is a tie that goes to 0 and loses its sign. Infinity counts as positive, yet
// signed_percent() puts no plus before the dash.
TEST(FmtTest, EdgeCases)
{
    check({
        // Negative values that round to zero carry no sign.
        {"integer -0.0", [] { return Fmt::integer(-0.0); }, "0"},
        {"decimal -0.01, 1", [] { return Fmt::decimal(-0.01); }, "0,0"},
        {"decimal -0.5, 0 (tie rounds to zero)", [] { return Fmt::decimal(-0.5, 0); }, "0"},
        {"decimal -1.5, 0", [] { return Fmt::decimal(-1.5, 0); }, "-2"},
        // The plus sign is decided before rounding.
        {"signed_percent 0.01", [] { return Fmt::signed_percent(0.01); }, "+0,0 %"},
        {"signed_percent -0.01", [] { return Fmt::signed_percent(-0.01); }, "0,0 %"},
        {"signed_percent 0", [] { return Fmt::signed_percent(0); }, "0,0 %"},
        // The unit is chosen before rounding.
        {"compact 999999999", [] { return Fmt::compact(999999999.0); }, "1.000,0 Mio."},
        {"compact 999999.5", [] { return Fmt::compact(999999.5); }, "1.000.000"},
        {"compact -999999", [] { return Fmt::compact(-999999); }, "-999.999"},
        {"compact 1e15", [] { return Fmt::compact(1.0e15); }, "1.000,00 Bio."},
        {"decimal 100, 0 (no comma)", [] { return Fmt::decimal(100, 0); }, "100"},
        {"decimal 1000000, 0", [] { return Fmt::decimal(1000000, 0); }, "1.000.000"},
        {"decimal 999.96, 1 (carry into a new group)", [] { return Fmt::decimal(999.96); }, "1.000,0"},
        {"decimal negative decimals count as 0", [] { return Fmt::decimal(3.7, -2); }, "4"},
        {"integer 1e20", [] { return Fmt::integer(1.0e20); }, "100.000.000.000.000.000.000"},
        {"integer NaN", [] { return Fmt::integer(std::numeric_limits<double>::quiet_NaN()); }, "–"},
        {"percent infinity", [] { return Fmt::percent(std::numeric_limits<double>::infinity()); }, "– %"},
        {"signed_percent infinity",
         [] { return Fmt::signed_percent(std::numeric_limits<double>::infinity()); }, "– %"},
    });
}
