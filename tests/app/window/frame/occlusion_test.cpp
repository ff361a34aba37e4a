#include "app/window/frame/occlusion.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <random>
#include <vector>

namespace {

using app::window::OcclusionBuffer;
using platform::Mat4;
using platform::Vec3;

const Vec3 kEye(0, 1, 0);
// A 60° view of 4:3 from kEye down GL's -z, from 0.1 to 100 units.
const Mat4 kViewProj = glm::perspective(glm::radians(60.0f), 4.0f / 3.0f, 0.1f, 100.0f) *
                       glm::lookAt(kEye, kEye + Vec3(0, 0, -1), Vec3(0, 1, 0));

/// A box about `centre` of the given half sizes, turned `yaw` degrees about y.
Mat4 box(Vec3 centre, float yaw = 0) {
    return glm::rotate(glm::translate(Mat4(1), centre), glm::radians(yaw), Vec3(0, 1, 0));
}

TEST(OcclusionBuffer, HidesOnlyWhatLiesWhollyBehindTheBoxesWritten) {
    OcclusionBuffer buffer(80, 60);
    buffer.reset(kViewProj);
    const Mat4 wall = box({0, 1, -10});
    const Vec3 wallHalf(3, 2, 0.1f);
    buffer.addBox(wall, wallHalf);
    // A cube to the left with an edge to the eye, two faces either side of it.
    const Mat4 turned = box({-6, 1, -10}, 45);
    buffer.addBox(turned, Vec3(1));
    struct Case {
        const char* name;
        Mat4 model;
        Vec3 half;
        bool shows;
    };
    const Case cases[] = {
        {"the wall itself", wall, wallHalf, true},
        {"wholly behind it", box({0, 1, -14}), Vec3(1), false},
        {"behind it, turned", box({0.5f, 1, -13}, 30), Vec3(0.8f), false},
        {"against its back", box({0, 1, -10.6f}), Vec3(0.5f), false},
        {"behind it, reaching past its side", box({3.5f, 1, -14}), Vec3(1), true},
        {"behind it, reaching over its top", box({0, 3.5f, -12}), Vec3(1), true},
        {"before it", box({0, 1, -6}), Vec3(0.5f), true},
        {"through it", box({0, 1, -10}), Vec3(0.5f, 0.5f, 1), true},
        {"about the eye", box(kEye), Vec3(0.5f), true},
        {"behind the turned cube", box({-7.8f, 1, -13}), Vec3(0.4f), false},
        {"poking out of the turned cube's right face", box({-5.65f, 1, -8.94f}), Vec3(0.1f), true},
        {"off the picture", box({40, 1, -14}), Vec3(1), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(buffer.mayShow(c.model, c.half), c.shows);
    }
}

TEST(OcclusionBuffer, WritesOnlyCellsItsBoxCoversWhole) {
    OcclusionBuffer buffer(80, 60);
    buffer.reset(kViewProj);
    // The wall's near face, 9.9 ahead, spans cells 32.65..47.35 across and 14.8..45.2 up.
    buffer.addBox(box({0, 1, -10}), Vec3(1.4f, 2.9f, 0.1f));
    for (int y = 0; y < buffer.height(); ++y)
        for (int x = 0; x < buffer.width(); ++x) {
            const bool whole = x >= 33 && x <= 46 && y >= 15 && y <= 44;
            ASSERT_EQ(buffer.depthAt(x, y) < 1, whole) << x << ", " << y;
        }
    // Seen face on, the cells hold its near face's depth.
    const auto depth = [](float ahead) {
        const platform::Vec4 p = kViewProj * platform::Vec4(kEye + Vec3(0, 0, -ahead), 1);
        return p.z / p.w;
    };
    EXPECT_NEAR(buffer.depthAt(40, 30), depth(9.9f), 1e-6f);
    // Turned about the view's axis, its edges cross the cells aslant: a cell is written exactly
    // when its four corners lie inside the near face's outline (further than rounding from an edge).
    buffer.reset(kViewProj);
    const Mat4 tilted = glm::rotate(box({0, 1, -10}), glm::radians(25.0f), Vec3(0, 0, 1));
    buffer.addBox(tilted, Vec3(1.4f, 2.9f, 0.1f));
    std::vector<platform::Vec2> outline;
    for (const platform::Vec2 c :
         {platform::Vec2(-1, -1), platform::Vec2(1, -1), platform::Vec2(1, 1), platform::Vec2(-1, 1)}) {
        const platform::Vec4 p = kViewProj * tilted * platform::Vec4(c.x * 1.4f, c.y * 2.9f, 0.1f, 1);
        outline.emplace_back((p.x / p.w * 0.5f + 0.5f) * 80, (p.y / p.w * 0.5f + 0.5f) * 60);
    }
    // How far inside every edge of the outline the point lies (negative outside). [Units: cells]
    const auto inside = [&](platform::Vec2 q) {
        float least = 1e30f;
        for (size_t i = 0; i < 4; ++i) {
            const platform::Vec2 a = outline[i], b = outline[(i + 1) % 4], e = glm::normalize(b - a);
            least = std::min(least, e.x * (q.y - a.y) - e.y * (q.x - a.x));
        }
        return least;
    };
    int aslant = 0;
    for (int y = 0; y < buffer.height(); ++y)
        for (int x = 0; x < buffer.width(); ++x) {
            const auto fx = static_cast<float>(x), fy = static_cast<float>(y);
            const float least =
                std::min({inside({fx, fy}), inside({fx + 1, fy}), inside({fx, fy + 1}), inside({fx + 1, fy + 1})});
            if (std::abs(least) < 0.01f) continue;
            aslant += least > 0;
            ASSERT_EQ(buffer.depthAt(x, y) < 1, least > 0) << x << ", " << y;
        }
    EXPECT_GT(aslant, 300);
    // Nothing reaching in from behind the eye or past the far plane, nor a mirrored box, is written.
    buffer.reset(kViewProj);
    buffer.addBox(box({0, 1, -1}), Vec3(5, 5, 2));
    buffer.addBox(box({0, 1, -100}), Vec3(50, 50, 2));
    buffer.addBox(glm::scale(box({0, 1, -10}), Vec3(-1, 1, 1)), Vec3(1.4f, 2.9f, 0.1f));
    for (int y = 0; y < buffer.height(); ++y)
        for (int x = 0; x < buffer.width(); ++x)
            ASSERT_EQ(buffer.depthAt(x, y), 1.0f);
}

TEST(OcclusionBuffer, HidesUnderAnOrthographicViewFromAbove) {
    // The sun's view: straight down over a roof with a bed under it.
    const Mat4 down =
        glm::ortho(-10.0f, 10.0f, -10.0f, 10.0f, 1.0f, 100.0f) * glm::lookAt(Vec3(0, 50, 0), Vec3(0), Vec3(0, 0, 1));
    OcclusionBuffer buffer(64, 64);
    buffer.reset(down);
    buffer.addBox(box({0, 3, 0}, 20), Vec3(2, 0.1f, 2));
    EXPECT_FALSE(buffer.mayShow(box({0.3f, 0.5f, 0}), Vec3(0.5f, 0.3f, 1)));
    EXPECT_TRUE(buffer.mayShow(box({3, 0.5f, 0}), Vec3(0.5f, 0.3f, 1)));
    EXPECT_TRUE(buffer.mayShow(box({0, 5, 0}), Vec3(0.5f)));
}

// The distance along the ray from `from` in direction `dir` to where it enters the box, if it does.
std::optional<float> rayEntersBox(Vec3 from, Vec3 dir, const Mat4& model, Vec3 half) {
    const Mat4 inv = glm::inverse(model);
    const Vec3 o(inv * platform::Vec4(from, 1)), d(inv * platform::Vec4(dir, 0));
    float enter = 0, leave = 1e30f;
    for (int a = 0; a < 3; ++a) {
        if (std::abs(d[a]) < 1e-12f) {
            if (std::abs(o[a]) > half[a]) return std::nullopt;
            continue;
        }
        float t0 = (-half[a] - o[a]) / d[a], t1 = (half[a] - o[a]) / d[a];
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
    }
    if (enter > leave) return std::nullopt;
    return enter;
}

TEST(OcclusionBuffer, WhatItHidesEveryRayFromTheEyeMeetsAWrittenBoxFirst) {
    // A village of random boxes, written nearest first as the painter does; every point on the
    // surface of each box called hidden must lie behind one written before it.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> across(-12, 12), along(-40, -5), size(0.2f, 2.5f), yaw(0, 90);
    struct Box {
        Mat4 model;
        Vec3 half;
        float distance;
    };
    std::vector<Box> boxes;
    for (int i = 0; i < 300; ++i) {
        const Vec3 centre(across(random), across(random) * 0.2f + 1, along(random));
        boxes.push_back({box(centre, yaw(random)), Vec3(size(random), size(random), size(random) * 0.3f),
                         glm::distance(centre, kEye)});
    }
    std::sort(boxes.begin(), boxes.end(), [](const Box& a, const Box& b) { return a.distance < b.distance; });
    OcclusionBuffer buffer(160, 120);
    buffer.reset(kViewProj);
    std::vector<const Box*> written;
    int hidden = 0;
    for (const Box& b : boxes) {
        if (buffer.mayShow(b.model, b.half)) {
            buffer.addBox(b.model, b.half);
            written.push_back(&b);
            continue;
        }
        ++hidden;
        for (int face = 0; face < 6; ++face)
            for (int i = -1; i <= 1; ++i)
                for (int j = -1; j <= 1; ++j) {
                    Vec3 local;
                    local[face / 2] = face % 2 ? 1.0f : -1.0f;
                    local[(face / 2 + 1) % 3] = static_cast<float>(i);
                    local[(face / 2 + 2) % 3] = static_cast<float>(j);
                    const Vec3 point(b.model * platform::Vec4(local * b.half, 1));
                    const float reach = glm::distance(point, kEye);
                    const Vec3 dir = (point - kEye) / reach;
                    bool covered = false;
                    for (const Box* w : written)
                        if (auto t = rayEntersBox(kEye, dir, w->model, w->half); t && *t < reach) covered = true;
                    ASSERT_TRUE(covered) << "box " << (&b - boxes.data()) << " face " << face;
                }
    }
    EXPECT_GT(hidden, 30) << "a crowded view hides much";
}

} // namespace
