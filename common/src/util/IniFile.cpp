/*
 * Holds a settings file as a list of lines, each with its raw bytes beside the section, key and
 * value parsed from them. parse() classifies the lines in order and carries the section from each
 * header to the lines below; to_bytes() joins the raw bytes again, so a line nobody edits needs no
 * reformatting. Lookups and edits search the list by section and key, and load() and save()
 * connect it to the disk.
 */
#include "IniFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <charconv>
#include <cmath>

namespace {

const QByteArray BOM("\xEF\xBB\xBF");

// Reads a double-quoted text starting at `pos` (which holds the opening
// quote). Returns false when the closing quote is missing; `end` is the
// position after the closing quote.
bool read_quoted(const QString& text, qsizetype pos, QString& out, qsizetype& end)
{
    out.clear();
    for (qsizetype i = pos + 1; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('"')) {
            end = i + 1;
            return true;
        }
        if (c == QLatin1Char('\\') && i + 1 < text.size()) {
            const QChar e = text[++i];
            if (e == QLatin1Char('n'))
                out += QLatin1Char('\n');
            else if (e == QLatin1Char('r'))
                out += QLatin1Char('\r');
            else if (e == QLatin1Char('t'))
                out += QLatin1Char('\t');
            else
                out += e;
            continue;
        }
        out += c;
    }
    return false;
}

// Counterpart of read_quoted(). Line breaks must be escaped because parse() splits at each line
// feed, and a bare quote would end the text early.
QByteArray quoted(const QString& text)
{
    QString out;
    out.reserve(text.size() + 2);
    out += QLatin1Char('"');
    for (const QChar c : text) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\') + QString(c);
        else if (c == QLatin1Char('\n'))
            out += QStringLiteral("\\n");
        else if (c == QLatin1Char('\r'))
            out += QStringLiteral("\\r");
        else if (c == QLatin1Char('\t'))
            out += QStringLiteral("\\t");
        else
            out += c;
    }
    out += QLatin1Char('"');
    return out.toUtf8();
}

// Asks what parse_line() would misread: outer spaces are trimmed, a leading [, ; or # makes a
// header or comment, and the first = ends a bare key. So a=b needs quotes, while a[0] does not.
bool key_needs_quotes(const QString& key)
{
    if (key.isEmpty() || key.front().isSpace() || key.back().isSpace())
        return true;
    const QChar first = key.front();
    if (first == QLatin1Char('[') || first == QLatin1Char(';') || first == QLatin1Char('#'))
        return true;
    for (const QChar c : key) {
        if (c == QLatin1Char('=') || c == QLatin1Char('"') || c == QLatin1Char('\\') || c == QLatin1Char('\n')
            || c == QLatin1Char('\r'))
            return true;
    }
    return false;
}

} // namespace

QVariant IniFile::parse_value(const QString& text)
{
    const QString t = text.trimmed();
    if (t.startsWith(QLatin1Char('"'))) {
        QString out;
        qsizetype end = 0;
        if (read_quoted(t, 0, out, end))
            return out;
        return t; // no closing quote: keep the bare text
    }
    if (t == QLatin1String("true"))
        return true;
    if (t == QLatin1String("false"))
        return false;
    static const QRegularExpression integer(QStringLiteral("^[+-]?[0-9]+$"));
    static const QRegularExpression real(
        QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?$"));
    if (integer.match(t).hasMatch()) {
        bool ok = false;
        const qlonglong v = t.toLongLong(&ok);
        if (ok)
            return v;
    }
    // Also catches whole numbers too large for 64 bits: 99999999999999999999 fails above and
    // becomes the double 1e20. A number too large for a double, such as 1e999, stays text.
    if (real.match(t).hasMatch()) {
        bool ok = false;
        const double v = t.toDouble(&ok);
        if (ok && std::isfinite(v))
            return v;
    }
    return t;
}

QByteArray IniFile::format_value(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? "true" : "false";
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return QByteArray::number(value.toLongLong());
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        return QByteArray::number(value.toULongLong());
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        if (!std::isfinite(d))
            return quoted(QString::number(d));
        // Without a precision, to_chars writes the shortest text that gives the same double back,
        // at most 24 characters, so the buffer suffices. 0.1 stays 0.1; 80.0 comes out as 80 and
        // needs the added .0, or it would read back as an integer.
        char buf[64];
        const auto res = std::to_chars(buf, buf + sizeof buf, d);
        QByteArray text(buf, int(res.ptr - buf));
        // Stays a real when read back.
        if (!text.contains('.') && !text.contains('e'))
            text += ".0";
        return text;
    }
    // The quotes keep a text such as 42 or true from reading back as a number or bool.
    default:
        return quoted(value.toString());
    }
}

// Returning before a header or entry is recognised leaves the kind at Other: a comment, a header
// without ] or a line without = is carried along as raw bytes and found by no lookup. Decoding as
// UTF-8 touches only the parsed fields.
IniFile::Line IniFile::parse_line(const QByteArray& raw, const QString& section)
{
    Line line;
    line.raw = raw;
    line.section = section;
    const QString t = QString::fromUtf8(raw).trimmed();
    if (t.isEmpty() || t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('#')))
        return line;
    if (t.startsWith(QLatin1Char('['))) {
        const qsizetype close = t.lastIndexOf(QLatin1Char(']'));
        if (close > 0) {
            line.kind = Line::Section;
            line.section = t.mid(1, close - 1).trimmed();
        }
        return line;
    }
    QString key;
    qsizetype rest = 0;
    if (t.startsWith(QLatin1Char('"'))) {
        qsizetype end = 0;
        if (!read_quoted(t, 0, key, end))
            return line;
        while (end < t.size() && t[end].isSpace())
            ++end;
        if (end >= t.size() || t[end] != QLatin1Char('='))
            return line;
        rest = end + 1;
    } else {
        const qsizetype eq = t.indexOf(QLatin1Char('='));
        if (eq <= 0)
            return line;
        key = t.left(eq).trimmed();
        rest = eq + 1;
    }
    line.kind = Line::Entry;
    line.key = key;
    line.value = parse_value(t.mid(rest));
    return line;
}

IniFile IniFile::parse(const QByteArray& input)
{
    IniFile file;
    QByteArray bytes = input;
    if (bytes.startsWith(BOM)) {
        file._bom = true;
        bytes.remove(0, BOM.size());
    }
    if (bytes.contains("\r\n"))
        file._eol = "\r\n";
    QList<QByteArray> raws = bytes.split('\n');
    // Splitting a\n gives a and an empty piece; left in, that piece would add a blank line on
    // every rewrite. Empty input ends up with no lines at all.
    if (!raws.isEmpty() && raws.back().isEmpty())
        raws.removeLast(); // the final line end
    QString section;
    for (QByteArray raw : raws) {
        // to_bytes() adds the line end itself, so a CR left here would be doubled.
        if (raw.endsWith('\r'))
            raw.chop(1);
        Line line = parse_line(raw, section);
        if (line.kind == Line::Section)
            section = line.section;
        file._lines.append(std::move(line));
    }
    return file;
}

IniFile::LoadResult IniFile::load(const QString& path)
{
    *this = IniFile();
    const QFileInfo info(path);
    if (!info.exists())
        return LoadResult::Missing;
    QFile f(path);
    if (!info.isFile() || info.size() > MAX_BYTES || !f.open(QIODevice::ReadOnly))
        return LoadResult::Unreadable;
    // Asks for one byte beyond the limit, which shows a file that has grown since its size was
    // checked.
    const QByteArray bytes = f.read(MAX_BYTES + 1);
    if (bytes.size() > MAX_BYTES || f.error() != QFileDevice::NoError)
        return LoadResult::Unreadable;
    *this = parse(bytes);
    return LoadResult::Ok;
}

QByteArray IniFile::to_bytes() const
{
    QByteArray out;
    if (_bom)
        out += BOM;
    for (const Line& line : _lines) {
        out += line.raw;
        out += _eol;
    }
    return out;
}

bool IniFile::save(const QString& path, bool owner_only, QString* error) const
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        if (error)
            *error = f.errorString();
        return false;
    }
    if (owner_only)
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // The result of write() needs no check: QSaveFile remembers a failed write, and commit() then
    // returns false and leaves the old file in place.
    f.write(to_bytes());
    if (!f.commit()) {
        if (error)
            *error = f.errorString();
        return false;
    }
    if (owner_only)
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}

// Searches backwards so that the last of several equal keys counts; value(), contains() and
// set_value() all rely on this one choice. Upper and lower case differ.
qsizetype IniFile::find_entry(const QString& section, const QString& key) const
{
    for (qsizetype i = _lines.size() - 1; i >= 0; --i) {
        const Line& l = _lines[i];
        if (l.kind == Line::Entry && l.section == section && l.key == key)
            return i;
    }
    return -1;
}

bool IniFile::contains(const QString& section, const QString& key) const
{
    return find_entry(section, key) >= 0;
}

QVariant IniFile::value(const QString& section, const QString& key, const QVariant& fallback) const
{
    const qsizetype i = find_entry(section, key);
    // The fallback is for a missing entry only; key= with nothing after it gives an empty text.
    return i >= 0 ? _lines[i].value : fallback;
}

QByteArray IniFile::format_entry(const QString& key, const QVariant& value)
{
    const QByteArray k = key_needs_quotes(key) ? quoted(key) : key.toUtf8();
    return k + '=' + format_value(value);
}

void IniFile::set_value(const QString& section, const QString& key, const QVariant& value)
{
    Line line;
    line.kind = Line::Entry;
    line.section = section;
    line.key = key;
    line.raw = format_entry(key, value);
    // Store what a reader of the written text gets back.
    line.value = parse_line(line.raw, section).value;

    const qsizetype existing = find_entry(section, key);
    // Only the effective line changes: with k=1 and k=2, setting 9 leaves the first as it is. The
    // whole line is rewritten, so spaces around = disappear.
    if (existing >= 0) {
        _lines[existing] = std::move(line);
        return;
    }
    // After the last entry of the section's last block, or right after its header.
    qsizetype insert_at = -1;
    bool in_section = section.isEmpty();
    qsizetype header = -1;
    for (qsizetype i = 0; i < _lines.size(); ++i) {
        const Line& l = _lines[i];
        if (l.kind == Line::Section) {
            in_section = l.section == section;
            if (in_section) {
                header = i;
                insert_at = i + 1;
            }
        } else if (l.kind == Line::Entry && in_section) {
            // Moves past entries only, so trailing comments and blank lines stay below the new
            // one: header at index 3, entries at 4 and 5, comment at 6 give 6. A later header with
            // the same name starts the count afresh.
            insert_at = i + 1;
        }
    }
    if (section.isEmpty() && insert_at < 0) {
        // Top-level entries go before the first header.
        insert_at = 0;
        while (insert_at < _lines.size() && _lines[insert_at].kind != Line::Section)
            ++insert_at;
        _lines.insert(insert_at, std::move(line));
        return;
    }
    if (insert_at >= 0 || header >= 0) {
        _lines.insert(insert_at, std::move(line));
        return;
    }
    // Separates the new section by a blank line unless the file is empty or already ends in one.
    if (!_lines.isEmpty() && !_lines.back().raw.trimmed().isEmpty()) {
        Line blank;
        blank.section = _lines.back().section;
        _lines.append(blank);
    }
    Line head;
    head.kind = Line::Section;
    head.section = section;
    head.raw = '[' + section.toUtf8() + ']';
    _lines.append(std::move(head));
    _lines.append(std::move(line));
}

// Repeats must go too: dropping only the last line would bring an earlier one back into effect.
bool IniFile::remove(const QString& section, const QString& key)
{
    const qsizetype before = _lines.size();
    _lines.removeIf([&](const Line& l) { return l.kind == Line::Entry && l.section == section && l.key == key; });
    return _lines.size() != before;
}

QStringList IniFile::sections() const
{
    QStringList out;
    for (const Line& l : _lines) {
        if ((l.kind == Line::Section || l.kind == Line::Entry) && !out.contains(l.section))
            out.append(l.section);
    }
    return out;
}

QStringList IniFile::keys(const QString& section) const
{
    QStringList out;
    for (const Line& l : _lines) {
        if (l.kind == Line::Entry && l.section == section && !out.contains(l.key))
            out.append(l.key);
    }
    return out;
}
