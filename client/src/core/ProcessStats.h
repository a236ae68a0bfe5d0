#pragma once
// What the running process has used so far, as the kernel counts it: the
// processor time of all its threads (the software rasteriser's included)
// and its peak and current resident memory. For the built-in benchmark and
// the start-up milestones.

#include <QtGlobal>

class ProcessStats {
public:
    // User plus system time of every thread of this process, in seconds.
    static double cpu_seconds();
    // The largest resident set so far (VmHWM), in MiB; -1 when unknown.
    static double peak_rss_mib();
    // The resident set now (VmRSS), in MiB; -1 when unknown.
    static double rss_mib();
};
