// Physics and navigation figures: wrapper queries against raw Bullet calls on the same world,
// step and crowd scaling at constant density, and navigation mesh build and cached load.

#include "bench/figures.h"
#include "island.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/navigation/nav_mesh_system.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/primitive_colliders.h"
#include "platform/physics/rigidbody.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <random>
#include <vector>

using namespace platform;
using namespace platform::physics;
using namespace platform::navigation;

namespace {

struct Median {
    std::vector<double> samples;
    // Needs at least one sample, and reorders the samples in place. With the 21 repeats of
    // sideBySide it returns the element that sorting would put at index 10.
    double value() {
        std::nth_element(samples.begin(), samples.begin() + static_cast<long>(samples.size() / 2), samples.end());
        return samples[samples.size() / 2];
    }
};

template <class F> double timeOnce(F&& f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Alternates the two workloads so that machine noise hits both alike; returns median(a) / median(b).
template <class A, class B> double sideBySide(A&& a, B&& b, int repeats = 21) {
    // One untimed run of each workload, so that first-use costs do not land in the first samples.
    a();
    b();
    Median ma, mb;
    for (int i = 0; i < repeats; ++i) {
        ma.samples.push_back(timeOnce(a));
        mb.samples.push_back(timeOnce(b));
    }
    return ma.value() / mb.value();
}

// A world of scattered static boxes and spheres on the island.
void scatter(Engine& e, int count) {
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> pos(-60, 60), h(0, 15), s(0.3f, 3);
    for (int i = 0; i < count; ++i) {
        GameObject& o = e.createObject("Thing");
        o.transform().setPosition(Vec3(pos(rng), h(rng), pos(rng)));
        o.setLayer(i % 8);
        // Two of three objects are boxes, the rest spheres: of 800, 533 and 267.
        if (i % 3)
            o.addComponent<BoxCollider>().setSize(Vec3(s(rng), s(rng), s(rng)));
        else
            o.addComponent<SphereCollider>().setRadius(s(rng) * 0.5f);
    }
}

struct RawRay final : btCollisionWorld::ClosestRayResultCallback {
    using ClosestRayResultCallback::ClosestRayResultCallback;
};

// Collects the bodies that touch `self`. Bullet calls addSingleResult once per contact point, so
// one body can be listed several times and the caller must remove the repeats.
struct RawOverlap final : btCollisionWorld::ContactResultCallback {
    explicit RawOverlap(const btCollisionObject* probe) : self(probe) {}
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
        // A positive distance means that the two surfaces are still apart, so the point is no
        // overlap.
        if (cp.getDistance() > 0) return 0;
        // The probe can come as either of the two objects; the other one is the body found.
        found.push_back(w0->getCollisionObject() == self ? w1->getCollisionObject() : w0->getCollisionObject());
        return 0;
    }
    const btCollisionObject* self;
    std::vector<const btCollisionObject*> found;
};

// Both workloads of each pair run over the same world and the same inputs drawn beforehand, so the
// random draws are not timed. A ratio of 1 means that the wrapper costs no more than the raw call.
void queries() {
    Engine e;
    bench::buildIsland(e);
    scatter(e, 800);
    PhysicsWorld& world = e.system<PhysicsWorld>();
    world.fixedStep(0.02f); // as in play: queries run after at least one step
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> pos(-60, 60), dir(-1, 1);
    struct Q {
        Vec3 from, dir;
    };
    std::vector<Q> rays(2000);
    for (Q& q : rays)
        q = {Vec3(pos(rng), 20, pos(rng)), glm::normalize(Vec3(dir(rng), -1, dir(rng)))};
    // Long enough for each ray to pass below the ground: the flattest direction, (1, -1, 1)
    // normalised, still falls 60 / 1.732 = 34.6, from 20 down to -14.6, while the island's lowest
    // point is above -3.6.
    const float reach = 60;
    // Every query adds its result here, so that the optimiser cannot drop the work as unused.
    double sink = 0;
    const double rayRatio = sideBySide(
        [&] {
            for (const Q& q : rays)
                if (auto hit = world.raycast(q.from, q.dir, reach, kAllLayers)) sink += hit->distance;
        },
        [&] {
            for (const Q& q : rays) {
                const btVector3 a(q.from.x, q.from.y, q.from.z);
                const btVector3 b = a + btVector3(q.dir.x, q.dir.y, q.dir.z) * reach;
                RawRay cb(a, b);
                world.bulletWorld().rayTest(a, b, cb);
                // Bullet gives the hit as a fraction of the segment from a to b, so a fraction of
                // 0.5 is a distance of 30.
                if (cb.hasHit()) sink += cb.m_closestHitFraction * reach;
            }
        });
    bench::figure("ray_wrapper_vs_raw", rayRatio, "ratio");

    std::vector<Vec3> centres(1000);
    for (Vec3& c : centres)
        c = Vec3(pos(rng), 5 + dir(rng) * 5, pos(rng));
    const double overlapRatio = sideBySide(
        [&] {
            for (Vec3 c : centres)
                sink += static_cast<double>(world.overlapSphere(c, 2).size());
        },
        [&] {
            for (Vec3 c : centres) {
                // The shape and the probe are built anew for each query and so count towards the
                // raw cost. The probe is never added to the world; contactTest takes it from
                // outside.
                btSphereShape sphere(2);
                btCollisionObject probe;
                probe.setCollisionShape(&sphere);
                probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(c.x, c.y, c.z)));
                RawOverlap cb(&probe);
                world.bulletWorld().contactTest(&probe, cb);
                // Sorting brings equal pointers together, as std::unique removes only neighbouring
                // repeats. Each body is then counted once, however many contact points it had.
                std::sort(cb.found.begin(), cb.found.end());
                cb.found.erase(std::unique(cb.found.begin(), cb.found.end()), cb.found.end());
                sink += static_cast<double>(cb.found.size());
            }
        });
    bench::figure("overlap_wrapper_vs_raw", overlapRatio, "ratio");
    // The sum of distances and counts does not go below zero, so nothing is printed; the test is
    // there to make the sum used.
    if (sink < 0) std::puts("");
}

// `tiles` copies of one 10 × 5 stack of falling boxes over a floor, side by side: 150 steps.
double stepOnce(int tiles) {
    // Each sample needs a fresh engine: the crates fall during the timed steps, and a second run
    // over the same world would start from where they came to rest.
    Engine e;
    for (int t = 0; t < tiles; ++t) {
        // Floors are 30 wide and set 30 apart, while a stack spans only -7 to 6.5 around its x0.
        // More tiles therefore add more crates without packing them closer.
        const float x0 = static_cast<float>(t) * 30;
        GameObject& floor = e.createObject("Floor");
        floor.transform().setPosition(Vec3(x0, -0.5f, 0));
        floor.addComponent<BoxCollider>().setSize(Vec3(30, 1, 30));
        for (int i = 0; i < 50; ++i) {
            GameObject& o = e.createObject("Crate");
            const int column = i % 10, layer = i / 10; // a 10-wide stack, five boxes high
            // Crate 37 is in column 7 of layer 3: x = x0 + 3.5, y = 4.6, z = 0.6. Layers are 1.2
            // apart for boxes 1 high, so each starts with a gap below it and has to fall.
            o.transform().setPosition(Vec3(x0 + static_cast<float>(column) * 1.5f - 7,
                                           1 + static_cast<float>(layer) * 1.2f, static_cast<float>(i % 7) * 0.3f));
            o.addComponent<BoxCollider>().setSize(Vec3(1));
            o.addComponent<Rigidbody>();
        }
    }
    PhysicsWorld& world = e.system<PhysicsWorld>();
    // This step is left out of the timing, so that whatever the world does only on its first step
    // is not counted.
    world.fixedStep(0.02f);
    return timeOnce([&] {
        for (int s = 0; s < 150; ++s)
            world.fixedStep(0.02f);
    });
}

// Ratio of the step time at `big` tiles to that at `small`, alternating the two.
double stepRatio(int small, int big) {
    Median a, b;
    for (int rep = 0; rep < 9; ++rep) {
        a.samples.push_back(stepOnce(small));
        b.samples.push_back(stepOnce(big));
    }
    // The larger size is on top here, unlike sideBySide, which divides its first workload by its
    // second.
    return b.value() / a.value();
}

// `agents` agents walking to random points on a square floor sized for a fixed density.
double crowdOnce(int agents) {
    // The area grows with the number of agents: 30 get a side of 20 and 300 a side of 63.2, about
    // 13.3 square units each in both cases.
    const float side = 20 * std::sqrt(static_cast<float>(agents) / 30);
    {
        Engine e;
        NavMeshSystem& nav = e.system<NavMeshSystem>();
        nav.setCacheDirectory({});
        GameObject& floor = e.createObject("Floor");
        floor.transform().setPosition(Vec3(0, -0.5f, 0));
        auto& box = floor.addComponent<BoxCollider>();
        box.setSize(Vec3(side, 1, side));
        box.setNavMeshArea(NavMeshArea::Walkable);
        std::mt19937 rng(5);
        std::uniform_real_distribution<float> pos(-side / 2 + 1, side / 2 - 1);
        std::vector<NavMeshAgent*> list;
        for (int i = 0; i < agents; ++i) {
            GameObject& o = e.createObject("Agent");
            o.transform().setPosition(Vec3(pos(rng), 0, pos(rng)));
            list.push_back(&o.addComponent<NavMeshAgent>());
        }
        nav.lateStep(1.0f / 60);
        // Trips of the same length in both sizes, a new one on arrival: only the number of agents grows.
        std::uniform_real_distribution<float> trip(-8, 8);
        auto retarget = [&](NavMeshAgent& a) {
            const Vec3 p = a.transform().position();
            // Clamping keeps the target at least 1 unit inside the floor's edge. With a side of
            // 20, an agent at x = 8 that draws a trip of 5 is sent to 9, not 13.
            a.SetDestination(Vec3(std::clamp(p.x + trip(rng), -side / 2 + 1, side / 2 - 1), 0,
                                  std::clamp(p.z + trip(rng), -side / 2 + 1, side / 2 - 1)));
        };
        for (NavMeshAgent* a : list)
            retarget(*a);
        auto run = [&](int frames) {
            for (int f = 0; f < frames; ++f) {
                nav.lateStep(1.0f / 60);
                // Agents that arrive set off again in the same frame, so the crowd stays busy
                // throughout the timed run; asking for these new paths is part of the measured
                // cost.
                for (NavMeshAgent* a : list)
                    if (a->remainingDistance() < 0.5f) retarget(*a);
            }
        };
        run(60); // paths found, agents under way
        // The result is computed before the engine is destroyed, so neither setup nor teardown is
        // in it.
        return timeOnce([&] { run(200); });
    }
}

// Ratio of the crowd time with `big` agents to that with `small`, alternating the two.
double crowdRatio(int small, int big) {
    Median a, b;
    for (int rep = 0; rep < 9; ++rep) {
        a.samples.push_back(crowdOnce(small));
        b.samples.push_back(crowdOnce(big));
    }
    return b.value() / a.value();
}

void navmesh() {
    const auto dir = std::filesystem::temp_directory_path() / "castaway-bench-navmesh";
    Median build, load;
    for (int rep = 0; rep < 5; ++rep) {
        // Emptying the directory makes the first pass of every repetition start without a cached
        // mesh.
        std::filesystem::remove_all(dir);
        // Pass 0 is the build and pass 1 the load from what it left in the directory. Each pass
        // has its own engine, so nothing built in memory carries over, and buildIsland gives both
        // the same geometry.
        for (int pass = 0; pass < 2; ++pass) {
            Engine e;
            bench::buildIsland(e);
            NavMeshSystem& nav = e.system<NavMeshSystem>();
            nav.setCacheDirectory(dir);
            // Done ahead of the clock, so that bringing the colliders up to date is not counted as
            // navigation time.
            e.system<PhysicsWorld>().syncTransforms();
            const double t = timeOnce([&] { nav.ensureBuilt(); });
            (pass == 0 ? build : load).samples.push_back(t * 1000);
        }
    }
    std::filesystem::remove_all(dir);
    bench::figure("navmesh_build", build.value(), "ms");
    bench::figure("navmesh_cached_load", load.value(), "ms");
}

} // namespace

// In the two scaling figures 10 means linear growth: 2 against 20 tiles is 100 against 1000
// crates, and 30 against 300 agents. Every part makes its own engines, so none depends on the
// state another leaves.
int main() {
    queries();
    bench::figure("physics_step_10x", stepRatio(2, 20), "ratio");
    bench::figure("crowd_10x", crowdRatio(30, 300), "ratio");
    navmesh();
    return 0;
}
