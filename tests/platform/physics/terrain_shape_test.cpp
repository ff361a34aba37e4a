#include "platform/physics/terrain_shape.h"

#include <gtest/gtest.h>

namespace {

using platform::physics::triangleNearBox;

TEST(TerrainShape, KeepsEveryTriangleNearTheBoxAndOnlyThose) {
    struct Case {
        const char* what;
        btVector3 a, b, c;
        bool near;
    };
    // The box is [0, 1]^3 and the slack 0.01.
    const Case cases[] = {
        {"crossing the box", {-1, 0.5f, -1}, {2, 0.5f, -1}, {0.5f, 0.5f, 2}, true},
        {"wholly inside", {0.2f, 0.2f, 0.2f}, {0.8f, 0.2f, 0.2f}, {0.5f, 0.8f, 0.5f}, true},
        {"a corner touching a face", {0.5f, 1, 0.5f}, {3, 4, 0}, {0, 4, 3}, true},
        {"within the slack above", {-1, 1.005f, -1}, {2, 1.005f, -1}, {0.5f, 1.005f, 2}, true},
        {"beyond the slack above", {-1, 1.02f, -1}, {2, 1.02f, -1}, {0.5f, 1.02f, 2}, false},
        {"bounds overlap, plane misses", {2.5f, 0, 0}, {0, 2.5f, 0}, {1.25f, 1.25f, 1}, false},
        {"bounds and plane overlap, an edge separates",
         {0.9f, 2.5f, 0.5f},
         {2.5f, 0.9f, 0.5f},
         {2.5f, 2.5f, 0.5f},
         false},
        {"a point inside", {0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, true},
        {"a point outside", {1.5f, 0.5f, 0.5f}, {1.5f, 0.5f, 0.5f}, {1.5f, 0.5f, 0.5f}, false},
    };
    for (const Case& c : cases) {
        const btVector3 triangle[3] = {c.a, c.b, c.c};
        EXPECT_EQ(triangleNearBox(triangle, btVector3(0, 0, 0), btVector3(1, 1, 1), 0.01f), c.near) << c.what;
    }
}

} // namespace
