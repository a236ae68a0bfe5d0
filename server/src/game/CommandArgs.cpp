/*
 * Reads numbers from JSON arguments and writes `out` only after every check has passed.
 */
#include "CommandArgs.h"

#include <QJsonValue>
#include <algorithm>
#include <cmath>

namespace command_args {

bool number(const QJsonObject& args, const char* key, double lo, double hi, double& out, bool& present)
{
    const QJsonValue v = args.value(QLatin1String(key));
    present = !v.isUndefined();
    if (!present)
        return true;
    if (!v.isDouble())
        return false;
    const double d = v.toDouble();
    // The slack of 1e-9 admits rounding noise at the limits; the clamp below brings such a value
    // back into the range.
    if (!std::isfinite(d) || d < lo - 1e-9 || d > hi + 1e-9)
        return false;
    out = std::clamp(d, lo, hi);
    return true;
}

bool integer(const QJsonObject& args, const char* key, qint64& out)
{
    const QJsonValue v = args.value(QLatin1String(key));
    if (!v.isDouble())
        return false;
    const double d = v.toDouble();
    // Up to 9e15 a double holds whole numbers exactly, so the cast loses nothing.
    if (!std::isfinite(d) || d != std::floor(d) || std::abs(d) > 9e15)
        return false;
    out = static_cast<qint64>(d);
    return true;
}

} // namespace command_args
