#pragma once
// The moments at which frames reached the screen, and what a benchmark
// reports of them: frames per second over a span and percentiles of the
// time between two consecutive frames.

#include <QtGlobal>
#include <vector>

class FrameTimes {
public:
    // A frame shown at `ms` (a monotonic clock, milliseconds, non-decreasing).
    void add(double ms);
    void clear() { _moments.clear(); }

    int frames() const { return static_cast<int>(_moments.size()); }
    // Frames per second over `span_ms`; 0 for an empty span.
    double per_second(double span_ms) const;
    // The p-th percentile (0..100, nearest rank) of the intervals between
    // consecutive frames, in ms; 0 with fewer than two frames.
    double interval_percentile(double p) const;

private:
    std::vector<double> _moments;
};
