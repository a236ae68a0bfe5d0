#pragma once
// The message envelope both sides speak: one JSON object per WebSocket text
// frame with "t" (type), "seq" (sequence number, only when > 0) and "p"
// (payload object).

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <optional>

struct Envelope {
    QString type;
    qint64 seq = 0;
    QJsonObject payload;

    // Decodes a frame. Nothing when the frame is not a JSON object; a missing
    // or mistyped "t" gives the empty type, "seq" 0 and "p" the empty object.
    static std::optional<Envelope> decode(const QByteArray& frame);
    QByteArray encode() const;
};

namespace protocol {
inline constexpr int PROTOCOL_VERSION = 1;
inline constexpr qint64 MAX_FRAME_BYTES = 4 * 1024 * 1024;
inline constexpr const char* WS_PATH = "/ws";
} // namespace protocol
