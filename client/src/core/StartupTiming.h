#pragma once
// Start-up milestones for the start-up benchmark: with "--timing" on the
// command line, the first time each milestone is reached the client writes
// "veltrion: timing <name> <ms>" to standard error, in milliseconds since
// the process started. Without the switch it costs one flag test.

#include <QString>

class StartupTiming {
public:
    static void mark(const char* milestone);
    // Milliseconds since the process started.
    static qint64 elapsed_ms();
};
