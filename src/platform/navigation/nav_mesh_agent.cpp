/*
 * Publishes the agent's settings and turns its orders into calls on the NavMeshSystem and its
 * crowd. An agent may lack a system, a mesh or a crowd slot, so orders are first kept in its own
 * fields and passed on when there is something to receive them. Path and velocity queries read the
 * crowd's agent directly and fall back to false or zero without one.
 */
#include "platform/navigation/nav_mesh_agent.h"

#include "platform/core/descriptor.h"
#include "platform/core/engine.h"
#include "platform/core/transform.h"
#include "platform/navigation/nav_mesh_system.h"

#include <DetourCrowd.h>

#include <cmath>
#include <string>

namespace platform::navigation {

namespace {

// The agent's reach on the mesh is searched in boxes a few times its size, so an absurd size would
// make every placement walk billions of tiles.
constexpr float kMaxAgentSize = 100;

// NaN fails both comparisons, so it is refused like a size out of range.
std::string agentSize(float v) { return v >= 0 && v <= kMaxAgentSize ? "" : "must be from 0 to 100"; }

} // namespace

void NavMeshAgent::describe(Descriptor<NavMeshAgent>& d) {
    d.field("speed", &NavMeshAgent::speed)
        .field("acceleration", &NavMeshAgent::acceleration)
        .field("angularSpeed", &NavMeshAgent::angularSpeed)
        .field("stoppingDistance", &NavMeshAgent::stoppingDistance)
        .field("radius", &NavMeshAgent::radius, agentSize)
        .field("height", &NavMeshAgent::height, agentSize)
        .property("isStopped", &NavMeshAgent::isStopped, &NavMeshAgent::setIsStopped)
        .property("destination", &NavMeshAgent::destination, &NavMeshAgent::setDestination)
        .property("velocity", &NavMeshAgent::velocity)
        .property("remainingDistance", &NavMeshAgent::remainingDistance)
        .method("SetDestination", &NavMeshAgent::SetDestination)
        .method("Stop", &NavMeshAgent::Stop)
        .method("Resume", &NavMeshAgent::Resume)
        .method("Warp", &NavMeshAgent::Warp);
}

void NavMeshAgent::joinSystem(NavMeshSystem& system) {
    m_system = &system;
    system.addAgent(*this);
}

void NavMeshAgent::leaveSystem(NavMeshSystem& system) { system.removeAgent(*this); }

bool NavMeshAgent::SetDestination(Vec3 target) {
    if (!std::isfinite(target.x) || !std::isfinite(target.y) || !std::isfinite(target.z)) return false;
    // Without a system the target is only stored; true here does not mean that it can be reached.
    if (!m_system) {
        m_destination = target;
        m_hasDestination = true;
        return true;
    }
    m_system->ensureBuilt();
    // requestTarget() is handed only the agent, so the new target has to be stored before the call
    // and the old one put back if it fails.
    const Vec3 previous = m_destination;
    const bool had = m_hasDestination;
    m_destination = target;
    m_hasDestination = true;
    if (!m_system->hasMesh()) return true; // kept until a mesh exists
    // A stopped agent makes no request yet. This search only answers whether mesh lies near the
    // target; setIsStopped(false) makes the request later.
    if (m_stopped) return m_system->nearestPoint(target, Vec3(50, 100, 50)).has_value();
    if (m_index < 0) return true; // requested when the agent is placed
    if (!m_system->requestTarget(*this)) {
        m_destination = previous;
        m_hasDestination = had;
        return false;
    }
    return true;
}

void NavMeshAgent::Stop() { setIsStopped(true); }

void NavMeshAgent::Resume() { setIsStopped(false); }

void NavMeshAgent::setIsStopped(bool stopped) {
    if (stopped == m_stopped) return;
    m_stopped = stopped;
    // Back to the value it has before any speed was applied, ahead of the applyParams() call
    // below.
    m_appliedSpeed = -1;
    if (!m_system || m_index < 0 || !m_system->m_crowd) return;
    if (stopped) {
        // Clears the crowd's target only; m_destination stays, so that resuming can request it
        // again.
        m_system->m_crowd->resetMoveTarget(m_index);
        m_system->applyParams(*this);
    } else {
        m_system->applyParams(*this);
        if (m_hasDestination) m_system->requestTarget(*this);
    }
}

// The transform is moved first because place() gets only the agent. The object has therefore moved
// even when the result is false.
bool NavMeshAgent::Warp(Vec3 position) {
    transform().setPosition(position);
    if (!m_system) return false;
    m_system->ensureBuilt();
    m_system->unplace(*this);
    return m_system->place(*this);
}

bool NavMeshAgent::hasPath() const {
    if (!m_system || m_index < 0 || !m_system->m_crowd) return false;
    const dtCrowdAgent* ag = m_system->m_crowd->getAgent(m_index);
    // A request still waiting for its path is in another state, so this stays false until the
    // crowd has one.
    return ag && ag->targetState == DT_CROWDAGENT_TARGET_VALID;
}

Vec3 NavMeshAgent::velocity() const {
    if (!m_system || m_index < 0 || !m_system->m_crowd) return Vec3(0);
    const dtCrowdAgent* ag = m_system->m_crowd->getAgent(m_index);
    return ag ? Vec3(ag->vel[0], ag->vel[1], ag->vel[2]) : Vec3(0);
}

float NavMeshAgent::remainingDistance() const {
    // hasPath() has also checked the system, the slot and the agent pointer, which the code below
    // uses unchecked.
    if (!hasPath()) return 0;
    const dtCrowdAgent* ag = m_system->m_crowd->getAgent(m_index);
    Vec3 at(ag->npos[0], ag->npos[1], ag->npos[2]);
    float total = 0;
    bool reachedEnd = false;
    for (int i = 0; i < ag->ncorners; ++i) {
        // Corners are packed as x, y, z, so corner 2 starts at index 6.
        const float* v = &ag->cornerVerts[static_cast<size_t>(i) * 3];
        const Vec3 c(v[0], v[1], v[2]);
        total += glm::length(c - at);
        at = c;
        // Overwritten on each pass, so the last corner decides. With corners 3 and 4 units apart
        // and a target 5 beyond them, the total is 12, or 7 if the last corner is the end.
        reachedEnd = (ag->cornerFlags[i] & DT_STRAIGHTPATH_END) != 0;
    }
    // Corners cover only the next few turns; the rest is counted as a straight line.
    if (!reachedEnd) total += glm::length(Vec3(ag->targetPos[0], ag->targetPos[1], ag->targetPos[2]) - at);
    return total;
}

} // namespace platform::navigation
