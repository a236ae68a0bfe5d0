// The built-in benchmark: its flight path, and the real client flying it
// against a real local world, ending by itself with its report.
#include "BenchRun.h"
#include "TestSupport.h"

#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// Compares directions as unit vectors, so the date line does not matter: on the equator,
// longitudes 179 and -179 are 2 degrees apart and not 358.
double angle_between_deg(const BenchRun::Waypoint& a, const BenchRun::Waypoint& b)
{
    const auto unit = [](const BenchRun::Waypoint& w) {
        const double lat = w.lat * M_PI / 180.0, lon = w.lon * M_PI / 180.0;
        return std::array<double, 3>{std::cos(lat) * std::cos(lon), std::cos(lat) * std::sin(lon), std::sin(lat)};
    };
    const auto p = unit(a), q = unit(b);
    // Rounding can lift the product of two equal directions just above 1, where acos gives NaN.
    const double dot = std::clamp(p[0] * q[0] + p[1] * q[1] + p[2] * q[2], -1.0, 1.0);
    return std::acos(dot) * 180.0 / M_PI;
}

TEST(BenchRunPath, ClosedSmoothAndGoesDownToTheUnits)
{
    const BenchRun::Waypoint start = BenchRun::path_at(0.0), end = BenchRun::path_at(1.0);
    // The last waypoint lies at longitude 370, which path_at wraps to the 10 of the first.
    EXPECT_LT(angle_between_deg(start, end), 1e-6);
    EXPECT_NEAR(start.distance, end.distance, 1e-9);
    double lowest = 10.0, longest_step = 0.0;
    for (int i = 1; i <= 1000; ++i) {
        const BenchRun::Waypoint a = BenchRun::path_at((i - 1) / 1000.0), b = BenchRun::path_at(i / 1000.0);
        // The fastest leg covers 210 degrees of longitude in 200 samples. With the easing's peak
        // slope of 1.5 that is about 1.6 degrees a step, under the limit of 2 below.
        longest_step = std::max(longest_step, angle_between_deg(a, b));
        lowest = std::min(lowest, b.distance);
        EXPECT_GE(b.lon, -180.0);
        EXPECT_LT(b.lon, 180.0);
    }
    // No jump across the date line, and one pass low enough for unit models and labels.
    EXPECT_LT(longest_step, 2.0);
    // The lowest waypoint, at distance 1.15, is met at i = 200, where the first leg ends.
    EXPECT_LT(lowest, 1.2);
    // Out-of-range fractions stay on the path's ends.
    EXPECT_NEAR(BenchRun::path_at(-1.0).lat, start.lat, 1e-9);
    // NaN compares false with both bounds, so this covers the separate test for finite values and
    // not the clamp.
    EXPECT_NEAR(BenchRun::path_at(NAN).lon, start.lon, 1e-9);
}

QString client_path()
{
    return testsupport::bin_dir() + QStringLiteral("/veltrion");
}

TEST(BenchRunClient, UnusableSecondsEndWithCodeTwoAndAGermanMessage)
{
    if (!QFileInfo::exists(client_path()))
        GTEST_SKIP() << "veltrion is not built";
    // One value for each way to be unusable: zero, no number, negative and too large.
    for (const char* value : {"--bench=0", "--bench=abc", "--bench=-3", "--bench=99999"}) {
        QProcess process;
        process.start(client_path(), {QString::fromLatin1(value)});
        ASSERT_TRUE(process.waitForFinished(20000)) << value;
        // Code 2 stays distinct from EXIT_NOT_READY, which is 1 and belongs to a run that did
        // start.
        EXPECT_EQ(process.exitCode(), 2) << value;
        const QString error = QString::fromUtf8(process.readAllStandardError());
        EXPECT_TRUE(error.contains(QStringLiteral("Ungültiger Wert für --bench"))) << error.toStdString();
    }
    QProcess help;
    help.start(client_path(), {QStringLiteral("--help")});
    ASSERT_TRUE(help.waitForFinished(20000));
    EXPECT_EQ(help.exitCode(), 0);
    EXPECT_TRUE(QString::fromUtf8(help.readAllStandardOutput()).contains(QStringLiteral("--bench[=SEKUNDEN]")));
}

TEST(BenchRunClient, FliesAgainstALocalWorldAndReports)
{
    if (!QFileInfo::exists(client_path()) || !QFileInfo::exists(testsupport::veltriond_path()))
        GTEST_SKIP() << "veltrion or veltriond is not built";
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "needs a display";
    QTemporaryDir user_dir;
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A user directory inside the temporary one keeps the player's own settings and saves out of
    // the run, and gives the last check a known place to look.
    env.insert(QStringLiteral("VELTRION_USER_DIR"), user_dir.filePath(QStringLiteral("user")));
    process.setProcessEnvironment(env);
    process.start(client_path(), {QStringLiteral("--bench=2"), QStringLiteral("--windowed")});
    ASSERT_TRUE(process.waitForStarted(5000));
    // A loaded two-core machine needs long for the world's start; the flight itself is 2 s.
    const bool finished = process.waitForFinished(150000);
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    const QString err = QString::fromUtf8(process.readAllStandardError());
    if (!finished)
        process.kill();
    // A failed ASSERT leaves the test at once, so the output is read and a hanging client killed
    // before it.
    ASSERT_TRUE(finished) << err.toStdString();
    EXPECT_EQ(process.exitCode(), 0) << err.toStdString();
    // The summary is one line among the report's others, so ^ and $ have to match at line breaks.
    // The open middle part skips the percentile fields.
    static const QRegularExpression summary(
        QStringLiteral("^bench: seconds=([0-9.]+) frames=(\\d+) fps=([0-9.]+) .*cpu_s=([0-9.]+) peak_mib=(\\d+)$"),
        QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m = summary.match(out);
    ASSERT_TRUE(m.hasMatch()) << out.toStdString() << err.toStdString();
    // The flight ends only once 2 s have passed and the span is read after that, so even rounded
    // to two decimals it is at least 2.00.
    EXPECT_GE(m.captured(1).toDouble(), 2.0);
    EXPECT_GT(m.captured(2).toInt(), 0);
    EXPECT_GT(m.captured(3).toDouble(), 0.0);
    EXPECT_GT(m.captured(4).toDouble(), 0.0);
    EXPECT_GT(m.captured(5).toInt(), 0);
    EXPECT_TRUE(out.contains(QStringLiteral("Bilder gezeigt:"))) << out.toStdString();
    // The world was a local one, and the client took it down on its way out.
    EXPECT_TRUE(QFileInfo(user_dir.filePath(QStringLiteral("user/saves"))).isDir());
}

} // namespace
