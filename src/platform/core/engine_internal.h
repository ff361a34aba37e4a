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

/// One object or component of an original and its copy.
struct Engine::ClonePair {
    const Object* original;
    Object* copy;
    bool fields; ///< a component whose fields copyFields copies
};

/// Maps each object and component of an original to its copy, so references inside a copy point into it.
/// The pairs sit in one block in the order the copy was made, which is the order its fields are copied in;
/// a reference to map asks for a sorted view of them, made on the first lookup. A map of nodes would cost an
/// allocation for every object and component copied.
struct Engine::CloneMap final : public CopyContext {
    /// Sized for a copy with `entries` objects and components (TreeExtent::entries), in `block` if one is given
    /// (an empty one, from release).
    explicit CloneMap(size_t entries, std::vector<ClonePair> block = {}) : m_pairs(std::move(block)) {
        m_pairs.reserve(entries);
    }
    /// The map's block, emptied, for another map to reuse.
    std::vector<ClonePair> release() {
        m_pairs.clear();
        return std::move(m_pairs);
    }
    /// `fields`: a component whose fields copyFields copies.
    void add(const Object* original, Object* copy, bool fields = false) {
        m_pairs.push_back({original, copy, fields});
        m_sorted.clear();
    }
    template <class F> void eachComponent(F&& f) const {
        for (const Pair& p : m_pairs)
            if (p.fields) f(static_cast<const Component&>(*p.original), static_cast<Component&>(*p.copy));
    }
    Object* remap(Object* original) const override {
        const auto before = [](const Pair* pair, const Object* key) { return std::less<>()(pair->original, key); };
        if (m_sorted.empty()) {
            m_sorted.reserve(m_pairs.size());
            for (const Pair& p : m_pairs)
                m_sorted.push_back(&p);
            std::sort(m_sorted.begin(), m_sorted.end(),
                      [&](const Pair* a, const Pair* b) { return before(a, b->original); });
        }
        auto it = std::lower_bound(m_sorted.begin(), m_sorted.end(), original, before);
        return it != m_sorted.end() && (*it)->original == original ? (*it)->copy : original;
    }

private:
    using Pair = ClonePair;
    std::vector<Pair> m_pairs;
    mutable std::vector<const Pair*> m_sorted;
};

} // namespace platform
