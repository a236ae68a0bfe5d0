#pragma once
// The player's requests to pause, resume or change the speed of the game
// clock. Offline the displayed clock changes at once; online the server is
// asked and its next clock shows the effect.

#include <QString>
#include <array>

class GameState;
class Net;

class ClockControl {
public:
    ClockControl() = delete;

    // Game seconds per real second that the keys step through.
    static constexpr std::array<double, 5> TIME_SCALES{1.0, 24.0, 600.0, 3600.0, 21600.0};

    // Upward the first entry above current + 0.5 (else the last); downward
    // the last entry below current − 0.5 (else the first).
    static double next_time_scale(double current, bool up);

    // Applies or sends a clock request. Returns the status message to show
    // (empty when there is none).
    static QString request_clock(GameState& state, Net& net, double scale, bool paused);
};
