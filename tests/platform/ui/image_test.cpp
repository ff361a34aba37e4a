/*
 * Checks the Image component from three sides: clamping of fillAmount, loading of its fields from
 * a scene file, and generation of sprites from a name. Scenes are built from JSON text, the
 * component is fetched by object path, and its values are read back. The fill amount is written
 * through the loader, the setter and a selector, since all three must end at the same clamp.
 */
#include "test_world.h"
#include "ui_probes.h"

#include "platform/core/selector.h"
#include "platform/ui/graphic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace platform;
using ui::Image;

namespace {

class ImageTest : public testing::Test {
protected:
    void SetUp() override { ui_probes::registerAll(); }
    testing_support::TestWorld world;
};

// The vital bars rely on every write being clamped, whoever writes: code, the scene file or a script.
TEST_F(ImageTest, FillAmountIsClampedOnEveryWrite) {
    // The value written and the value that must read back, for example 1.3 gives 1 and -0.2 gives
    // 0. NaN compares false with everything, so a clamp built from plain comparisons can miss it;
    // here it must become 0.
    struct Case {
        float written, stored;
    };
    const Case cases[] = {{1.3f, 1},
                          {-0.2f, 0},
                          {0.5f, 0.5f},
                          {1, 1},
                          {0, 0},
                          {std::numeric_limits<float>::infinity(), 1},
                          {std::numeric_limits<float>::quiet_NaN(), 0}};
    ASSERT_TRUE(world.load(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}],
        "children": [{"name": "Bar", "components": [{"type": "Image", "fields": {"fillAmount": 1.3}}]}]}]})"));
    Image& bar = *world.object("Canvas/Bar").getComponent<Image>();
    EXPECT_FLOAT_EQ(bar.fillAmount(), 1) << "scene file write";

    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        // 0.25 is no row's expected result, so a write that was silently dropped fails here
        // instead of passing on the previous row's value.
        bar.setFillAmount(0.25f);
        bar.setFillAmount(c.written);
        EXPECT_FLOAT_EQ(bar.fillAmount(), c.stored) << "code write";
        // JSON has no number for infinity or NaN, so those rows go through the setter only.
        if (std::isfinite(c.written)) {
            bar.setFillAmount(0.25f);
            ASSERT_TRUE(writeSelector(world.engine(), "Canvas/Bar:Image.fillAmount", c.written).ok());
            EXPECT_FLOAT_EQ(bar.fillAmount(), c.stored) << "script write";
        }
    }
    Json read;
    ASSERT_TRUE(readSelector(world.engine(), "Canvas/Bar:Image.fillAmount", read).ok());
    // The last row is NaN, which skips the script write, so this 0 is the setter's result.
    EXPECT_EQ(read, 0);
}

TEST_F(ImageTest, SceneFileSetsPictureAndFillSettings) {
    ASSERT_TRUE(world.load(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}],
        "children": [{"name": "Dial", "components": [{"type": "Image", "fields": {
            "sprite": "sprites/wood", "color": [1, 0, 0, 0.25], "type": "Filled", "fillMethod": "Horizontal",
            "fillOrigin": 1, "raycastTarget": false}}]}]}]})"));
    const Image& img = *world.object("Canvas/Dial").getComponent<Image>();
    ASSERT_TRUE(img.sprite);
    EXPECT_EQ(img.sprite.name(), "sprites/wood");
    EXPECT_EQ(img.sprite->width, 16);
    // Four entries per pixel, 16 x 16 x 4 = 1024.
    EXPECT_EQ(img.sprite->rgba.size(), 16u * 16u * 4u);
    EXPECT_EQ(img.color, (Color{1, 0, 0, 0.25f}));
    EXPECT_EQ(img.type, ui::ImageType::Filled);
    EXPECT_EQ(img.fillMethod, ui::FillMethod::Horizontal);
    EXPECT_FALSE(img.raycastTarget);
}

TEST_F(ImageTest, GeneratedSpritesAreStablePerNameAndOtherNamesAreRefused) {
    std::string error;
    auto a = ui::generateSprite("sprites/stone", error);
    auto b = ui::generateSprite("sprites/stone", error);
    auto c = ui::generateSprite("sprites/meat", error);
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(a->rgba, b->rgba);
    EXPECT_NE(a->rgba, c->rgba);
    EXPECT_EQ(ui::generateSprite("pictures/stone", error), nullptr);
    EXPECT_NE(error.find("sprites/<name>"), std::string::npos);

    Status s = world.engine().loadSceneText(R"({"objects": [{"name": "I", "components": [{"type": "Image",
        "fields": {"sprite": "stone"}}]}]})",
                                            "bad.json");
    EXPECT_NE(s.error.find("object 'I' component 'Image' field 'sprite'"), std::string::npos) << s.error;
}

} // namespace
