/*
 * Runs one GET at a time and turns its end into a single Result. The size check and the timer do
 * not report anything themselves: they set a flag and abort the reply, which makes it emit
 * finished, and _finish() then picks the error from the flags. Each signal handler first compares
 * its reply with the current one, so an abandoned request cannot answer for a newer one.
 */
#include "JsonFetch.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

JsonFetch::JsonFetch(QObject* parent) : QObject(parent) {}

JsonFetch::~JsonFetch()
{
    if (_reply) {
        // Disconnected first, because abort() emits finished and would otherwise run _finish() on
        // an object being destroyed.
        _reply->disconnect(this);
        _reply->abort();
        _reply->deleteLater();
    }
}

QNetworkAccessManager* JsonFetch::network()
{
    // The manager belongs to the application object and dies with it. The QPointer then turns null
    // instead of dangling.
    static QPointer<QNetworkAccessManager> manager;
    if (!manager)
        manager = new QNetworkAccessManager(QCoreApplication::instance());
    return manager;
}

void JsonFetch::get(const QString& url, int timeout_ms, Done done)
{
    if (_reply) {
        _reply->disconnect(this);
        _reply->abort();
        _reply->deleteLater();
    }
    _done = std::move(done);
    _too_large = false;
    _timed_out = false;
    const QUrl target(url);
    if (!target.isValid() || (target.scheme() != QLatin1String("http") && target.scheme() != QLatin1String("https"))) {
        _reply = nullptr;
        // Never before get() returns.
        QTimer::singleShot(0, this, [this, url] {
            Done d = std::exchange(_done, {});
            if (d)
                d(Result{false, 0, {}, QStringLiteral("keine HTTP-Adresse: %1").arg(url)});
        });
        return;
    }
    QNetworkRequest request(target);
    // Follows redirects, but not from https down to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setRawHeader("Accept", "application/json");
    QNetworkReply* reply = network()->get(request);
    _reply = reply;
    // Nothing but the body is kept, and never more than the limit.
    connect(reply, &QNetworkReply::downloadProgress, this, [this, reply](qint64 received, qint64 total) {
        // The total is -1 when the server names no length, so the bytes received are checked as
        // well.
        if (reply == _reply && (received > MAX_BODY_BYTES || total > MAX_BODY_BYTES)) {
            _too_large = true;
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        if (reply == _reply)
            _finish(QString());
    });
    // With the reply as context, the timer lapses once the reply is deleted.
    QTimer::singleShot(timeout_ms, reply, [this, reply] {
        if (reply == _reply && !reply->isFinished()) {
            _timed_out = true;
            reply->abort();
        }
    });
}

void JsonFetch::_finish(const QString&)
{
    QNetworkReply* reply = _reply;
    _reply = nullptr;
    Result r;
    r.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // The flags come first because an abort also sets an error on the reply. A 404 sets one too,
    // but has a status and so is reported as "HTTP 404".
    if (_timed_out) {
        r.error = QStringLiteral("Zeitlimit überschritten");
    } else if (_too_large) {
        r.error = QStringLiteral("Antwort größer als %1 Bytes").arg(MAX_BODY_BYTES);
    } else if (reply->error() != QNetworkReply::NoError && r.status == 0) {
        r.error = reply->errorString();
    } else if (r.status != 200) {
        r.error = QStringLiteral("HTTP %1").arg(r.status);
    } else {
        QJsonParseError parse{};
        const QJsonDocument doc = QJsonDocument::fromJson(reply->read(MAX_BODY_BYTES + 1), &parse);
        if (doc.isObject()) {
            r.ok = true;
            r.body = doc.object();
        } else {
            r.error = QStringLiteral("kein JSON-Objekt");
        }
    }
    reply->deleteLater();
    // Emptied before the call, so that the callback can start a new get() without its `done` being
    // overwritten.
    Done d = std::exchange(_done, {});
    if (d)
        d(r);
}
