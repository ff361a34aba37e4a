#include "platform/ui/canvas.h"

#include "platform/core/engine.h"
#include "platform/ui/interface_system.h"
#include "platform/ui/rect_transform.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace platform::ui {

void Canvas::describe(Descriptor<Canvas>& d) {
    d.field("sortOrder", &Canvas::sortOrder)
        .field("referenceResolution", &Canvas::referenceResolution)
        .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
}

float Canvas::scaleFactor() const {
    const Engine& e = engine();
    // The layout asks this of every canvas every frame; the logarithms are worked out only for new inputs.
    if (e.screenWidth() == m_scale.width && e.screenHeight() == m_scale.height &&
        referenceResolution == m_scale.reference && matchWidthOrHeight == m_scale.match)
        return m_scale.factor;
    const float refW = referenceResolution.x > 0 ? referenceResolution.x : 1280.0f;
    const float refH = referenceResolution.y > 0 ? referenceResolution.y : 720.0f;
    const float w = static_cast<float>(std::max(1, e.screenWidth()));
    const float h = static_cast<float>(std::max(1, e.screenHeight()));
    const float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    // Blending in log space keeps the factor the same whichever way the screen is stretched.
    const float logScale = std::log2(w / refW) * (1 - m) + std::log2(h / refH) * m;
    m_scale = {e.screenWidth(), e.screenHeight(), referenceResolution, matchWidthOrHeight, std::exp2(logScale)};
    return m_scale.factor;
}

Vec2 Canvas::size() const {
    const float s = scaleFactor();
    return {static_cast<float>(engine().screenWidth()) / s, static_cast<float>(engine().screenHeight()) / s};
}

bool Canvas::isRoot() const {
    const GameObject* p = gameObject().parent();
    return !p || !p->getComponentInParent<Canvas>();
}

void Canvas::placeOnScreen() {
    assert(isRoot());
    Transform& t = transform();
    const float s = scaleFactor();
    const Vec3 centre{static_cast<float>(engine().screenWidth()) / 2, static_cast<float>(engine().screenHeight()) / 2,
                      0};
    // While neither its transforms nor the screen changed, the canvas is still where it was put.
    if (t.lastChange() == m_placedChange && s == m_placedScale && centre == m_placedCentre) return;
    // Writing only real changes keeps the transform change counter quiet for physics.
    if (t.rotation() != Quat(1, 0, 0, 0)) t.setRotation(Quat(1, 0, 0, 0));
    if (t.localScale() != Vec3(s, s, 1)) t.setLocalScale(Vec3(s, s, 1));
    if (t.position() != centre) t.setPosition(centre);
    m_placedChange = t.lastChange();
    m_placedScale = s;
    m_placedCentre = centre;
}

bool Canvas::needsLayout() const {
    return m_needsLayout || engine().screenWidth() != m_laidOutWidth || engine().screenHeight() != m_laidOutHeight ||
           scaleFactor() != m_laidOutScale;
}

void Canvas::noteLaidOut() {
    m_needsLayout = false;
    m_laidOutScale = scaleFactor();
    m_laidOutWidth = engine().screenWidth();
    m_laidOutHeight = engine().screenHeight();
}

void Canvas::awake() { engine().system<InterfaceSystem>().addCanvas(*this); }

void Canvas::onEnable() { layoutCanvas(*this); }

void Canvas::onDestroy() {
    // Without this nested canvas its children's rectangles no longer fill its parent's.
    if (const GameObject* parent = gameObject().parent())
        if (Canvas* root = rootCanvasOf(*parent)) root->setNeedsLayout();
}

Canvas* canvasOf(const GameObject& object) { return object.getComponentInParent<Canvas>(); }

Canvas* rootCanvasOf(const GameObject& object) {
    Canvas* root = nullptr;
    for (const GameObject* o = &object; o; o = o->parent())
        if (auto* c = o->getComponent<Canvas>()) root = c;
    return root;
}

} // namespace platform::ui
