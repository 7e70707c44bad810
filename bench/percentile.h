#pragma once
// The nearest-rank percentile of a benchmark's samples: of 100 samples, p99 is the 99th smallest;
// p = 0.5 is the median (the lower middle one of an even count).
#include <algorithm>
#include <cmath>
#include <vector>

inline double Percentile(std::vector<double> samples, double p) {
    std::sort(samples.begin(), samples.end());
    const size_t rank = static_cast<size_t>(std::ceil(p * static_cast<double>(samples.size())));
    return samples[std::min(samples.size(), std::max<size_t>(rank, 1)) - 1];
}
