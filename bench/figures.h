#pragma once
// Helpers every benchmark program uses to time work and print its figures.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace bench {

/// Median wall time of `repeats` runs of `work`, after one warm-up run. [Units: s]
template <class F> double medianSeconds(F&& work, int repeats = 15) {
    work();
    std::vector<double> times;
    for (int i = 0; i < repeats; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::nth_element(times.begin(), times.begin() + repeats / 2, times.end());
    return times[static_cast<size_t>(repeats / 2)];
}

/// Prints one "figure <name> <value> <unit>" line, the form bench/run collects.
inline void figure(const char* name, double value, const char* unit) {
    std::printf("figure %s %.4g %s\n", name, value, unit);
    std::fflush(stdout);
}

} // namespace bench
