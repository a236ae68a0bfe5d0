/*
 * Reads and writes the world as one JSON document in the game's folder. An empty save directory
 * leaves `_folder` empty and switches saving off: prepare() then succeeds without doing anything,
 * load() finds nothing, and save() fails with an error.
 */
#include "SaveStore.h"

#include "Json.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QSaveFile>
#include <QThread>
#include <QtGlobal>

SaveStore::SaveStore(const QString& save_dir, const QString& game_name)
{
    if (!save_dir.isEmpty())
        _folder = QDir(save_dir).absoluteFilePath(game_name);
}

QString SaveStore::world_path() const { return QDir(_folder).absoluteFilePath(QLatin1String(WORLD_FILE)); }
QString SaveStore::accounts_path() const { return QDir(_folder).absoluteFilePath(QLatin1String(ACCOUNTS_FILE)); }

bool SaveStore::prepare(QString& error)
{
    if (!enabled())
        return true;
    if (!QDir().mkpath(_folder)) {
        error = QStringLiteral("cannot create the save folder '%1'").arg(_folder);
        return false;
    }
    return true;
}

std::optional<QJsonObject> SaveStore::load(QString& error) const
{
    if (!enabled())
        return std::nullopt;
    QFile f(world_path());
    // No file means a new game and leaves `error` untouched. Callers tell this from a damaged save
    // by `error`, so it should be empty beforehand.
    if (!f.exists())
        return std::nullopt;
    if (!f.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot read the save '%1'").arg(world_path());
        return std::nullopt;
    }
    QJsonObject doc;
    QString perr;
    if (!json::parse_object(f.readAll(), doc, &perr)) {
        error = QStringLiteral("the save '%1' is damaged (%2)").arg(world_path(), perr);
        return std::nullopt;
    }
    return doc;
}

bool SaveStore::save(const QJsonObject& doc, QString& error, qint64 stall_ms)
{
    if (!enabled()) {
        error = QStringLiteral("no save folder");
        return false;
    }
    // Succeeds when the folder is already there, and restores one removed since prepare().
    if (!QDir().mkpath(_folder)) {
        error = QStringLiteral("cannot create the save folder '%1'").arg(_folder);
        return false;
    }
    const QByteArray bytes = QJsonDocument(doc).toJson(QJsonDocument::Compact);
    QSaveFile f(world_path());
    if (!f.open(QIODevice::WriteOnly)) {
        error = QStringLiteral("cannot write '%1': %2").arg(world_path(), f.errorString());
        return false;
    }
    // Two writes give the pause a place in the middle: 101 bytes go out as 50 and 51.
    const qint64 half = bytes.size() / 2;
    bool ok = f.write(bytes.constData(), half) == half;
    if (ok && stall_ms > 0) {
        // Pushes the first half out of the buffer, so a process stopped during the pause leaves a
        // partial temporary file beside the old save. The sleep blocks the calling thread.
        f.flush();
        qWarning("SaveStore: save paused halfway for %lld ms (testing aid)", static_cast<long long>(stall_ms));
        QThread::msleep(static_cast<unsigned long>(stall_ms));
    }
    ok = ok && f.write(bytes.constData() + half, bytes.size() - half) == bytes.size() - half;
    if (!ok) {
        error = QStringLiteral("cannot write '%1': %2").arg(world_path(), f.errorString());
        // After cancelWriting(), commit() discards the temporary file and keeps the old save.
        f.cancelWriting();
        f.commit();
        return false;
    }
    // Only here does the new file replace the old one.
    if (!f.commit()) {
        error = QStringLiteral("cannot complete '%1': %2").arg(world_path(), f.errorString());
        return false;
    }
    return true;
}
