#pragma once
// GlWindow: the SDL2 window with its OpenGL 3.3 core context (resizable, high-DPI, fullscreen toggle).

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
    /// Drawable size in pixels (larger than the window size on high-DPI screens).
    int pixelWidth() const;
    int pixelHeight() const;
    /// Window size in screen units (what mouse events use).
    int width() const;
    int height() const;
    void toggleFullscreen();
    /// Shows the frame; off-screen drivers present nothing, so callers time frames with glFinish.
    void swap();
    /// The GL renderer string, for the log.
    std::string rendererName() const;

private:
    GlWindow() = default;
    SDL_Window* m_window = nullptr;
    void* m_context = nullptr;
    bool m_fullscreen = false;
};

/// True when SDL's video driver is one that shows nothing (offscreen, dummy).
bool invisibleVideoDriver();

} // namespace app::window
