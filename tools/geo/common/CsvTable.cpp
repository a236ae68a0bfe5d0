/*
 * Reads a whole CSV file into memory and splits it in one pass, character by character. Finished
 * fields collect in a record and finished records in a list, whose first entry becomes the header
 * and the rest the rows. Cells are then looked up by row and column, with an empty string for
 * whatever is absent.
 */
#include "CsvTable.h"

#include <QFile>

namespace toolgeo {

std::optional<CsvTable> CsvTable::load(const QString& path, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error) *error = QStringLiteral("cannot open %1").arg(path);
        return std::nullopt;
    }
    CsvTable t = parse(file.readAll());
    if (t._columns.isEmpty()) {
        if (error) *error = QStringLiteral("%1 has no header row").arg(path);
        return std::nullopt;
    }
    return t;
}

CsvTable CsvTable::parse(const QByteArray& utf8) {
    const QString text = QString::fromUtf8(utf8.startsWith("\xEF\xBB\xBF") ? utf8.mid(3) : utf8);
    std::vector<QStringList> records;
    QStringList record;
    QString field;
    bool in_quotes = false;
    bool field_started = false;
    auto end_field = [&] {
        record.push_back(field);
        field.clear();
        field_started = false;
    };
    auto end_record = [&] {
        end_field();
        // A blank line arrives as one empty field and is dropped here.
        if (!(record.size() == 1 && record.front().isEmpty())) records.push_back(record);
        record.clear();
    };
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (in_quotes) {
            if (c == u'"') {
                // A doubled quote stands for one quote character and the field goes on: "a ""b"""
                // is read as a "b".
                if (i + 1 < n && text.at(i + 1) == u'"') {
                    field += u'"';
                    ++i;
                } else {
                    in_quotes = false;
                }
            } else {
                field += c;
            }
        } else if (c == u'"' && !field_started) {
            // A quote opens a quoted field only at its very start; in 5" pipe it is plain text.
            in_quotes = true;
            field_started = true;
        } else if (c == u',') {
            end_field();
        } else if (c == u'\n' || c == u'\r') {
            if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n') ++i;
            end_record();
        } else {
            field += c;
            field_started = true;
        }
    }
    // Closes a last record that has no line break after it.
    if (field_started || !field.isEmpty() || !record.isEmpty()) end_record();

    CsvTable t;
    if (records.empty()) return t;
    t._columns = records.front();
    // If a column name occurs twice, the index keeps the later one.
    for (int i = 0; i < t._columns.size(); ++i) t._index.insert(t._columns.at(i), i);
    t._rows.assign(std::make_move_iterator(records.begin() + 1), std::make_move_iterator(records.end()));
    return t;
}

QString CsvTable::value(int row, const QString& column) const {
    return value(row, column_index(column));
}

QString CsvTable::value(int row, int column) const {
    if (row < 0 || row >= row_count() || column < 0) return {};
    const QStringList& r = _rows[static_cast<size_t>(row)];
    return column < r.size() ? r.at(column) : QString();
}

} // namespace toolgeo
