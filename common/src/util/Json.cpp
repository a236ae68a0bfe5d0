/*
 * Reads fields from JSON objects and falls back to a default when a value has the wrong type. The
 * number and text lookups fetch a value by key and leave the type check to the to_ converters; a
 * missing key arrives there as an undefined value and fails the check in the same way.
 * parse_object() produces the object to read from, and compact() turns one back into bytes.
 */
#include "Json.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <cmath>
#include <limits>

namespace json {

double to_num(const QJsonValue& v, double fallback)
{
    return v.isDouble() ? v.toDouble() : fallback;
}

qint64 to_integer(const QJsonValue& v, qint64 fallback)
{
    if (!v.isDouble())
        return fallback;
    const double d = v.toDouble();
    // 2^63 is exactly representable; anything at or beyond it does not fit.
    if (!std::isfinite(d) || d >= 9223372036854775808.0 || d < -9223372036854775808.0)
        return fallback;
    // The range check has to come first, because casting a double that does not fit is undefined
    // behaviour.
    return static_cast<qint64>(d);
}

QString to_str(const QJsonValue& v, const QString& fallback)
{
    return v.isString() ? v.toString() : fallback;
}

double num(const QJsonObject& o, QLatin1StringView key, double fallback)
{
    return to_num(o.value(key), fallback);
}

qint64 integer(const QJsonObject& o, QLatin1StringView key, qint64 fallback)
{
    return to_integer(o.value(key), fallback);
}

int int32(const QJsonObject& o, QLatin1StringView key, int fallback)
{
    // Checked at 64 bits before narrowing: 3000000000 gives the fallback, not a wrapped number.
    const qint64 v = integer(o, key, fallback);
    if (v > std::numeric_limits<int>::max() || v < std::numeric_limits<int>::min())
        return fallback;
    return static_cast<int>(v);
}

QString str(const QJsonObject& o, QLatin1StringView key, const QString& fallback)
{
    return to_str(o.value(key), fallback);
}

bool boolean(const QJsonObject& o, QLatin1StringView key, bool fallback)
{
    const QJsonValue v = o.value(key);
    return v.isBool() ? v.toBool() : fallback;
}

QJsonObject obj(const QJsonObject& o, QLatin1StringView key)
{
    // toObject() gives an empty object for a missing key or another type, so lookups can be
    // chained.
    return o.value(key).toObject();
}

QJsonArray arr(const QJsonObject& o, QLatin1StringView key)
{
    return o.value(key).toArray();
}

bool parse_object(const QByteArray& bytes, QJsonObject& out, QString* error)
{
    QJsonParseError parse_error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &parse_error);
    if (parse_error.error != QJsonParseError::NoError) {
        if (error)
            *error = QStringLiteral("%1 at offset %2").arg(parse_error.errorString()).arg(parse_error.offset);
        return false;
    }
    if (!doc.isObject()) {
        if (error)
            *error = QStringLiteral("not a JSON object");
        return false;
    }
    out = doc.object();
    return true;
}

QByteArray compact(const QJsonObject& o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

} // namespace json
