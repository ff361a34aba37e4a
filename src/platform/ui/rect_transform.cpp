#include "platform/ui/rect_transform.h"

#include "platform/core/game_object.h"
#include "platform/ui/canvas.h"

#include <algorithm>

namespace platform::ui {

namespace {

constexpr Vec2 kLooseSize{100, 100};

// Where the anchor reference point of `rt` lies in its parent's local space (origin at the parent's pivot).
Vec2 anchorReference(const RectTransform& rt, Vec2 parentSize, Vec2 parentPivot) {
    const Vec2 parentMin = -parentPivot * parentSize;
    const Vec2 anchor = rt.anchorMin() + (rt.anchorMax() - rt.anchorMin()) * rt.pivot();
    return parentMin + anchor * parentSize;
}

bool underCanvas(const GameObject& o) { return o.parent() && canvasOf(*o.parent()); }

/// An element's rectangle as its children see it: size in its own units and pivot.
struct ParentRect {
    Vec2 size{0};
    Vec2 pivot{0.5f, 0.5f};
};

// Applies every RectTransform below `parent` that is active, handing each level its parent's rectangle
// instead of looking it up: the same rules as rectSize and rectPivot, with no search by type. A hidden
// panel is laid out by the first pass after it is shown, before anything draws it or a pointer meets it.
void layoutChildren(const GameObject& parent, ParentRect rect) {
    for (const auto& child : parent.children()) {
        if (!child->activeSelf()) continue;
        const RectTransform* first = nullptr;
        bool canvas = false;
        for (const auto& c : child->components()) {
            if (!c->alive()) continue;
            if (auto* rt = GameObject::as<RectTransform>(*c)) {
                rt->applyLayout(rect.size, rect.pivot);
                if (!first) first = rt;
            } else if (GameObject::as<Canvas>(*c)) {
                canvas = true;
            }
        }
        ParentRect own{kLooseSize};
        if (first)
            own = {first->sizeIn(rect.size), first->pivot()};
        else if (canvas)
            own = rect; // a nested canvas fills its parent
        layoutChildren(*child, own);
    }
}

} // namespace

void RectTransform::describe(Descriptor<RectTransform>& d) {
    d.property("anchorMin", &RectTransform::anchorMin, &RectTransform::setAnchorMin)
        .copiedIntoClones()
        .property("anchorMax", &RectTransform::anchorMax, &RectTransform::setAnchorMax)
        .copiedIntoClones()
        .property("pivot", &RectTransform::pivot, &RectTransform::setPivot)
        .copiedIntoClones()
        .property("sizeDelta", &RectTransform::sizeDelta, &RectTransform::setSizeDelta)
        .copiedIntoClones()
        .property("anchoredPosition", &RectTransform::anchoredPosition, &RectTransform::setAnchoredPosition)
        .copiedIntoClones();
}

Vec2 RectTransform::anchoredPosition() const {
    // A move by code is taken in by the next layout of the canvas; until then it is read the same way.
    if (m_hasReference && !m_anchoredWritten) {
        const Vec3 local = transform().localPosition();
        if (const Vec2 xy{local.x, local.y}; xy != m_lastLocal) return xy - m_lastReference;
    }
    return m_anchoredPosition;
}

void RectTransform::setAnchorMin(Vec2 value) { write(m_anchorMin, value); }

void RectTransform::setAnchorMax(Vec2 value) { write(m_anchorMax, value); }

void RectTransform::setPivot(Vec2 value) { write(m_pivot, value); }

void RectTransform::setSizeDelta(Vec2 value) { write(m_sizeDelta, value); }

void RectTransform::write(Vec2& field, Vec2 value) {
    if (value == field) return;
    field = value;
    markCanvas();
}

void RectTransform::setAnchoredPosition(Vec2 value) {
    if (value == anchoredPosition()) return;
    m_anchoredPosition = value;
    m_anchoredWritten = true;
    markCanvas();
}

void RectTransform::markCanvas() {
    if (Canvas* root = rootCanvasOf(gameObject())) root->setNeedsLayout();
}

Vec2 RectTransform::size() const {
    const GameObject* parent = gameObject().parent();
    return sizeIn(parent && underCanvas(gameObject()) ? rectSize(*parent) : Vec2(0));
}

Vec2 RectTransform::sizeIn(Vec2 parentSize) const {
    return glm::max((m_anchorMax - m_anchorMin) * parentSize + m_sizeDelta, Vec2(0));
}

Rect RectTransform::localRect() const {
    const Vec2 s = size();
    const Vec2 min = -m_pivot * s;
    return {min.x, min.y, s.x, s.y};
}

void RectTransform::applyLayout() {
    const GameObject& self = gameObject();
    // A root canvas keeps its own place; its RectTransform, if any, is only a size record.
    if (const auto* c = self.getComponent<Canvas>(); c && c->isRoot()) return;
    if (!underCanvas(self)) {
        // Outside a canvas only the starting state is noted, so that moves made before the element
        // reaches a canvas count as moves by code.
        if (!m_laidOut) {
            const Vec3 local = transform().localPosition();
            m_laidOut = true;
            m_anchoredWritten = false;
            m_lastLocal = {local.x, local.y};
            m_hasReference = false;
        }
        return;
    }
    const GameObject& parent = *self.parent();
    applyLayout(rectSize(parent), rectPivot(parent));
}

void RectTransform::applyLayout(Vec2 parentSize, Vec2 parentPivot) {
    Transform& t = transform();
    const Vec3 local = t.localPosition();
    const Vec2 localXY{local.x, local.y};
    const Vec2 reference = anchorReference(*this, parentSize, parentPivot);

    const bool anchoredWritten = !m_laidOut || m_anchoredWritten;
    const bool movedByCode = !anchoredWritten && localXY != m_lastLocal;
    const bool parentChanged = !m_hasReference || reference != m_lastReference;
    if (!anchoredWritten && !movedByCode && !parentChanged) return;
    if (movedByCode) {
        // The move counts against the reference it was made under; a new parent rect then moves it too.
        m_anchoredPosition = localXY - (m_hasReference ? m_lastReference : reference);
        if (m_hasReference && parentChanged) t.setLocalPosition(Vec3(reference + m_anchoredPosition, local.z));
    } else {
        t.setLocalPosition(Vec3(reference + m_anchoredPosition, local.z));
    }

    m_laidOut = true;
    m_hasReference = true;
    m_anchoredWritten = false;
    m_lastReference = reference;
    const Vec3 now = t.localPosition();
    m_lastLocal = {now.x, now.y};
}

void RectTransform::onEnable() {
    applyLayout();
    // Its children were passed over while it was off.
    markCanvas();
}

// Its children's rectangles are now measured without it.
void RectTransform::onDestroy() { markCanvas(); }

Vec2 rectSize(const GameObject& object) {
    if (const auto* c = object.getComponent<Canvas>(); c && c->isRoot()) return c->size();
    if (const auto* rt = object.getComponent<RectTransform>()) return rt->size();
    if (object.getComponent<Canvas>() && object.parent()) return rectSize(*object.parent());
    return canvasOf(object) ? kLooseSize : Vec2(0);
}

Vec2 rectPivot(const GameObject& object) {
    if (const auto* c = object.getComponent<Canvas>(); c && c->isRoot()) return {0.5f, 0.5f};
    if (const auto* rt = object.getComponent<RectTransform>()) return rt->pivot();
    if (object.getComponent<Canvas>() && object.parent()) return rectPivot(*object.parent());
    return {0.5f, 0.5f};
}

std::array<Vec2, 4> screenCorners(const GameObject& object) {
    const Vec2 s = rectSize(object);
    const Vec2 min = -rectPivot(object) * s;
    const Vec2 corners[4] = {min, min + Vec2(s.x, 0), min + Vec2(0, s.y), min + s};
    const Transform& t = object.transform();
    std::array<Vec2, 4> out;
    for (int i = 0; i < 4; ++i) {
        const Vec3 w = t.transformPoint(Vec3(corners[i], 0));
        out[static_cast<size_t>(i)] = {w.x, w.y};
    }
    return out;
}

Rect screenRect(const GameObject& object) {
    const std::array<Vec2, 4> corners = screenCorners(object);
    Vec2 lo = corners[0], hi = corners[0];
    for (const Vec2& p : corners) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

void layoutCanvas(Canvas& canvas) {
    const GameObject& root = canvas.gameObject();
    if (!canvas.isRoot()) {
        for (RectTransform* rt : root.getComponentsInChildren<RectTransform>(true))
            rt->applyLayout();
        return;
    }
    canvas.placeOnScreen();
    // The root's own RectTransform, if any, is only a size record.
    layoutChildren(root, {canvas.size(), {0.5f, 0.5f}});
    canvas.noteLaidOut();
}

} // namespace platform::ui
