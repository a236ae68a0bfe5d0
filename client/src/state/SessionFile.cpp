#include "SessionFile.h"

#include "IniFile.h"

#include <QDir>
#include <QFileInfo>
#include <utility>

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
    return file.save(_path, true);
}
