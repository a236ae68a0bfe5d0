/*
 * Converts between degrees, unit vectors and texture coordinates, and computes distances, the
 * sun's position and coordinate texts. The functions are stateless. Both the texture coordinates
 * and the sun's longitude go through wrap_longitude, so they share its half-open range.
 */
#include "GeoMath.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <numbers>

namespace {

constexpr double DEG = std::numbers::pi / 180.0;

// Fixed-point text with a decimal point whatever the process locale is.
QString fixed(double value, int decimals)
{
    // The largest double has 309 digits before the point, so sign, point and two decimals fit.
    char buf[400];
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    if (res.ec != std::errc())
        return QStringLiteral("0");
    return QString::fromLatin1(buf, int(res.ptr - buf));
}

} // namespace

QVector3D GeoMath::lat_lon_to_vector(double lat_deg, double lon_deg)
{
    const double phi = lat_deg * DEG;
    const double lambda = lon_deg * DEG;
    return QVector3D(float(-std::cos(phi) * std::sin(lambda)), float(std::sin(phi)),
                     float(-std::cos(phi) * std::cos(lambda)));
}

GeoMath::LatLon GeoMath::vector_to_lat_lon(const QVector3D& v)
{
    // Widening to double first keeps the squares of very large or small float components from
    // overflowing or vanishing.
    const double x = v.x(), y = v.y(), z = v.z();
    const double len = std::sqrt(x * x + y * y + z * z);
    // Written as a negation so that a NaN length is caught too.
    if (!(len > 0.0) || !std::isfinite(len))
        return {};
    const double ny = std::clamp(y / len, -1.0, 1.0);
    // Undoes lat_lon_to_vector: x and z both carry a minus sign there, so both are negated before
    // atan2.
    return {std::asin(ny) / DEG, std::atan2(-x / len, -z / len) / DEG};
}

QPointF GeoMath::lat_lon_to_uv(double lat_deg, double lon_deg)
{
    // Only the longitude wraps: 90 gives u = 270 / 360 = 0.75, while a latitude beyond a pole
    // leaves 0..1.
    return QPointF((wrap_longitude(lon_deg) + 180.0) / 360.0, (90.0 - lat_deg) / 180.0);
}

double GeoMath::wrap_longitude(double lon_deg)
{
    // fmod is exact: for large longitudes the product 360 · floor(...) alone
    // would round by far more than a turn and leave the range.
    const double turn = std::fmod(lon_deg, 360.0);
    // For 190 the floor is 1 and the result -170; for -190 it is -1 and the result 170.
    const double wrapped = turn - 360.0 * std::floor((turn + 180.0) / 360.0);
    // Rounding can land exactly on the excluded upper end.
    return wrapped >= 180.0 ? wrapped - 360.0 : wrapped;
}

double GeoMath::great_circle_distance_km(double lat1, double lon1, double lat2, double lon2)
{
    const double phi1 = lat1 * DEG;
    const double phi2 = lat2 * DEG;
    const double dphi = phi2 - phi1;
    const double dlambda = (lon2 - lon1) * DEG;
    const double s1 = std::sin(dphi / 2.0);
    const double s2 = std::sin(dlambda / 2.0);
    // Rounding near antipodes could push the sum above 1, where asin gives NaN.
    const double a = std::clamp(s1 * s1 + std::cos(phi1) * std::cos(phi2) * s2 * s2, 0.0, 1.0);
    return 2.0 * EARTH_RADIUS_KM * std::asin(std::sqrt(a));
}

GeoMath::LatLon GeoMath::subsolar_point(double unix_time)
{
    if (!std::isfinite(unix_time))
        return {};
    // fmod keeps the sign, so times before the epoch need a day added: -43200 becomes 43200, which
    // is noon.
    double day_seconds = std::fmod(unix_time, SECONDS_PER_DAY);
    if (day_seconds < 0.0)
        day_seconds += SECONDS_PER_DAY;
    const double hours = day_seconds / 3600.0;

    using namespace std::chrono;
    // The calendar holds years up to about ±32 000; clamping to some 28 000
    // years either side keeps the conversion defined far beyond any game.
    const double whole = std::clamp(std::trunc(unix_time), -9.0e11, 9.0e11);
    const sys_seconds instant{seconds{static_cast<long long>(whole)}};
    const year_month_day date{floor<days>(instant)};
    const sys_days new_year{date.year() / January / 1};
    const double year_start = double(duration_cast<seconds>(new_year.time_since_epoch()).count());
    // Counts from 0 at New Year, so adding 10 below puts the southern extreme ten days before it.
    const double day_of_year = (unix_time - year_start) / SECONDS_PER_DAY;

    const double declination =
        -AXIAL_TILT_DEG * std::cos(2.0 * std::numbers::pi / 365.0 * (day_of_year + 10.0));
    // The sun moves 15 degrees west per hour: 06:00 gives 90, 18:00 gives -90.
    return {declination, wrap_longitude((12.0 - hours) * 15.0)};
}

QString GeoMath::format_lat_lon(double lat_deg, double lon_deg)
{
    // The letter carries the sign, and it is chosen before rounding: -0.001 reads "0.00° S".
    return fixed(std::fabs(lat_deg), 2) + QStringLiteral("° ")
        + (lat_deg >= 0.0 ? QLatin1Char('N') : QLatin1Char('S')) + QStringLiteral("  ")
        + fixed(std::fabs(lon_deg), 2) + QStringLiteral("° ")
        + (lon_deg >= 0.0 ? QLatin1Char('O') : QLatin1Char('W'));
}
