#include "app/window/gl_window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <cstring>

namespace app::window {

bool invisibleVideoDriver() {
    const char* d = SDL_GetCurrentVideoDriver();
    return d && (std::strcmp(d, "offscreen") == 0 || std::strcmp(d, "dummy") == 0);
}

std::unique_ptr<GlWindow> GlWindow::openHidden(int width, int height, std::string& error) {
    // Without a display, SDL's offscreen driver still gives software GL to draw with.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    WindowConfig config;
    config.width = width;
    config.height = height;
    config.hidden = true;
    return open(config, error);
}

std::unique_ptr<GlWindow> GlWindow::open(const WindowConfig& config, std::string& error) {
    // Fingers arrive as touch events; SDL's copies of them as mouse events would press twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0 && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("no display to open a window on (") + SDL_GetError() + ")";
        return nullptr;
    }
    const bool askedForDriver = std::getenv("SDL_VIDEODRIVER") != nullptr;
    if (!config.hidden && invisibleVideoDriver() && !askedForDriver) {
        error = "no display to open a window on (set DISPLAY, or SDL_VIDEODRIVER=offscreen for pictures only)";
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
        return nullptr;
    }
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
    w->m_fullscreen = config.fullscreen;
    w->m_context = SDL_GL_CreateContext(w->m_window);
    if (!w->m_context) {
        error = std::string("no OpenGL 3.3 core context could be made (") + SDL_GetError() + ")";
        return nullptr;
    }
    if (epoxy_gl_version() < 33) {
        error = "the OpenGL driver offers less than version 3.3";
        return nullptr;
    }
    SDL_GL_SetSwapInterval(config.hidden ? 0 : 1);
    return w;
}

GlWindow::~GlWindow() {
    if (m_context) SDL_GL_DeleteContext(m_context);
    if (m_window) SDL_DestroyWindow(m_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
}

int GlWindow::pixelWidth() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(m_window, &w, &h);
    return std::max(w, 1);
}

int GlWindow::pixelHeight() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(m_window, &w, &h);
    return std::max(h, 1);
}

int GlWindow::width() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(m_window, &w, &h);
    return std::max(w, 1);
}

int GlWindow::height() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(m_window, &w, &h);
    return std::max(h, 1);
}

void GlWindow::toggleFullscreen() {
    m_fullscreen = !m_fullscreen;
    SDL_SetWindowFullscreen(m_window, m_fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void GlWindow::swap() { SDL_GL_SwapWindow(m_window); }

std::string GlWindow::rendererName() const {
    const auto* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const auto* v = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return std::string(r ? r : "?") + ", GL " + (v ? v : "?");
}

} // namespace app::window
