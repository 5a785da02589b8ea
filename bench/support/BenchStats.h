// What every benchmark reports: the median of the per-round ratios, each round running ours and the
// reference back to back, so that a disturbance of the machine weighs on both alike.
#pragma once

#include <algorithm>
#include <vector>

inline double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Which of the two goes first in a round: alternating, so that neither always finds the caches warm.
inline bool OursFirst(int round)
{
    return round % 2 == 0;
}
