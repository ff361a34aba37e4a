// Activation, hook registration and destruction of objects and components.

#include "platform/core/engine_internal.h"
#include "platform/core/log.h"

#include <algorithm>
#include <exception>

namespace platform {

namespace {

// Runs one hook; a component that throws is reported, never allowed to unwind the frame loop.
template <class F> void guarded(Component& c, const char* hook, F&& call) {
    try {
        call();
    } catch (const std::exception& e) {
        log::error(c.gameObject().path() + ":" + c.type().name + " " + hook + ": " + e.what());
    } catch (...) {
        log::error(c.gameObject().path() + ":" + c.type().name + " " + hook + " failed");
    }
}

constexpr uint8_t kSlotBits[4] = {kHookUpdate, kHookFixedUpdate, kHookLateUpdate, kHookInterface};

} // namespace

void Engine::registerHooks(Component& c) {
    for (int slot = 0; slot < 4; ++slot) {
        if (!(c.type().hooks & kSlotBits[slot]) || c.m_hookSlot[slot] >= 0) continue;
        auto& list = m_hookLists[slot];
        c.m_hookSlot[slot] = static_cast<int>(list.size());
        list.push_back(&c);
    }
}

void Engine::unregisterHooks(Component& c) {
    for (int slot = 0; slot < 4; ++slot) {
        if (c.m_hookSlot[slot] < 0) continue;
        m_hookLists[slot][static_cast<size_t>(c.m_hookSlot[slot])] = nullptr;
        c.m_hookSlot[slot] = -1;
        m_hookListsDirty = true;
    }
}

void Engine::compactHookLists() {
    if (!m_hookListsDirty) return;
    m_hookListsDirty = false;
    for (int slot = 0; slot < 4; ++slot) {
        auto& list = m_hookLists[slot];
        size_t out = 0;
        for (Component* c : list)
            if (c) {
                c->m_hookSlot[slot] = static_cast<int>(out);
                list[out++] = c;
            }
        list.resize(out);
    }
}

void Engine::queueStart(Component& c) {
    if (c.m_started || c.m_startQueued) return;
    // Nothing waits on the start step of a component with no start and no per-frame hook (most of a
    // scene: meshes, colliders), so it is not queued for it.
    if (!c.type().hooks) {
        c.m_started = true;
        return;
    }
    c.m_startQueued = true;
    m_startQueue.emplace_back(&c);
}

void Engine::activateComponent(Component& c) {
    if (!c.alive()) return;
    if (!c.m_awoken) {
        c.m_awoken = true;
        registerHooks(c);
        guarded(c, "awake", [&] { c.awake(); });
    }
    if (!c.alive() || !c.m_enabled || !c.gameObject().activeInHierarchy() || c.m_runs) return;
    c.m_runs = true;
    guarded(c, "onEnable", [&] { c.onEnable(); });
    if (c.alive()) queueStart(c);
}

void Engine::deactivateComponent(Component& c) {
    if (c.m_runs) {
        c.m_runs = false;
        guarded(c, "onDisable", [&] { c.onDisable(); });
    }
    if (!c.gameObject().activeInHierarchy()) stopRoutines(c);
}

void Engine::refreshActivation(GameObject& o) {
    const bool parentActive = o.m_parent ? o.m_parent->m_activeInHierarchy : o.m_rootAttached;
    const bool now = parentActive && o.m_activeSelf && o.alive();
    if (now != o.m_activeInHierarchy) {
        o.m_activeInHierarchy = now;
        // The searches see the change before any hook runs, for the whole subtree at once, as a walk would.
        if (!now)
            unlistSubtree(o);
        else if (o.m_parent ? listed(*o.m_parent) : o.m_rootAttached)
            listSubtree(o);
        // Index loops: hooks may add components or children while we walk.
        for (size_t i = 0; i < o.m_components.size(); ++i) {
            Component& c = *o.m_components[i];
            if (now)
                activateComponent(c);
            else
                deactivateComponent(c);
            if (o.m_activeInHierarchy != now) return; // a hook flipped the object again; that call did the rest
        }
    }
    for (size_t i = 0; i < o.m_children.size(); ++i)
        refreshActivation(*o.m_children[i]);
}

void Engine::destroyComponentNow(Component& c) {
    if (!c.alive()) return;
    if (c.m_runs) {
        c.m_runs = false;
        guarded(c, "onDisable", [&] { c.onDisable(); });
    }
    if (c.m_awoken) guarded(c, "onDestroy", [&] { c.onDestroy(); });
    stopRoutines(c);
    unregisterHooks(c);
    unlistComponent(c);
    c.expire(); // its delayed calls read as gone now and are dropped when calls next run
}

void Engine::destroySubtree(GameObject& o) {
    for (size_t i = 0; i < o.m_children.size(); ++i)
        destroySubtree(*o.m_children[i]);
    for (size_t i = o.m_components.size(); i-- > 0;)
        destroyComponentNow(*o.m_components[i]);
    o.m_activeInHierarchy = false;
    unlistSubtree(o);
    o.expire();
}

void Engine::destroyImmediate(GameObject& object) {
    if (!object.alive()) return;
    if (object.m_activeInHierarchy) {
        object.m_activeSelf = false;
        refreshActivation(object); // disable hooks, routines stop
    }
    destroySubtree(object);
    if (auto owned = detach(object)) m_graveyard.push_back(std::move(owned));
}

void Engine::destroy(Component& component) {
    if (&component == &component.gameObject().transform()) {
        log::warning("a Transform cannot be removed; destroy its object instead");
        return;
    }
    destroyComponentNow(component);
    auto& list = component.gameObject().m_components;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &component; });
    if (it != list.end()) {
        m_componentGraveyard.push_back(std::move(*it));
        list.erase(it);
    }
}

std::unique_ptr<GameObject> Engine::detach(GameObject& o) {
    auto& siblings = o.m_parent ? o.m_parent->m_children : m_roots;
    // From the back: teardown removes the last root each time, which then costs nothing.
    auto it = std::find_if(siblings.rbegin(), siblings.rend(), [&](const auto& p) { return p.get() == &o; });
    if (it == siblings.rend()) return nullptr;
    std::unique_ptr<GameObject> owned = std::move(*it);
    siblings.erase(std::next(it).base());
    o.setParentObject(nullptr);
    o.m_rootAttached = false;
    return owned;
}

void Engine::attach(std::unique_ptr<GameObject> o, Transform* parent, int index) {
    GameObject& ref = *o;
    auto& siblings = parent ? parent->gameObject().m_children : m_roots;
    ref.setParentObject(parent ? &parent->gameObject() : nullptr);
    ref.m_rootAttached = parent == nullptr;
    if (index < 0 || index > static_cast<int>(siblings.size()))
        siblings.push_back(std::move(o));
    else
        siblings.insert(siblings.begin() + index, std::move(o));
    refreshActivation(ref);
}

void Engine::reparent(GameObject& o, Transform* parent) {
    const bool persistent = o.m_persistent;
    std::unique_ptr<GameObject> owned = detach(o);
    if (!owned) return;
    owned->m_persistent = parent == nullptr && persistent;
    attach(std::move(owned), parent);
    ++m_reparentCount;
}

void Engine::dontDestroyOnLoad(GameObject& object) {
    GameObject* root = &object;
    if (object.m_parent) {
        log::warning("'" + object.path() + "' is kept across scene loads: it moves to the scene root");
        object.transform().setParent(nullptr);
    }
    root->m_persistent = true;
}

void Engine::destroy(GameObject& object, float delay) {
    if (!object.alive()) return;
    m_pendingDestroys.push_back({Ref<GameObject>(object), m_time + std::max(0.0f, delay)});
}

void Engine::runPendingDestroys() {
    // Destroying may queue more destruction (onDestroy hooks); those wait for their own time.
    std::vector<PendingDestroy> due;
    auto keep = std::stable_partition(m_pendingDestroys.begin(), m_pendingDestroys.end(),
                                      [&](const PendingDestroy& p) { return p.due > m_time + 1e-6; });
    due.assign(std::make_move_iterator(keep), std::make_move_iterator(m_pendingDestroys.end()));
    m_pendingDestroys.erase(keep, m_pendingDestroys.end());
    for (auto& p : due)
        if (GameObject* o = p.object.get()) destroyImmediate(*o);
    m_graveyard.clear();
    m_componentGraveyard.clear();
}

} // namespace platform
