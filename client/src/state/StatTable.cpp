/*
 * Turns a column-layout payload into one flat block of cells and answers lookups by country code
 * and column name. unpack() builds two hash indexes, name to column and code to row, and a span
 * per row that locates its cells. Lookups go through the indexes to the span, and a NaN cell is
 * reported as no value.
 */
#include "StatTable.h"

#include "Json.h"

#include <QJsonArray>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {
constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
}

StatTable StatTable::unpack(const QJsonObject& payload)
{
    StatTable t;
    const QJsonArray fields = json::arr(payload, QLatin1StringView("fields"));
    t._fields.reserve(fields.size());
    for (const QJsonValue& f : fields)
        t._fields.append(json::to_str(f));
    for (qsizetype i = 0; i < t._fields.size(); ++i)
        if (!t._fields.at(i).isEmpty())
            t._column_of.insert(t._fields.at(i), i); // a repeated name means its last column

    const QJsonObject values = json::obj(payload, QLatin1StringView("values"));
    const qsizetype columns = t._fields.size();
    t._codes.reserve(values.size());
    t._row_of.reserve(values.size());
    t._rows.reserve(values.size());
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        if (!it.value().isArray())
            continue;
        const QJsonArray cells = it.value().toArray();
        const qsizetype n = std::min(cells.size(), columns);
        // With two fields, the rows [1] and [2, "x", 3] give the spans {0, 1} and {1, 2} over the
        // cells 1, 2, NaN; the surplus 3 is dropped.
        t._rows.append(Span{t._cells.size(), n});
        for (qsizetype i = 0; i < n; ++i) {
            const QJsonValue cell = cells.at(i);
            t._cells.append(cell.isDouble() ? cell.toDouble() : kNone);
        }
        // The size before the append is this row's index, so _codes, _rows and _row_of stay in
        // step.
        t._row_of.insert(it.key(), t._codes.size());
        t._codes.append(it.key());
    }
    return t;
}

double StatTable::_cell(qsizetype row, qsizetype column) const
{
    // The row must come from _row_of, but the column may lie beyond a short row.
    const Span span = _rows.at(row);
    return column < span.length ? _cells.at(span.start + column) : kNone;
}

std::optional<double> StatTable::value(const QString& code, const QString& field) const
{
    const auto row = _row_of.constFind(code);
    const auto column = _column_of.constFind(field);
    if (row == _row_of.constEnd() || column == _column_of.constEnd())
        return std::nullopt;
    const double v = _cell(*row, *column);
    if (std::isnan(v))
        return std::nullopt;
    return v;
}

double StatTable::value(const QString& code, const QString& field, double fallback) const
{
    return value(code, field).value_or(fallback);
}

QHash<QString, double> StatTable::row(const QString& code) const
{
    QHash<QString, double> out;
    const auto row = _row_of.constFind(code);
    if (row == _row_of.constEnd())
        return out;
    // Only the cells the row holds: its cost follows the row, not the width of "fields".
    const Span span = _rows.at(*row);
    for (qsizetype i = 0; i < span.length; ++i) {
        const double v = _cells.at(span.start + i);
        const QString& name = _fields.at(i);
        // A repeated name counts only at its last column, as in value(). If the row is too short
        // to reach that column, the name is left out.
        if (!std::isnan(v) && !name.isEmpty() && _column_of.value(name) == i)
            out.insert(name, v);
    }
    return out;
}
