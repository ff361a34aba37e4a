#pragma once
// Records the engine keeps for routines, delayed calls and timed destruction.

#include "platform/core/engine.h"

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

} // namespace platform
