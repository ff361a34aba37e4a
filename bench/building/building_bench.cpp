// Building at scale: the island with 1024 built pieces (128 huts of a floor, three walls, a door wall, its
// door, a roof and a bed) against the same island with none, while a free preview follows a turning view
// over them. The game's update is timed headless, both islands in alternating rounds of one run; then
// the built island is drawn at 1280 × 720 as the window draws it.

#include "app/register_types.h"
#include "app/window/frame/frame_view.h"
#include "app/window/gl/interface_painter.h"
#include "app/window/gl/scene_painter.h"
#include "app/window/gl_window.h"
#include "bench/figures.h"
#include "building/building.h"
#include "inventory/backpack_system.h"
#include "inventory/item.h"
#include "platform/core/engine.h"
#include "platform/physics/primitive_colliders.h"

#include <epoxy/gl.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kWidth = 1280, kHeight = 720;
constexpr int kHuts = 128;
constexpr float kStep = 3.0f;     ///< one floor's width [Units: world units]
constexpr float kVillageY = 6.0f; ///< floor tops [Units: world units]
constexpr int kRounds = 8, kFramesPerRound = 120;

/// Where a hut's pieces go: piece number, offset from the floor and yaw.
struct HutPiece {
    int piece;
    platform::Vec3 at;
    float yaw;
};
constexpr HutPiece kHut[] = {{0, {0, 0, 0}, 0},      {1, {0, 0, 1.5f}, 0},    {1, {1.5f, 0, 0}, 90},
                             {1, {-1.5f, 0, 0}, 90}, {4, {0, 0, -1.5f}, 0},   {5, {-0.5f, 0, -1.5f}, 0},
                             {3, {0, 2.6f, 0}, 0},   {11, {0.5f, 0.5f, 0}, 0}};

/// The Game scene with `huts` huts built north of the main island and a free preview under a view of its own.
struct Island {
    explicit Island(int huts) : engine(1) {
        engine.setAssetRoot(CASTAWAY_ASSET_DIR);
        engine.setScreenSize(kWidth, kHeight);
        ok = engine.loadSceneNow("Game").ok();
        if (!ok) return;
        engine.frame(1.0f / 60);
        building = engine.findObjectOfType<game::Building>();
        auto* bag = engine.findObjectOfType<game::BackpackSystem>();
        ok = building && bag;
        if (!ok) return;
        // The same surface under both islands, so that the preview follows the view in each.
        platform::GameObject& ground = engine.createObject("BenchGround");
        ground.setLayer(10);
        ground.transform().setPosition({30, kVillageY - 0.5f, 60});
        ground.addComponent<platform::physics::BoxCollider>().setSize({80, 1, 80});
        eye = &engine.createObject("BenchEye");
        eye->transform().setPosition({20, kVillageY + 5, 36});
        building->cam = &eye->transform();
        bag->AddItems(game::ItemType::BLOCK_WOOD, 1);
        int slot = 0;
        while (slot < bag->slotCount() && !bag->backpack.GetItemById(slot))
            ++slot;
        // Placement starts before the village is recorded: a full record refuses new placements.
        ok = building->StartPreviewBuilding(7, 10, slot);
        building->offset = 0.5f;
        building->isSecond = true;
        const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(kHuts))));
        for (int h = 0; h < huts; ++h) {
            const platform::Vec3 origin(static_cast<float>(h % side) * kStep * 1.2f, kVillageY,
                                        40 + static_cast<float>(h / side) * kStep * 1.2f);
            for (const HutPiece& p : kHut) {
                const platform::Vec3 at = origin + p.at;
                engine.instantiate(*building->objects[static_cast<size_t>(p.piece)].prefab, at,
                                   platform::quatFromEuler({0, p.yaw, 0}), &building->transform());
                const auto n = static_cast<size_t>(building->amountBuild++);
                building->posBuildX[n] = at.x;
                building->posBuildY[n] = at.y;
                building->posBuildZ[n] = at.z;
                building->buildId[n] = p.piece;
            }
        }
        for (int i = 0; i < 30; ++i)
            frame();
    }
    /// One frame with the view a little further round; its update time. [Units: s]
    double frame() {
        ++turn;
        const float yaw = 20.0f * std::sin(static_cast<float>(turn) * 0.02f);
        eye->transform().setEulerAngles({35, yaw, 0});
        const double start = bench::threadSeconds();
        engine.frame(1.0f / 60);
        return bench::threadSeconds() - start;
    }

    platform::Engine engine;
    game::Building* building = nullptr;
    platform::GameObject* eye = nullptr;
    int turn = 0;
    bool ok = false;
};

/// The built island drawn as the window draws it: frames per second, or 0 with no GL here.
double builtFrameRate(Island& island) {
    std::string error;
    auto window = app::window::GlWindow::openHidden(kWidth, kHeight, error);
    if (!window) {
        std::fprintf(stderr, "bench_building: no OpenGL to draw with here (%s)\n", error.c_str());
        return 0;
    }
    auto painter = app::window::ScenePainter::create(error);
    auto interface = app::window::InterfacePainter::create(error);
    if (!painter || !interface) {
        std::fprintf(stderr, "bench_building: the renderer could not start: %s\n", error.c_str());
        return 0;
    }
    island.eye->transform().setPosition({-8, kVillageY + 4, 30});
    platform::Transform& camera = island.engine.find("Player/Camera")->transform();
    // Where a frame's time goes: reading the view, handing the scene and the interface to the GL,
    // and waiting for the GL to finish drawing. [Units: s]
    struct Parts {
        std::vector<double> view, scene, interface, finish;
    } parts;
    auto draw = [&] {
        island.frame();
        camera.setPosition(island.eye->transform().position());
        camera.setEulerAngles({18, 45, 0});
        using Clock = std::chrono::steady_clock;
        auto since = [](Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); };
        const auto start = Clock::now();
        const app::window::FrameView view = app::window::collectFrame(island.engine);
        parts.view.push_back(since(start));
        painter->draw(view, kWidth, kHeight);
        parts.scene.push_back(since(start) - parts.view.back());
        interface->draw(island.engine, kWidth, kHeight);
        parts.interface.push_back(since(start) - parts.view.back() - parts.scene.back());
        glFinish();
        const double total = since(start);
        parts.finish.push_back(total - parts.view.back() - parts.scene.back() - parts.interface.back());
        return total;
    };
    for (int i = 0; i < 20; ++i)
        draw(); // shader variants and meshes
    parts = {};
    std::vector<double> times;
    for (int i = 0; i < 60; ++i)
        times.push_back(draw());
    const auto frame = app::window::collectFrame(island.engine);
    std::fprintf(stderr, "bench_building: %zu solids drawn (%s)\n", frame.meshes.size(),
                 window->rendererName().c_str());
    std::fprintf(stderr,
                 "bench_building: built frame %.2f ms: the view %.2f, the scene %.2f, the interface %.2f, "
                 "the GL finishing %.2f (medians)\n",
                 bench::median(times) * 1000, bench::median(parts.view) * 1000, bench::median(parts.scene) * 1000,
                 bench::median(parts.interface) * 1000, bench::median(parts.finish) * 1000);
    return 1.0 / bench::median(times);
}

} // namespace

int main() {
    app::registerAllTypes();
    Island built(kHuts), bare(0);
    if (!built.ok || !bare.ok || built.building->amountBuild != kHuts * 8) {
        std::fprintf(stderr, "bench_building: the islands could not be set up\n");
        return 1;
    }
    std::vector<double> withPieces, without;
    for (int round = 0; round < kRounds; ++round) {
        for (int i = 0; i < kFramesPerRound; ++i)
            withPieces.push_back(built.frame());
        for (int i = 0; i < kFramesPerRound; ++i)
            without.push_back(bare.frame());
    }
    const double a = bench::median(withPieces), b = bench::median(without);
    std::fprintf(stderr, "bench_building: update %.1f us with %d pieces, %.1f us with none\n", a * 1e6,
                 built.building->amountBuild, b * 1e6);
    bench::figure("preview_frame_1024_vs_0", a / b, "ratio");
    if (const double fps = builtFrameRate(built); fps > 0)
        bench::figure("built_frame_1024", fps, "fps");
    else
        bench::figure("built_frame_1024_skipped", 1, "flag");
    return 0;
}
