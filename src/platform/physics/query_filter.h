#pragma once
// The filter every query applies to Bullet candidates (private to the physics folder).

#include "platform/core/game_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/layers.h"
#include "platform/physics/physics_world.h"

#include <btBulletCollisionCommon.h>

namespace platform::physics {

/// Passes enabled colliders on a layer of `mask`, and triggers only when asked, except `ignore`.
struct QueryFilter {
    int mask = kAllLayers;
    QueryTriggers triggers = QueryTriggers::Collide;
    const Collider* ignore = nullptr;

    Collider* accept(const btBroadphaseProxy* proxy) const {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        Collider* c = PhysicsWorld::colliderOf(object);
        if (!c || c == ignore || !c->queryable()) return nullptr;
        if (triggers == QueryTriggers::Ignore && c->isTrigger()) return nullptr;
        if (mask != kAllLayers && !layerInMask(c->gameObject().layer(), mask)) return nullptr;
        return c;
    }
};

} // namespace platform::physics
