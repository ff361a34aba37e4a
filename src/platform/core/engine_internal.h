#pragma once
// Records the engine keeps for routines, delayed calls, timed destruction and copies.

#include "platform/core/engine.h"

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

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
/// The pairs sit in one block sorted on the first lookup: a copy is filled in first and read after,
/// and a map of nodes would cost an allocation for every object and component copied.
struct Engine::CloneMap final : public CopyContext {
    /// Sized for a copy with `entries` objects and components (TreeExtent::entries).
    explicit CloneMap(size_t entries) { m_pairs.reserve(entries); }
    void add(const Object* original, Object* copy) {
        m_pairs.emplace_back(original, copy);
        m_sorted = false;
    }
    Object* remap(Object* original) const override {
        const auto before = [](const Pair& pair, const Object* key) { return std::less<>()(pair.first, key); };
        if (!m_sorted) {
            std::sort(m_pairs.begin(), m_pairs.end(), [&](const Pair& a, const Pair& b) { return before(a, b.first); });
            m_sorted = true;
        }
        auto it = std::lower_bound(m_pairs.begin(), m_pairs.end(), original, before);
        return it != m_pairs.end() && it->first == original ? it->second : original;
    }

private:
    using Pair = std::pair<const Object*, Object*>;
    mutable std::vector<Pair> m_pairs;
    mutable bool m_sorted = true;
};

} // namespace platform
