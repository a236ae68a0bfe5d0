/*
 * Checks that stored games are listed newest first by file time, and that a save with unreadable
 * content is listed too, only without a game date. The saves are written as plain files into the
 * folder that LocalServer names.
 */
#include "MenuFixture.h"

#include "SaveSummary.h"

#include <QDir>
#include <QFile>
#include <QDateTime>
#include <QFileInfo>

namespace {

// QFile does not create folders, so the save's own folder has to exist before the file is opened.
void write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

struct SaveSummaryTest : MenuFixture {};

} // namespace

TEST_F(SaveSummaryTest, ListsStoredGamesNewestFirstWithTheirGameDate)
{
    const QDir saves_dir(LocalServer::saves_dir());
    write(saves_dir.filePath("Alt/world.json"), R"({"clock":{"game_time_ms":1767225600000},"world":{}})");
    // A damaged save and one without a clock still appear, without a game date.
    write(saves_dir.filePath("Kaputt/world.json"), "\x01\x02 kein JSON");
    {
        // Sets the file time back to the end of December 2025, so "Alt" sorts last. The other two
        // are written moments apart, so they are looked up by name below instead of by position.
        QFile old(saves_dir.filePath("Alt/world.json"));
        ASSERT_TRUE(old.open(QIODevice::ReadWrite));
        ASSERT_TRUE(old.setFileTime(QDateTime::fromSecsSinceEpoch(1767000000), QFileDevice::FileModificationTime));
    }
    write(saves_dir.filePath("Neu/world.json"), R"({"clock":{"game_time_ms":1772323200000,"paused":false},"world":{}})");

    const QList<SaveSummary> saves = SaveSummary::list();
    ASSERT_EQ(saves.size(), 3);
    EXPECT_EQ(saves.last().name, QStringLiteral("Alt"));
    // The file holds milliseconds, the summary seconds: 1767225600000 / 1000 = 1767225600, the
    // start of 01.01.2026 in UTC.
    EXPECT_EQ(saves.last().game_time, 1767225600);
    EXPECT_TRUE(saves.last().caption().startsWith(QStringLiteral("Alt · Spieldatum 01.01.2026 · gespeichert ")));
    for (const SaveSummary& s : saves) {
        if (s.name == QLatin1String("Kaputt")) {
            EXPECT_EQ(s.game_time, 0);
            EXPECT_FALSE(s.caption().contains(QStringLiteral("Spieldatum")));
        }
        if (s.name == QLatin1String("Neu")) {
            EXPECT_EQ(s.game_time, 1772323200);
        }
    }
    EXPECT_EQ(SaveSummary::read_game_time(saves_dir.filePath("Fehlt/world.json")), 0);
}
