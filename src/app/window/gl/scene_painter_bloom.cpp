/*
 * Keeps the off-screen targets for bloom and turns the finished scene into the picture on screen.
 * The painter's draw calls prepareBloom before its passes and renders into sceneFbo when that
 * succeeds, then calls finishBloom once everything else is drawn. The targets live in m_bloom from
 * frame to frame and are rebuilt only when the picture's size changes.
 */
#include "app/window/gl/scene_painter_parts.h"

#include "app/window/gl/gl_texture.h"

#include <epoxy/gl.h>

#include <algorithm>

namespace app::window {

using namespace platform;

namespace {

unsigned colorTexture(int w, int h) { return makeTexture(w, h, GL_RGBA8, GL_RGBA, nullptr, GL_LINEAR); }

} // namespace

ScenePainter::BloomTargets::~BloomTargets() { release(); }

void ScenePainter::BloomTargets::release() {
    if (sceneFbo) glDeleteFramebuffers(1, &sceneFbo);
    if (sceneColor) glDeleteTextures(1, &sceneColor);
    if (sceneDepth) glDeleteRenderbuffers(1, &sceneDepth);
    // GL ignores the name 0 when deleting, so this also works on targets that were only partly
    // made.
    glDeleteFramebuffers(2, glowFbo);
    glDeleteTextures(2, glowColor);
    sceneFbo = sceneColor = sceneDepth = 0;
    glowFbo[0] = glowFbo[1] = glowColor[0] = glowColor[1] = 0;
}

bool ScenePainter::prepareBloom(int width, int height) {
    if (m_bloom && m_bloom->width == width && m_bloom->height == height) return true;
    // Assigning over the old targets runs their destructor, which frees their GL objects, so a
    // resize leaks nothing.
    m_bloom = std::make_unique<BloomTargets>();
    BloomTargets& b = *m_bloom;
    b.width = width;
    b.height = height;
    glGenFramebuffers(1, &b.sceneFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, b.sceneFbo);
    b.sceneColor = colorTexture(width, height);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, b.sceneColor, 0);
    glGenRenderbuffers(1, &b.sceneDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, b.sceneDepth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, b.sceneDepth);
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glGenFramebuffers(2, b.glowFbo);
    for (int i = 0; i < 2; ++i) {
        glBindFramebuffer(GL_FRAMEBUFFER, b.glowFbo[i]);
        // At least one pixel a side: 1920 gives 480, but 3 / 4 would give 0. finishBloom computes
        // the same size for its viewport.
        b.glowColor[i] = colorTexture(std::max(width / 4, 1), std::max(height / 4, 1));
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, b.glowColor[i], 0);
        ok = ok && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // With no targets kept, draw falls back to the default framebuffer and the next frame that
    // wants bloom tries again.
    if (!ok) m_bloom.reset();
    return ok;
}

void ScenePainter::finishBloom(const FrameView& v, int width, int height) {
    BloomTargets& b = *m_bloom;
    const int gw = std::max(width / 4, 1), gh = std::max(height / 4, 1);
    // The default framebuffer's depth was not cleared this frame, so a depth test could reject the
    // composite.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    // A core profile needs a vertex array bound to draw, even one without attributes.
    glBindVertexArray(m_emptyVao);
    glActiveTexture(GL_TEXTURE0);
    // Bright parts at a quarter of the size, blurred across and then down, added back over the scene.
    glViewport(0, 0, gw, gh);
    glBindFramebuffer(GL_FRAMEBUFFER, b.glowFbo[0]);
    m_programs->bright.use();
    m_programs->bright.set("uImage", 0);
    m_programs->bright.set("uThreshold", v.bloomThreshold);
    glBindTexture(GL_TEXTURE_2D, b.sceneColor);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    m_programs->blur.use();
    m_programs->blur.set("uImage", 0);
    // Pass 0 reads glow 0 and writes glow 1, stepping across; pass 1 goes back, stepping down. The
    // result therefore ends in glowColor[0], which the composite reads.
    for (int pass = 0; pass < 2; ++pass) {
        glBindFramebuffer(GL_FRAMEBUFFER, b.glowFbo[1 - pass]);
        glBindTexture(GL_TEXTURE_2D, b.glowColor[pass]);
        m_programs->blur.set("uStep", pass == 0 ? Vec2(1.0f / static_cast<float>(gw), 0)
                                                : Vec2(0, 1.0f / static_cast<float>(gh)));
        glDrawArrays(GL_TRIANGLES, 0, 3);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    m_programs->composite.use();
    m_programs->composite.set("uImage", 0);
    m_programs->composite.set("uGlow", 1);
    m_programs->composite.set("uIntensity", v.bloomIntensity);
    glBindTexture(GL_TEXTURE_2D, b.sceneColor);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, b.glowColor[0]);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glActiveTexture(GL_TEXTURE0);
}

} // namespace app::window
