#include "Fmt.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

// Largest number of decimals written; more would only show binary noise.
constexpr int MAX_DECIMALS = 17;

const QString NOT_A_NUMBER = QStringLiteral("–");

// Fixed-point text of a non-negative finite value with a "." decimal point,
// independent of the process locale.
QString fixed_point(double magnitude, int decimals)
{
    // 309 integer digits at most, plus point and decimals.
    char buf[400];
    const auto res = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::fixed, decimals);
    if (res.ec != std::errc())
        return QStringLiteral("0");
    return QString::fromLatin1(buf, int(res.ptr - buf));
}

// "1234567" -> "1.234.567".
QString group_thousands(const QString& digits)
{
    QString out;
    out.reserve(digits.size() + digits.size() / 3);
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += QLatin1Char('.');
        out += digits[i];
    }
    return out;
}

bool all_zero(const QString& digits)
{
    return std::all_of(digits.begin(), digits.end(), [](QChar c) { return c == QLatin1Char('0'); });
}

} // namespace

QString Fmt::integer(double value)
{
    if (!std::isfinite(value))
        return NOT_A_NUMBER;
    const QString digits = fixed_point(std::round(std::fabs(value)), 0);
    const QString grouped = group_thousands(digits);
    return value < 0.0 && !all_zero(digits) ? QLatin1Char('-') + grouped : grouped;
}

QString Fmt::decimal(double value, int decimals)
{
    if (!std::isfinite(value))
        return NOT_A_NUMBER;
    decimals = std::clamp(decimals, 0, MAX_DECIMALS);
    const QString text = fixed_point(std::fabs(value), decimals);
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    const QString whole = point < 0 ? text : text.left(point);
    const QString fraction = point < 0 ? QString() : text.mid(point + 1);

    QString out = group_thousands(whole);
    if (!fraction.isEmpty())
        out += QLatin1Char(',') + fraction;
    // The sign goes only where the written digits are not all zero, so that
    // no "-0" or "-0,0" appears, even where an exact tie rounds down to zero.
    if (value < 0.0 && !(all_zero(whole) && all_zero(fraction)))
        out.prepend(QLatin1Char('-'));
    return out;
}

QString Fmt::compact(double value)
{
    if (!std::isfinite(value))
        return NOT_A_NUMBER;
    // The unit follows the unrounded magnitude: 999999999 stays in millions.
    const double magnitude = std::fabs(value);
    if (magnitude >= 1.0e12)
        return decimal(value / 1.0e12, 2) + QStringLiteral(" Bio.");
    if (magnitude >= 1.0e9)
        return decimal(value / 1.0e9, 2) + QStringLiteral(" Mrd.");
    if (magnitude >= 1.0e6)
        return decimal(value / 1.0e6, 1) + QStringLiteral(" Mio.");
    return integer(value);
}

QString Fmt::money_usd(double value)
{
    return compact(value) + QStringLiteral(" US$");
}

QString Fmt::percent(double value, int decimals)
{
    return decimal(value, decimals) + QStringLiteral(" %");
}

QString Fmt::signed_percent(double value, int decimals)
{
    const QString text = percent(value, decimals);
    return value > 0.0 && std::isfinite(value) ? QLatin1Char('+') + text : text;
}
