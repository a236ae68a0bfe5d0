/*
 * Moves game time on in whole milliseconds and carries the fraction to the next call, measuring
 * day() and the limits of restore() from the instant set by start_at(), which has to come first.
 */
#include "GameClock.h"

#include "Json.h"

#include <QDateTime>

#include <cmath>

void GameClock::start_at(const QDate& start_date)
{
    _start_ms = QDateTime(start_date, QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
    _game_ms = _start_ms;
    _carry = 0.0;
}

qint64 GameClock::advance(qint64 real_ms)
{
    ++_tick;
    if (_paused || real_ms <= 0)
        return 0;
    // At scale 0.5, two calls of 3 ms gain 1 and then 2: the first leaves 0.5 in _carry.
    const double gained = static_cast<double>(real_ms) * _scale + _carry;
    const qint64 whole = static_cast<qint64>(std::floor(gained));
    _carry = gained - static_cast<double>(whole);
    _game_ms += whole;
    return whole;
}

int GameClock::day() const
{
    return static_cast<int>(std::floor(static_cast<double>(_game_ms - _start_ms) / DAY_MS));
}

void GameClock::hold_at_most(qint64 limit_ms)
{
    if (_game_ms > limit_ms) {
        _game_ms = limit_ms;
        _carry = 0.0;
    }
}

QJsonObject GameClock::to_json() const
{
    QJsonObject o;
    o.insert(QLatin1String("tick"), static_cast<double>(_tick));
    o.insert(QLatin1String("game_time_ms"), static_cast<double>(_game_ms));
    o.insert(QLatin1String("time_scale"), _scale);
    o.insert(QLatin1String("paused"), _paused);
    return o;
}

void GameClock::restore(const QJsonObject& o)
{
    const qint64 t = json::integer(o, QLatin1StringView("game_time_ms"), _game_ms);
    // A time before the start, or 365000 days or more after it, is ignored and the current time
    // stays.
    if (t >= _start_ms && t < _start_ms + 1000LL * 365 * DAY_MS)
        _game_ms = t;
    _tick = std::max<qint64>(0, json::integer(o, QLatin1StringView("tick"), _tick));
}
