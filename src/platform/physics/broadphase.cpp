#include "platform/physics/broadphase.h"

namespace platform::physics {

void Broadphase::setAabb(btBroadphaseProxy* handle, const btVector3& aabbMin, const btVector3& aabbMax,
                         btDispatcher* dispatcher) {
    auto* proxy = static_cast<btDbvtProxy*>(handle);
    const btDbvtVolume bounds = btDbvtVolume::FromMM(aabbMin, aabbMax);
    // A resting object (in the last stage) has a leaf of its exact bounds in the resting tree, and a move
    // out of a moving object's leaf changes the tree: both are Bullet's to do.
    if (proxy->stage == STAGECOUNT || !Intersect(proxy->leaf->volume, bounds) || !proxy->leaf->volume.Contain(bounds)) {
        btDbvtBroadphase::setAabb(handle, aabbMin, aabbMax, dispatcher);
        return;
    }
    ++m_updates_call;
    // Bullet's bookkeeping: the proxy leaves its stage's list and goes to the front of the current one,
    // so that it stays in the moving tree for as many steps as a stage lasts.
    btDbvtProxy*& stage = m_stageRoots[proxy->stage];
    if (proxy->links[0])
        proxy->links[0]->links[1] = proxy->links[1];
    else
        stage = proxy->links[1];
    if (proxy->links[1]) proxy->links[1]->links[0] = proxy->links[0];
    proxy->m_aabbMin = aabbMin;
    proxy->m_aabbMax = aabbMax;
    proxy->stage = m_stageCurrent;
    btDbvtProxy*& current = m_stageRoots[m_stageCurrent];
    proxy->links[0] = nullptr;
    proxy->links[1] = current;
    if (current) current->links[0] = proxy;
    current = proxy;
}

} // namespace platform::physics
