#include "GeoMath.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

void expect_vec(const QVector3D& got, double x, double y, double z, double tol)
{
    EXPECT_NEAR(got.x(), x, tol);
    EXPECT_NEAR(got.y(), y, tol);
    EXPECT_NEAR(got.z(), z, tol);
}

} // namespace

TEST(GeoMathTest, LatLonToVector)
{
    struct Row {
        const char* name;
        double lat, lon, x, y, z;
    };
    const std::vector<Row> rows = {
        {"origin on -Z", 0, 0, 0, 0, -1},
        {"90 E on -X", 0, 90, -1, 0, 0},
        {"90 W on +X", 0, -90, 1, 0, 0},
        {"north pole on +Y", 90, 0, 0, 1, 0},
        {"180 on +Z", 0, 180, 0, 0, 1},
        {"Berlin", 52.52, 13.405, -0.141067, 0.793566, -0.591907},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        expect_vec(GeoMath::lat_lon_to_vector(r.lat, r.lon), r.x, r.y, r.z, 1e-6);
    }
}

TEST(GeoMathTest, LatLonToUv)
{
    struct Row {
        const char* name;
        double lat, lon, u, v;
    };
    const std::vector<Row> rows = {
        {"origin", 0, 0, 0.5, 0.5},
        {"90 E", 0, 90, 0.75, 0.5},
        {"north pole", 90, 0, 0.5, 0.0},
        {"south pole", -90, 0, 0.5, 1.0},
        {"180 wraps to the west edge", 0, 180, 0.0, 0.5},
        {"540 wraps like 180", 0, 540, 0.0, 0.5},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const QPointF uv = GeoMath::lat_lon_to_uv(r.lat, r.lon);
        EXPECT_NEAR(uv.x(), r.u, 1e-12);
        EXPECT_NEAR(uv.y(), r.v, 1e-12);
    }
}

TEST(GeoMathTest, WrapLongitude)
{
    struct Row {
        double in, out;
    };
    const std::vector<Row> rows = {
        {180, -180}, {540, -180}, {190, -170}, {-190, 170}, {-180, -180},
        {0, 0},      {179.5, 179.5}, {-720, 0}, {359, -1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.in);
        EXPECT_DOUBLE_EQ(GeoMath::wrap_longitude(r.in), r.out);
    }
    // Never the excluded upper end, also for values just below a multiple of 360.
    EXPECT_LT(GeoMath::wrap_longitude(-180.0 - 1e-14), 180.0);
    // Huge longitudes (a runaway camera, a broken message) stay in range, exactly.
    EXPECT_EQ(GeoMath::wrap_longitude(1e17), -80.0);  // 1e17 = 280 modulo 360
    EXPECT_EQ(GeoMath::wrap_longitude(-1e17), 80.0);
    for (double lon : {8.5377214629291724e142, -7.0587984969920056e75, 1e300, -1.7e308}) {
        SCOPED_TRACE(lon);
        const double w = GeoMath::wrap_longitude(lon);
        EXPECT_GE(w, -180.0);
        EXPECT_LT(w, 180.0);
        const QPointF uv = GeoMath::lat_lon_to_uv(0.0, lon);
        EXPECT_GE(uv.x(), 0.0);
        EXPECT_LT(uv.x(), 1.0);
    }
}

TEST(GeoMathTest, VectorToLatLon)
{
    // Any positive length gives the pair of the unit vector.
    const QVector3D berlin = GeoMath::lat_lon_to_vector(52.52, 13.405);
    for (float scale : {1e-3f, 1.0f, 7.5f, 6371.0f}) {
        SCOPED_TRACE(scale);
        const GeoMath::LatLon p = GeoMath::vector_to_lat_lon(berlin * scale);
        EXPECT_NEAR(p.lat, 52.52, 1e-4);
        EXPECT_NEAR(p.lon, 13.405, 1e-4);
    }
    // A y slightly above 1 from rounding still gives the pole.
    const GeoMath::LatLon pole = GeoMath::vector_to_lat_lon(QVector3D(1e-8f, 1.0000001f, 0.0f));
    EXPECT_NEAR(pole.lat, 90.0, 1e-4);
    // Nothing to normalise: a defined answer rather than NaN.
    const GeoMath::LatLon zero = GeoMath::vector_to_lat_lon(QVector3D());
    EXPECT_EQ(zero.lat, 0.0);
    EXPECT_EQ(zero.lon, 0.0);
}

TEST(GeoMathTest, RoundTripThroughTheVector)
{
    // The vector is single precision, hence the tolerance.
    for (double lat = -89.5; lat < 90.0; lat += 4.5) {
        for (double lon = -179.0; lon <= 180.0; lon += 7.0) {
            SCOPED_TRACE(QStringLiteral("%1, %2").arg(lat).arg(lon).toStdString());
            const GeoMath::LatLon p = GeoMath::vector_to_lat_lon(GeoMath::lat_lon_to_vector(lat, lon));
            EXPECT_NEAR(p.lat, lat, 1e-4);
            // Near the poles a float vector pins the longitude less tightly.
            EXPECT_NEAR(p.lon, lon, 2e-3);
        }
    }
    const GeoMath::LatLon dateline = GeoMath::vector_to_lat_lon(GeoMath::lat_lon_to_vector(10, 180));
    EXPECT_NEAR(std::abs(dateline.lon), 180.0, 1e-4);
}

TEST(GeoMathTest, GreatCircleDistance)
{
    struct Row {
        const char* name;
        double lat1, lon1, lat2, lon2, km, tol;
    };
    const std::vector<Row> rows = {
        {"one degree on the equator", 0, 0, 0, 1, 111.195, 1e-3},
        {"quarter of the equator", 0, 0, 0, 90, 10007.54, 1e-2},
        {"pole to pole", 90, 0, -90, 0, 20015.09, 1e-2},
        {"same point", 52.52, 13.405, 52.52, 13.405, 0.0, 1e-9},
        {"antipodes across the date line", 0, 179, 0, -1, 20015.09, 1e-2},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_NEAR(GeoMath::great_circle_distance_km(r.lat1, r.lon1, r.lat2, r.lon2), r.km, r.tol);
    }
}

TEST(GeoMathTest, SubsolarPoint)
{
    struct Row {
        const char* name;
        double unix_time, lat, lon;
    };
    const std::vector<Row> rows = {
        {"1 Jan 2026 00:00", 1767225600.0, -23.094, -180.0},
        {"20 Mar 2026 12:00", 1774008000.0, -1.109, 0.0},
        {"21 Jun 2026 12:00", 1782043200.0, 23.437, 0.0},
        {"21 Dec 2026 18:00", 1797876000.0, -23.440, -90.0},
        {"06:00 UTC", 1767225600.0 + 6 * 3600.0, -23.44 * std::cos(2 * M_PI / 365 * 10.25), 90.0},
        {"epoch", 0.0, -23.094, -180.0},
        {"before the epoch (31 Dec 1969 12:00)", -43200.0, -23.44 * std::cos(2 * M_PI / 365 * 374.5), 0.0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const GeoMath::LatLon p = GeoMath::subsolar_point(r.unix_time);
        EXPECT_NEAR(p.lat, r.lat, 1e-3);
        EXPECT_NEAR(p.lon, r.lon, 1e-9);
    }
    // At midnight the longitude is -180, never +180.
    EXPECT_EQ(GeoMath::subsolar_point(1767225600.0).lon, -180.0);
}

TEST(GeoMathTest, SubsolarPointAgreesWithTheAlmanac)
{
    // Where the sun stood overhead at the equinoxes and solstices of 2026 (the
    // almanac's instants) and on a few other days, from the NOAA solar
    // position algorithm. The game's model leaves out the equation of time
    // and the eccentric orbit: it may be off by up to about 1.1 degrees in
    // latitude and 4.2 degrees (17 minutes of sun time) in longitude, but no
    // more.
    struct Row {
        const char* name;
        double unix_time, lat, lon;
    };
    const Row rows[] = {
        {"March equinox 2026-03-20 14:46 UTC", 1774017960.0, 0.00, -39.65},
        {"June solstice 2026-06-21 08:24 UTC", 1782030240.0, 23.44, 54.45},
        {"September equinox 2026-09-23 00:05 UTC", 1790121900.0, 0.00, 176.89},
        {"December solstice 2026-12-21 20:50 UTC", 1797886200.0, -23.44, -132.94},
        {"2026-02-11 12:00 UTC, sun 14 min late", 1770811200.0, -13.93, 3.56},
        {"2026-11-03 12:00 UTC, sun 16 min early", 1793707200.0, -15.15, -4.12},
        {"2027-07-04 18:30 UTC", 1814725800.0, 22.84, -96.38},
        {"2028-03-12 06:00 UTC, leap year", 1836453600.0, -3.10, 92.41},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const GeoMath::LatLon p = GeoMath::subsolar_point(r.unix_time);
        EXPECT_NEAR(p.lat, r.lat, 1.2);
        EXPECT_NEAR(GeoMath::wrap_longitude(p.lon - r.lon), 0.0, 4.5);
    }
}

TEST(GeoMathTest, FormatLatLon)
{
    struct Row {
        double lat, lon;
        const char* text;
    };
    const std::vector<Row> rows = {
        {-33.87, 151.21, "33.87° S  151.21° O"},
        {40.7128, -74.006, "40.71° N  74.01° W"},
        {0, 0, "0.00° N  0.00° O"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(GeoMath::format_lat_lon(r.lat, r.lon), QString::fromUtf8(r.text));
    }
}
