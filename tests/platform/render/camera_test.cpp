/*
 * Checks a camera's geometry against values worked out by hand, then its per-layer cull distances
 * and the choice of the main camera. The scene turns the camera a quarter circle and moves it off
 * the origin, so that mixed-up axes or a forgotten position show in the results. Screen points are
 * in pixels of a 1280 by 720 view.
 */
#include "test_world.h"

#include "platform/render/camera.h"
#include "platform/render/register_types.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace platform;
using render::Camera;

namespace {

void expectNear(Vec3 got, Vec3 want, float eps = 1e-4f) {
    EXPECT_NEAR(got.x, want.x, eps);
    EXPECT_NEAR(got.y, want.y, eps);
    EXPECT_NEAR(got.z, want.z, eps);
}

class CameraTest : public testing::Test {
protected:
    void SetUp() override {
        render::registerTypes();
        // The tagged camera comes second, so picking simply the first camera would not find it.
        ASSERT_TRUE(world.load(R"({"objects": [
            {"name": "Other", "components": [{"type": "Camera"}]},
            {"name": "Eye", "tag": "MainCamera", "position": [1, 2, 3], "eulerAngles": [0, 90, 0],
             "components": [{"type": "Camera", "fields": {"fieldOfView": 90, "nearClipPlane": 0.5}}]}]})"));
        cam = world.object("Eye").getComponent<Camera>();
    }
    testing_support::TestWorld world;
    Camera* cam = nullptr;
};

TEST_F(CameraTest, ScreenPointsBecomeRaysAlongTheViewWithXToTheRight) {
    // Turned 90° about y, the camera looks along +x and its right is -z.
    render::Ray centre = cam->screenPointToRay({640, 360});
    expectNear(centre.direction, {1, 0, 0});
    // Rays start on the near plane, not at the eye: x is 1 plus the near distance of 0.5.
    expectNear(centre.origin, {1.5f, 2, 3});

    // With a 90° vertical view the top edge is 45° up; the right edge is further out by the aspect.
    render::Ray top = cam->screenPointToRay({640, 720});
    // y = 720 is the top edge, so screen y grows upwards from the bottom.
    expectNear(top.direction, glm::normalize(Vec3(1, 1, 0)));
    render::Ray right = cam->screenPointToRay({1280, 360});
    // The half height at distance 1 is tan 45° = 1, so the half width is 1280/720, about 1.78,
    // towards -z.
    expectNear(right.direction, glm::normalize(Vec3(1, 0, -1280.0f / 720.0f)));
    EXPECT_NEAR(glm::length(right.direction), 1, 1e-5f);

    // And back again.
    const Vec3 p = right.point(7);
    const Vec3 screen = cam->worldToScreenPoint(p);
    EXPECT_NEAR(screen.x, 1280, 1e-2f);
    EXPECT_NEAR(screen.y, 360, 1e-2f);
    EXPECT_GT(screen.z, 0);
}

TEST_F(CameraTest, ViewAndProjectionPutWhatIsAheadInTheMiddleOfTheScreen) {
    // This point is 10 units straight ahead of the eye at (1, 2, 3). Dividing by w gives screen
    // coordinates with 0 in the middle.
    const glm::vec4 clip = cam->projectionMatrix() * cam->viewMatrix() * glm::vec4(11, 2, 3, 1);
    EXPECT_NEAR(clip.x / clip.w, 0, 1e-5f);
    EXPECT_NEAR(clip.y / clip.w, 0, 1e-5f);
    EXPECT_GT(clip.w, 0);
    // A point to the camera's right (-z here) lands on the right half.
    const glm::vec4 r = cam->projectionMatrix() * cam->viewMatrix() * glm::vec4(11, 2, 0, 1);
    EXPECT_GT(r.x / r.w, 0);
}

TEST_F(CameraTest, LayerCullDistancesAlwaysHaveThirtyTwoEntries) {
    EXPECT_EQ(cam->layerCullDistances(), std::vector<float>(32, 0.0f));
    std::vector<float> table(32, 0.0f);
    table[16] = 6;
    cam->setLayerCullDistances(table);
    EXPECT_FLOAT_EQ(cam->layerCullDistance(16), 6);
    // A short list replaces the whole table and the rest becomes 0, so layer 16 loses its 6.
    cam->setLayerCullDistances({1, 2});
    EXPECT_EQ(cam->layerCullDistances().size(), 32u);
    EXPECT_FLOAT_EQ(cam->layerCullDistance(1), 2);
    EXPECT_FLOAT_EQ(cam->layerCullDistance(16), 0);
    cam->setLayerCullDistances(std::vector<float>(40, 3.0f));
    EXPECT_EQ(cam->layerCullDistances().size(), 32u);
    // The 40 values are cut to 32, so index 32 reads 0 and not the 3 that was passed. Indices out
    // of range are answered with 0.
    EXPECT_FLOAT_EQ(cam->layerCullDistance(32), 0);
    EXPECT_FLOAT_EQ(cam->layerCullDistance(-1), 0);
}

TEST_F(CameraTest, MainIsTheRunningCameraTaggedMainCamera) {
    EXPECT_EQ(Camera::main(world.engine()), cam);
    world.object("Eye").setActive(false);
    // With the tagged camera inactive, another running camera takes over even without the tag.
    // Once that one is disabled too, the result is null.
    EXPECT_EQ(Camera::main(world.engine()), world.object("Other").getComponent<Camera>());
    world.object("Other").getComponent<Camera>()->setEnabled(false);
    EXPECT_EQ(Camera::main(world.engine()), nullptr);
}

} // namespace
