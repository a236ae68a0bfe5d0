#pragma once
// The game's save folder: "<save-dir>/<name>/world.json", always written to a
// temporary file and renamed over the old one (QSaveFile), so an interrupted
// save leaves the previous one intact.

#include <QJsonObject>
#include <QString>
#include <optional>

class SaveStore {
public:
    static constexpr const char* WORLD_FILE = "world.json";
    static constexpr const char* ACCOUNTS_FILE = "accounts.sqlite";

    SaveStore(const QString& save_dir, const QString& game_name);
    bool enabled() const { return !_folder.isEmpty(); }
    QString folder() const { return _folder; }
    QString world_path() const;
    QString accounts_path() const;

    // Creates the folder when missing.
    bool prepare(QString& error);
    // The stored save, or nothing (no file; `error` set when it is unusable).
    std::optional<QJsonObject> load(QString& error) const;
    // Writes atomically. `stall_ms` > 0 pauses halfway (a testing aid).
    bool save(const QJsonObject& doc, QString& error, qint64 stall_ms = 0);

private:
    QString _folder;
};
