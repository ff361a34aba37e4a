#pragma once
// GlWindow: the SDL2 window with its OpenGL 3.3 core context (resizable, high-DPI, fullscreen toggle).

#include "app/window/input_bridge.h"

#include <memory>
#include <string>

struct SDL_Window;

namespace app::window {

struct WindowConfig {
    int width = 1280; ///< [Units: screen units]
    int height = 720;
    bool fullscreen = false;
    /// A window nobody sees (screenshots, benchmarks): any video driver will do, offscreen included.
    bool hidden = false;
    std::string title = "Castaway";
};

class GlWindow {
public:
    /// Opens the window and makes its context current; nullptr and one sentence in `error` when
    /// there is no display (or no GL 3.3) to open it on.
    static std::unique_ptr<GlWindow> open(const WindowConfig& config, std::string& error);
    /// A hidden window of `width` × `height` to draw into off screen (tests, benchmarks).
    static std::unique_ptr<GlWindow> openHidden(int width, int height, std::string& error);
    ~GlWindow();
    GlWindow(const GlWindow&) = delete;
    GlWindow& operator=(const GlWindow&) = delete;

    SDL_Window* handle() const { return m_window; }
    /// The window's size in screen units (what mouse events use) and its drawable's in pixels
    /// (larger on high-DPI screens), both as the GL surface really is: without a window manager a
    /// fullscreen request changes nothing on screen, though SDL then reports the display's size.
    ScreenMapping screen() const;
    void toggleFullscreen();
    /// Call once a frame: where fullscreen was asked for and, half a second on, the window does not
    /// cover its display (no window manager acted on it), the window covers it itself, borderless.
    void keepFullscreen();
    /// Shows the frame (and, where the driver shows nothing, hands it to the GL so it does not pile
    /// up); off-screen drivers present nothing, so callers time frames with glFinish.
    void swap();
    /// The refresh rate of the display the window is on; 0 when the driver does not say. [Units: Hz]
    int refreshRate() const;
    /// True when the driver took the request to wait for the display between frames.
    bool vsync() const { return m_vsync; }
    /// The GL renderer string, for the log.
    std::string rendererName() const;

private:
    GlWindow() = default;
    SDL_Window* m_window = nullptr;
    void* m_context = nullptr;
    bool m_fullscreen = false;
    bool m_covering = false;                       ///< fullscreen done by hand: borderless, over the display's bounds
    unsigned m_fullscreenAt = 0;                   ///< when fullscreen was last asked for [Units: SDL ticks, ms]
    bool m_fullscreenChecked = false;              ///< whether the window was looked at since fullscreen was asked for
    int m_windowedWidth = 0, m_windowedHeight = 0; ///< the size before fullscreen [Units: screen units]
    bool m_vsync = false;
    bool m_offscreen = false;    ///< drawn by a driver that shows nothing (offscreen, dummy)
    void* m_frameDone = nullptr; ///< the GL fence of the last frame handed over off screen
};

/// True when SDL's video driver is one that shows nothing (offscreen, dummy).
bool invisibleVideoDriver();

} // namespace app::window
