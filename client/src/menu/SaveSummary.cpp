/*
 * Collects the stored games for display and turns each into one line of text. list() takes names
 * and save times from LocalServer in the order it delivers them, and adds the game clock by
 * searching the start of each world file with a pattern instead of parsing the whole JSON. A time
 * of 0 means unknown, and caption() leaves that part out.
 */
#include "SaveSummary.h"

#include "LocalServer.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace {
// The clock is written before the world (keys are sorted), so it stands in the
// first bytes of the file; the world that follows can be megabytes long.
constexpr qint64 HEAD_BYTES = 4096;
}

QList<SaveSummary> SaveSummary::list()
{
    QList<SaveSummary> out;
    for (const LocalServer::SaveInfo& info : LocalServer::list_saves()) {
        SaveSummary s;
        s.name = info.name;
        s.saved_at = info.modified;
        s.game_time = read_game_time(QDir(LocalServer::saves_dir()).filePath(info.name + QStringLiteral("/world.json")));
        out.append(s);
    }
    return out;
}

qint64 SaveSummary::read_game_time(const QString& world_file)
{
    QFile f(world_file);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QString head = QString::fromUtf8(f.read(HEAD_BYTES));
    // Sixteen digits always fit into a qint64. The stored value is in milliseconds: 1773446400999
    // becomes 1773446400 seconds.
    static const QRegularExpression clock(QStringLiteral("\"game_time_ms\"\\s*:\\s*(\\d{1,16})"));
    const QRegularExpressionMatch m = clock.match(head);
    return m.hasMatch() ? m.captured(1).toLongLong() / 1000 : 0;
}

QString SaveSummary::caption() const
{
    QStringList parts{name};
    // The game date is formatted in UTC, so it reads the same in every time zone; the save time
    // below uses the player's local time.
    if (game_time > 0)
        parts << QStringLiteral("Spieldatum %1")
                     .arg(QDateTime::fromSecsSinceEpoch(game_time, Qt::UTC).toString(QStringLiteral("dd.MM.yyyy")));
    if (saved_at > 0)
        parts << QStringLiteral("gespeichert %1")
                     .arg(QDateTime::fromSecsSinceEpoch(saved_at).toString(QStringLiteral("dd.MM.yyyy HH:mm")));
    return parts.join(QStringLiteral(" · "));
}
