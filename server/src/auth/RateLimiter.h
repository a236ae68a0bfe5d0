#pragma once
// A sliding-window limit: at most `limit` hits per key within `window_ms`.

#include <QHash>
#include <QString>
#include <QVector>

class RateLimiter {
public:
    RateLimiter(int limit, qint64 window_ms) : _limit(limit), _window_ms(window_ms) {}
    // Whether another hit would be allowed now (does not record one).
    bool allowed(const QString& key, qint64 now_ms);
    void hit(const QString& key, qint64 now_ms);
    void clear(const QString& key) { _hits.remove(key); }

private:
    void _expire(QVector<qint64>& v, qint64 now_ms) const;
    int _limit;
    qint64 _window_ms;
    QHash<QString, QVector<qint64>> _hits;
};
