#pragma once
// A table of figures per country as the server sends it in column layout:
// "fields" names the columns, "values" maps each country code to a list of
// numbers in column order. Column i of a row holds the number at place i, for
// every i below the shorter of the two lists; cells that are not numbers, and
// the columns of a shorter row, hold no value.
//
// The cells sit in one block, each row holding only the cells it was sent
// (never padded to the width of "fields"), so that storing a table of a few
// hundred countries costs a handful of allocations and a frame can never ask
// for more memory than it carries.

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class StatTable {
public:
    StatTable() = default;
    // Builds the table from a payload with "fields" and "values" (missing or
    // mistyped parts give no columns or no rows; a row that is not a list is left out).
    static StatTable unpack(const QJsonObject& payload);

    bool isEmpty() const { return _codes.isEmpty(); }
    qsizetype size() const { return _codes.size(); }
    void clear() { *this = StatTable(); }

    // Whether the country has a row (possibly without any value).
    bool contains(const QString& code) const { return _row_of.contains(code); }
    // The countries with a row, ordered by code.
    const QStringList& codes() const { return _codes; }
    // The column names, in column order.
    const QStringList& fields() const { return _fields; }

    // One cell; nothing when the row, the column or the value is missing.
    std::optional<double> value(const QString& code, const QString& field) const;
    double value(const QString& code, const QString& field, double fallback) const;
    // The cells of one row that hold a value, by column name.
    QHash<QString, double> row(const QString& code) const;

private:
    QStringList _fields;
    QHash<QString, qsizetype> _column_of;
    QStringList _codes;
    QHash<QString, qsizetype> _row_of;
    struct Span {
        qsizetype start = 0;
        qsizetype length = 0;
    };
    QList<Span> _rows;    // by row index: where its cells sit in _cells
    QList<double> _cells; // row after row; NaN marks a cell without a value

    // The cell of a row and a column, NaN when the row is shorter.
    double _cell(qsizetype row, qsizetype column) const;
};
