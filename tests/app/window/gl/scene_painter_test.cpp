#include "app/window/frame/frame_view.h"
#include "app/window/gl/scene_painter.h"
#include "app/window/gl/screenshot.h"
#include "app/window/gl_window.h"

#include "app/register_types.h"
#include "platform/render/effects.h"
#include "platform/render/quality_settings.h"
#include "platform/render/renderer.h"
#include "test_world.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using testing_support::TestWorld;

constexpr int kWidth = 160, kHeight = 90;

// Three cubes in a row before a camera looking along +z (one mesh, so one batch of copies, each
// its own colour) under a sun behind the camera, and a sheet above them whose shape code makes.
const char* const kScene = R"({"name": "Row", "objects": [
  {"name": "Cam", "tag": "MainCamera", "components": [{"type": "Camera"}]},
  {"name": "Sun", "components": [{"type": "Light", "fields": {"type": "Directional", "intensity": 1}}]},
  {"name": "Left", "position": [-1.5, 0, 6], "components": [
    {"type": "MeshFilter", "fields": {"mesh": "Cube"}}, {"type": "MeshRenderer", "fields": {"materials": ["materials/red"]}}]},
  {"name": "Middle", "position": [0, 0, 6], "components": [
    {"type": "MeshFilter", "fields": {"mesh": "Cube"}}, {"type": "MeshRenderer", "fields": {"materials": ["materials/green"]}}]},
  {"name": "Right", "position": [1.5, 0, 6], "components": [
    {"type": "MeshFilter", "fields": {"mesh": "Cube"}}, {"type": "MeshRenderer", "fields": {"materials": ["materials/blue"]}}]},
  {"name": "Sheet", "position": [0, 1.6, 6], "components": [
    {"type": "MeshFilter", "fields": {"mesh": "None"}}, {"type": "MeshRenderer", "fields": {"materials": ["materials/yellow"]}}]}
]})";

struct Rgb {
    int r, g, b;
};
Rgb rgbAt(const app::window::Picture& p, int x, int y) {
    const uint32_t c = p.at(x, y);
    return {static_cast<int>(c >> 16), static_cast<int>((c >> 8) & 0xFF), static_cast<int>(c & 0xFF)};
}

/// A hidden window and its scene painter, and a world to load a scene into and draw.
class ScenePainterTest : public testing::Test {
protected:
    void SetUp() override {
        std::string error;
        window = app::window::GlWindow::openHidden(kWidth, kHeight, error);
        if (!window) GTEST_SKIP() << "no OpenGL to draw with here: " << error;
        painter = app::window::ScenePainter::create(error);
        ASSERT_TRUE(painter) << error;
        app::registerAllTypes();
    }
    /// Loads `scene` at the picture's size (the test then adjusts its objects).
    bool load(const char* scene) {
        if (!world.load(scene)) return false;
        world.engine().setScreenSize(kWidth, kHeight);
        return true;
    }
    /// Runs a frame, draws it and reads it back.
    app::window::Picture draw() {
        world.frames(1);
        painter->draw(app::window::collectFrame(world.engine()), kWidth, kHeight);
        return app::window::readFramebuffer(kWidth, kHeight);
    }
    std::unique_ptr<app::window::GlWindow> window;
    std::unique_ptr<app::window::ScenePainter> painter;
    TestWorld world;
};

TEST_F(ScenePainterTest, DrawsEachCopyInItsOwnColourAndShapesMadeByCode) {
    ASSERT_TRUE(load(kScene));
    world.object("Sheet").getComponent<platform::render::MeshFilter>()->setShape(
        {{{-0.5f, -0.3f, 0}, {0.5f, -0.3f, 0}, {0.5f, 0.3f, 0}, {-0.5f, 0.3f, 0}}, {}, {0, 1, 2, 0, 2, 3}});
    const app::window::Picture picture = draw();

    // The cubes' faces land about 21 pixels either side of the centre, the sheet 23 above it.
    const Rgb left = rgbAt(picture, 59, 45), middle = rgbAt(picture, 80, 45), right = rgbAt(picture, 101, 45);
    EXPECT_GT(left.r, left.g + left.b + 60) << "red on the left";
    EXPECT_GT(middle.g, middle.r + middle.b + 60) << "green in the middle";
    EXPECT_GT(right.b, right.r + right.g + 60) << "blue on the right";
    const Rgb sheet = rgbAt(picture, 80, 22);
    EXPECT_GT(std::min(sheet.r, sheet.g), sheet.b + 40) << "the yellow sheet above";
    const Rgb corner = rgbAt(picture, 2, 2), gap = rgbAt(picture, 80, 80);
    EXPECT_GT(corner.b, corner.r) << "the clear colour where nothing is";
    EXPECT_GT(gap.b, gap.r) << "nothing below the row";
}

TEST_F(ScenePainterTest, ASolidPeepingOutFromBehindAWallShowsWhereTheWallEnds) {
    // A wall 4 ahead, a red cube wholly behind it and a green one reaching out past its right edge.
    ASSERT_TRUE(load(R"({"objects": [
      {"name": "Cam", "tag": "MainCamera", "components": [{"type": "Camera"}]},
      {"name": "Sun", "components": [{"type": "Light", "fields": {"type": "Directional", "intensity": 1}}]},
      {"name": "Wall", "position": [0, 0, 4], "scale": [3, 2, 0.2], "components": [
        {"type": "MeshFilter", "fields": {"mesh": "Cube"}}, {"type": "MeshRenderer", "fields": {"materials": ["materials/white"]}}]},
      {"name": "Hidden", "position": [0, 0, 8], "components": [
        {"type": "MeshFilter", "fields": {"mesh": "Cube"}}, {"type": "MeshRenderer", "fields": {"materials": ["materials/red"]}}]},
      {"name": "Peeping", "position": [3, 0, 8], "components": [
        {"type": "MeshFilter", "fields": {"mesh": "Cube"}}, {"type": "MeshRenderer", "fields": {"materials": ["materials/green"]}}]}
    ]})"));
    const app::window::Picture picture = draw();

    // The wall's right edge lands about 31 pixels right of the centre, the green cube 26 to 37.
    const Rgb wall = rgbAt(picture, 80, 45), peeping = rgbAt(picture, 114, 45);
    EXPECT_GT(std::min({wall.r, wall.g, wall.b}), 120) << "the wall before the red cube";
    EXPECT_GT(peeping.g, peeping.r + peeping.b + 60) << "the green cube beside the wall";
}

TEST_F(ScenePainterTest, ASeeThroughSolidShowsAgainstTheSky) {
    // A red cube half faded (as a lightning bolt fades) with only the sky behind it.
    ASSERT_TRUE(load(R"({"objects": [
      {"name": "Settings", "components": [{"type": "SceneRenderSettings", "fields": {"skybox": "materials/daySky"}}]},
      {"name": "Cam", "tag": "MainCamera", "components": [{"type": "Camera"}]},
      {"name": "Sun", "eulerAngles": [30, 0, 0], "components": [{"type": "Light", "fields": {"type": "Directional"}}]},
      {"name": "Faded", "position": [0, 0, 6], "components": [{"type": "MeshFilter", "fields": {"mesh": "Cube"}},
        {"type": "MeshRenderer", "fields": {"materials": ["materials/red"]}}]}]})"));
    world.object("Faded").getComponent<platform::render::MeshRenderer>()->setColor("_TintColor", {1, 1, 1, 0.5f});
    const app::window::Picture picture = draw();

    const Rgb faded = rgbAt(picture, 80, 45), sky = rgbAt(picture, 10, 45);
    EXPECT_LT(faded.g, sky.g - 50) << "the sky is not painted over the faded cube";
    EXPECT_GT(faded.r, faded.g) << "the cube's red shows through";
}

TEST_F(ScenePainterTest, RainStreaksShowWhicheverWayTheCameraLooks) {
    ASSERT_TRUE(load(R"({"objects": [
      {"name": "Cam", "tag": "MainCamera", "components": [{"type": "Camera"}]},
      {"name": "Rain", "components": [{"type": "RainEffect", "fields": {"maxDrops": 1000}}]}]})"));
    auto* rain = world.object("Rain").getComponent<platform::render::RainEffect>();
    // Level ahead, straight down (the streaks end-on, the fewest pixels), behind and up to one side: only
    // the drops out of sight may be left out.
    for (const platform::Vec3 look : {platform::Vec3(0, 0, 0), {90, 0, 0}, {0, 180, 0}, {-60, 90, 0}}) {
        world.object("Cam").transform().setEulerAngles(look);
        rain->setIntensity(0);
        const app::window::Picture dry = draw();
        rain->setIntensity(1);
        const app::window::Picture wet = draw();
        int streaked = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                streaked += dry.at(x, y) != wet.at(x, y);
        EXPECT_GT(streaked, 30) << "looking along " << look.x << ", " << look.y;
    }
}

TEST_F(ScenePainterTest, TheSkyAndTheSeaFillEveryPixelTheSolidsLeave) {
    // The colour is not cleared under a sky, so whatever the last frame left must be painted over:
    // by the dome, or by the sea where the dome leaves out its part below the horizon.
    ASSERT_TRUE(load(R"({"objects": [
      {"name": "Settings", "components": [{"type": "SceneRenderSettings", "fields": {"skybox": "materials/daySky"}}]},
      {"name": "Cam", "tag": "MainCamera", "components": [{"type": "Camera"}]},
      {"name": "Sun", "eulerAngles": [30, 0, 0], "components": [{"type": "Light", "fields": {"type": "Directional"}}]},
      {"name": "Sea", "components": [{"type": "WaterSurface", "fields": {"waterMode": "Simple"}}]}]})"));
    const struct {
        const char* what;
        platform::Vec3 position, angles;
    } views[] = {
        {"low over the sea, at the horizon", {0, 2, 0}, {0, 0, 0}},
        {"low over the sea, looking down", {0, 2, 0}, {70, 0, 0}},
        {"high over the sea, at the horizon", {0, 150, 0}, {10, 0, 0}},
        {"looking up", {0, 2, 0}, {-80, 0, 0}},
    };
    for (const auto& view : views) {
        SCOPED_TRACE(view.what);
        auto& cam = world.object("Cam").transform();
        cam.setPosition(view.position);
        cam.setEulerAngles(view.angles);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glClearColor(1, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        const app::window::Picture picture = draw();
        int left = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const Rgb c = rgbAt(picture, x, y);
                left += c.r == 255 && c.g == 0 && c.b == 255;
            }
        EXPECT_EQ(left, 0) << "pixels left as the frame before";
    }
}

TEST_F(ScenePainterTest, ACasterDarkensTheGroundUnderTheSunWhileOneOutsideTheSunsSquareChangesNothing) {
    // A wide slab seen from above at 45 degrees, the sun straight overhead and a block over the slab.
    ASSERT_TRUE(load(R"({"objects": [
      {"name": "Cam", "tag": "MainCamera", "position": [0, 8, -6], "eulerAngles": [45, 0, 0],
       "components": [{"type": "Camera"}]},
      {"name": "Sun", "eulerAngles": [90, 0, 0], "components": [{"type": "Light", "fields": {"type": "Directional"}}]},
      {"name": "Slab", "position": [0, 0, 2], "scale": [20, 0.2, 20], "components": [
        {"type": "MeshFilter", "fields": {"mesh": "Cube"}}, {"type": "MeshRenderer", "fields": {"materials": ["materials/white"]}}]},
      {"name": "Block", "position": [0, 1.5, 2], "components": [{"type": "MeshFilter", "fields": {"mesh": "Cube"}},
        {"type": "MeshRenderer", "fields": {"materials": ["materials/red"]}}]}]})"));
    auto& quality = world.engine().system<platform::render::QualitySettings>();
    const int top = static_cast<int>(quality.names().size()) - 1;
    auto drawAt = [&](int level) {
        quality.setLevel(level);
        return draw();
    };
    const app::window::Picture unshadowed = drawAt(0), shadowed = drawAt(top);
    int darker = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            darker += rgbAt(shadowed, x, y).g + 40 < rgbAt(unshadowed, x, y).g;
    EXPECT_GT(darker, 20) << "the block's shadow on the slab";

    // Far beyond the square the sun's picture covers, a block casts nothing onto what is drawn.
    world.object("Block").transform().setPosition({400, 1.5f, 2});
    const app::window::Picture far = drawAt(top);
    world.object("Block").setActive(false);
    const app::window::Picture none = drawAt(top);
    EXPECT_EQ(far.rgb, none.rgb);
    EXPECT_NE(none.rgb, shadowed.rgb);
}

} // namespace
