/*
 * Converts between world space and screen pixels, builds the view and projection matrices and
 * picks the main camera. The conversions share one model: the tangent of half the vertical field
 * of view gives the height at depth 1, and aspect() widens it for x. Screen size is read from the
 * engine at each call, so results follow a resize.
 */
#include "platform/render/camera.h"

#include "platform/core/engine.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace platform::render {

void Camera::describe(Descriptor<Camera>& d) {
    d.field("fieldOfView", &Camera::fieldOfView)
        .field("nearClipPlane", &Camera::nearClipPlane)
        .field("farClipPlane", &Camera::farClipPlane)
        .field("backgroundColor", &Camera::backgroundColor)
        .field("cullingMask", &Camera::cullingMask)
        .property("layerCullDistances", &Camera::layerCullDistances, &Camera::setLayerCullDistances)
        .copiedIntoClones();
}

std::vector<float> Camera::layerCullDistances() const { return {m_layerCull.begin(), m_layerCull.end()}; }

void Camera::setLayerCullDistances(std::vector<float> distances) {
    // Clearing first resets layers the new list does not reach: three distances fill layers 0 to 2
    // and leave 3 to 31 at 0.
    m_layerCull.fill(0);
    std::copy_n(distances.begin(), std::min<size_t>(distances.size(), kLayerCount), m_layerCull.begin());
}

float Camera::layerCullDistance(int layer) const {
    return layer >= 0 && layer < kLayerCount ? m_layerCull[static_cast<size_t>(layer)] : 0.0f;
}

float Camera::aspect() const {
    const Engine& e = engine();
    // Clamping to 1 avoids a division by zero when the window has no size; 0 by 0 gives an aspect
    // of 1.
    return static_cast<float>(std::max(1, e.screenWidth())) / static_cast<float>(std::max(1, e.screenHeight()));
}

Ray Camera::screenPointToRay(Vec2 screenPoint) const {
    const Engine& e = engine();
    const float w = static_cast<float>(std::max(1, e.screenWidth()));
    const float h = static_cast<float>(std::max(1, e.screenHeight()));
    // Maps pixels to -1..1: on an 800 pixel wide screen, 400 gives 0 and 800 gives 1.
    const float ndcX = screenPoint.x / w * 2 - 1;
    const float ndcY = screenPoint.y / h * 2 - 1;
    const float t = std::tan(glm::radians(fieldOfView) / 2);
    // Camera space: +z forward, +x right, +y up; the near plane sits at z = near.
    const Vec3 local{ndcX * t * aspect(), ndcY * t, 1};
    const Transform& tr = transform();
    const Quat q = tr.rotation();
    // local has z = 1, so scaling it by nearClipPlane puts the origin exactly on the near plane.
    // The direction is normalized separately.
    return {tr.position() + q * (local * nearClipPlane), glm::normalize(q * local)};
}

Vec3 Camera::worldToScreenPoint(Vec3 world) const {
    const Engine& e = engine();
    const Transform& tr = transform();
    const Vec3 local = glm::inverse(tr.rotation()) * (world - tr.position());
    const float t = std::tan(glm::radians(fieldOfView) / 2);
    // A point level with the camera has no projection, and dividing by its depth would blow up.
    // Behind the camera z is negative and x and y come out mirrored, so check z before using them.
    if (std::abs(local.z) < 1e-6f) return {0, 0, local.z};
    const float ndcX = local.x / (local.z * t * aspect());
    const float ndcY = local.y / (local.z * t);
    return {(ndcX + 1) / 2 * static_cast<float>(e.screenWidth()), (ndcY + 1) / 2 * static_cast<float>(e.screenHeight()),
            local.z};
}

Mat4 Camera::viewMatrix() const {
    // The engine's camera space has +z forward; GL's view space looks along -z, hence the flip of z.
    const Transform& tr = transform();
    // Built from position and rotation alone, so the object's scale does not distort the view.
    const Mat4 world = glm::translate(Mat4(1), tr.position()) * glm::mat4_cast(tr.rotation());
    return glm::scale(Mat4(1), Vec3(1, 1, -1)) * glm::inverse(world);
}

Mat4 Camera::projectionMatrix() const {
    return glm::perspective(glm::radians(fieldOfView), aspect(), nearClipPlane, farClipPlane);
}

Camera* Camera::main(const Engine& engine) { return mainAmong(engine.findObjectsOfType<Camera>()); }

// A running tagged camera wins even over an earlier untagged one; the first running camera is kept
// only as the fallback.
Camera* Camera::mainAmong(const std::vector<Camera*>& cameras) {
    Camera* first = nullptr;
    for (Camera* c : cameras) {
        if (!c->isActiveAndEnabled()) continue;
        if (c->gameObject().compareTag("MainCamera")) return c;
        if (!first) first = c;
    }
    return first;
}

} // namespace platform::render
