/*
 * Checks the render components and settings by loading small JSON scenes into a test world, then
 * reading the results both directly and through selector strings. Component types are registered
 * in the fixture before a scene names them. Material, effect and line state lives on the
 * components, while render and quality settings are systems of the engine, so a reference fetched
 * once shows what a scene or a selector changes later.
 */
#include "test_world.h"

#include "platform/core/selector.h"
#include "platform/render/effects.h"
#include "platform/render/light.h"
#include "platform/render/line_renderer.h"
#include "platform/render/quality_settings.h"
#include "platform/render/register_types.h"
#include "platform/render/render_settings.h"
#include "platform/render/renderer.h"

#include <gtest/gtest.h>

#include <limits>

using namespace platform;
using namespace platform::render;

namespace {

class RenderStateTest : public testing::Test {
protected:
    // Runs before each test body, after the world member has been built, because the type names in
    // the JSON must be known by the time load() reads them. Registration is therefore repeated in
    // the same process and has to tolerate that.
    void SetUp() override { registerTypes(); }
    testing_support::TestWorld world;
};

// Lightning flashes fade through "_TintColor" of the copy's first renderer; the template and other
// copies must not change with it.
TEST_F(RenderStateTest, RendererColourWritesTouchOnlyThatRenderersOwnMaterial) {
    ASSERT_TRUE(world.load(R"({"templates": {"Flash": {"name": "Flash", "children": [{"name": "Bolt",
        "components": [{"type": "MeshFilter", "fields": {"mesh": "Quad"}},
                       {"type": "MeshRenderer", "fields": {"materials": ["materials/lightning"]}}]}]}},
        "objects": []})"));
    // A template is not an object of the scene, so two copies are made from it: one to write to
    // and one to prove that the write stayed local.
    GameObject* proto = world.engine().findTemplate("Flash");
    ASSERT_NE(proto, nullptr);
    GameObject* a = world.engine().instantiate(*proto);
    GameObject* b = world.engine().instantiate(*proto);
    auto* ra = a->getComponentInChildren<Renderer>();
    auto* rb = b->getComponentInChildren<Renderer>();
    ASSERT_TRUE(ra && rb) << "the renderer is found on a child";
    EXPECT_EQ(ra->getColor("_TintColor"), (Color{1, 1, 1, 1}));

    EXPECT_TRUE(ra->setColor("_TintColor", {1, 1, 1, 0.3f}));
    EXPECT_EQ(ra->getColor("_TintColor"), (Color{1, 1, 1, 0.3f}));
    EXPECT_EQ(rb->getColor("_TintColor"), (Color{1, 1, 1, 1}));
    // The slot still holds the shared asset with alpha 1 although the renderer itself now reports
    // 0.3, so setColor() must have written to a copy belonging to the renderer.
    EXPECT_EQ(ra->materials[0]->color("_TintColor"), (Color{1, 1, 1, 1})) << "the shared asset is untouched";

    // A new shared material in the slot starts over from it.
    std::string error;
    // Swapping the slot has to drop the earlier override as well: _TintColor was 0.3 in alpha and
    // reads 1 again, because the value now comes from the new asset.
    ra->materials[0] = AssetLibrary::global().load<Material>("materials/red", error);
    EXPECT_EQ(ra->getColor("_Color"), (Color{1, 0, 0, 1}));
    EXPECT_EQ(ra->getColor("_TintColor"), (Color{1, 1, 1, 1}));
    // A colour the material does not have reads as transparent black, not as an error.
    EXPECT_EQ(ra->getColor("_Missing"), (Color{0, 0, 0, 0}));

    // Both copies are called "Flash(Clone)", so the zero-based index [1] picks the second one
    // made, which is b. The JSON array of name and four numbers becomes the two arguments of
    // SetColor.
    ASSERT_TRUE(callSelector(world.engine(), "Flash(Clone)[1]/Bolt:MeshRenderer.SetColor",
                             Json::array({"_TintColor", Json::array({1, 1, 1, 0.5})}))
                    .ok());
    EXPECT_FLOAT_EQ(rb->getColor("_TintColor").a, 0.5f);

    // With no materials there is nothing to copy or write, so setColor() reports false and
    // material(0) is null.
    MeshRenderer empty;
    EXPECT_FALSE(empty.setColor("_Color", {}));
    EXPECT_EQ(empty.material(0), nullptr);
}

// A generated material depends on its name alone: asking twice for "materials/x" gives equal
// colours. A name outside "materials/" gives null and an error that quotes the expected form.
TEST_F(RenderStateTest, GeneratedMaterialsComeFromTheirNames) {
    std::string error;
    auto day = generateMaterial("materials/daySky", error);
    ASSERT_TRUE(day);
    EXPECT_EQ(day->shader, "Skybox");
    EXPECT_TRUE(day->hasColor("_Color"));
    EXPECT_EQ(*generateMaterial("materials/Green", error)->colors.find("_Color"),
              (std::pair<const std::string, Color>{"_Color", {0, 1, 0, 1}}));
    EXPECT_EQ(generateMaterial("materials/x", error)->colors, generateMaterial("materials/x", error)->colors);
    EXPECT_EQ(generateMaterial("textures/x", error), nullptr);
    EXPECT_NE(error.find("materials/<name>"), std::string::npos);
}

TEST_F(RenderStateTest, RainIntensityIsClampedOnEveryWrite) {
    ASSERT_TRUE(world.load(R"({"objects": [{"name": "Rain", "components": [{"type": "RainEffect",
        "fields": {"intensity": 3, "maxDrops": 200}}]}]})"));
    // The scene asks for 3 and the component holds 1, so loading a field goes through the same
    // clamp as setIntensity().
    RainEffect& rain = *world.object("Rain").getComponent<RainEffect>();
    EXPECT_FLOAT_EQ(rain.intensity(), 1);
    struct Case {
        float written, stored;
    };
    // Values are held to 0..1. NaN has its own row because it fails every ordered comparison, so a
    // clamp built from plain comparisons could let it through; it must end as 0.
    for (Case c : {Case{0.5f, 0.5f}, Case{1.5f, 1}, Case{-0.1f, 0}, Case{std::numeric_limits<float>::quiet_NaN(), 0}}) {
        SCOPED_TRACE(c.written);
        rain.setIntensity(c.written);
        EXPECT_FLOAT_EQ(rain.intensity(), c.stored);
    }
    ASSERT_TRUE(writeSelector(world.engine(), "Rain:RainEffect.intensity", 0.25).ok());
    // The count follows the intensity: 200 drops at most, times 0.25, is 50. It also shows that
    // the selector write reached the component.
    EXPECT_EQ(rain.dropCount(), 50);
}

TEST_F(RenderStateTest, SceneRenderSettingsReachTheLiveSettingsOnlyWhenTheSceneRuns) {
    auto& live = world.engine().system<RenderSettings>();
    // A marker value that differs from the 30 in the scene below, so a partly applied load would
    // show.
    live.fogEndDistance = 123;
    // The settings component is valid and comes first; the light's type "Sunlight" is what gets
    // the scene refused. Applying settings while components are still being read would therefore
    // leave 30 in the live value.
    Status bad = world.engine().loadSceneText(R"({"objects": [{"name": "Env", "components": [
        {"type": "SceneRenderSettings", "fields": {"fog": true, "fogEndDistance": 30}},
        {"type": "Light", "fields": {"type": "Sunlight"}}]}]})",
                                              "bad.json");
    EXPECT_FALSE(bad.ok());
    EXPECT_FLOAT_EQ(live.fogEndDistance, 123) << "a refused scene changes nothing";

    ASSERT_TRUE(world.load(R"({"objects": [{"name": "Env", "components": [
        {"type": "SceneRenderSettings", "fields": {"fog": true, "fogColor": [0, 0.5, 0.5, 1], "fogEndDistance": 500,
                                                   "skybox": "materials/daySky"}},
        {"type": "Light", "fields": {"type": "Directional", "intensity": 0.5, "color": [1, 0.9, 0.8]}}]}]})"));
    EXPECT_TRUE(live.fog);
    EXPECT_EQ(live.fogColor, (Color{0, 0.5f, 0.5f, 1}));
    EXPECT_FLOAT_EQ(live.fogEndDistance, 500);
    EXPECT_EQ(live.skybox.name(), "materials/daySky");

    // Once running, scripts read and write the live values through the component.
    live.fogEndDistance = 30;
    Json v;
    // The scene stored 500, so reading 30 here proves that the component passes on the live value
    // and not its own loaded one.
    ASSERT_TRUE(readSelector(world.engine(), "Env:SceneRenderSettings.fogEndDistance", v).ok());
    EXPECT_EQ(v, 30);
    ASSERT_TRUE(writeSelector(world.engine(), "Env:SceneRenderSettings.fogStartDistance", 2).ok());
    EXPECT_FLOAT_EQ(live.fogStartDistance, 2);
    EXPECT_EQ(world.object("Env").getComponent<Light>()->type, LightType::Directional);
}

TEST_F(RenderStateTest, QualityLevelsAreChosenByIndexWithinTheNames) {
    // A fresh engine starts at level 2 and clamps 99 to 4, so there are five names to begin with.
    // Out-of-range requests move to the nearest end instead of being refused.
    auto& q = world.engine().system<QualitySettings>();
    EXPECT_EQ(q.level(), 2);
    q.setLevel(3);
    EXPECT_EQ(q.levelName(), "High");
    q.setLevel(99);
    EXPECT_EQ(q.level(), 4);
    q.setLevel(-1);
    EXPECT_EQ(q.level(), 0);
    q.setLevel(4);
    // Shortening the list while level 4 is selected must pull the level down to the new last
    // index, 1; otherwise it would point past the names.
    q.setNames({"Low", "High"});
    EXPECT_EQ(q.level(), 1);
    // An empty list is ignored and the two names stay, which keeps at least one valid index.
    q.setNames({});
    EXPECT_EQ(q.names().size(), 2u);
}

TEST_F(RenderStateTest, LinePointsGrowOnWriteAndBadIndicesAreIgnored) {
    ASSERT_TRUE(world.load(R"({"objects": [{"name": "Rope", "components": [{"type": "LineRenderer",
        "fields": {"positions": [[0, 0, 0], [1, 1, 1]]}}, {"type": "Bloom", "enabled": false},
        {"type": "WaterSurface", "fields": {"waterMode": "Reflective"}}]}]})"));
    auto& line = *world.object("Rope").getComponent<LineRenderer>();
    // The line starts with two points. Index 1 overwrites, index 3 grows the list to four and
    // leaves the skipped index 2 at zero, and -1 changes nothing. Reading past the end, as with 7,
    // gives zero too.
    line.setPosition(1, {2, 0, 0});
    line.setPosition(3, {3, 0, 0});
    line.setPosition(-1, {9, 9, 9});
    EXPECT_EQ(line.positionCount(), 4);
    EXPECT_EQ(line.getPosition(1), Vec3(2, 0, 0));
    EXPECT_EQ(line.getPosition(2), Vec3(0));
    EXPECT_EQ(line.getPosition(7), Vec3(0));
    EXPECT_FALSE(world.object("Rope").getComponent<Bloom>()->enabled());
    EXPECT_EQ(world.object("Rope").getComponent<WaterSurface>()->waterMode, WaterMode::Reflective);
    Json mode;
    // Enum fields travel through selectors as their names, the same spelling the scene uses, not
    // as numbers.
    ASSERT_TRUE(writeSelector(world.engine(), "Rope:WaterSurface.waterMode", "Refractive").ok());
    ASSERT_TRUE(readSelector(world.engine(), "Rope:WaterSurface.waterMode", mode).ok());
    EXPECT_EQ(mode, "Refractive");
}

} // namespace

namespace {

// Revision 0 means that no shape has been set by code. The numbers are unique across components,
// not counted per component, so a revision alone tells two shapes apart without comparing their
// vertices.
TEST_F(RenderStateTest, EveryShapeMadeByCodeHasARevisionOfItsOwn) {
    ASSERT_TRUE(world.load(R"({"objects": [{"name": "Raft", "components": [{"type": "MeshFilter"}]},
        {"name": "Sail", "components": [{"type": "MeshFilter"}]}]})"));
    auto* raft = world.engine().find("Raft")->getComponent<MeshFilter>();
    auto* sail = world.engine().find("Sail")->getComponent<MeshFilter>();
    EXPECT_EQ(raft->shape(), nullptr);
    EXPECT_EQ(raft->shapeRevision(), 0u);
    // Three corners and the indices 0, 1, 2 make one triangle, which is the count read through the
    // selector below.
    const MeshShape triangle{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {}, {0, 1, 2}};
    raft->setShape(triangle);
    // Kept now because setting the shape on raft again replaces its revision; all three calls must
    // give different numbers.
    const uint64_t first = raft->shapeRevision();
    sail->setShape(triangle);
    raft->setShape(triangle);
    EXPECT_NE(first, 0u);
    EXPECT_NE(sail->shapeRevision(), first);
    EXPECT_NE(raft->shapeRevision(), first) << "the same shape set again is a new revision";
    EXPECT_NE(raft->shapeRevision(), sail->shapeRevision());
    Json count;
    ASSERT_TRUE(readSelector(world.engine(), "Raft:MeshFilter.triangleCount", count).ok());
    EXPECT_EQ(count, 1);
    raft->clearShape();
    EXPECT_EQ(raft->shape(), nullptr);
    EXPECT_EQ(raft->shapeRevision(), 0u);
    EXPECT_EQ(raft->mesh, PrimitiveMesh::Cube) << "the primitive is drawn again";
}

} // namespace
