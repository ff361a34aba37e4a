// Routines and delayed calls: both resume in frame step 6, never in the frame that scheduled them.

#include "platform/core/engine_internal.h"
#include "platform/core/log.h"

#include <algorithm>

namespace platform {

namespace {
// Waits compare accumulated frame times; allow for the rounding of summing them.
constexpr double kTimeSlack = 1e-6;
} // namespace

void Engine::addRoutine(Component& owner, Routine routine) {
    if (routine.done()) return;
    if (!owner.alive() || !owner.gameObject().activeInHierarchy()) {
        log::warning("a routine cannot start on inactive '" + owner.gameObject().path() + "'");
        return;
    }
    auto entry = std::make_unique<RoutineEntry>();
    entry->owner = Ref<Component>(owner);
    entry->ownerKey = &owner;
    entry->handle = routine.release();
    entry->wait = entry->handle.promise().pending;
    entry->since = m_time;
    entry->sinceFrame = m_clock.frameCount;
    m_routines.push_back(std::move(entry));
}

void Engine::stopRoutines(const Component& owner) {
    for (auto& r : m_routines) {
        if (r->dead || r->ownerKey != &owner) continue;
        r->dead = true;
        // The running routine is destroyed once it suspends; any other is suspended and can go now.
        if (r.get() != m_runningRoutine && r->handle) {
            r->handle.destroy();
            r->handle = {};
        }
    }
}

void Engine::runRoutines() {
    const size_t count = m_routines.size(); // routines started during this step wait for a later frame
    for (size_t i = 0; i < count; ++i) {
        RoutineEntry* r = m_routines[i].get();
        if (r->dead || r->sinceFrame >= m_clock.frameCount) continue;
        if (!r->owner) {
            r->dead = true;
            continue;
        }
        if (!r->wait.nextFrame && m_time - r->since < static_cast<double>(r->wait.seconds) - kTimeSlack) continue;
        m_runningRoutine = r;
        r->handle.resume();
        m_runningRoutine = nullptr;
        if (r->handle.promise().failed)
            log::error("a routine of '" + (r->owner ? r->owner->gameObject().path() : std::string("?")) +
                       "' threw and was stopped");
        if (r->handle.done() || r->dead) {
            r->dead = true;
            continue;
        }
        r->wait = r->handle.promise().pending;
        r->since = m_time;
        r->sinceFrame = m_clock.frameCount;
    }
    for (auto& r : m_routines)
        if (r->dead && r->handle) {
            r->handle.destroy();
            r->handle = {};
        }
    std::erase_if(m_routines, [](const auto& r) { return r->dead; });
}

bool Engine::addDelayedCall(Component& owner, std::string_view method, float delay) {
    if (!owner.type().method(method, 0)) {
        log::error(owner.type().name + " has no operation '" + std::string(method) +
                   "' without arguments to call later");
        return false;
    }
    m_delayedCalls.push_back(
        {Ref<Component>(owner), &owner, std::string(method), m_time + std::max(0.0f, delay), m_clock.frameCount});
    return true;
}

void Engine::cancelDelayedCalls(const Component& owner, std::string_view method) {
    std::erase_if(m_delayedCalls, [&](const DelayedCall& d) {
        return d.targetKey == &owner && (method.empty() || d.method == method);
    });
}

bool Engine::hasDelayedCall(const Component& owner, std::string_view method) const {
    return std::any_of(m_delayedCalls.begin(), m_delayedCalls.end(), [&](const DelayedCall& d) {
        return d.targetKey == &owner && d.target && (method.empty() || d.method == method);
    });
}

void Engine::runDelayedCalls() {
    // Take the due calls out first: a call may schedule or cancel others.
    std::vector<DelayedCall> due;
    for (auto it = m_delayedCalls.begin(); it != m_delayedCalls.end();) {
        if (it->scheduledFrame < m_clock.frameCount && it->due <= m_time + kTimeSlack) {
            due.push_back(std::move(*it));
            it = m_delayedCalls.erase(it);
        } else {
            ++it;
        }
    }
    std::stable_sort(due.begin(), due.end(), [](const DelayedCall& a, const DelayedCall& b) { return a.due < b.due; });
    NoReferences ctx;
    for (const DelayedCall& d : due) {
        Component* c = d.target.get();
        if (!c) continue;
        const Method* m = c->type().method(d.method, 0);
        if (!m) continue;
        try {
            Status s = m->call(dynamic_cast<void*>(c), Json::array(), ctx);
            if (!s.ok()) log::error(c->type().name + "." + d.method + ": " + s.error);
        } catch (const std::exception& e) {
            log::error(c->type().name + "." + d.method + ": " + e.what());
        }
    }
}

} // namespace platform
