// The first island's frame at 1280 × 720 against the fill-rate floor of the GL in use: one
// full-screen textured quad. Both are finished with glFinish and measured in alternating rounds of
// one run, so that a busy machine slows both alike. Then the same for a night storm: midnight's sky
// and fog, rain at full and a lightning flash always in the air.
//
// The island frame is what the window draws: the frame's view read from the scene, the scene and
// the interface. The game's own update runs between the drawn frames, untimed (its cost is printed
// to standard error; the core and physics benchmarks measure it).

#include "app/register_types.h"
#include "app/window/frame/frame_view.h"
#include "app/window/gl/gl_program.h"
#include "app/window/gl/interface_painter.h"
#include "app/window/gl/scene_painter.h"
#include "app/window/gl/shaders.h"
#include "app/window/gl_window.h"
#include "bench/figures.h"
#include "platform/core/engine.h"
#include "platform/render/effects.h"
#include "platform/render/quality_settings.h"
#include "world/day_night_cycle.h"
#include "world/weather_controller.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

constexpr int kWidth = 1280, kHeight = 720;
constexpr int kRounds = 15, kFramesPerRound = 10;

const char* const kQuadFragment = R"(
in vec2 vUv;
out vec4 oColor;
uniform sampler2D uImage;
void main() { oColor = texture(uImage, vUv * 3.0); }
)";

double seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Wall time of `draw` followed by glFinish. [Units: s]
template <class Draw> double timedFrame(Draw&& draw) {
    const auto start = std::chrono::steady_clock::now();
    draw();
    glFinish();
    return seconds(std::chrono::steady_clock::now() - start);
}

double median(std::vector<double> v) {
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

// Seconds per frame of `draw` alone (the median of several frames), for the breakdown.
template <class Draw> double secondsPerFrame(Draw&& draw) {
    std::vector<double> times;
    for (int i = 0; i < 3 * kFramesPerRound; ++i)
        times.push_back(timedFrame(draw));
    return median(times);
}

// One textured triangle covering the screen, as a full-screen quad would.
class FullScreenQuad {
public:
    bool create(std::string& error) {
        auto program = app::window::GlProgram::build(app::window::shaders::kScreenVertex, kQuadFragment, error);
        if (!program) return false;
        m_program.emplace(std::move(*program));
        std::vector<uint8_t> pixels(256 * 256 * 4);
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = static_cast<uint8_t>((i * 7919u) >> 3);
        glGenTextures(1, &m_texture);
        glBindTexture(GL_TEXTURE_2D, m_texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 256, 256, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glGenVertexArrays(1, &m_vao);
        return true;
    }
    ~FullScreenQuad() {
        glDeleteVertexArrays(1, &m_vao);
        glDeleteTextures(1, &m_texture);
    }
    void draw() {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, kWidth, kHeight);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        m_program->use();
        m_program->set("uImage", 0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, m_texture);
        glBindVertexArray(m_vao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
    }

private:
    std::optional<app::window::GlProgram> m_program;
    GLuint m_texture = 0, m_vao = 0;
};

// Medians of a drawn frame, the quad and the game's update between drawn frames. [Units: s]
struct Rounds {
    double frame, fill, update;
};

// Alternating rounds of the drawn frame (after `beforeFrame` and one game frame) and the quad.
template <class Draw, class Before>
Rounds measureRounds(platform::Engine& engine, Draw&& drawFrame, FullScreenQuad& quad, Before&& beforeFrame) {
    std::vector<double> drawn, fill, update;
    for (int round = 0; round < kRounds; ++round) {
        for (int i = 0; i < kFramesPerRound; ++i) {
            beforeFrame();
            const auto start = std::chrono::steady_clock::now();
            engine.frame(1.0f / 60);
            update.push_back(seconds(std::chrono::steady_clock::now() - start));
            drawn.push_back(timedFrame(drawFrame));
        }
        for (int i = 0; i < kFramesPerRound; ++i)
            fill.push_back(timedFrame([&] { quad.draw(); }));
    }
    return {median(drawn), median(fill), median(update)};
}

// Where the island's time goes: the same frame with one part left out at a time (to standard error).
void printBreakdown(app::window::ScenePainter& painter, app::window::InterfacePainter& interface,
                    const platform::Engine& engine) {
    using app::window::FrameView;
    const FrameView full = app::window::collectFrame(engine);
    const struct {
        const char* without;
        void (*strip)(FrameView&);
    } parts[] = {
        {"nothing", [](FrameView&) {}},
        {"the sea", [](FrameView& v) { v.sea.present = false; }},
        {"the sky", [](FrameView& v) { v.sky = false; }},
        {"the solids", [](FrameView& v) { v.meshes.clear(); }},
        {"the props (terrains kept)",
         [](FrameView& v) { std::erase_if(v.meshes, [](const app::window::MeshDraw& m) { return !m.terrain; }); }},
        {"the shapes made by code",
         [](FrameView& v) {
             std::erase_if(v.meshes, [](const app::window::MeshDraw& m) { return m.shape != nullptr; });
         }},
    };
    std::fprintf(stderr, "bench_window: %zu solids drawn\n", full.meshes.size());
    const double hud = secondsPerFrame([&] { interface.draw(engine, kWidth, kHeight); });
    std::fprintf(stderr, "bench_window: the interface alone: %.2f ms\n", hud * 1000);
    for (const auto& part : parts) {
        FrameView v = full;
        part.strip(v);
        const double t = secondsPerFrame([&] { painter.draw(v, kWidth, kHeight); });
        std::fprintf(stderr, "bench_window: the scene without %s: %.2f ms\n", part.without, t * 1000);
    }
}

} // namespace

int main() {
    std::string error;
    auto window = app::window::GlWindow::openHidden(kWidth, kHeight, error);
    if (!window) {
        std::fprintf(stderr, "bench_window: skipped, no OpenGL to draw with here (%s)\n", error.c_str());
        bench::figure("window_bench_skipped", 1, "flag");
        return 0;
    }
    auto painter = app::window::ScenePainter::create(error);
    auto interface = app::window::InterfacePainter::create(error);
    FullScreenQuad quad;
    if (!painter || !interface || !quad.create(error)) {
        std::fprintf(stderr, "bench_window: the renderer could not start: %s\n", error.c_str());
        return 1;
    }
    app::registerAllTypes();
    platform::Engine engine(1);
    engine.setAssetRoot(CASTAWAY_ASSET_DIR);
    engine.setScreenSize(kWidth, kHeight);
    if (auto s = engine.loadSceneNow("Game"); !s.ok()) {
        std::fprintf(stderr, "bench_window: %s\n", s.error.c_str());
        return 1;
    }
    auto islandFrame = [&] {
        painter->draw(app::window::collectFrame(engine), kWidth, kHeight);
        interface->draw(engine, kWidth, kHeight);
    };
    // Warm up: the first frames compile the shaders' variants and upload the meshes.
    for (int i = 0; i < kFramesPerRound; ++i) {
        engine.frame(1.0f / 60);
        timedFrame(islandFrame);
        timedFrame([&] { quad.draw(); });
    }
    const Rounds day = measureRounds(engine, islandFrame, quad, [] {});
    printBreakdown(*painter, *interface, engine);
    // The dearest level (shadows and the see-through sea), for reference.
    auto& quality = engine.system<platform::render::QualitySettings>();
    const int level = quality.level();
    quality.setLevel(static_cast<int>(quality.names().size()) - 1);
    const double best = secondsPerFrame(islandFrame);
    std::fprintf(stderr, "bench_window: the island at the %s quality level: %.2f ms\n", quality.levelName().c_str(),
                 best * 1000);
    quality.setLevel(level);
    std::fprintf(stderr,
                 "bench_window: island %.2f ms, full-screen quad %.2f ms per frame, the game's update %.2f ms (%s)\n",
                 day.frame * 1000, day.fill * 1000, day.update * 1000, window->rendererName().c_str());

    auto* clock = game::DayNightCycle::Instance();
    auto* weather = game::WeatherController::Instance();
    if (!clock || !weather || !weather->rain) {
        std::fprintf(stderr, "bench_window: the Game scene has no clock, weather or rain to make a storm night with\n");
        return 1;
    }
    clock->speed = 0;
    clock->time = game::DayNightCycle::kNightSkyFrom; // the night sky comes in
    engine.frame(1.0f / 60);
    clock->time = 3600; // one in the morning
    int frames = 0;
    auto storm = [&] {
        weather->rain->setIntensity(1);
        // A flash lasts about 20 frames: a new one every 15 keeps one in the air.
        if (frames++ % 15 == 0) weather->startRoutine(weather->LightningCor());
    };
    for (int i = 0; i < kFramesPerRound; ++i) {
        storm();
        engine.frame(1.0f / 60);
        timedFrame(islandFrame);
    }
    const Rounds night = measureRounds(engine, islandFrame, quad, storm);
    std::fprintf(stderr, "bench_window: storm night %.2f ms, full-screen quad %.2f ms per frame\n", night.frame * 1000,
                 night.fill * 1000);
    bench::figure("island_frame_vs_fullscreen_quad", day.frame / day.fill, "ratio");
    bench::figure("island_fps", 1.0 / day.frame, "fps");
    bench::figure("storm_night_frame_vs_fullscreen_quad", night.frame / night.fill, "ratio");
    return 0;
}
