#pragma once
// What the single-player page shows of a stored game: its name, the game
// date it reached and when it was last saved. Read from the save folder that
// the local server writes ("saves/<name>/world.json").

#include <QList>
#include <QString>

class SaveSummary {
public:
    QString name;
    // Unix seconds of the game clock at the save; 0 when unknown.
    qint64 game_time = 0;
    // Unix seconds of the newest file of the game.
    qint64 saved_at = 0;

    // Every stored game, newest first.
    static QList<SaveSummary> list();
    // The game clock stored in a save file; 0 when the file is missing or has no clock.
    static qint64 read_game_time(const QString& world_file);
    // "Spiel 2026-12-30 09-35-19 · Spieldatum 14.03.2026 · gespeichert 30.12.2026 09:41"
    QString caption() const;
};
