#pragma once

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

namespace plix::bench {

// The wall time `run` takes, for measurements the benchmark library's own
// timing cannot take apart (several operations in one iteration).
inline double Milliseconds(const std::function<void()>& run)
{
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The middle of repeated measurements: one slow round on a noisy machine moves it least.
inline double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace plix::bench
