#pragma once
// One HTTP GET whose answer is a JSON object, for the main menu's services.
// It never blocks: the answer arrives through `done`, on the main thread and
// never before get() has returned. A time limit covers the whole request, an
// answer larger than MAX_BODY_BYTES is cut off, and every failure (no
// connection, HTTP status other than 200, not a JSON object) is a result with
// ok false, never an exception or a hang.

#include <QJsonObject>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QNetworkAccessManager;

class JsonFetch : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 MAX_BODY_BYTES = 1024 * 1024;

    struct Result {
        bool ok = false;     // HTTP 200 and a JSON object
        int status = 0;      // HTTP status; 0 without an answer
        QJsonObject body;
        QString error;       // why not ok (for the log)
    };
    using Done = std::function<void(const Result&)>;

    explicit JsonFetch(QObject* parent = nullptr);
    ~JsonFetch() override;

    // Starts the request; a running one is abandoned (its `done` never runs).
    void get(const QString& url, int timeout_ms, Done done);
    bool busy() const { return _reply != nullptr; }

    // The process's network access for the menu's services.
    static QNetworkAccessManager* network();

private:
    void _finish(const QString& error);

    QPointer<QNetworkReply> _reply;
    Done _done;
    bool _too_large = false;
    bool _timed_out = false;
};
