/*
 * Loads a whole UTF-8 CSV file into memory and answers lookups by row number and column name.
 * load() has parse() cut the text into rows of fields, then takes the first row off as the header
 * and maps each trimmed title to its position. cell() goes through that map, so it gives empty
 * strings until a load has succeeded.
 */
#include "CsvTable.h"

#include <QFile>

bool CsvTable::load(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1").arg(path);
        return false;
    }
    QString text = QString::fromUtf8(file.readAll());
    // trimmed() does not remove a byte order mark, so one left here would become part of the first
    // column's title and lookups of that column would miss.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    _rows = parse(text);
    if (_rows.isEmpty()) {
        *error = QStringLiteral("%1 has no header row").arg(path);
        return false;
    }
    const QStringList header = _rows.takeFirst();
    _columns.clear();
    // When a title occurs twice, the later column wins, because insert() replaces the earlier
    // position.
    for (int i = 0; i < header.size(); ++i)
        _columns.insert(header[i].trimmed(), i);
    return true;
}

QString CsvTable::cell(int row, const QString& column) const
{
    const auto it = _columns.constFind(column);
    if (it == _columns.constEnd() || row < 0 || row >= _rows.size())
        return {};
    const QStringList& fields = _rows[row];
    return it.value() < fields.size() ? fields[it.value()] : QString();
}

QVector<QStringList> CsvTable::parse(const QString& text)
{
    QVector<QStringList> rows;
    QStringList fields;
    QString field;
    bool quoted = false;
    bool row_has_content = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == QLatin1Char('"')) {
                // A doubled quote inside quotes stands for one character, so "a ""b""" yields a
                // "b"; the extra step skips its second half.
                if (i + 1 < text.size() && text[i + 1] == QLatin1Char('"')) {
                    field += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
            continue;
        }
        if (c == QLatin1Char('"')) {
            quoted = true;
            row_has_content = true;
        } else if (c == QLatin1Char(',')) {
            fields << field;
            field.clear();
            row_has_content = true;
        } else if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
                ++i;
            // A blank line makes no row, but a line holding just "" does, because the opening
            // quote sets row_has_content.
            if (row_has_content || !field.isEmpty()) {
                fields << field;
                rows << fields;
            }
            fields.clear();
            field.clear();
            row_has_content = false;
        } else {
            field += c;
            row_has_content = true;
        }
    }
    // Keeps a last row that has no line break after it.
    if (row_has_content || !field.isEmpty()) {
        fields << field;
        rows << fields;
    }
    return rows;
}
