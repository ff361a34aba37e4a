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
    m_routinesByOwner[&owner].push_back(entry.get());
    m_routines.push_back(std::move(entry));
}

void Engine::stopRoutines(const Component& owner) {
    // By owner, so that destroying or deactivating many objects costs what they own, not every routine.
    auto found = m_routinesByOwner.find(&owner);
    if (found == m_routinesByOwner.end()) return;
    for (RoutineEntry* r : found->second) {
        r->dead = true;
        // The running routine is destroyed once it suspends; any other is suspended and can go now.
        if (r != m_runningRoutine && r->handle) {
            r->handle.destroy();
            r->handle = {};
        }
    }
    m_routinesByOwner.erase(found);
}

void Engine::forgetRoutine(RoutineEntry& r) {
    auto found = m_routinesByOwner.find(r.ownerKey);
    if (found == m_routinesByOwner.end()) return;
    std::erase(found->second, &r);
    if (found->second.empty()) m_routinesByOwner.erase(found);
}

void Engine::runRoutines() {
    const size_t count = m_routines.size(); // routines started during this step wait for a later frame
    for (size_t i = 0; i < count; ++i) {
        RoutineEntry* r = m_routines[i].get();
        if (r->dead || r->sinceFrame >= m_clock.frameCount) continue;
        if (!r->owner) {
            r->dead = true;
            forgetRoutine(*r);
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
            forgetRoutine(*r);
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
    // Take the due calls out first, in one pass: a call may schedule or cancel others. Calls of
    // destroyed components go here too (destruction leaves them, so tearing down many objects stays linear).
    std::vector<DelayedCall> due;
    size_t kept = 0;
    for (size_t i = 0; i < m_delayedCalls.size(); ++i) {
        DelayedCall& d = m_delayedCalls[i];
        if (!d.target) continue;
        if (d.scheduledFrame < m_clock.frameCount && d.due <= m_time + kTimeSlack)
            due.push_back(std::move(d));
        else if (kept++ != i)
            m_delayedCalls[kept - 1] = std::move(d);
    }
    m_delayedCalls.erase(m_delayedCalls.begin() + static_cast<std::ptrdiff_t>(kept), m_delayedCalls.end());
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
