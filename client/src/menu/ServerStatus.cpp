/*
 * Asks the status address once per check() and reports the result as a text with a colour. check()
 * first resets to offline and shows the checking text, then the answer's callback settles the
 * state. Each change of display goes through _show().
 */
#include "ServerStatus.h"

#include "GameSettings.h"

#include <QJsonValue>
#include <cmath>
#include <limits>

ServerStatus::ServerStatus(QString status_url, QObject* parent, int timeout_ms)
    : QObject(parent), _url(status_url.isEmpty() ? GameSettings::STATUS_URL : std::move(status_url)),
      _timeout_ms(timeout_ms)
{
}

void ServerStatus::check()
{
    _online = false;
    _players = 0;
    _show(CHECKING_TEXT, QColor(Qt::white));
    _fetch.get(_url, _timeout_ms, [this](const JsonFetch::Result& r) {
        // Only a JSON true counts as online; a 1 or the string "true" reads as offline.
        if (!r.ok || r.body.value(QLatin1String("online")) != QJsonValue(true)) {
            if (!r.ok)
                qInfo("ServerStatus: %s: %s", qPrintable(_url), qPrintable(r.error));
            _show(OFFLINE_TEXT, OFFLINE_COLOR);
            return;
        }
        // A count that is no whole number in range reads as none.
        const QJsonValue p = r.body.value(QLatin1String("players"));
        const double n = p.isDouble() ? p.toDouble() : 0.0;
        // The range is tested before the cast, because converting a double outside int's range is
        // undefined; -1 or 3e9 gives 0.
        _players = std::isfinite(n) && n >= 0.0 && n <= std::numeric_limits<int>::max() ? static_cast<int>(n) : 0;
        _online = true;
        _show(QStringLiteral("● Hauptserver online · %1 Spieler").arg(_players), ONLINE_COLOR);
    });
}

void ServerStatus::_show(const QString& text, const QColor& color)
{
    // Stored before the signal, so a directly connected slot already reads the new values.
    _text = text;
    _color = color;
    Q_EMIT changed(text, color);
}
