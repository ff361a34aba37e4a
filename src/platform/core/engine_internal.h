#pragma once
// Records the engine keeps for routines, delayed calls, timed destruction and copies.

#include "platform/core/engine.h"

#include <unordered_map>

namespace platform {

struct Engine::RoutineEntry {
    Ref<Component> owner;
    const Component* ownerKey = nullptr; ///< identity for stopRoutines, valid while owner lives
    Routine::Handle handle;
    double since = 0;   ///< game time when the current wait began
    int sinceFrame = 0; ///< frame in which the current wait began
    RoutineWait wait;
    bool dead = false;
};

struct Engine::DelayedCall {
    Ref<Component> target;
    const Component* targetKey = nullptr;
    std::string method;
    double due = 0;
    int scheduledFrame = 0;
};

struct Engine::PendingDestroy {
    Ref<GameObject> object;
    double due = 0;
};

/// Maps each object and component of an original to its copy, so references inside a copy point into it.
struct Engine::CloneMap final : public CopyContext {
    Object* remap(Object* original) const override {
        auto it = m_map.find(original);
        return it == m_map.end() ? original : it->second;
    }
    std::unordered_map<Object*, Object*> m_map;
};

} // namespace platform
