#pragma once
// NavMeshAgent: moves its object over the navigation mesh towards a destination (a DetourCrowd agent).

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/system_member.h"
#include "platform/navigation/nav_mesh_system.h"

namespace platform::navigation {

/// An agent steered by the crowd each frame (late step). Its object's position is kept on the mesh
/// and its heading turns towards where it moves. Moving the object from code places it anew.
class NavMeshAgent final : public SystemMember<NavMeshSystem> {
public:
    static void describe(Descriptor<NavMeshAgent>& d);

    float speed = 3.5f;         ///< [Units: world units / s]
    float acceleration = 8;     ///< [Units: world units / s²]
    float angularSpeed = 120;   ///< turning rate [Units: degrees / s]
    float stoppingDistance = 0; ///< stops this far from the destination [Units: world units]
    float radius = 0.5f;        ///< 0 to 100 [Units: world units]
    float height = 2;           ///< 0 to 100 [Units: world units]

    /// Heads for the mesh point nearest `target` (the nearest reachable one when it cannot be reached).
    /// False when no mesh lies near the target; the previous destination is kept then.
    bool SetDestination(Vec3 target);
    /// Halts the agent where it is, keeping its destination.
    void Stop();
    /// Carries on towards the destination after Stop.
    void Resume();
    bool isStopped() const { return m_stopped; }
    void setIsStopped(bool stopped);
    /// Moves the agent to the mesh point nearest `position`; false when there is none.
    bool Warp(Vec3 position);

    /// The destination as set (not snapped to the mesh).
    Vec3 destination() const { return m_destination; }
    void setDestination(Vec3 target) { SetDestination(target); }
    bool hasPath() const;
    /// [Units: world units / s]
    Vec3 velocity() const;
    /// Distance left along the path; 0 when there is no destination.
    float remainingDistance() const;
    /// True while the agent stands on the mesh.
    bool isOnNavMesh() const { return m_index >= 0; }
    /// How the crowd picks its velocity: none while it heads nowhere, the two samples that decide it while
    /// it goes at full speed with nothing in its way, else the whole search round obstacles.
    enum class Avoidance { None, Direct, Full };
    Avoidance avoidance() const { return m_appliedAvoidance; }

private:
    friend class NavMeshSystem;
    void joinSystem(NavMeshSystem& system) override;
    void leaveSystem(NavMeshSystem& system) override;

    NavMeshSystem* m_system = nullptr;
    int m_index = -1; ///< crowd slot, -1 when not placed
    Vec3 m_destination{0};
    bool m_hasDestination = false;
    bool m_stopped = false;
    bool m_registered = false;
    Vec3 m_written{0};                   ///< position last written to the transform
    uint64_t m_writtenChange = 0;        ///< the transform's lastChange() right after the last write-back
    Vec3 m_joinedFrom{0}, m_joinedAt{0}; ///< where its object stood, and the mesh point it joined the crowd at
    bool m_joinedAtLoad = false;         ///< joined with a scene load; the first late step moves its object
    float m_appliedSpeed = -1, m_appliedAcceleration = -1, m_appliedRadius = -1, m_appliedHeight = -1;
    Avoidance m_appliedAvoidance = Avoidance::None; ///< as the crowd has it
    Avoidance m_avoidance = Avoidance::None;        ///< as last decided before a crowd update
    int m_restUpdates = 0;        ///< crowd updates in a row that began and ended with it at rest, unmoved
    bool m_parked = false;        ///< left out of this frame's crowd update
    bool m_startedAtRest = false; ///< at rest before this frame's update
    Vec3 m_updateStart{0};        ///< its crowd position before this frame's update
};

} // namespace platform::navigation
