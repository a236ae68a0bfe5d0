#pragma once
// A whole CSV file (RFC 4180: quoted fields, doubled quotes, line breaks in
// quotes) with its header row, addressed by column name.

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

class CsvTable {
public:
    // Reads the file; on failure returns false and sets `error`.
    bool load(const QString& path, QString* error);

    int row_count() const { return static_cast<int>(_rows.size()); }
    bool has_column(const QString& name) const { return _columns.contains(name); }
    // The cell of a row in a named column; "" when the row is short or the column unknown.
    QString cell(int row, const QString& column) const;

private:
    static QVector<QStringList> parse(const QString& text);

    QHash<QString, int> _columns;
    QVector<QStringList> _rows;
};
