/*
 * Plays the game in an SDL window, from opening it to the exit status. The window comes first,
 * then the two painters, then the engine, and a failure in any of them returns before the loop
 * starts. Each pass of the loop drains the events, measures the time, steps the engine unless
 * paused, draws the scene with the interface over it, then swaps and waits. With a screenshot path
 * the same loop runs hidden on a fixed frame time and returns once the picture is written. The
 * pause flag and the advert card decide together which events reach the input bridge.
 */
#include "app/window/windowed_run.h"

#include "app/engine_setup.h"
#include "app/input_recorder.h"
#include "app/window/advert_input.h"
#include "app/window/frame/controls_hint.h"
#include "app/window/frame/frame_pacer.h"
#include "app/window/frame/frame_view.h"
#include "app/window/gl/interface_painter.h"
#include "app/window/gl/scene_painter.h"
#include "app/window/gl/screenshot.h"
#include "app/window/gl_window.h"
#include "app/window/input_bridge.h"
#include "frontend/localization.h"
#include "frontend/menu_manager.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/mixer_backend.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/input/input_system.h"
#include "platform/services/advertising.h"
#include "platform/services/desktop_advertising.h"
#include "platform/services/url_opener.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <thread>

namespace app::window {

namespace {

// Asked afresh at each use, because a pause card choice or an engine step can change the scene in
// the middle of a pass.
bool onTitle(const platform::Engine& engine) { return engine.sceneName() == kWindowScene; }

// Frame-time statistics for the overlay: a smoothed frame time.
struct FrameClock {
    double smoothed = 1.0 / 60.0;
    // Each frame counts for a tenth: from 16.7 ms, a single 100 ms frame moves the figure to about
    // 25 ms, and it decays from there.
    void add(double seconds) { smoothed = smoothed * 0.9 + seconds * 0.1; }
};

// Game time stands still while the pause card is up, so the device's sounds must wait too.
void setSoundPaused(platform::Engine& engine, bool paused) {
    auto& audio = engine.system<platform::audio::AudioSystem>();
    // The calls below go straight to SDL_mixer, past the backend, so they are made only when that
    // backend is the one in use.
    if (std::string_view(audio.backend().name()) != "SDL2_mixer") return;
    // Channel -1 addresses all mixer channels at once.
    if (paused)
        Mix_Pause(-1);
    else
        Mix_Resume(-1);
}

} // namespace

// Returns nullopt only when no window opens outside screenshot mode, 2 when setup or writing a
// result fails, and 0 otherwise.
std::optional<int> runWindowed(const Options& options) {
    const bool screenshot = !options.screenshot.empty();
    WindowConfig config;
    config.width = options.width;
    config.height = options.height;
    config.fullscreen = options.fullscreen && !screenshot;
    config.hidden = screenshot;
    std::string error;
    auto window = GlWindow::open(config, error);
    if (!window) {
        // The headless demo cannot stand in for a picture, so here a missing window is an error
        // and not a reason to fall back.
        if (screenshot) {
            std::fprintf(stderr, "castaway: cannot take a screenshot: %s.\n", error.c_str());
            return 2;
        }
        std::fprintf(stderr, "castaway: %s; running the headless demo instead.\n", error.c_str());
        return std::nullopt;
    }
    // OpenGL calls need a current context, so the painters come after the window; as later locals
    // they are also destroyed before it.
    auto painter = ScenePainter::create(error);
    if (!painter) {
        std::fprintf(stderr, "castaway: the renderer could not start: %s\n", error.c_str());
        return 2;
    }
    auto interface = InterfacePainter::create(error);
    if (!interface) {
        std::fprintf(stderr, "castaway: the interface renderer could not start: %s\n", error.c_str());
        return 2;
    }

    platform::Engine engine(options.seed);
    const ScreenMapping opened = window->screen();
    // Set before the scene is loaded, so that setup can already read the real pixel size.
    engine.setScreenSize(opened.pixelWidth, opened.pixelHeight);
    const platform::Status loaded = setUpEngine(engine, options, kWindowScene);
    if (!loaded.ok()) {
        std::fprintf(stderr, "castaway: %s\n", loaded.error.c_str());
        return 2;
    }
    // Pictures are made from a fixed frame time, no sound, no advert card and no browser, so the
    // same command gives the same picture.
    platform::services::DesktopAdvertisingService* adverts = nullptr;
    if (!screenshot) {
        engine.system<platform::audio::AudioSystem>().setBackend(platform::audio::openDeviceOrRecording());
        adverts = engine.system<platform::services::Advertising>().desktop();
        if (adverts) adverts->setMode(platform::services::DesktopAdvertisingService::Mode::Windowed);
        engine.system<platform::services::UrlOpener>().setMode(platform::services::UrlOpener::Mode::Launch);
    }
    // The pointer stays null for screenshots, so the null test must come first; the answer is then
    // always false.
    const auto advertShowing = [&] { return adverts && adverts->card().showing; };
    platform::log::info("window: " + window->rendererName());

    auto recorder = options.record.empty() ? nullptr : InputRecorder::open(engine, options.record, error);
    // A null recorder means either that none was asked for or that opening failed; only the path
    // tells the two apart.
    if (!options.record.empty() && !recorder) {
        std::fprintf(stderr, "castaway: %s\n", error.c_str());
        return 2;
    }
    auto& input = engine.system<platform::input::InputSystem>();
    InputBridge bridge;
    bool paused = false, showFps = options.fps, running = true, advertWasShowing = false;
    FrameClock clock;
    // Vsync paces the frames where the driver has it; the cap keeps software GL and drivers
    // without it from drawing as fast as they can.
    const int cap = frameCap(options.maxFps, window->refreshRate());
    FramePacer pacer(cap);
    platform::log::info("window: at most " + (cap > 0 ? std::to_string(cap) + " frames a second" : "no frame cap") +
                        (window->vsync() ? ", with vsync" : ", no vsync"));
    float secondsPlayed = 0;
    // Taken after loading, so that the first frame's time does not include the setup.
    Uint64 last = SDL_GetPerformanceCounter();
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    int drawn = 0;
    // Events are read against the size the last frame was drawn at: the one the player saw.
    ScreenMapping screen = opened;
    while (running) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            // The advert card sees events before the game does, and only PassOn lets one through.
            // While paused it is bypassed, since the pause card is drawn over it.
            if (!paused && advertShowing()) {
                const AdvertInput a = advertCardInput(e, screen);
                if (a == AdvertInput::Skip) adverts->skip();
                if (a != AdvertInput::PassOn) continue;
            }
            if (paused && e.type == SDL_MOUSEBUTTONDOWN && e.button.button == SDL_BUTTON_LEFT) {
                // Mouse events come in window coordinates, which can differ from pixels on
                // high-density displays; the card is drawn and hit-tested in pixels.
                const platform::Vec2 p =
                    screen.toPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
                const PauseChoice choice =
                    interface->pauseCardHit(p, screen.pixelWidth, screen.pixelHeight, !onTitle(engine));
                // Restart and Title act on the engine first, then share Resume's unpausing in the
                // switch below.
                if (choice == PauseChoice::Restart) game::MenuManager::restartGame(engine);
                if (choice == PauseChoice::Title) game::MenuManager::goToTitle(engine);
                switch (choice) {
                case PauseChoice::Resume:
                case PauseChoice::Restart:
                case PauseChoice::Title:
                    paused = false;
                    setSoundPaused(engine, false);
                    break;
                case PauseChoice::Quit:
                    running = false;
                    break;
                case PauseChoice::None:
                    break;
                }
                // A left click while paused ends here even when it hits no button, so it cannot
                // reach the game behind the card.
                continue;
            }
            // While paused, only key and controller button presses, quit and window events reach
            // the bridge. Key releases are dropped, which is why pausing calls releaseAll first: a
            // key held at that moment would otherwise stay down.
            const WindowAction a = paused && e.type != SDL_KEYDOWN && e.type != SDL_QUIT && e.type != SDL_WINDOWEVENT &&
                                           e.type != SDL_CONTROLLERBUTTONDOWN
                                       ? WindowAction::None
                                       : bridge.handle(e, input, screen);
            switch (a) {
            case WindowAction::Quit:
                running = false;
                break;
            case WindowAction::TogglePause:
                paused = !paused;
                if (paused) bridge.releaseAll(input);
                setSoundPaused(engine, paused);
                break;
            case WindowAction::ToggleFullscreen:
                window->toggleFullscreen();
                break;
            case WindowAction::ToggleFps:
                showFps = !showFps;
                break;
            case WindowAction::ToggleCapture:
                // The bridge's flag and SDL's relative mode must change together, here and where
                // capture is ended below.
                bridge.setCaptured(!bridge.captured());
                SDL_SetRelativeMouseMode(bridge.captured() ? SDL_TRUE : SDL_FALSE);
                break;
            // Nothing to do for a resize, because the size is read again in every pass.
            case WindowAction::Resized:
            case WindowAction::None:
                break;
            }
        }
        // Both cards need a visible pointer. Capture does not come back by itself when they close;
        // the player has to toggle it again.
        if ((paused || advertShowing()) && bridge.captured()) {
            bridge.setCaptured(false);
            SDL_SetRelativeMouseMode(SDL_FALSE);
        }
        const Uint64 now = SDL_GetPerformanceCounter();
        const double wall = static_cast<double>(now - last) / frequency;
        last = now;
        clock.add(wall);
        // Only the game step is clamped, not the overlay's figure: a stall of half a second
        // advances the game by 0.1 s instead of one huge step.
        const float dt = screenshot ? options.frameTime : std::clamp(static_cast<float>(wall), 0.0001f, 0.1f);
        window->keepFullscreen();
        // The real size, every frame: a resize or a fullscreen toggle takes effect in this one.
        screen = window->screen();
        const int w = screen.pixelWidth, h = screen.pixelHeight;
        engine.setScreenSize(w, h);
        // The engine keeps running under the advert card: the card ends after game time passes.
        if (!paused) {
            // Held input goes in first, then the recorder runs, then the engine steps with the
            // same dt that the recorder was given.
            bridge.applyHeld(input, dt);
            if (recorder) recorder->frame(dt);
            engine.frame(dt);
            // Tested after the step, so a frame in which the card appears or the title returns is
            // not counted.
            if (!advertShowing() && !onTitle(engine)) secondsPlayed += dt;
        }
        // The card covers the game, so keys and buttons held when it appears let go.
        if (advertShowing() && !advertWasShowing) bridge.releaseAll(input);
        advertWasShowing = advertShowing();
        // Collected even while paused, so the frozen scene is redrawn under the pause card. Later
        // draws cover earlier ones, which puts that card on top.
        const FrameView view = collectFrame(engine);
        painter->draw(view, w, h);
        interface->draw(engine, w, h);
        const int langId = Vantor::Localization::Instance ? Vantor::Localization::Instance->langId : 0;
        // The title has nothing to walk or look with; the hint waits for the first game.
        if (!onTitle(engine))
            interface->drawControlsHint(controlsHint(bridge.lastDevice(), langId), controlsHintAlpha(secondsPlayed), w,
                                        h);
        if (advertShowing()) interface->drawAdvertCard(adverts->card().placement, adverts->card().remaining, w, h);
        if (showFps) interface->drawFps(clock.smoothed, w, h);
        if (paused) interface->drawPauseCard(w, h, !onTitle(engine), langId);
        ++drawn;
        // Read before the swap, since the back buffer's contents are undefined afterwards. With
        // frames set to 3 the third picture is written; with 0 it is the first.
        if (screenshot && drawn >= options.frames) {
            glFinish();
            if (!writePng(readFramebuffer(w, h), options.screenshot, error)) {
                std::fprintf(stderr, "castaway: %s\n", error.c_str());
                return 2;
            }
            std::printf("castaway: wrote %s (%d x %d, %d frames)\n", options.screenshot.c_str(), w, h, drawn);
            return 0;
        }
        window->swap();
        // Measured after the swap, so time already spent waiting for vsync counts towards the
        // frame and is not slept again.
        const double delay = pacer.delayAfterFrame(static_cast<double>(SDL_GetPerformanceCounter()) / frequency);
        if (delay > 0) std::this_thread::sleep_for(std::chrono::duration<double>(delay));
    }
    return recorder && !recorder->finish(options) ? 2 : 0;
}

} // namespace app::window
