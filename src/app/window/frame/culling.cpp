#include "app/window/frame/culling.h"

#include <algorithm>
#include <cmath>

namespace app::window {

using namespace platform;

namespace {

// How large the primitive `m` draws looks: its radius times its largest axis scale [Units: world units].
float worldRadius(const MeshDraw& m) {
    return boundingRadius(m.mesh) *
           std::max({glm::length(Vec3(m.model[0])), glm::length(Vec3(m.model[1])), glm::length(Vec3(m.model[2]))});
}

// The radius of the round outline whose sides the detail level sets [Units: world units]: a cylinder's
// is its cross-section about its own y axis however tall it is (a thin post looks thin); the other
// round shapes keep the radius that holds them, their ends rounding along every axis.
float outlineRadius(const MeshDraw& m) {
    if (m.mesh != render::PrimitiveMesh::Cylinder) return worldRadius(m);
    return 0.5f * std::max(glm::length(Vec3(m.model[0])), glm::length(Vec3(m.model[2])));
}

// A sphere about its world position sure to hold what `m` draws, of `radius` in its own space, even
// under a sheared matrix.
float boundingWorldRadius(const MeshDraw& m, float radius) {
    const float x = glm::length(Vec3(m.model[0])), y = glm::length(Vec3(m.model[1])), z = glm::length(Vec3(m.model[2]));
    return radius * std::sqrt(x * x + y * y + z * z);
}

} // namespace

float boundingRadius(render::PrimitiveMesh m) {
    using K = render::PrimitiveMesh;
    switch (m) {
    case K::Cube:
        return 0.8661f;
    case K::Sphere:
        return 0.5f;
    case K::Capsule:
        return 1.0f;
    case K::Cylinder:
        return 1.1181f;
    case K::Plane:
        return 7.0711f;
    case K::Quad:
        return 0.7072f;
    case K::None:
        break;
    }
    return 0;
}

Vec3 primitiveHalfExtent(render::PrimitiveMesh m) {
    using K = render::PrimitiveMesh;
    switch (m) {
    case K::Capsule:
    case K::Cylinder:
        return {0.5f, 1, 0.5f};
    case K::Plane:
        return {5, 0, 5};
    case K::Quad:
        return {0.5f, 0.5f, 0};
    default:
        return Vec3(0.5f);
    }
}

size_t detailFor(const MeshDraw& m, const FrameView& v, float pixelsPerUnit) {
    // Fewer sides only where the outline would move by less than about three quarters of a pixel (12
    // sides below 22 pixels of radius, 8 below 10, 4 below 2).
    const bool perspective = v.projection[2][3] != 0;
    const float nearest = m.distance - worldRadius(m);
    if (perspective && nearest <= 1e-3f) return 0;
    const float pixels = outlineRadius(m) * pixelsPerUnit / (perspective ? nearest : 1.0f);
    return pixels >= 22 ? 0 : pixels >= 10 ? 1 : pixels >= 2 ? 2 : 3;
}

std::array<Vec4, 6> frustumPlanes(const Mat4& viewProj) {
    const Mat4 t = glm::transpose(viewProj);
    std::array<Vec4, 6> planes{t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
    for (Vec4& p : planes)
        p /= std::max(glm::length(Vec3(p)), 1e-12f);
    return planes;
}

bool boxMayShow(const std::array<Vec4, 6>& planes, Vec3 lo, Vec3 hi) {
    for (const Vec4& p : planes) {
        const Vec3 far(p.x >= 0 ? hi.x : lo.x, p.y >= 0 ? hi.y : lo.y, p.z >= 0 ? hi.z : lo.z);
        if (glm::dot(Vec3(p), far) + p.w < 0) return false;
    }
    return true;
}

bool mayShow(const std::array<Vec4, 6>& planes, const MeshDraw& m, float ownRadius) {
    const float radius = boundingWorldRadius(m, ownRadius);
    const Vec3 centre(m.model[3]);
    for (const Vec4& p : planes)
        if (glm::dot(Vec3(p), centre) + p.w < -radius) return false;
    return true;
}

} // namespace app::window
