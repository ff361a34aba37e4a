#pragma once
// Helpers every benchmark program uses to time work and print its figures.

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <ctime>
#include <vector>

namespace bench {

/// The middle value of `values` (not empty).
inline double median(std::vector<double> values) {
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

/// Median wall time of `repeats` runs of `work`, after one warm-up run. [Units: s]
template <class F> double medianSeconds(F&& work, int repeats = 15) {
    work();
    std::vector<double> times;
    for (int i = 0; i < repeats; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return median(std::move(times));
}

/// This thread's CPU time, so that other processes on the machine do not count. [Units: s]
inline double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

/// Prints one "figure <name> <value> <unit>" line, the form bench/run collects.
inline void figure(const char* name, double value, const char* unit) {
    std::printf("figure %s %.4g %s\n", name, value, unit);
    std::fflush(stdout);
}

} // namespace bench
