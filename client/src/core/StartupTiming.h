#pragma once
// Start-up milestones for the start-up benchmark: with "--timing" on the
// command line, the first time each milestone is reached the client writes
// "veltrion: timing <name> <ms> rss_mib=<now> peak_mib=<peak>" to standard
// error, in milliseconds since the process started and MiB of resident
// memory. Without the switch the moments are only kept, for the built-in
// benchmark's report.

#include <QString>

class StartupTiming {
public:
    static void mark(const char* milestone);
    // When the milestone was first reached (ms since the process started); -1 before.
    static qint64 milestone_ms(const char* milestone);
    // Milliseconds since the process started.
    static qint64 elapsed_ms();
};
