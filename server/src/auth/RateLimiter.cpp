/*
 * Keeps the times of recent hits per key, oldest first; allowed() tests and hit() records, and
 * both drop expired times before they count.
 */
#include "RateLimiter.h"

void RateLimiter::_expire(QVector<qint64>& v, qint64 now_ms) const
{
    // Counting stops at the first live time. A hit exactly one window old is expired.
    int drop = 0;
    while (drop < v.size() && now_ms - v[drop] >= _window_ms)
        ++drop;
    v.remove(0, drop);
}

bool RateLimiter::allowed(const QString& key, qint64 now_ms)
{
    auto it = _hits.find(key);
    if (it == _hits.end())
        return true;
    _expire(*it, now_ms);
    if (it->isEmpty()) {
        _hits.erase(it);
        return true;
    }
    return it->size() < _limit;
}

void RateLimiter::hit(const QString& key, qint64 now_ms)
{
    QVector<qint64>& v = _hits[key];
    _expire(v, now_ms);
    v.push_back(now_ms);
    // Bounded memory: a key never holds more than its limit.
    if (v.size() > _limit)
        v.remove(0, v.size() - _limit);
    if (_hits.size() > 100000)
        _hits.clear();
}
