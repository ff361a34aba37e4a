#pragma once
// Component: the base of every behaviour attached to a GameObject, with the engine's hooks.

#include "platform/core/component_pool.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

class Engine;
class GameObject;
class Transform;
struct TypeInfo;
template <class T> class Descriptor;

namespace physics {
class Collider;
struct Collision;
struct ControllerColliderHit;
} // namespace physics
namespace ui {
struct PointerEvent;
}

/// Which per-frame hooks a component type overrides; the frame loop only visits those, and only
/// components with a start or a per-frame hook wait for the start step.
enum HookBits : uint8_t {
    kHookUpdate = 1,
    kHookFixedUpdate = 2,
    kHookLateUpdate = 4,
    kHookInterface = 8,
    kHookStart = 16,
};

class Component : public Object {
public:
    ~Component() override;

    static void* operator new(std::size_t size) { return detail::poolAllocate(size); }
    static void operator delete(void* block, std::size_t size) { detail::poolFree(block, size); }

    GameObject& gameObject() const { return *m_object; }
    Transform& transform() const;
    Engine& engine() const;

    /// The own enabled flag; enable and disable hooks run when an active object's flag changes.
    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    /// True when enabled and the object is active in the hierarchy.
    bool isActiveAndEnabled() const { return m_runs; }

    /// Registered type of this component (name, descriptor).
    const TypeInfo& type() const { return *m_type; }

    // Lifecycle hooks, in the order the engine calls them.
    virtual void awake() {}    ///< Once, when the object is first active in the scene.
    virtual void onEnable() {} ///< Each time it starts running.
    virtual void start() {}    ///< Once, before the first update.
    virtual void update() {}
    virtual void fixedUpdate() {}
    virtual void lateUpdate() {}
    virtual void onDisable() {} ///< Each time it stops running.
    virtual void onDestroy() {} ///< When destroyed (only if it was awakened).
    /// Why the values set from a scene file cannot work together (a whole shape), or empty; the loader
    /// refuses a file with such a component instead of running it and logging.
    virtual std::string loadError() { return {}; }

    // Contact, pointer and interface hooks; physics and the interface toolkit call them.
    virtual void onTriggerEnter(physics::Collider&) {}
    virtual void onTriggerExit(physics::Collider&) {}
    virtual void onCollisionEnter(const physics::Collision&) {}
    virtual void onControllerColliderHit(const physics::ControllerColliderHit&) {}
    virtual void onPointerDown(const ui::PointerEvent&) {}
    virtual void onPointerUp(const ui::PointerEvent&) {}
    virtual void onInterface() {}

    /// Starts a routine owned by this component; it dies with the object or when it is deactivated.
    void startRoutine(Routine routine);
    /// Stops every routine of this component (safe from inside one of them).
    void stopAllRoutines();

    /// Calls the described zero-argument operation `method` after `delay` seconds. False (and a log
    /// message) if the descriptor has no such operation.
    bool invoke(std::string_view method, float delay);
    void cancelInvoke();
    void cancelInvoke(std::string_view method);
    bool isInvoking(std::string_view method) const;

protected:
    Component() = default;

private:
    friend class GameObject;
    friend class Engine;
    friend class SceneBuilder;

    GameObject* m_object = nullptr;
    const TypeInfo* m_type = nullptr;
    bool m_enabled = true;
    bool m_runs = false;
    bool m_awoken = false;
    bool m_started = false;
    bool m_startQueued = false;
    int m_hookSlot[4] = {-1, -1, -1, -1};
    int32_t m_typeList = -1; ///< the engine's search list of its type, and its place there (-1: not listed)
    int32_t m_typeSlot = -1;
};

} // namespace platform
