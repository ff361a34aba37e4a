#include "app/window/gl/scene_painter_parts.h"

#include "app/window/frame/culling.h"

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <map>

namespace app::window {

using namespace platform;

namespace {

constexpr int kShadowSize = 1024;
constexpr float kShadowReach = 50; ///< half the side of the square the sun's picture covers [Units: world units]

} // namespace

void ScenePainter::createShadowTarget() {
    // The sun's depth picture: compared in the shader, so reads give the lit fraction directly.
    glGenTextures(1, &m_shadowDepth);
    glBindTexture(GL_TEXTURE_2D, m_shadowDepth);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowSize, kShadowSize, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &m_shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, m_shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, m_shadowDepth, 0);
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        glDeleteFramebuffers(1, &m_shadowFbo);
        m_shadowFbo = 0;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

Mat4 ScenePainter::drawShadowMap(const FrameView& v) {
    // A square of the world in front of the camera, seen straight along the sunlight; whole units
    // of its texels keep the shadows' edges from crawling as the camera moves.
    const Mat4 camWorld = glm::inverse(v.view);
    const Vec3 forward = -glm::normalize(Vec3(camWorld[2]));
    Vec3 centre = v.cameraPosition + Vec3(forward.x, 0, forward.z) * (kShadowReach * 0.6f);
    const Mat4 look = glm::lookAt(centre + v.sunDirection * 150.0f, centre,
                                  std::abs(v.sunDirection.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0));
    const float texel = 2 * kShadowReach / static_cast<float>(kShadowSize);
    Vec4 snapped = look * Vec4(centre, 1);
    snapped.x = std::round(snapped.x / texel) * texel - snapped.x;
    snapped.y = std::round(snapped.y / texel) * texel - snapped.y;
    const Mat4 lightView = glm::translate(Mat4(1), Vec3(snapped.x, snapped.y, 0)) * look;
    const Mat4 lightProj = glm::ortho(-kShadowReach, kShadowReach, -kShadowReach, kShadowReach, 1.0f, 400.0f);
    const Mat4 viewProj = lightProj * lightView;

    glBindFramebuffer(GL_FRAMEBUFFER, m_shadowFbo);
    glViewport(0, 0, kShadowSize, kShadowSize);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE); // thin leaves and planes cast from either side
    glDisable(GL_BLEND);
    GlProgram& p = m_programs->depth;
    p.use();
    p.set("uViewProj", viewProj);
    // Terrains only receive: their gentle slopes barely shade themselves, and as casters they would
    // fill the whole picture, the dearest thing on software GL. Casters of one mesh go in one
    // instanced draw, as in drawSolids (in any order: depth alone comes out the same); those wholly
    // outside the sun's box could not touch the picture.
    const std::array<Vec4, 6> planes = frustumPlanes(viewProj);
    std::map<const GpuMesh*, std::vector<const MeshDraw*>> casters;
    for (const MeshDraw& m : v.meshes) {
        if (m.color.a < 1 || m.terrain) continue;
        if (m.shape) {
            const ShapeEntry& e = shapeEntry(m);
            if (!e.mesh.empty() && mayShow(planes, m, e.radius)) casters[&e.mesh].push_back(&m);
        } else if (auto it = m_primitives.find(m.mesh);
                   it != m_primitives.end() && mayShow(planes, m, boundingRadius(m.mesh))) {
            casters[&it->second[0]].push_back(&m);
        }
    }
    std::vector<Instance> instances;
    for (const auto& [mesh, copies] : casters)
        for (const MeshDraw* m : copies)
            instances.push_back({m->model, glm::mat3(1), m->color});
    m_shadowInstances->upload(instances);
    size_t first = 0;
    for (const auto& [mesh, copies] : casters) {
        mesh->drawInstances(*m_shadowInstances, first, static_cast<int>(copies.size()));
        first += copies.size();
    }
    return viewProj;
}

} // namespace app::window
