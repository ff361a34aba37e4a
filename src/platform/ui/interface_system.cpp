#include "platform/ui/interface_system.h"

#include "platform/core/engine.h"
#include "platform/input/input_system.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/pointer_event.h"
#include "platform/ui/rect_transform.h"

#include <algorithm>
#include <memory>

namespace platform::ui {

namespace {

void collectGraphics(const GameObject& o, std::vector<Graphic*>& out) {
    if (!o.activeInHierarchy()) return;
    if (const auto* c = o.getComponent<Canvas>(); c && !c->enabled()) return;
    for (const auto& comp : o.components())
        if (auto* g = GameObject::as<Graphic>(*comp); g && g->alive() && g->isActiveAndEnabled()) out.push_back(g);
    for (const auto& child : o.children())
        collectGraphics(*child, out);
}

// Where `o` comes in a walk of the scene (roots in order, each object before its children): its
// index among its siblings at each level, from its root down.
std::vector<size_t> scenePath(const GameObject& o, const std::vector<std::unique_ptr<GameObject>>& roots) {
    std::vector<size_t> path;
    for (const GameObject* at = &o; at; at = at->parent()) {
        const auto& siblings = at->parent() ? at->parent()->children() : roots;
        const auto it = std::find_if(siblings.begin(), siblings.end(), [&](const auto& s) { return s.get() == at; });
        path.push_back(static_cast<size_t>(it - siblings.begin()));
    }
    std::reverse(path.begin(), path.end());
    return path;
}

// Hooks may add or destroy components, so the list is taken before any runs.
template <class Hook> void deliver(GameObject& target, Hook hook) {
    std::vector<Ref<Component>> receivers;
    for (const auto& c : target.components())
        receivers.emplace_back(c.get());
    for (const Ref<Component>& r : receivers)
        if (Component* c = r.get(); c && c->isActiveAndEnabled()) hook(*c);
}

} // namespace

InterfaceSystem::InterfaceSystem(Engine& engine) : EngineSystem(engine), m_input(engine.system<input::InputSystem>()) {}

void InterfaceSystem::input() {
    // The interface pass lays out once a frame; what changed since then matters here only to the
    // pointers about to be routed, and to code that reads the layout after a new screen size.
    if (!m_input.pointerSamples().empty() || engine().screenWidth() != m_laidOutWidth ||
        engine().screenHeight() != m_laidOutHeight)
        layout();
    for (const input::PointerSample& s : m_input.pointerSamples()) {
        if (s.kind == input::PointerSample::Kind::Down)
            pointerDown(s.pointerId, s.position);
        else
            pointerUp(s.pointerId, s.position);
    }
}

void InterfaceSystem::interfacePass() { layout(); }

void InterfaceSystem::layout() {
    m_laidOutWidth = engine().screenWidth();
    m_laidOutHeight = engine().screenHeight();
    // An object moved to another parent may have joined, left or moved inside any canvas.
    const bool reparented = engine().reparentCount() != m_laidOutReparents;
    m_laidOutReparents = engine().reparentCount();
    std::erase_if(m_canvases, [](const Ref<Canvas>& c) { return !c; });
    // Root canvases hold disjoint trees, so the order they are laid out in does not matter.
    for (const Ref<Canvas>& r : m_canvases) {
        Canvas* c = r.get();
        if (!c->alive() || !c->gameObject().activeInHierarchy() || !c->isRoot()) continue;
        // The canvas follows the screen even when what is on it has not changed.
        if (reparented || c->needsLayout())
            layoutCanvas(*c);
        else
            c->placeOnScreen();
    }
}

void InterfaceSystem::addCanvas(Canvas& canvas) { m_canvases.emplace_back(&canvas); }

std::vector<Canvas*> InterfaceSystem::canvasesInOrder() const {
    struct Found {
        Canvas* canvas;
        std::vector<size_t> place;
    };
    std::vector<Found> found;
    for (const Ref<Canvas>& r : m_canvases)
        if (Canvas* c = r.get(); c && c->isActiveAndEnabled() && c->isRoot())
            found.push_back({c, scenePath(c->gameObject(), engine().roots())});
    // Canvases of one object keep the order they woke in, which is the order of their components.
    std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        if (a.canvas->sortOrder != b.canvas->sortOrder) return a.canvas->sortOrder < b.canvas->sortOrder;
        return a.place < b.place;
    });
    std::vector<Canvas*> out;
    for (const Found& f : found)
        out.push_back(f.canvas);
    return out;
}

std::vector<Graphic*> InterfaceSystem::graphicsInDrawOrder() const {
    std::vector<Graphic*> out;
    for (Canvas* c : canvasesInOrder())
        collectGraphics(c->gameObject(), out);
    return out;
}

GameObject* InterfaceSystem::raycast(Vec2 point) const {
    const std::vector<Graphic*> graphics = graphicsInDrawOrder();
    for (auto it = graphics.rbegin(); it != graphics.rend(); ++it)
        if ((*it)->raycastTarget && screenRect((*it)->gameObject()).contains(point)) return &(*it)->gameObject();
    return nullptr;
}

GameObject* InterfaceSystem::pressedBy(int pointerId) const {
    auto it = m_presses.find(pointerId);
    return it == m_presses.end() ? nullptr : it->second.target.get();
}

void InterfaceSystem::pointerDown(int pointerId, Vec2 position) {
    GameObject* target = raycast(position);
    m_presses[pointerId] = {Ref<GameObject>(target), position};
    if (!target) return;
    PointerEvent e{pointerId, position, position, Ref<GameObject>(target), Ref<GameObject>(target)};
    deliver(*target, [&](Component& c) { c.onPointerDown(e); });
}

void InterfaceSystem::pointerUp(int pointerId, Vec2 position) {
    auto it = m_presses.find(pointerId);
    if (it == m_presses.end()) return;
    const Press press = it->second;
    m_presses.erase(it);
    GameObject* target = press.target.get();
    if (!target) return;
    GameObject* over = raycast(position);
    PointerEvent e{pointerId, position, press.position, press.target, Ref<GameObject>(over)};
    deliver(*target, [&](Component& c) { c.onPointerUp(e); });

    // A click: down and up on the same button (a label inside a button counts as the button).
    Ref<Button> downButton(target->getComponentInParent<Button>());
    Button* upButton = over ? over->getComponentInParent<Button>() : nullptr;
    if (downButton && downButton.get() == upButton) (void)upButton->press();
}

} // namespace platform::ui
