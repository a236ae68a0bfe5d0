#pragma once
// Reading JSON that came from outside (server messages, data files): every
// accessor returns the given default when the key is missing or holds a value
// of another type, so that no caller has to guard each read.

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace json {

// A number; booleans and numeric strings are not numbers.
double num(const QJsonObject& o, QLatin1StringView key, double fallback = 0.0);
// A number converted to a whole number (truncated towards zero; NaN and
// values outside the 64-bit range give the fallback).
qint64 integer(const QJsonObject& o, QLatin1StringView key, qint64 fallback = 0);
int int32(const QJsonObject& o, QLatin1StringView key, int fallback = 0);
QString str(const QJsonObject& o, QLatin1StringView key, const QString& fallback = {});
bool boolean(const QJsonObject& o, QLatin1StringView key, bool fallback = false);
QJsonObject obj(const QJsonObject& o, QLatin1StringView key);
QJsonArray arr(const QJsonObject& o, QLatin1StringView key);

// The same conversions for a single value (array elements).
double to_num(const QJsonValue& v, double fallback = 0.0);
qint64 to_integer(const QJsonValue& v, qint64 fallback = 0);
QString to_str(const QJsonValue& v, const QString& fallback = {});

// Parses a whole document that must be an object. On failure returns false
// and sets `error` to a short English description (offset included).
bool parse_object(const QByteArray& bytes, QJsonObject& out, QString* error = nullptr);

// Compact UTF-8 serialisation.
QByteArray compact(const QJsonObject& o);

} // namespace json
