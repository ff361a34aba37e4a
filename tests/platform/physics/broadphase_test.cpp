#include "platform/physics/broadphase.h"

#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btDefaultCollisionConfiguration.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using platform::physics::Broadphase;

struct Box {
    btVector3 min, max;
};

/// A broadphase with boxes in it, set up as the physics world sets up its own.
template <class Tree> struct World {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    Tree tree;
    std::vector<btBroadphaseProxy*> proxies;

    explicit World(const std::vector<Box>& boxes) {
        tree.setVelocityPrediction(1.0f);
        tree.m_fupdates = 0;
        for (size_t i = 0; i < boxes.size(); ++i)
            proxies.push_back(tree.createProxy(boxes[i].min, boxes[i].max, BOX_SHAPE_PROXYTYPE,
                                               reinterpret_cast<void*>(i + 1), 1, -1, &dispatcher));
    }
    World(const World&) = delete;
    World& operator=(const World&) = delete;
    /// The tree frees its proxies only when told to.
    ~World() {
        for (btBroadphaseProxy* p : proxies)
            tree.destroyProxy(p, &dispatcher);
    }
    void move(size_t i, const Box& to) { tree.setAabb(proxies[i], to.min, to.max, &dispatcher); }
    void step() { tree.calculateOverlappingPairs(&dispatcher); }

    /// Everything the tree keeps that a later query or step reads: counters, stages and their lists'
    /// order, bounds and leaves bit for bit, and the pairs in order.
    std::vector<float> state() const {
        std::vector<float> out;
        auto add = [&](const btVector3& v) { out.insert(out.end(), {v.x(), v.y(), v.z()}); };
        auto id = [](const btBroadphaseProxy* p) {
            return static_cast<float>(reinterpret_cast<uintptr_t>(p->m_clientObject));
        };
        out.insert(out.end(),
                   {static_cast<float>(tree.m_updates_call), static_cast<float>(tree.m_updates_done),
                    static_cast<float>(tree.m_stageCurrent), static_cast<float>(tree.m_fixedleft),
                    static_cast<float>(tree.m_sets[0].m_leaves), static_cast<float>(tree.m_sets[1].m_leaves)});
        for (const btBroadphaseProxy* handle : proxies) {
            const auto* p = static_cast<const btDbvtProxy*>(handle);
            out.push_back(static_cast<float>(p->stage));
            add(p->m_aabbMin);
            add(p->m_aabbMax);
            add(p->leaf->volume.Mins());
            add(p->leaf->volume.Maxs());
        }
        for (const btDbvtProxy* list : tree.m_stageRoots) {
            for (const btDbvtProxy* p = list; p; p = p->links[1])
                out.push_back(id(p));
            out.push_back(-1);
        }
        const btBroadphasePairArray& pairs = tree.m_paircache->getOverlappingPairArray();
        for (int i = 0; i < pairs.size(); ++i)
            out.insert(out.end(), {id(pairs[i].m_pProxy0), id(pairs[i].m_pProxy1)});
        return out;
    }
};

// Crates drift in small steps, stop long enough to come to rest, move on, and now and then jump away;
// both trees must end every step alike, whichever way each move was handled.
TEST(Broadphase, KeepsBulletsStateThroughEveryKindOfMove) {
    std::vector<Box> boxes;
    for (float x = 0; x < 5; ++x)
        for (float z = 0; z < 4; ++z)
            boxes.push_back({btVector3(x * 3.0f, -1, z * 3.0f), btVector3(x * 3.0f + 2.5f, 0, z * 3.0f + 2.5f)});
    const size_t firstMover = boxes.size();
    for (float i = 0; i < 8; ++i)
        boxes.push_back({btVector3(i * 1.7f, -0.5f, 1), btVector3(i * 1.7f + 1, 0.5f, 2)});
    World<btDbvtBroadphase> reference(boxes);
    World<Broadphase> ours(boxes);
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> drift(-0.08f, 0.12f);
    int inside = 0, outside = 0, mostPairs = 0;
    for (int step = 0; step < 400; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        for (size_t i = firstMover; i < boxes.size(); ++i) {
            // Each crate rests for a while every hundred steps, at its own time.
            if ((step + static_cast<int>(i) * 13) % 100 < 10) continue;
            Box& b = boxes[i];
            btVector3 by(drift(rng), drift(rng) * 0.05f, drift(rng));
            if (rng() % 60 == 0) by = btVector3(drift(rng) * 50, 0, drift(rng) * 50);
            b = {b.min + by, b.max + by};
            const auto* leaf = static_cast<const btDbvtProxy*>(reference.proxies[i])->leaf;
            (leaf->volume.Contain(btDbvtVolume::FromMM(b.min, b.max)) ? inside : outside)++;
            reference.move(i, b);
            ours.move(i, b);
        }
        reference.step();
        ours.step();
        mostPairs = std::max(mostPairs, reference.tree.m_paircache->getNumOverlappingPairs());
        const std::vector<float> expected = reference.state(), got = ours.state();
        ASSERT_EQ(expected.size(), got.size());
        ASSERT_EQ(0, std::memcmp(expected.data(), got.data(), expected.size() * sizeof(float)));
    }
    // Most moves stayed inside their leaves; enough left them, or started from rest, to test the rest.
    EXPECT_GT(inside, 1000);
    EXPECT_GT(outside, 100);
    EXPECT_GT(mostPairs, 4);
}

} // namespace
