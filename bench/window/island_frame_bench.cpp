// The first island's frame at 1280 × 720 against the fill-rate floor of the GL in use: one
// full-screen textured quad. Both are finished with glFinish, measured side by side in one run.

#include "app/register_types.h"
#include "app/window/frame_view.h"
#include "app/window/gl_program.h"
#include "app/window/gl_window.h"
#include "app/window/interface_painter.h"
#include "app/window/scene_painter.h"
#include "app/window/shaders.h"
#include "bench/figures.h"
#include "platform/core/engine.h"

#include <epoxy/gl.h>

#include <cstdio>
#include <vector>

namespace {

constexpr int kWidth = 1280, kHeight = 720;
constexpr int kFramesPerSample = 10;

const char* const kQuadFragment = R"(
in vec2 vUv;
out vec4 oColor;
uniform sampler2D uImage;
void main() { oColor = texture(uImage, vUv * 3.0); }
)";

// Seconds per frame, each sample drawing kFramesPerSample frames and waiting for the GL to finish.
template <class Draw> double secondsPerFrame(Draw&& draw) {
    return bench::medianSeconds(
               [&] {
                   for (int i = 0; i < kFramesPerSample; ++i)
                       draw();
                   glFinish();
               },
               9) /
           kFramesPerSample;
}

} // namespace

int main() {
    app::window::WindowConfig config;
    config.width = kWidth;
    config.height = kHeight;
    config.hidden = true;
    std::string error;
    auto window = app::window::GlWindow::open(config, error);
    if (!window) {
        std::fprintf(stderr, "bench_window: skipped, no OpenGL to draw with here (%s)\n", error.c_str());
        bench::figure("window_bench_skipped", 1, "flag");
        return 0;
    }
    auto painter = app::window::ScenePainter::create(error);
    auto interface = app::window::InterfacePainter::create(error);
    if (!painter || !interface) {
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
    const double island = secondsPerFrame([&] {
        engine.frame(1.0f / 60);
        painter->draw(app::window::collectFrame(engine), kWidth, kHeight);
        interface->draw(engine, kWidth, kHeight);
    });

    // Where the island's time goes: the same frame with one part left out at a time (to standard error).
    const app::window::FrameView full = app::window::collectFrame(engine);
    const struct {
        const char* without;
        void (*strip)(app::window::FrameView&);
    } parts[] = {
        {"nothing", [](app::window::FrameView&) {}},
        {"the sea", [](app::window::FrameView& v) { v.sea.present = false; }},
        {"the sky", [](app::window::FrameView& v) { v.sky = false; }},
        {"the solids", [](app::window::FrameView& v) { v.meshes.clear(); }},
        {"the props (terrains kept)",
         [](app::window::FrameView& v) {
             std::erase_if(v.meshes, [](const app::window::MeshDraw& m) { return !m.terrain; });
         }},
    };
    std::fprintf(stderr, "bench_window: %zu solids drawn\n", full.meshes.size());
    const double hud = secondsPerFrame([&] { interface->draw(engine, kWidth, kHeight); });
    std::fprintf(stderr, "bench_window: the interface alone: %.2f ms\n", hud * 1000);
    for (const auto& part : parts) {
        app::window::FrameView v = full;
        part.strip(v);
        const double t = secondsPerFrame([&] { painter->draw(v, kWidth, kHeight); });
        std::fprintf(stderr, "bench_window: drawing without %s: %.2f ms\n", part.without, t * 1000);
    }

    auto quad = app::window::GlProgram::build(app::window::shaders::kScreenVertex, kQuadFragment, error);
    if (!quad) {
        std::fprintf(stderr, "bench_window: %s\n", error.c_str());
        return 1;
    }
    std::vector<uint8_t> pixels(256 * 256 * 4);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<uint8_t>((i * 7919u) >> 3);
    GLuint texture = 0, vao = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 256, 256, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glGenVertexArrays(1, &vao);
    const double fill = secondsPerFrame([&] {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, kWidth, kHeight);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        quad->use();
        quad->set("uImage", 0);
        glBindVertexArray(vao);
        glDrawArrays(GL_TRIANGLES, 0, 3); // one triangle that covers the screen, as the quad would
    });
    glDeleteVertexArrays(1, &vao);
    glDeleteTextures(1, &texture);

    std::fprintf(stderr, "bench_window: island %.2f ms, full-screen quad %.2f ms per frame (%s)\n", island * 1000,
                 fill * 1000, window->rendererName().c_str());
    bench::figure("island_frame_vs_fullscreen_quad", island / fill, "ratio");
    bench::figure("island_fps", 1.0 / island, "fps");
    return 0;
}
