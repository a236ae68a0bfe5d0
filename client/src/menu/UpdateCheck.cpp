/*
 * Asks the version service once and turns its JSON answer into an offer only if every field
 * passes. check() drops the previous offer first, and the callback stores the new one before it
 * emits update_available and then check_finished, so a listener to either signal finds offer()
 * already settled.
 */
#include "UpdateCheck.h"

#include "AppPaths.h"
#include "GameSettings.h"
#include "NewsFeed.h"

#include <QUrl>
#include <algorithm>

UpdateCheck::UpdateCheck(QString version_url, QString current_version, QObject* parent, int timeout_ms)
    : QObject(parent),
      _url(version_url.isEmpty() ? NewsFeed::service_url(QStringLiteral("/api/version.php")) : std::move(version_url)),
      _current(std::move(current_version)), _timeout_ms(timeout_ms)
{
}

bool UpdateCheck::newer(const QString& a, const QString& b)
{
    // Comparing numbers rather than text makes "1.10" newer than "1.9" (10 > 9 in the second
    // part), while "1.2" and "1.2.0" are equal and give false.
    const QStringList pa = a.split(QLatin1Char('.'));
    const QStringList pb = b.split(QLatin1Char('.'));
    for (qsizetype i = 0; i < std::max(pa.size(), pb.size()); ++i) {
        // A part that is no whole number counts as 0.
        const qlonglong x = i < pa.size() ? pa.at(i).toLongLong() : 0;
        const qlonglong y = i < pb.size() ? pb.at(i).toLongLong() : 0;
        if (x != y)
            return x > y;
    }
    return false;
}

bool UpdateCheck::wanted() { return !AppPaths::is_dev_run() && !GameSettings::is_mobile(); }

QString UpdateCheck::button_text(const QString& version)
{
    return QStringLiteral("Update auf %1 installieren").arg(version);
}

void UpdateCheck::check()
{
    _offer.reset();
    _fetch.get(_url, _timeout_ms, [this](const JsonFetch::Result& r) {
        if (r.ok) {
            const auto text = [&r](const char* key) {
                const QJsonValue v = r.body.value(QLatin1String(key));
                return v.isString() ? v.toString() : QString();
            };
            // A missing or non-string field becomes an empty string, which the conditions below
            // turn down.
            Offer o{text("version"), text("url"), text("sha256").toLower(), text("signature").toLower()};
            const QUrl url(o.url);
            const bool url_ok = !o.url.isEmpty() && url.isValid()
                && (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"));
            if (newer(o.version, _current) && url_ok && !o.sha256.isEmpty() && !o.signature.isEmpty()) {
                _offer = o;
                Q_EMIT update_available(o.version);
            }
        }
        // Emitted after a failed request too, so a waiting caller is always released.
        Q_EMIT check_finished();
    });
}
