/*
 * Checks reading, editing and storing of a settings file. Single values go through parsing and
 * formatting and back; the edit tests compare the complete output bytes, so a shifted or
 * reformatted line shows up as well as a wrong value. The last test takes the content through a
 * temporary directory and provokes failures of load() and save().
 */
#include "IniFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(IniFileTest, ValuesKeepTheirType)
{
    struct Row {
        const char* text;
        QVariant expected;
    };
    // The last rows are edge cases: an unclosed quote stays part of the text, twenty nines exceed
    // 64 bits and turn into the double 1e20, and empty input is an empty text, not an invalid
    // value.
    const std::vector<Row> rows = {
        {"true", true},
        {" false ", false},
        {"42", qlonglong(42)},
        {"-7", qlonglong(-7)},
        {"80.0", 80.0},
        {"1e-3", 0.001},
        {"\"Welt 1\"", QStringLiteral("Welt 1")},
        {"\"C:\\\\Spiele\\\\x \\\"a\\\"\"", QStringLiteral("C:\\Spiele\\x \"a\"")},
        {"a, b, c", QStringLiteral("a, b, c")},
        {"\"unclosed", QStringLiteral("\"unclosed")},
        {"99999999999999999999", 1e20},
        {"", QString()},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        const QVariant v = IniFile::parse_value(QString::fromUtf8(r.text));
        // Checked apart from the value because QVariant compares numbers of different types by
        // value: 80 and 80.0 would count as equal.
        EXPECT_EQ(v.typeId(), r.expected.typeId());
        EXPECT_EQ(v, r.expected);
        // What is written reads back the same.
        EXPECT_EQ(IniFile::parse_value(QString::fromUtf8(IniFile::format_value(v))), v);
    }
    EXPECT_EQ(IniFile::format_value(80.0), "80.0");
    EXPECT_EQ(IniFile::format_value(0.1), "0.1");
    EXPECT_EQ(IniFile::format_value(3), "3");
    EXPECT_EQ(IniFile::format_value(QStringLiteral("Zeile\nzwei")), "\"Zeile\\nzwei\"");
}

TEST(IniFileTest, EditsInPlaceAndKeepsEverythingElse)
{
    // The bytes \xFF\xFE are not valid UTF-8 and their line has no =, so it can survive only
    // through the raw bytes. The backslashes in path stand in an unquoted value, where they are no
    // escapes.
    const QByteArray original = "\xEF\xBB\xBF; kept comment\r\n"
                                "top=1\r\n"
                                "\r\n"
                                "[game]\r\n"
                                "intro_done = true\r\n"
                                "quality=2\r\n"
                                "# trailing comment of game\r\n"
                                "\r\n"
                                "[General]\r\n"
                                "path=C:\\Users\\x\r\n"
                                "list=a, b, c\r\n"
                                "odd line without equals \xFF\xFE\r\n"
                                "ws%3A%2F%2Fhost=abc\r\n"
                                "[singleplayer]\r\n"
                                "last_game=\"Welt 1\"\r\n";
    IniFile f = IniFile::parse(original);
    EXPECT_EQ(f.to_bytes(), original); // nothing changes without edits
    EXPECT_EQ(f.sections(), (QStringList{"", "game", "General", "singleplayer"}));
    EXPECT_EQ(f.value("game", "intro_done"), QVariant(true));
    EXPECT_EQ(f.value("General", "path"), QVariant(QStringLiteral("C:\\Users\\x")));
    EXPECT_EQ(f.value("singleplayer", "last_game"), QVariant(QStringLiteral("Welt 1")));

    f.set_value("game", "quality", 3);
    // Lands after quality, the last entry of the section, and so above its trailing comment.
    f.set_value("game", "vsync", false);
    // Creates the section, with a blank line before the header because the file ends in an entry.
    f.set_value("top2", "x", QStringLiteral("neu"));
    f.set_value("", "top", 5);
    const QByteArray expected = "\xEF\xBB\xBF; kept comment\r\n"
                                "top=5\r\n"
                                "\r\n"
                                "[game]\r\n"
                                "intro_done = true\r\n"
                                "quality=3\r\n"
                                "vsync=false\r\n"
                                "# trailing comment of game\r\n"
                                "\r\n"
                                "[General]\r\n"
                                "path=C:\\Users\\x\r\n"
                                "list=a, b, c\r\n"
                                "odd line without equals \xFF\xFE\r\n"
                                "ws%3A%2F%2Fhost=abc\r\n"
                                "[singleplayer]\r\n"
                                "last_game=\"Welt 1\"\r\n"
                                "\r\n"
                                "[top2]\r\n"
                                "x=\"neu\"\r\n";
    EXPECT_EQ(f.to_bytes(), expected);
    // An int went in, but set_value() stores what the written 3 reads back as, a qlonglong.
    EXPECT_EQ(f.value("game", "quality"), QVariant(qlonglong(3)));

    EXPECT_TRUE(f.remove("game", "vsync"));
    EXPECT_FALSE(f.remove("game", "vsync"));
    EXPECT_FALSE(f.contains("game", "vsync"));
}

TEST(IniFileTest, RepeatedKeysAndOddKeys)
{
    IniFile f = IniFile::parse("[a]\nk=1\nk=2\n[b]\n[a]\nj=3\n");
    EXPECT_EQ(f.value("a", "k"), QVariant(qlonglong(2)));
    f.set_value("a", "k", 9); // the effective (last) line
    // The second [a] header at index 4 restarts the search, so the entry follows j=3 at index 5
    // and lands at 6, not below k=9.
    f.set_value("a", "new", 1); // at the end of the section's last block
    EXPECT_EQ(f.to_bytes(), "[a]\nk=1\nk=9\n[b]\n[a]\nj=3\nnew=1\n");
    f.set_value("b", "first", 1); // a section with a header but no entries
    EXPECT_EQ(f.to_bytes(), "[a]\nk=1\nk=9\n[b]\nfirst=1\n[a]\nj=3\nnew=1\n");

    // Keys that need quotes, such as server addresses with a query.
    IniFile s;
    // Unquoted, the key would end at the = inside it, and the rest would become part of the value.
    s.set_value("sessions", "wss://host/ws?a=b", QStringLiteral("token"));
    s.set_value("sessions", " spaced ", 1);
    const IniFile back = IniFile::parse(s.to_bytes());
    EXPECT_EQ(back.value("sessions", "wss://host/ws?a=b"), QVariant(QStringLiteral("token")));
    EXPECT_EQ(back.value("sessions", " spaced "), QVariant(qlonglong(1)));
    EXPECT_EQ(back.keys("sessions"), (QStringList{"wss://host/ws?a=b", " spaced "}));
}

TEST(IniFileTest, LoadAndSave)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    IniFile f;
    EXPECT_EQ(f.load(dir.filePath("missing.cfg")), IniFile::LoadResult::Missing);
    // A directory exists, so it is not Missing, but it is no regular file.
    EXPECT_EQ(f.load(dir.path()), IniFile::LoadResult::Unreadable);

    // The failed load() left f empty, so the section is created from nothing and gets no blank
    // line.
    f.set_value("sessions", "ws://127.0.0.1:8790/ws", QStringLiteral("secret"));
    const QString path = dir.filePath("session.cfg");
    ASSERT_TRUE(f.save(path, true));
    const QFileDevice::Permissions perms = QFile::permissions(path);
    EXPECT_TRUE(perms.testFlag(QFileDevice::ReadOwner) && perms.testFlag(QFileDevice::WriteOwner));
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup
        | QFileDevice::ReadOther | QFileDevice::WriteOther;
    EXPECT_EQ(perms & others, QFileDevice::Permissions());
    IniFile g;
    ASSERT_EQ(g.load(path), IniFile::LoadResult::Ok);
    EXPECT_EQ(g.value("sessions", "ws://127.0.0.1:8790/ws"), QVariant(QStringLiteral("secret")));

    QString error;
    // The folder does not exist, so opening already fails, before anything is written.
    EXPECT_FALSE(f.save(dir.filePath("no/such/dir/x.cfg"), false, &error));
    EXPECT_FALSE(error.isEmpty());
}
