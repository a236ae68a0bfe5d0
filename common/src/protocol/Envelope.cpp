/*
 * Translates between Envelope and its JSON frame; decode fails only if the frame does not parse as
 * an object.
 */
#include "Envelope.h"

#include "Json.h"

std::optional<Envelope> Envelope::decode(const QByteArray& frame)
{
    QJsonObject root;
    if (!json::parse_object(frame, root))
        return std::nullopt;
    Envelope e;
    e.type = json::str(root, QLatin1StringView("t"));
    e.seq = json::integer(root, QLatin1StringView("seq"), 0);
    e.payload = json::obj(root, QLatin1StringView("p"));
    return e;
}

QByteArray Envelope::encode() const
{
    QJsonObject root;
    root.insert(QLatin1String("t"), type);
    // Omitting it loses nothing, as decode defaults to 0. As a double, seq is exact up to 2^53.
    if (seq > 0)
        root.insert(QLatin1String("seq"), static_cast<double>(seq));
    root.insert(QLatin1String("p"), payload);
    return json::compact(root);
}
