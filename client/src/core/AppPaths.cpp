/*
 * Resolves the client's paths anew on each call, from the strongest source down: an override set
 * at run time, then the development marker, then a place beside the executable. The user directory
 * has a chain of its own that skips the marker and can end in the home folder. The marker is read
 * once and kept, while a changed override takes effect on the next call; paths already handed out
 * do not follow it.
 */
#include "AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {

struct Overrides {
    QString client_dir;
    QString user_dir;
    QString server;
};

Overrides& overrides()
{
    static Overrides o;
    return o;
}

QString executable_dir()
{
    // applicationDirPath() needs an application object; until one exists the working directory
    // stands in.
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
}

// The marker's keys, read once per process.
struct DevMarker {
    bool present = false;
    QString client_dir;
    QString server;
};

const DevMarker& dev_marker()
{
    // The first call fixes the result for the whole process. It should come after the application
    // object exists, or the marker is looked for in the working directory.
    static const DevMarker marker = [] {
        DevMarker m;
        const QString path = executable_dir() + QLatin1Char('/') + QLatin1String(AppPaths::DEV_MARKER);
        if (!QFileInfo::exists(path))
            return m;
        QSettings ini(path, QSettings::IniFormat);
        m.client_dir = ini.value(QStringLiteral("client_dir")).toString();
        m.server = ini.value(QStringLiteral("server")).toString();
        // A marker whose folder is missing counts as no marker, and its server entry is then
        // ignored too.
        m.present = !m.client_dir.isEmpty() && QFileInfo(m.client_dir).isDir();
        return m;
    }();
    return marker;
}

QString server_file_name()
{
#ifdef Q_OS_WIN
    return QStringLiteral("veltriond.exe");
#else
    return QStringLiteral("veltriond");
#endif
}

} // namespace

bool AppPaths::is_dev_run() { return dev_marker().present; }

QString AppPaths::client_dir()
{
    if (!overrides().client_dir.isEmpty())
        return overrides().client_dir;
    if (dev_marker().present)
        return dev_marker().client_dir;
    return executable_dir();
}

QString AppPaths::asset(const QString& relative)
{
    return QDir(client_dir()).filePath(relative);
}

QString AppPaths::server_executable()
{
    if (!overrides().server.isEmpty())
        return overrides().server;
    if (dev_marker().present && !dev_marker().server.isEmpty())
        return dev_marker().server;
    return QDir(executable_dir()).filePath(QStringLiteral("server/") + server_file_name());
}

QString AppPaths::server_data_file()
{
    // An overridden client folder brings its own world file even without a marker; an overridden
    // server executable has no influence here.
    if (dev_marker().present || !overrides().client_dir.isEmpty())
        return asset(QStringLiteral("data/world/world_2026.json"));
    return QDir(executable_dir()).filePath(QStringLiteral("server/data/world_2026.json"));
}

QString AppPaths::user_data_dir()
{
    QString dir = overrides().user_dir;
    if (dir.isEmpty())
        dir = qEnvironmentVariable("VELTRION_USER_DIR");
    if (dir.isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (dir.isEmpty())
        dir = QDir::home().filePath(QStringLiteral(".veltrion"));
    QDir().mkpath(dir);
    return dir;
}

QString AppPaths::user_file(const QString& name) { return QDir(user_data_dir()).filePath(name); }

void AppPaths::set_client_dir(const QString& dir) { overrides().client_dir = dir; }

void AppPaths::set_user_data_dir(const QString& dir) { overrides().user_dir = dir; }

void AppPaths::set_server_executable(const QString& path) { overrides().server = path; }
