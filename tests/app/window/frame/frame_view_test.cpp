/*
 * Checks what collectFrame reads out of a running scene for drawing: the camera, the solids to
 * draw and their order, lights, fog, sky and sea. Each test loads a small JSON scene, runs a
 * frame, collects a view and compares it with the scene; some then change an object or the quality
 * level and collect again. A view is a snapshot, so a change shows only in one collected after it.
 * Collecting must leave the game as it was, which one test proves against a twin world.
 */
#include "app/window/frame/frame_view.h"

#include "app/register_types.h"
#include "platform/core/engine.h"
#include "platform/render/quality_settings.h"
#include "platform/render/render_settings.h"
#include "platform/render/renderer.h"
#include "test_world.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using app::window::collectFrame;
using platform::GameObject;
using platform::Vec3;
using testing_support::TestWorld;

// A camera at the origin looking along +z; layer 8 is culled beyond 50 units.
const char* const kScene = R"({"name": "View", "objects": [
  {"name": "Cam", "tag": "MainCamera", "components": [
    {"type": "Camera", "fields": {"farClipPlane": 400, "layerCullDistances": [0,0,0,0,0,0,0,0,50]}}]},
  {"name": "Sun", "eulerAngles": [90, 0, 0], "components": [
    {"type": "Light", "fields": {"type": "Directional", "intensity": 0.5, "color": [1, 0.5, 0.5, 1]}}]},
  {"name": "Near", "layer": 8, "position": [0, 0, 40], "components": [
    {"type": "MeshFilter", "fields": {"mesh": "Sphere"}}, {"type": "MeshRenderer", "fields": {"materials": ["materials/red"]}}]},
  {"name": "FarProp", "layer": 8, "position": [0, 0, 60], "components": [
    {"type": "MeshFilter", "fields": {"mesh": "Cube"}}, {"type": "MeshRenderer", "fields": {"materials": ["materials/red"]}}]},
  {"name": "FarRock", "layer": 0, "position": [0, 0, 60], "components": [
    {"type": "MeshFilter", "fields": {"mesh": "Capsule"}}, {"type": "MeshRenderer", "fields": {"materials": ["materials/stone"]}}]},
  {"name": "Hidden", "active": false, "components": [
    {"type": "MeshFilter", "fields": {"mesh": "Cube"}}, {"type": "MeshRenderer", "fields": {"materials": ["materials/red"]}}]},
  {"name": "Island", "components": [
    {"type": "TerrainCollider", "fields": {"columns": 2, "rows": 2, "size": [10, 10], "heights": [1, 1, 1, 1]}}]},
  {"name": "Settings", "components": [{"type": "SceneRenderSettings", "fields": {
    "fog": true, "fogColor": [0.2, 0.3, 0.4, 1], "fogStartDistance": 10, "fogEndDistance": 90, "skybox": "materials/nightSky"}}]},
  {"name": "Sea", "components": [{"type": "WaterSurface", "fields": {"waterMode": "Refractive"}}]}
]})";

// Each test gets a world of its own with kScene loaded and one frame run, so moving objects or
// changing the quality in one test can't affect another.
class FrameViewTest : public testing::Test {
protected:
    void SetUp() override {
        app::registerAllTypes();
        ASSERT_TRUE(world.load(kScene));
        world.frames(1);
    }
    TestWorld world;
};

// Near and FarProp share layer 8 and differ in depth, 40 against 60, while FarRock shares
// FarProp's depth but not its layer. Together they show that the layer's distance, not depth
// alone, drops the cube.
TEST_F(FrameViewTest, DrawsWhatTheCameraSeesWithinItsLayerDistances) {
    const auto v = collectFrame(world.engine());
    ASSERT_TRUE(v.hasCamera);
    std::vector<platform::render::PrimitiveMesh> drawn;
    int terrains = 0;
    // Terrain is counted apart because its entries sit in the same list, where their `mesh` says
    // nothing about what is drawn.
    for (const auto& m : v.meshes) {
        if (m.terrain)
            ++terrains;
        else
            drawn.push_back(m.mesh);
    }
    using K = platform::render::PrimitiveMesh;
    // The layer-8 cube at 60 is beyond its layer's 50; the layer-0 capsule at 60 is within the far plane.
    EXPECT_EQ(drawn, (std::vector<K>{K::Sphere, K::Capsule})) << "nearest first, the inactive one left out";
    EXPECT_EQ(terrains, 1);
    for (const auto& m : v.meshes) {
        if (m.mesh == K::Sphere) {
            EXPECT_EQ(m.color, platform::Vec4(1, 0, 0, 1)) << "the material's _Color";
        }
    }
}

TEST_F(FrameViewTest, ReadsLightsFogSkyAndSea) {
    const auto v = collectFrame(world.engine());
    ASSERT_TRUE(v.sun);
    // The sun shines straight down (pitch 90), so it stands overhead.
    EXPECT_NEAR(v.sunDirection.y, 1.0f, 1e-4f);
    // The light's green of 0.5 times its intensity of 0.5 gives 0.25, so the colour arrives with
    // the intensity already applied.
    EXPECT_NEAR(v.sunColor.g, 0.25f, 1e-5f);
    EXPECT_TRUE(v.fog);
    EXPECT_FLOAT_EQ(v.fogStart, 10);
    EXPECT_FLOAT_EQ(v.fogEnd, 90);
    EXPECT_TRUE(v.sky);
    EXPECT_TRUE(v.nightSky);
    ASSERT_TRUE(v.sea.present);
    // The scene asks for Refractive, but the view takes the lesser of that and what the quality
    // level allows. No level has been set yet, so the default applies.
    EXPECT_EQ(v.sea.mode, platform::render::WaterMode::Reflective) << "the middle quality level's best";

    // Kept by reference: the calls to setLevel below act on the world's own settings, and the next
    // collectFrame picks them up.
    auto& quality = world.engine().system<platform::render::QualitySettings>();
    quality.setLevel(4);
    EXPECT_EQ(collectFrame(world.engine()).sea.mode, platform::render::WaterMode::Refractive);
    // A cheaper quality level turns the sea down and thins particles and rain.
    quality.setLevel(0);
    const auto low = collectFrame(world.engine());
    EXPECT_EQ(low.sea.mode, platform::render::WaterMode::Simple);
    EXPECT_FALSE(low.quality.shadows);
    EXPECT_LT(low.quality.particleFraction, 1.0f);
}

TEST_F(FrameViewTest, HidesWhatTheOpaqueSeaCoversAndFogsTheViewUnderIt) {
    // A rock on the sea floor: hidden under the reflective sea while the camera is above it.
    GameObject& rock = world.object("FarRock");
    // Puts the capsule at y = -10, well below the camera's height of 2 and inside the view's
    // reach, so only the sea's surface can hide it.
    rock.transform().setPosition({0, -10, 20});
    world.object("Cam").transform().setPosition({0, 2, 0});
    // Skips terrain entries, whose `mesh` value could otherwise match the shape asked for.
    auto has = [](const app::window::FrameView& v, platform::render::PrimitiveMesh mesh) {
        return std::any_of(v.meshes.begin(), v.meshes.end(),
                           [&](const auto& m) { return !m.terrain && m.mesh == mesh; });
    };
    using K = platform::render::PrimitiveMesh;
    // Nothing but the camera's height changes between this check and the one after it, so the sea
    // is what hides the rock here.
    EXPECT_FALSE(has(collectFrame(world.engine()), K::Capsule));
    world.object("Cam").transform().setPosition({0, -5, 0});
    const auto under = collectFrame(world.engine());
    EXPECT_TRUE(has(under, K::Capsule)) << "seen from under the water";
    EXPECT_TRUE(under.fog);
    // The scene's own fog ends at 90; under water the view closes in at 45.
    EXPECT_FLOAT_EQ(under.fogEnd, 45);
}

TEST_F(FrameViewTest, TintsWithTheRenderersOwnMaterialCopy) {
    auto* r = world.object("Near").getComponent<platform::render::Renderer>();
    // Sets the colour through the renderer, which gives this object its own values; FarProp uses
    // the same "materials/red" and is checked below for staying red.
    ASSERT_TRUE(r->setColor("_TintColor", {0.5f, 1, 1, 0.5f}));
    // The tint multiplies the material's colour: (1, 0, 0, 1) by (0.5, 1, 1, 0.5) gives (0.5, 0,
    // 0, 0.5). The alpha below 1 moves the sphere to the end of the list although it is the
    // nearest solid, which is why back() finds it.
    const auto v = collectFrame(world.engine());
    // See-through solids are drawn after the opaque ones.
    EXPECT_EQ(v.meshes.back().color, platform::Vec4(0.5f, 0, 0, 0.5f));
    EXPECT_EQ(world.object("FarProp").getComponent<platform::render::Renderer>()->getColor("_Color"),
              (platform::Color{1, 0, 0, 1}))
        << "the shared material is untouched";
}

TEST_F(FrameViewTest, ReadingAFrameChangesNothingInTheGame) {
    platform::Engine& e = world.engine();
    const platform::Vec3 before = world.object("Near").transform().position();
    // The twin loads the same scene and runs the same single frame but is never collected from, so
    // its random generator marks where the first one should still be.
    TestWorld twin;
    ASSERT_TRUE(twin.load(kScene));
    twin.frames(1);
    for (int i = 0; i < 3; ++i)
        (void)collectFrame(e);
    // next() moves both generators on by one; a single draw made while collecting would leave them
    // out of step and the numbers would differ.
    EXPECT_EQ(e.random().next(), twin.engine().random().next()) << "the game's generator was not drawn from";
    EXPECT_EQ(world.object("Near").transform().position(), before);
    // findSystem only looks, so null shows that three collected frames got by without creating the
    // quality settings.
    EXPECT_EQ(e.findSystem<platform::render::QualitySettings>(), nullptr) << "no system is made by reading";
}

TEST(FrameView, QualityLevelsTurnEffectsUpInOrder) {
    using platform::render::WaterMode;
    // With five levels, the lower ones save in different ways: level 1 only has more particles
    // than level 0, level 2 adds the reflective sea, and level 3 brings shadows and the refractive
    // sea. Levels 3 and 4 agree in these three values.
    const struct {
        int level;
        bool shadows;
        WaterMode water;
        float particles;
    } cases[] = {
        {0, false, WaterMode::Simple, 0.25f},    {1, false, WaterMode::Simple, 0.5f},
        {2, false, WaterMode::Reflective, 1.0f}, {3, true, WaterMode::Refractive, 1.0f},
        {4, true, WaterMode::Refractive, 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        // The second argument is the number of levels, so 4 is the highest here.
        const auto q = app::window::qualityFor(c.level, 5);
        EXPECT_EQ(q.shadows, c.shadows);
        EXPECT_EQ(q.bestWater, c.water);
        EXPECT_FLOAT_EQ(q.particleFraction, c.particles);
    }
}

TEST_F(FrameViewTest, AShapeMadeByCodeReplacesThePrimitiveWhileItCanBeDrawn) {
    auto* filter = world.object("Near").getComponent<platform::render::MeshFilter>();
    // Finds the object by its place, since the fourth column of a model matrix is its translation
    // and Near stands at (0, 0, 40). The first value tells whether it is drawn at all, the second
    // which shape it uses; null there means the plain primitive.
    auto shapeOf = [&] {
        const auto v = collectFrame(world.engine());
        for (const auto& m : v.meshes)
            if (glm::distance(Vec3(m.model[3]), Vec3(0, 0, 40)) < 1e-3f) return std::pair{true, m.shape};
        return std::pair<bool, const platform::render::MeshShape*>{false, nullptr};
    };
    // A single upright triangle: drawn as the object's shape, its top reaching y = 2.
    filter->setShape({{{-1, 0, 0}, {1, 0, 0}, {0, 2, 0}}, {}, {0, 1, 2}});
    const auto [drawn, shape] = shapeOf();
    EXPECT_TRUE(drawn);
    // Compares addresses: the view points to the filter's own shape rather than to a copy, so it
    // must not be used after that shape is replaced or cleared.
    EXPECT_EQ(shape, filter->shape());
    // An index past the vertices draws nothing rather than reading outside them.
    filter->setShape({{{-1, 0, 0}, {1, 0, 0}}, {}, {0, 1, 2}});
    EXPECT_FALSE(shapeOf().first);
    // Clearing brings the sphere back, which shows that the primitive set in the scene was kept
    // while a shape stood in for it.
    filter->clearShape();
    const auto [back, none] = shapeOf();
    EXPECT_TRUE(back);
    EXPECT_EQ(none, nullptr);
}

// Places the camera and the solids at different depths of the object tree, so a collector that
// looked only at root objects, or took the first camera it met, would fail.
TEST(FrameView, ReadsTheRunningPartsWhereverTheySitInTheScene) {
    app::registerAllTypes();
    TestWorld world;
    // An untagged camera comes first in the scene; the tagged one is the view. Solids sit at every depth.
    ASSERT_TRUE(world.load(R"({"name": "Nested", "objects": [
      {"name": "Spare", "position": [0, 0, 100], "components": [{"type": "Camera"}]},
      {"name": "Rig", "children": [{"name": "Eye", "tag": "MainCamera", "components": [{"type": "Camera"}]}]},
      {"name": "Hut", "position": [0, 0, 10], "children": [
        {"name": "Wall", "children": [{"name": "Plank", "components": [
          {"type": "MeshFilter", "fields": {"mesh": "Cube"}}, {"type": "MeshRenderer", "fields": {"materials": ["materials/wood"]}}]}]},
        {"name": "Bed", "position": [0, 0, 2], "components": [
          {"type": "MeshFilter", "fields": {"mesh": "Sphere"}}, {"type": "MeshRenderer", "fields": {"materials": ["materials/red"]}}]}]},
      {"name": "Bare", "components": [{"type": "MeshRenderer", "fields": {"materials": ["materials/red"]}}]}
    ]})"));
    world.frames(1);
    using K = platform::render::PrimitiveMesh;
    auto drawn = [&] {
        const auto v = collectFrame(world.engine());
        // Spare stands at z = 100, so the position tells which of the two cameras was used.
        EXPECT_EQ(v.cameraPosition, Vec3(0)) << "the tagged camera's view";
        std::vector<K> meshes;
        for (const auto& m : v.meshes)
            meshes.push_back(m.mesh);
        return meshes;
    };
    // Positions add up along the tree: the plank is at z = 10 with its hut, the bed at 10 + 2 =
    // 12, so the cube comes first.
    EXPECT_EQ(drawn(), (std::vector<K>{K::Cube, K::Sphere})) << "a renderer without a mesh filter draws nothing";
    world.object("Hut/Bed").getComponent<platform::render::MeshRenderer>()->setEnabled(false);
    EXPECT_EQ(drawn(), (std::vector<K>{K::Cube}));
    // Switching off the parent is enough to hide the plank, whose own renderer stays enabled.
    world.object("Hut/Wall").setActive(false);
    EXPECT_TRUE(drawn().empty());
    world.object("Hut/Wall").setActive(true);
    world.object("Hut/Bed").getComponent<platform::render::MeshRenderer>()->setEnabled(true);
    // Bare stands at the origin, where the camera is, so its capsule has distance 0 and leads the
    // list. The filter is added after earlier views were collected, so a list of drawable objects
    // kept from then would miss it.
    world.object("Bare").addComponent<platform::render::MeshFilter>().mesh = K::Capsule;
    EXPECT_EQ(drawn(), (std::vector<K>{K::Capsule, K::Cube, K::Sphere}))
        << "a filter added later counts; nearest first";
}

// The scene does hold a solid with a mesh filter and a renderer, so the empty list comes from the
// lack of a camera and not from a lack of things to draw.
TEST(FrameView, NoCameraDrawsNothing) {
    app::registerAllTypes();
    TestWorld world;
    ASSERT_TRUE(world.load(R"({"name": "Empty", "objects": [{"name": "A", "components": [
        {"type": "MeshFilter"}, {"type": "MeshRenderer", "fields": {"materials": ["materials/red"]}}]}]})"));
    world.frames(1);
    const auto v = collectFrame(world.engine());
    EXPECT_FALSE(v.hasCamera);
    EXPECT_TRUE(v.meshes.empty());
}

} // namespace
