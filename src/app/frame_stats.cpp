/*
 * Turns per-frame CPU times into a few figures. A caller subtracts two readings of the thread
 * clock and adds the difference. summary() sorts a copy, so the stored list keeps the frame order
 * that worstFrame and keepFastest() depend on, and line() formats what summary() returns.
 */
#include "app/frame_stats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace app {

double threadCpuMicroseconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) * 1e-3;
}

FrameStats::Summary FrameStats::summary() const {
    Summary s;
    s.frames = m_times.size();
    if (m_times.empty()) return s;
    std::vector<double> sorted = m_times;
    std::sort(sorted.begin(), sorted.end());
    // Nearest rank: the smallest time at least `fraction` of the frames do not exceed.
    auto rank = [&](double fraction) {
        // Ten frames give ceil(9.9) = 10 for 0.99, the slowest, and 5 for 0.5, the lower of the
        // two middle times.
        const auto n = static_cast<size_t>(std::ceil(fraction * static_cast<double>(sorted.size())));
        return sorted[std::clamp<size_t>(n, 1, sorted.size()) - 1];
    };
    s.median = rank(0.5);
    s.p99 = rank(0.99);
    s.worst = sorted.back();
    // Searches the unsorted list, since the position is the frame number; of equal worst times the
    // earliest is named.
    s.worstFrame = static_cast<size_t>(std::max_element(m_times.begin(), m_times.end()) - m_times.begin()) + 1;
    return s;
}

void FrameStats::keepFastest(const FrameStats& other) {
    const size_t shared = std::min(m_times.size(), other.m_times.size());
    for (size_t i = 0; i < shared; ++i)
        m_times[i] = std::min(m_times[i], other.m_times[i]);
    // Empty range when `other` is the shorter or equally long.
    m_times.insert(m_times.end(), other.m_times.begin() + static_cast<std::ptrdiff_t>(shared), other.m_times.end());
}

std::string FrameStats::line() const {
    const Summary s = summary();
    char buf[160];
    std::snprintf(buf, sizeof buf, "frame-stats: %zu frames, median %.1f us, p99 %.1f us, worst %.1f us (frame %zu)",
                  s.frames, s.median, s.p99, s.worst, s.worstFrame);
    return buf;
}

} // namespace app
