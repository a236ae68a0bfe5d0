/*
 * Stores raw frame moments and derives the rate and interval percentiles from them on demand.
 */
#include "FrameTimes.h"

#include <algorithm>
#include <cmath>

void FrameTimes::add(double ms)
{
    _moments.push_back(ms);
}

double FrameTimes::per_second(double span_ms) const
{
    return span_ms > 0.0 ? frames() * 1000.0 / span_ms : 0.0;
}

double FrameTimes::interval_percentile(double p) const
{
    if (_moments.size() < 2)
        return 0.0;
    std::vector<double> intervals;
    intervals.reserve(_moments.size() - 1);
    for (size_t i = 1; i < _moments.size(); ++i)
        intervals.push_back(std::max(0.0, _moments[i] - _moments[i - 1]));
    std::sort(intervals.begin(), intervals.end());
    // Nearest rank: the smallest interval that at least p % of all do not exceed.
    const double rank = std::ceil(std::clamp(p, 0.0, 100.0) / 100.0 * static_cast<double>(intervals.size()));
    // Ten intervals with p = 95 give rank 10, index 9. For p = 0 the rank 0 is raised to 1, since
    // 0 - 1 would wrap and select the largest interval.
    const size_t index = static_cast<size_t>(std::max(1.0, rank)) - 1;
    return intervals[std::min(index, intervals.size() - 1)];
}
