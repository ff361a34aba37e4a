/*
 * Opens an SDL2 window with an OpenGL 3.3 core context, tracks its fullscreen state and presents
 * its frames. Both ways of opening end in one routine, and the object it returns owns the window,
 * the context and the last frame's fence, giving them back with the SDL subsystems when it is
 * destroyed. A fullscreen toggle records what was asked for and when; the once-a-frame check later
 * compares that with the measured size and may cover the display by hand. Measuring asks the GL
 * surface that is current on the calling thread, and falls back to SDL's sizes when it gets no
 * answer.
 */
#include "app/window/gl_window.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <epoxy/egl.h>
#include <epoxy/gl.h>
#if defined(SDL_VIDEO_DRIVER_X11)
#include <epoxy/glx.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace app::window {

// SDL names no driver until video has been started, so before that the answer is false.
bool invisibleVideoDriver() {
    const char* d = SDL_GetCurrentVideoDriver();
    return d && (std::strcmp(d, "offscreen") == 0 || std::strcmp(d, "dummy") == 0);
}

// The variable has to be set before open starts SDL's video, because the driver is picked then.
// The last argument of setenv, 0, keeps a driver that the environment already names.
std::unique_ptr<GlWindow> GlWindow::openHidden(int width, int height, std::string& error) {
    // Without a display, SDL's offscreen driver still gives software GL to draw with.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    WindowConfig config;
    config.width = width;
    config.height = height;
    config.hidden = true;
    return open(config, error);
}

// Until `w` exists, a failure after SDL has started must quit the subsystems by hand. From then on
// an early return destroys `w`, whose destructor releases whatever had been made by that point.
std::unique_ptr<GlWindow> GlWindow::open(const WindowConfig& config, std::string& error) {
    // Fingers arrive as touch events; SDL's copies of them as mouse events would press twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // Controllers are optional: if video and controllers do not start together, video alone is
    // enough to go on.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0 && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("no display to open a window on (") + SDL_GetError() + ")";
        return nullptr;
    }
    // A driver that shows nothing is refused just for a window meant to be seen, and just when the
    // environment did not name a driver. SDL_VIDEODRIVER=offscreen therefore still opens one.
    const bool askedForDriver = std::getenv("SDL_VIDEODRIVER") != nullptr;
    if (!config.hidden && invisibleVideoDriver() && !askedForDriver) {
        error = "no display to open a window on (set DISPLAY, or SDL_VIDEODRIVER=offscreen for pictures only)";
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
        return nullptr;
    }
    // These must be set before SDL_CreateWindow, which chooses the window's pixel format from
    // them.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (config.hidden) flags |= SDL_WINDOW_HIDDEN;
    if (config.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    std::unique_ptr<GlWindow> w(new GlWindow());
    w->m_window = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, config.width,
                                   config.height, flags);
    if (!w->m_window) {
        error = std::string("the window could not be opened (") + SDL_GetError() + ")";
        return nullptr;
    }
    // Opening in fullscreen counts as asking for it, so keepFullscreen's wait starts here. The
    // configured size is what the window returns to if it has been covering the display by hand.
    w->m_fullscreen = config.fullscreen;
    w->m_fullscreenAt = SDL_GetTicks();
    w->m_windowedWidth = config.width;
    w->m_windowedHeight = config.height;
    w->m_offscreen = invisibleVideoDriver();
    w->m_context = SDL_GL_CreateContext(w->m_window);
    if (!w->m_context) {
        error = std::string("no OpenGL 3.3 core context could be made (") + SDL_GetError() + ")";
        return nullptr;
    }
    // epoxy gives the version as major times ten plus minor, so 3.3 reads 33. It needs the current
    // context that SDL_GL_CreateContext has just set.
    if (epoxy_gl_version() < 33) {
        error = "the OpenGL driver offers less than version 3.3";
        return nullptr;
    }
    // Late swaps tear instead of waiting a whole period where the driver allows it.
    if (config.hidden)
        SDL_GL_SetSwapInterval(0);
    else
        w->m_vsync = SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0;
    return w;
}

// The order matters: deleting the fence needs the context, and the context goes before its window.
// The null checks let a half-opened window be destroyed.
GlWindow::~GlWindow() {
    if (m_frameDone) glDeleteSync(static_cast<GLsync>(m_frameDone));
    if (m_context) SDL_GL_DeleteContext(m_context);
    if (m_window) SDL_DestroyWindow(m_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
}

namespace {

// The current GL surface's size in pixels, asked of GLX or EGL; false when neither says.
bool surfaceSize(SDL_Window* window, int& width, int& height) {
    SDL_SysWMinfo info;
    // SDL_GetWindowWMInfo reads this version to know the layout of `info`, so it must be filled in
    // first.
    SDL_VERSION(&info.version);
#if defined(SDL_VIDEO_DRIVER_X11)
    // An X11 window may also be drawn through EGL. Without a current GLX context this branch is
    // skipped and EGL is asked below.
    if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11 && epoxy_has_glx(info.info.x11.display) &&
        glXGetCurrentContext()) {
        // Starting from 0 tells a query that wrote nothing from a real size. The caller's width
        // and height are written only on success.
        unsigned w = 0, h = 0;
        Display* display = info.info.x11.display;
        glXQueryDrawable(display, glXGetCurrentDrawable(), GLX_WIDTH, &w);
        glXQueryDrawable(display, glXGetCurrentDrawable(), GLX_HEIGHT, &h);
        if (w > 0 && h > 0) {
            width = static_cast<int>(w);
            height = static_cast<int>(h);
            return true;
        }
    }
#else
    (void)window;
    (void)info;
#endif
    if (epoxy_has_egl() && eglGetCurrentContext() != EGL_NO_CONTEXT) {
        EGLint w = 0, h = 0;
        const EGLDisplay display = eglGetCurrentDisplay();
        const EGLSurface surface = eglGetCurrentSurface(EGL_DRAW);
        if (eglQuerySurface(display, surface, EGL_WIDTH, &w) && eglQuerySurface(display, surface, EGL_HEIGHT, &h) &&
            w > 0 && h > 0) {
            width = w;
            height = h;
            return true;
        }
    }
    return false;
}

} // namespace

ScreenMapping GlWindow::screen() const {
    int w = 0, h = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(m_window, &w, &h);
    SDL_GL_GetDrawableSize(m_window, &pw, &ph);
    // Sizes of at least 1 keep the division in `scaled` defined, also for a window that reports 0.
    w = std::max(w, 1);
    h = std::max(h, 1);
    pw = std::max(pw, 1);
    ph = std::max(ph, 1);
    int sw = 0, sh = 0;
    if (!surfaceSize(m_window, sw, sh) || (sw == pw && sh == ph)) return {w, h, pw, ph};
    // SDL's sizes are stale: the surface wins, and screen units keep SDL's ratio to pixels.
    const auto scaled = [](int units, int pixels, int real) {
        // With SDL reporting 1920 units over 3840 pixels and a surface really 2560 pixels wide,
        // this gives 1920 * 2560 / 3840 = 1280 units. The product is taken in long long so that it
        // cannot overflow an int.
        return std::max(1, static_cast<int>(static_cast<long long>(units) * real / pixels));
    };
    return {scaled(w, pw, sw), scaled(h, ph, sh), sw, sh};
}

void GlWindow::toggleFullscreen() {
    // The windowed size must be read before the flag flips and the window changes; on the way out
    // of fullscreen the stored one is kept.
    if (!m_fullscreen) SDL_GetWindowSize(m_window, &m_windowedWidth, &m_windowedHeight);
    m_fullscreen = !m_fullscreen;
    m_fullscreenAt = SDL_GetTicks();
    m_fullscreenChecked = false;
    // keepFullscreen has already told SDL that this window is not fullscreen, so border, size and
    // position are put back by hand.
    if (m_covering && !m_fullscreen) {
        m_covering = false;
        SDL_SetWindowBordered(m_window, SDL_TRUE);
        SDL_SetWindowSize(m_window, m_windowedWidth, m_windowedHeight);
        SDL_SetWindowPosition(m_window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
        return;
    }
    SDL_SetWindowFullscreen(m_window, m_fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void GlWindow::keepFullscreen() {
    constexpr unsigned kWaitMs = 500;
    // The unsigned difference stays right when the tick counter wraps: asked at 4294967196 and
    // looked at on tick 400, it gives 500.
    if (!m_fullscreen || m_fullscreenChecked || SDL_GetTicks() - m_fullscreenAt < kWaitMs) return;
    // Set before the tests below, so the window is looked at once per request, even if the
    // display's bounds cannot be had.
    m_fullscreenChecked = true;
    SDL_Rect bounds{};
    const int display = SDL_GetWindowDisplayIndex(m_window);
    if (display < 0 || SDL_GetDisplayBounds(display, &bounds) != 0) return;
    const ScreenMapping now = screen();
    if (now.windowWidth == bounds.w && now.windowHeight == bounds.h) return;
    // Nobody made the window fullscreen: cover the display with a plain window instead.
    m_covering = true;
    // SDL's own fullscreen has to be off first, since the border cannot be changed while it is on.
    // m_fullscreen stays true, so the next toggle leaves the covering state.
    SDL_SetWindowFullscreen(m_window, 0);
    SDL_SetWindowBordered(m_window, SDL_FALSE);
    SDL_SetWindowPosition(m_window, bounds.x, bounds.y);
    SDL_SetWindowSize(m_window, bounds.w, bounds.h);
}

void GlWindow::swap() {
    SDL_GL_SwapWindow(m_window);
    if (!m_offscreen) return;
    // An off-screen surface presents nothing, so nothing hands its frames to the GL or waits for
    // them: a software GL whose threads fill slower than frames are recorded keeps every frame
    // queued and memory grows by the frame. Each frame is handed over, and the one before must be
    // done before the next is recorded.
    if (m_frameDone) {
        // The timeout is in nanoseconds, so a slow frame holds the caller for one second at most.
        // The result is not looked at: the fence is dropped either way.
        glClientWaitSync(static_cast<GLsync>(m_frameDone), GL_SYNC_FLUSH_COMMANDS_BIT, 1'000'000'000);
        glDeleteSync(static_cast<GLsync>(m_frameDone));
    }
    m_frameDone = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    glFlush();
}

// 0 covers a window on no known display, a failed query and a mode without a rate.
int GlWindow::refreshRate() const {
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(m_window);
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0;
    return std::max(mode.refresh_rate, 0);
}

std::string GlWindow::rendererName() const {
    const auto* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const auto* v = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return std::string(r ? r : "?") + ", GL " + (v ? v : "?");
}

} // namespace app::window
