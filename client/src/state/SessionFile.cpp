#include "SessionFile.h"

#include "IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <utility>

#ifdef Q_OS_UNIX
#include <cstdio>
#include <unistd.h>
#endif

namespace {

#ifdef Q_OS_UNIX
// The new contents go into a file that is private from the moment it exists
// (created with mode 0600, never widened and narrowed later, so no other user
// can open it in between), and then take the old file's place in one step.
bool write_private(const QString& path, const QByteArray& bytes)
{
    // A linked session file is rewritten where it really lives.
    const QFileInfo info(path);
    const QString target = info.isSymLink() && !info.canonicalFilePath().isEmpty() ? info.canonicalFilePath() : path;
    for (int attempt = 0; attempt < 8; ++attempt) {
        const QString temp = QStringLiteral("%1.%2.tmp")
                                 .arg(target)
                                 .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        QFile f(temp);
        if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
            if (f.error() == QFileDevice::OpenError && QFileInfo::exists(temp))
                continue; // that name is taken: another one
            return false;
        }
        const bool written = f.write(bytes) == bytes.size() && f.flush() && ::fsync(f.handle()) == 0;
        f.close();
        if (!written
            || std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(target).constData()) != 0) {
            QFile::remove(temp);
            return false;
        }
        return true;
    }
    return false;
}
#endif

} // namespace

SessionFile::SessionFile(QString path)
    : _path(std::move(path))
{
}

QString SessionFile::load_token(const QString& url) const
{
    IniFile file;
    if (file.load(_path) != IniFile::LoadResult::Ok)
        return {};
    const QVariant token = file.value(QString::fromLatin1(SECTION), url);
    return token.isValid() ? token.toString() : QString();
}

bool SessionFile::store_token(const QString& url, const QString& token) const
{
    IniFile file;
    const IniFile::LoadResult loaded = file.load(_path);
    if (loaded == IniFile::LoadResult::Unreadable)
        return false; // replacing it would lose the other servers' tokens
    const QString section = QString::fromLatin1(SECTION);
    if (token.isEmpty()) {
        if (!file.remove(section, url))
            return true; // nothing to erase
    } else {
        file.set_value(section, url, token);
    }
    QDir().mkpath(QFileInfo(_path).absolutePath());
#ifdef Q_OS_UNIX
    return write_private(_path, file.to_bytes());
#else
    return file.save(_path, true);
#endif
}
