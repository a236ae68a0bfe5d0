/*
 * Turns a wish for another speed or a pause into either a direct change of the local clock or
 * commands to the server, depending on whether the state is authoritative.
 */
#include "ClockControl.h"

#include "GameState.h"
#include "Net.h"

#include <QJsonObject>
#include <cmath>

double ClockControl::next_time_scale(double current, bool up)
{
    if (up) {
        // At 24 the entry 24 fails against 24.5, so 600 is returned; the margin of 0.5 keeps a
        // scale slightly off an entry from selecting that same entry again.
        for (double s : TIME_SCALES)
            if (s > current + 0.5)
                return s;
        return TIME_SCALES.back();
    }
    for (auto it = TIME_SCALES.rbegin(); it != TIME_SCALES.rend(); ++it)
        if (*it < current - 0.5)
            return *it;
    return TIME_SCALES.front();
}

QString ClockControl::request_clock(GameState& state, Net& net, double scale, bool paused)
{
    if (!state.is_authoritative()) {
        state.set_offline_clock(state.game_time(), scale, paused);
        return {};
    }
    if (!state.has_time_control())
        return QStringLiteral("Die Zeit dieser Welt läuft für alle Spieler gleich.");
    // Pause and speed are compared separately, so a pure speed change sends no pause command.
    if (paused != state.paused())
        net.send_command(QStringLiteral("pause"), QJsonObject{{QStringLiteral("paused"), paused}});
    if (std::abs(scale - state.time_scale()) > 0.01)
        net.send_command(QStringLiteral("set_speed"),
                         QJsonObject{{QStringLiteral("time_scale"), qint64(std::llround(scale))}});
    return {};
}
