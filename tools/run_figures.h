#pragma once
// Timing helpers the server and the bots share for the figures they print and log.
// Contract: steadySeconds() is the steady clock in seconds (only differences mean anything);
// percentile() is the nearest-rank percentile of `values` for `share` in [0, 1], 0 when empty.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

inline double steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

inline double percentile(std::vector<double> values, double share) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const size_t rank = static_cast<size_t>(std::ceil(share * static_cast<double>(values.size())));
    return values[std::min(values.size(), std::max<size_t>(rank, 1)) - 1];
}
