#include "app/window/frame/frame_pacer.h"

namespace app::window {

int frameCap(std::optional<int> asked, int displayRefreshRate) {
    if (asked) return *asked;
    return displayRefreshRate > 0 ? displayRefreshRate : 60;
}

FramePacer::FramePacer(int cap) : m_period(cap > 0 ? 1.0 / cap : 0.0) {}

double FramePacer::delayAfterFrame(double now) {
    if (m_period <= 0) return 0;
    // A frame due within a tenth of a period goes at once: where vsync already spaces the frames,
    // a display slightly faster than the cap must not have the waits creep until one misses it.
    constexpr double kSlack = 0.1;
    const double due = m_lastStart ? *m_lastStart + m_period : now;
    if (now >= due - kSlack * m_period) {
        m_lastStart = now;
        return 0;
    }
    m_lastStart = due;
    return due - now;
}

} // namespace app::window
