#pragma once
// The HTTP services beside the game endpoint, for the client's main menu:
//   /api/status.php   {"online": true, "players": n}
//   /api/version.php  {"version", "url", "sha256", "signature"} of the client
//                     update the operator published (an "update info" file)
//   /api/news.php     {"news": [{"title", "summary"}, …]} from a news file
// Both files are JSON that the operator edits while the server runs; they are
// read again when they change. A missing or unusable file gives an empty
// answer of the same shape (and one warning per change of the file).

#include "WsTransport.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <functional>
#include <optional>

class WebServices {
public:
    static constexpr qint64 MAX_FILE_BYTES = 256 * 1024;
    static constexpr int MAX_NEWS = 20;
    static constexpr int MAX_TEXT_CHARS = 2000;

    WebServices(QString news_file, QString update_file, QString server_version, std::function<int()> players_online);

    std::optional<WsTransport::HttpAnswer> answer(const QString& path) const;

    QJsonObject status() const;
    QJsonObject version() const;
    QJsonObject news() const;

private:
    // A JSON object file, read again only when its size or time changed.
    struct CachedFile {
        QString path;
        qint64 size = -1;
        QDateTime modified;
        std::optional<QJsonObject> doc;
    };
    static const std::optional<QJsonObject>& _read(CachedFile& file, const char* what);

    mutable CachedFile _news;
    mutable CachedFile _update;
    QString _server_version;
    std::function<int()> _players_online;
};
