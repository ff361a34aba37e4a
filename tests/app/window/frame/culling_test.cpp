/*
 * Checks the two ways the renderer saves work: leaving out what the view can't contain, and
 * drawing small primitives with fewer sides. The first group takes planes from a view-projection
 * matrix and tests spheres and boxes against them; the second works from a draw's distance, its
 * scale and the projection.
 */
#include "app/window/frame/culling.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

namespace {

using app::window::MeshDraw;
using platform::Mat4;
using platform::Vec3;

// A 60° square view from the origin down GL's -z, from 0.1 to 100 units.
const Mat4 kViewProj =
    glm::perspective(glm::radians(60.0f), 1.0f, 0.1f, 100.0f) * glm::lookAt(Vec3(0), Vec3(0, 0, -1), Vec3(0, 1, 0));

// The sphere has a radius of 0.5 at scale 1. `distance` is simply the length of the position
// because the camera stands at the origin.
MeshDraw sphereAt(Vec3 position, float scale = 1) {
    MeshDraw m;
    m.mesh = platform::render::PrimitiveMesh::Sphere;
    m.model = glm::scale(glm::translate(Mat4(1), position), Vec3(scale));
    m.distance = glm::length(position);
    return m;
}

TEST(Culling, LeavesOutOnlyWhatLiesWhollyOutsideTheView) {
    const auto planes = app::window::frustumPlanes(kViewProj);
    struct Case {
        const char* name;
        MeshDraw mesh;
        bool shows;
    };
    // The near misses follow from the radius. At z = -100.3 the sphere reaches back to -99.8,
    // inside the far plane at 100. At depth 10 the left edge is at 10 × tan 30° = 5.77, so a
    // sphere centred at -6 still reaches in. Behind the camera at z = 20, scale 10 reaches only z
    // = 15, while scale 50 has radius 25 and reaches z = -5.
    const Case spheres[] = {
        {"ahead", sphereAt({0, 0, -10}), true},
        {"behind", sphereAt({0, 0, 10}), false},
        {"past the far plane", sphereAt({0, 0, -150}), false},
        {"reaching back over the far plane", sphereAt({0, 0, -100.3f}), true},
        {"far off to the left", sphereAt({-50, 0, -10}), false},
        {"reaching in over the left edge", sphereAt({-6, 0, -10}), true},
        {"behind, too small to reach the view", sphereAt({0, 0, 20}, 10), false},
        {"behind, large enough to reach the view", sphereAt({0, 0, 20}, 50), true},
    };
    for (const Case& c : spheres) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(app::window::mayShow(planes, c.mesh, app::window::boundingRadius(c.mesh.mesh)), c.shows);
    }
    // Boxes are given by their lowest and highest corners. The last one spans x from -40 to -30,
    // while the view at its far side, depth 11, is only about 6.4 wide to the left.
    EXPECT_TRUE(app::window::boxMayShow(planes, {-1, -1, -11}, {1, 1, -9}));
    EXPECT_TRUE(app::window::boxMayShow(planes, {-1, -1, -1}, {1, 1, 1})) << "the camera stands in it";
    EXPECT_FALSE(app::window::boxMayShow(planes, {-1, -1, 5}, {1, 1, 6}));
    EXPECT_FALSE(app::window::boxMayShow(planes, {-40, -1, -11}, {-30, 1, -9}));
}

TEST(Culling, DrawsFewerSidesOnlyWhereThePrimitiveLooksSmall) {
    app::window::FrameView perspective;
    perspective.projection = glm::perspective(glm::radians(90.0f), 16.0f / 9.0f, 0.1f, 100.0f);
    app::window::FrameView orthographic;
    orthographic.projection = glm::ortho(-10.0f, 10.0f, -10.0f, 10.0f, 0.1f, 100.0f);
    // A sphere of radius 0.5 on a screen where one unit at distance 1 is 360 pixels tall.
    struct Case {
        float distance;
        size_t perspectiveDetail;
    };
    // A higher detail number means fewer sides. The sphere is 1 unit across, so it looks 360 /
    // distance pixels wide: 72 at 5, 36 at 10, 12 at 30 and 3.6 at 100. At 0.3 the camera is
    // inside the sphere, which must get full detail.
    const Case cases[] = {{0.3f, 0}, {5, 0}, {10, 1}, {30, 2}, {100, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        const MeshDraw m = sphereAt({0, 0, -c.distance});
        EXPECT_EQ(app::window::detailFor(m, perspective, 360), c.perspectiveDetail);
        EXPECT_EQ(app::window::detailFor(m, orthographic, 30), 1u) << "orthographic: the same size at any distance";
    }
    // Cylinders by their cross-section: a tall thin post ten units off looks 5 pixels wide, a squat
    // drum there 46; each would be about 180 pixels tall.
    auto cylinder = [](Vec3 scale) {
        MeshDraw m;
        m.mesh = platform::render::PrimitiveMesh::Cylinder;
        m.model = glm::scale(glm::translate(Mat4(1), Vec3(0, 0, -10)), scale);
        m.distance = 10;
        return m;
    };
    // Judged by height, the thin post would get as many sides as the drum; its narrow
    // cross-section is what allows the coarser level.
    EXPECT_EQ(app::window::detailFor(cylinder({0.2f, 3, 0.2f}), perspective, 360), 2u);
    EXPECT_EQ(app::window::detailFor(cylinder({2, 1, 2}), perspective, 360), 0u);
}

} // namespace
