#pragma once
// The main menu's status line of the main server: "online with n players" or
// "not reachable", from "/api/status.php" (one request, 6 s at most, no retry).

#include "JsonFetch.h"

#include <QColor>
#include <QObject>
#include <QString>

class ServerStatus : public QObject {
    Q_OBJECT
public:
    static constexpr int TIMEOUT_MS = 6000;
    static inline const QColor ONLINE_COLOR = QColor::fromRgbF(0.4f, 0.95f, 0.55f);
    static inline const QColor OFFLINE_COLOR = QColor::fromRgbF(1.0f, 0.45f, 0.35f);
    static inline const QString CHECKING_TEXT = QStringLiteral("● Hauptserver wird geprüft …");
    static inline const QString OFFLINE_TEXT = QStringLiteral("● Hauptserver nicht erreichbar");

    // `status_url` defaults to the build's STATUS_URL.
    explicit ServerStatus(QString status_url = {}, QObject* parent = nullptr, int timeout_ms = TIMEOUT_MS);

    // Asks once; the text reads CHECKING_TEXT until the answer (or the limit).
    void check();
    const QString& text() const { return _text; }
    const QColor& color() const { return _color; }
    bool online() const { return _online; }
    int players() const { return _players; }

Q_SIGNALS:
    void changed(const QString& text, const QColor& color);

private:
    void _show(const QString& text, const QColor& color);

    QString _url;
    int _timeout_ms;
    JsonFetch _fetch;
    QString _text;
    QColor _color = QColor(Qt::white);
    bool _online = false;
    int _players = 0;
};
