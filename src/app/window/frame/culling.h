#pragma once
// What the camera cannot see, so the scene painter leaves it out: the planes bounding a view, the
// boxes and meshes wholly outside them, and the detail a primitive needs for its size on screen.

#include "app/window/frame/frame_view.h"
#include "platform/core/math.h"

#include <array>
#include <cstddef>

namespace app::window {

/// The radius of the sphere about its origin that holds each primitive (see primitiveMesh); 0 for none.
float boundingRadius(platform::render::PrimitiveMesh mesh);

/// Half the size along x, y and z of the box about its origin that holds each primitive.
platform::Vec3 primitiveHalfExtent(platform::render::PrimitiveMesh mesh);

/// The detail level of primitiveMesh to draw `m` with (0, the finest, to 3) by how large its round
/// outline looks (a cylinder's by its cross-section, not its length):
/// `pixelsPerUnit` is how many pixels tall one world unit looks at distance 1 (at any distance when
/// the view is orthographic).
size_t detailFor(const MeshDraw& m, const FrameView& v, float pixelsPerUnit);

/// The six planes bounding what `viewProj` shows, each as (normal, offset) with inside >= 0.
std::array<platform::Vec4, 6> frustumPlanes(const platform::Mat4& viewProj);

/// False when the box from `lo` to `hi` lies wholly outside one of the planes.
bool boxMayShow(const std::array<platform::Vec4, 6>& planes, platform::Vec3 lo, platform::Vec3 hi);

/// False only when what `m` draws (of `ownRadius` in its own space, even under a sheared matrix) lies
/// wholly outside one of the planes: it could not put a pixel on screen.
bool mayShow(const std::array<platform::Vec4, 6>& planes, const MeshDraw& m, float ownRadius);

} // namespace app::window
