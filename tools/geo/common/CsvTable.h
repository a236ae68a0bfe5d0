#pragma once
// An RFC 4180 CSV file with a header row, held in memory as text cells.

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace toolgeo {

class CsvTable {
public:
    // Fields may be quoted ("a, b"), quotes inside quotes are doubled (""),
    // quoted fields may span lines; CRLF and LF both end a record; a UTF-8
    // byte order mark is skipped. Blank lines are ignored.
    static std::optional<CsvTable> load(const QString& path, QString* error);
    static CsvTable parse(const QByteArray& utf8);

    const QStringList& columns() const { return _columns; }
    int row_count() const { return static_cast<int>(_rows.size()); }
    // -1 when there is no such column.
    int column_index(const QString& name) const { return _index.value(name, -1); }
    // "" for a missing column or a short row.
    QString value(int row, const QString& column) const;
    QString value(int row, int column) const;
    const QStringList& row(int row) const { return _rows.at(static_cast<size_t>(row)); }

private:
    QStringList _columns;
    QHash<QString, int> _index;
    std::vector<QStringList> _rows;
};

} // namespace toolgeo
