/*
 * Registers the globe's font file with Qt once and builds each QFont from the family name kept
 * from that, leaving the family unset when registration gave none.
 */
#include "GlobeFont.h"

#include "AppPaths.h"

#include <QFontDatabase>
#include <QStringList>
#include <QtDebug>

namespace {

QString family()
{
    // The initialiser runs on the first call only, so a failed load is kept too and not tried
    // again.
    static const QString name = [] {
        const QString path = AppPaths::asset(QString::fromLatin1(GlobeFont::PATH));
        const int id = QFontDatabase::addApplicationFont(path);
        const QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
        if (families.isEmpty()) {
            qWarning().noquote() << QStringLiteral("GlobeFont: '%1' fehlt oder ist unlesbar – Standardschrift").arg(path);
            return QString();
        }
        return families.first();
    }();
    return name;
}

} // namespace

QFont GlobeFont::font(int pixel_size, bool bold)
{
    QFont f;
    const QString name = family();
    if (!name.isEmpty())
        f.setFamily(name);
    f.setPixelSize(pixel_size);
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}
