#pragma once
// A key-value settings file with sections, read and written without losing
// anything its reader does not know: comments, blank lines, unknown sections
// and keys, odd lines and their bytes stay exactly as they were; only the
// entries that are set or removed are rewritten, in place.
//
// Several writers share such a file (the settings store, the intro tutorial,
// the local server launcher); each one reads the file, changes its keys and
// writes the whole file back.
//
// Syntax: "[section]" headers; "key=value" entries (spaces around "=" are
// allowed); lines starting with ";" or "#" are comments. Entries before the
// first header belong to the section "". A key with "=", quotes, or leading
// or trailing spaces is written in double quotes. Values keep their type:
//   true / false            -> bool
//   42, -7                  -> qlonglong
//   80.0, 1e-3              -> double
//   "text" (with \" \\ \n \r \t escapes) -> QString
//   anything else           -> the bare text, trimmed, as QString
// A repeated key counts with its last occurrence.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class IniFile {
public:
    enum class LoadResult { Ok, Missing, Unreadable };

    // Files larger than this are not read (and so never overwritten by save_all-style writers).
    static constexpr qint64 MAX_BYTES = 4 * 1024 * 1024;

    IniFile() = default;
    static IniFile parse(const QByteArray& bytes);

    // Replaces the content with the file's. A missing file, and one that
    // cannot be read, leave the document empty.
    LoadResult load(const QString& path);
    QByteArray to_bytes() const;
    // Writes atomically (the old file stays whole on failure). `owner_only`
    // makes the file readable and writable by the user alone.
    bool save(const QString& path, bool owner_only = false, QString* error = nullptr) const;

    bool contains(const QString& section, const QString& key) const;
    QVariant value(const QString& section, const QString& key, const QVariant& fallback = {}) const;
    // Rewrites the key's line in place, or adds the key at the end of its
    // section, or adds the section at the end of the file.
    void set_value(const QString& section, const QString& key, const QVariant& value);
    // Removes every line of the key; false when there was none.
    bool remove(const QString& section, const QString& key);

    // In order of first appearance, without duplicates.
    QStringList sections() const;
    QStringList keys(const QString& section) const;

    // The value syntax, on its own.
    static QVariant parse_value(const QString& text);
    static QByteArray format_value(const QVariant& value);

private:
    struct Line {
        enum Kind { Other, Section, Entry };
        Kind kind = Other;
        QByteArray raw;   // the line's bytes, without the line end
        QString section;  // the section the line belongs to (the header's own name for Section)
        QString key;
        QVariant value;
    };

    static Line parse_line(const QByteArray& raw, const QString& section);
    static QByteArray format_entry(const QString& key, const QVariant& value);
    qsizetype find_entry(const QString& section, const QString& key) const;

    QList<Line> _lines;
    QByteArray _eol = "\n";
    bool _bom = false;
};
