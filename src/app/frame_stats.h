#pragma once
// FrameStats: the CPU time of each frame's update, and its median, 99th percentile and worst.

#include <string>
#include <vector>

namespace app {

/// The calling thread's CPU time so far (other processes' time slices do not count). [Units: µs]
double threadCpuMicroseconds();

/// Per-frame update times, collected by whoever steps the engine.
class FrameStats {
public:
    struct Summary {
        size_t frames = 0;
        double median = 0, p99 = 0, worst = 0; ///< [Units: µs]
        size_t worstFrame = 0;                 ///< which frame was the worst, counting the first noted as 1
    };

    /// Notes one frame's time. [Units: µs]
    void add(double microseconds) { m_times.push_back(microseconds); }
    /// Keeps, frame by frame, the smaller of this play's time and `other`'s, for repeated plays of one
    /// deterministic run: other programs can only ever add to a frame's time. Frames only one of the two
    /// has are kept as they are.
    void keepFastest(const FrameStats& other);
    /// The figures over every frame so far (all zero before the first).
    Summary summary() const;
    /// One line for standard error: "frame-stats: N frames, median X us, p99 Y us, worst Z us (frame W)".
    std::string line() const;

private:
    std::vector<double> m_times;
};

} // namespace app
