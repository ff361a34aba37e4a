#pragma once
// FramePacer: how long the window waits after a frame so that it draws no faster than its cap.

#include <optional>

namespace app::window {

/// The window's frame cap: the one asked for (`--max-fps`, 0 for none), else the display's refresh
/// rate, else 60. [Units: frames per s]
int frameCap(std::optional<int> asked, int displayRefreshRate);

/// Spaces frames 1/cap apart. A frame that ends late (or within a tenth of a period of its time)
/// starts the spacing afresh, so a slow stretch is not followed by a burst of frames drawn back to
/// back.
class FramePacer {
public:
    /// A cap of 0 (or less) never waits. [Units: frames per s]
    explicit FramePacer(int cap);
    /// The seconds to sleep after a frame that ended at `now` (seconds from any fixed origin).
    double delayAfterFrame(double now);

private:
    double m_period = 0;               ///< [Units: s]
    std::optional<double> m_lastStart; ///< when the last frame was let go [Units: s]
};

} // namespace app::window
