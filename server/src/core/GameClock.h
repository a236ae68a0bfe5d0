#pragma once
// The world's clock: game time in milliseconds since the Unix epoch, moved by
// real time times the time scale unless paused.

#include <QDate>
#include <QJsonObject>

class GameClock {
public:
    static constexpr qint64 DAY_MS = 86400000;

    void start_at(const QDate& start_date);
    // Advances by `real_ms` of real time; returns the game milliseconds gained.
    qint64 advance(qint64 real_ms);
    qint64 game_ms() const { return _game_ms; }
    qint64 start_ms() const { return _start_ms; }
    // Whole game days since the start date at 00:00 UTC.
    int day() const;
    double scale() const { return _scale; }
    bool paused() const { return _paused; }
    qint64 tick() const { return _tick; }
    void set_scale(double scale) { _scale = scale; }
    void set_paused(bool p) { _paused = p; }
    // Holds the game time at most `max_ms` past a given instant (the
    // simulation catching up).
    void hold_at_most(qint64 limit_ms);
    QJsonObject to_json() const;
    // Restores game time and tick of a save; scale and pause come from the
    // command line of the resumed run.
    void restore(const QJsonObject& o);

private:
    qint64 _start_ms = 0;
    qint64 _game_ms = 0;
    double _scale = 600.0;
    double _carry = 0.0;     // fractions of a game millisecond
    bool _paused = false;
    qint64 _tick = 0;
};
