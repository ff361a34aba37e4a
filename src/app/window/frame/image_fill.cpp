#include "app/window/frame/image_fill.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace app::window {

using platform::Vec2;
using platform::ui::FillMethod;

namespace {

constexpr float kDeg = std::numbers::pi_v<float> / 180.0f;

// Where a ray from `c` at `degrees` leaves the unit square.
Vec2 edgePoint(Vec2 c, float degrees) {
    const Vec2 d{std::cos(degrees * kDeg), std::sin(degrees * kDeg)};
    float t = 1e9f;
    if (d.x > 1e-6f) t = std::min(t, (1 - c.x) / d.x);
    if (d.x < -1e-6f) t = std::min(t, -c.x / d.x);
    if (d.y > 1e-6f) t = std::min(t, (1 - c.y) / d.y);
    if (d.y < -1e-6f) t = std::min(t, -c.y / d.y);
    return c + d * t;
}

void quad(std::vector<Vec2>& out, Vec2 a, Vec2 b) { out.insert(out.end(), {a, {b.x, a.y}, b, a, b, {a.x, b.y}}); }

} // namespace

std::vector<Vec2> fillTriangles(FillMethod method, int origin, bool clockwise, float amount) {
    std::vector<Vec2> out;
    amount = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f);
    if (amount <= 0) return out;
    origin = ((origin % 4) + 4) % 4;
    if (method == FillMethod::Horizontal) {
        if (origin % 2 == 0)
            quad(out, {0, 0}, {amount, 1});
        else
            quad(out, {1 - amount, 0}, {1, 1});
        return out;
    }
    if (method == FillMethod::Vertical) {
        if (origin % 2 == 0)
            quad(out, {0, 0}, {1, amount});
        else
            quad(out, {0, 1 - amount}, {1, 1});
        return out;
    }
    // Radial fills: a fan about a centre, sweeping `range` degrees between lo and hi; clockwise
    // sweeps start at hi and turn towards lo.
    Vec2 c{0.5f, 0.5f};
    float lo = 0, range = 360;
    if (method == FillMethod::Radial90) {
        static constexpr Vec2 kCorners[4] = {
            {0, 0}, {0, 1}, {1, 1}, {1, 0}}; // bottom-left, top-left, top-right, bottom-right
        static constexpr float kLo[4] = {0, -90, 180, 90};
        c = kCorners[origin];
        lo = kLo[origin];
        range = 90;
    } else if (method == FillMethod::Radial180) {
        static constexpr Vec2 kEdges[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}}; // bottom, left, top, right
        static constexpr float kLo[4] = {0, -90, 180, 90};
        c = kEdges[origin];
        lo = kLo[origin];
        range = 180;
    } else {
        static constexpr float kStart[4] = {270, 0, 90, 180}; // bottom, right, top, left
        lo = kStart[origin] - 360;
    }
    const float hi = lo + range;
    const float a0 = clockwise ? hi - amount * range : lo, a1 = clockwise ? hi : lo + amount * range;
    // Sample the sweep finely, and exactly at the square's corners so the fan follows its edges.
    std::vector<float> angles{a0, a1};
    for (float a = a0; a < a1; a += 5)
        angles.push_back(a);
    for (Vec2 corner : {Vec2{0, 0}, Vec2{1, 0}, Vec2{1, 1}, Vec2{0, 1}}) {
        const Vec2 d = corner - c;
        if (glm::length(d) < 1e-6f) continue;
        const float base = std::atan2(d.y, d.x) / kDeg;
        for (float k = -720; k <= 720; k += 360)
            if (base + k > a0 && base + k < a1) angles.push_back(base + k);
    }
    std::sort(angles.begin(), angles.end());
    for (size_t i = 0; i + 1 < angles.size(); ++i) {
        if (angles[i + 1] - angles[i] < 1e-4f) continue;
        out.insert(out.end(), {c, edgePoint(c, angles[i]), edgePoint(c, angles[i + 1])});
    }
    return out;
}

} // namespace app::window
