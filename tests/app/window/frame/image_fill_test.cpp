/*
 * Checks the triangle list that fillTriangles returns for a fill method, origin, direction and
 * amount, drawn on the unit square with y upwards. One helper reduces a list to its area and
 * another tells whether it covers a point. The first test sweeps methods, origins and directions
 * by area, which can't tell where the fill lies, so the second probes single points and then
 * out-of-range amounts.
 */
#include "app/window/frame/image_fill.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using platform::Vec2;
using platform::ui::FillMethod;

// Half the absolute cross product of two edges, so the winding doesn't matter. Overlapping
// triangles count twice and would push the sum past the amount. An empty list gives 0, which suits
// the 0.0 case.
float area(const std::vector<Vec2>& tris) {
    float a = 0;
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
        const Vec2 u = tris[i + 1] - tris[i], v = tris[i + 2] - tris[i];
        a += std::abs(u.x * v.y - u.y * v.x) * 0.5f;
    }
    return a;
}

bool covers(const std::vector<Vec2>& tris, Vec2 p) {
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
        const Vec2 a = tris[i], b = tris[i + 1], c = tris[i + 2];
        auto side = [](Vec2 p0, Vec2 p1, Vec2 q) {
            return (p1.x - p0.x) * (q.y - p0.y) - (p1.y - p0.y) * (q.x - p0.x);
        };
        // The point is inside when it lies on the same side of all three edges. Both signs are
        // accepted because the winding may go either way, and a point on an edge counts as
        // covered.
        const float d1 = side(a, b, p), d2 = side(b, c, p), d3 = side(c, a, p);
        if ((d1 >= 0 && d2 >= 0 && d3 >= 0) || (d1 <= 0 && d2 <= 0 && d3 <= 0)) return true;
    }
    return false;
}

TEST(ImageFill, ShowsTheFillFractionOfTheImage) {
    // Amounts where each method's shown area equals the amount by symmetry.
    const struct {
        FillMethod method;
        float amount;
    } cases[] = {
        {FillMethod::Horizontal, 0.3f}, {FillMethod::Vertical, 0.7f},  {FillMethod::Radial360, 0.25f},
        {FillMethod::Radial360, 0.5f},  {FillMethod::Radial360, 1.0f}, {FillMethod::Radial180, 0.5f},
        {FillMethod::Radial90, 0.5f},   {FillMethod::Radial90, 1.0f},  {FillMethod::Horizontal, 0.0f},
    };
    for (const auto& c : cases)
        for (int origin = 0; origin < 4; ++origin)
            for (bool clockwise : {true, false}) {
                SCOPED_TRACE(testing::Message() << static_cast<int>(c.method) << " amount " << c.amount << " origin "
                                                << origin << " clockwise " << clockwise);
                const auto tris = app::window::fillTriangles(c.method, origin, clockwise, c.amount);
                EXPECT_NEAR(area(tris), c.amount, 1e-3f);
                // The right area could still lie outside the image, so every corner is held to the
                // unit square, with a little slack for rounding.
                for (Vec2 p : tris) {
                    EXPECT_GE(p.x, -1e-5f);
                    EXPECT_LE(p.x, 1 + 1e-5f);
                    EXPECT_GE(p.y, -1e-5f);
                    EXPECT_LE(p.y, 1 + 1e-5f);
                }
            }
}

TEST(ImageFill, StartsFromItsOriginAndTurnsTheWayAsked) {
    using app::window::fillTriangles;
    // Horizontal from the left shows the left; from the right, the right.
    EXPECT_TRUE(covers(fillTriangles(FillMethod::Horizontal, 0, true, 0.3f), {0.1f, 0.5f}));
    EXPECT_FALSE(covers(fillTriangles(FillMethod::Horizontal, 0, true, 0.3f), {0.9f, 0.5f}));
    EXPECT_TRUE(covers(fillTriangles(FillMethod::Horizontal, 1, true, 0.3f), {0.9f, 0.5f}));
    // Radial360 from the bottom: a clockwise quarter covers the bottom-left, an anticlockwise one the bottom-right.
    EXPECT_TRUE(covers(fillTriangles(FillMethod::Radial360, 0, true, 0.25f), {0.2f, 0.2f}));
    EXPECT_FALSE(covers(fillTriangles(FillMethod::Radial360, 0, true, 0.25f), {0.8f, 0.2f}));
    EXPECT_TRUE(covers(fillTriangles(FillMethod::Radial360, 0, false, 0.25f), {0.8f, 0.2f}));
    // Out-of-range amounts are held to 0..1; NaN shows nothing.
    EXPECT_NEAR(area(fillTriangles(FillMethod::Vertical, 0, true, 3.0f)), 1.0f, 1e-5f);
    // NaN compares false with both bounds, so a plain clamp would pass it on.
    EXPECT_TRUE(fillTriangles(FillMethod::Radial90, 0, true, std::nanf("")).empty());
}

} // namespace
