/*
 * Maps three fixed paths to compact JSON bodies and returns nothing for other paths, which leaves
 * that answer to the caller. status() asks the player-count callback on each call, while version()
 * and news() go through _read(), which keeps one parsed object per file. Those caches are mutable
 * members changed from const methods, so calls on one object must not overlap across threads.
 */
#include "WebServices.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QRegularExpression>

Q_LOGGING_CATEGORY(lcWeb, "veltriond.web")

namespace {

QByteArray encode(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

// A missing key and a value that is not a string both give an empty string, so callers handle the
// two alike. Longer text is cut, not refused.
QString text(const QJsonObject& o, const char* key, int max_chars)
{
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isString() ? v.toString().left(max_chars) : QString();
}

} // namespace

WebServices::WebServices(QString news_file, QString update_file, QString server_version,
                         std::function<int()> players_online)
    : _server_version(std::move(server_version)), _players_online(std::move(players_online))
{
    _news.path = std::move(news_file);
    _update.path = std::move(update_file);
}

std::optional<WsTransport::HttpAnswer> WebServices::answer(const QString& path) const
{
    if (path == QLatin1String("/api/status.php"))
        return WsTransport::HttpAnswer{200, encode(status())};
    if (path == QLatin1String("/api/version.php"))
        return WsTransport::HttpAnswer{200, encode(version())};
    if (path == QLatin1String("/api/news.php"))
        return WsTransport::HttpAnswer{200, encode(news())};
    return std::nullopt;
}

QJsonObject WebServices::status() const
{
    // Calling an empty std::function throws, so without a callback the count is 0.
    return QJsonObject{{QStringLiteral("online"), true},
                       {QStringLiteral("players"), _players_online ? _players_online() : 0}};
}

QJsonObject WebServices::version() const
{
    // Without a published update the answer names this server's version and
    // no archive, so that no client offers anything.
    QJsonObject out{{QStringLiteral("version"), _server_version},
                    {QStringLiteral("url"), QString()},
                    {QStringLiteral("sha256"), QString()},
                    {QStringLiteral("signature"), QString()}};
    // This refers into the cache and is no copy; it holds until _read() next runs on the same
    // file.
    const std::optional<QJsonObject>& doc = _read(_update, "update info");
    if (!doc)
        return out;
    // One to eight groups of up to nine digits: "1.20.3" passes, "v1.2" and "1.2-beta" do not.
    // Nine digits keep each group within a 32-bit int.
    static const QRegularExpression version_re(QStringLiteral("^[0-9]{1,9}(\\.[0-9]{1,9}){0,7}$"));
    static const QRegularExpression sha_re(QStringLiteral("^[0-9a-fA-F]{64}$"));
    static const QRegularExpression sig_re(QStringLiteral("^[0-9a-fA-F]{128}$"));
    const QString v = text(*doc, "version", 100);
    const QString url = text(*doc, "url", 2000);
    const QString sha = text(*doc, "sha256", 64);
    const QString sig = text(*doc, "signature", 128);
    const bool url_ok = url.startsWith(QLatin1String("https://")) || url.startsWith(QLatin1String("http://"));
    // All four fields stand or fall together. One bad field returns `out` as first filled, so a
    // client never sees the new version number without its archive, hash and signature.
    if (!version_re.match(v).hasMatch() || !url_ok || !sha_re.match(sha).hasMatch() || !sig_re.match(sig).hasMatch()) {
        qCWarning(lcWeb) << "update info" << _update.path
                         << "needs \"version\" (dotted numbers), \"url\" (http or https), \"sha256\" (64 hex) "
                            "and \"signature\" (128 hex); not offering it";
        return out;
    }
    out.insert(QStringLiteral("version"), v);
    out.insert(QStringLiteral("url"), url);
    // The patterns accept both cases of hex digits; the answer has one spelling.
    out.insert(QStringLiteral("sha256"), sha.toLower());
    out.insert(QStringLiteral("signature"), sig.toLower());
    return out;
}

QJsonObject WebServices::news() const
{
    QJsonArray items;
    if (const std::optional<QJsonObject>& doc = _read(_news, "news")) {
        for (const QJsonValue& v : doc->value(QLatin1String("news")).toArray()) {
            if (!v.isObject())
                continue;
            const QJsonObject o = v.toObject();
            const QString title = text(o, "title", MAX_TEXT_CHARS);
            const QString summary = text(o, "summary", MAX_TEXT_CHARS);
            // An entry with only one of the two texts is kept, and the other is sent as "".
            if (title.isEmpty() && summary.isEmpty())
                continue;
            items.append(QJsonObject{{QStringLiteral("title"), title}, {QStringLiteral("summary"), summary}});
            // Only accepted entries count, so skipped ones do not use up the 20 places.
            if (items.size() == MAX_NEWS)
                break;
        }
    }
    return QJsonObject{{QStringLiteral("news"), items}};
}

const std::optional<QJsonObject>& WebServices::_read(CachedFile& file, const char* what)
{
    if (file.path.isEmpty())
        return file.doc;
    const QFileInfo info(file.path);
    // A missing file is recorded as size -1 with an invalid time, which are also the starting
    // values of CachedFile. A file absent from the start therefore returns below without a
    // warning, while one deleted later gets past the comparison once.
    const qint64 size = info.exists() ? info.size() : -1;
    const QDateTime modified = info.exists() ? info.lastModified() : QDateTime();
    if (size == file.size && modified == file.modified)
        return file.doc;
    // Recorded before the file is opened, so a bad file is logged once and not tried again until
    // it changes. The old object is dropped first, so outdated content is not served in its place.
    file.size = size;
    file.modified = modified;
    file.doc.reset();
    if (size < 0) {
        qCWarning(lcWeb) << what << "file" << file.path << "is missing";
        return file.doc;
    }
    if (size > MAX_FILE_BYTES) {
        qCWarning(lcWeb) << what << "file" << file.path << "is larger than" << MAX_FILE_BYTES << "bytes";
        return file.doc;
    }
    QFile f(file.path);
    if (!f.open(QIODevice::ReadOnly)) {
        qCWarning(lcWeb) << what << "file" << file.path << "cannot be read:" << f.errorString();
        return file.doc;
    }
    QJsonParseError error{};
    // The read has its own limit because the file can grow after its size was taken.
    const QJsonDocument doc = QJsonDocument::fromJson(f.read(MAX_FILE_BYTES), &error);
    if (!doc.isObject()) {
        qCWarning(lcWeb) << what << "file" << file.path << "is not a JSON object:" << error.errorString();
        return file.doc;
    }
    file.doc = doc.object();
    return file.doc;
}
