/*
 * Maps the connection state to German display text and keeps nothing between calls; all that is
 * shown comes in through the arguments.
 */
#include "ConnectionLine.h"

#include "Net.h"

QString ConnectionLine::toast_text(int net_state, const QString& url)
{
    if (net_state == Net::ONLINE)
        return {};
    return QStringLiteral("Verbinde mit dem Server %1 …").arg(url);
}

QString ConnectionLine::debug_text(int net_state, const QJsonObject& world_info, const QString& url,
                                   const QString& last_error)
{
    switch (net_state) {
    case Net::ONLINE: {
        const QJsonValue name = world_info.value(QStringLiteral("name"));
        const bool dev = world_info.value(QStringLiteral("dev")).toBool(false);
        // The arg() overload with several strings fills all places in one pass, so a "%2" inside
        // the world name stays as it is.
        return QStringLiteral("Server: verbunden – %1%2 (%3)")
            .arg(name.isString() ? name.toString() : QStringLiteral("?"),
                 dev ? QStringLiteral(" [dev]") : QString(), url);
    }
    case Net::CONNECTING:
    case Net::HANDSHAKE:
        return QStringLiteral("Server: verbinde mit %1 …").arg(url);
    // Any state not named above reads as offline; the dash appears only together with an error
    // text.
    default:
        return QStringLiteral("Server: offline, lokale Anzeigezeit%1")
            .arg(last_error.isEmpty() ? QString() : QStringLiteral(" – ") + last_error);
    }
}
