#include "platform/physics/dynamics_world.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionDispatch/btDefaultCollisionConfiguration.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletDynamics/ConstraintSolver/btSequentialImpulseConstraintSolver.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using platform::physics::DynamicsWorld;

// Bullet's own step with the bounds rule of DynamicsWorld: only what the simulation moves is refreshed.
class ReferenceWorld final : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    void updateAabbs() override {
        for (int i = 0; i < m_collisionObjects.size(); ++i) {
            btCollisionObject* object = m_collisionObjects[i];
            if (!object->isStaticOrKinematicObject() && object->isActive()) updateSingleAabb(object);
        }
    }
};

/// One world with a scene of its own: a floor of resting boxes, stacks of falling bodies, a kinematic
/// body and a kinematic swept object pushing through them.
template <class World> struct Scene {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    World world{&dispatcher, &broadphase, &solver, &config};
    btBoxShape tile{btVector3(0.5f, 0.5f, 0.5f)};
    btSphereShape ball{0.4f};
    std::vector<std::unique_ptr<btCollisionObject>> statics;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::unique_ptr<btRigidBody> pusher;
    std::unique_ptr<btCollisionObject> sweeper;

    explicit Scene(int levels = 3) {
        world.setGravity(btVector3(0, -9.81f, 0));
        for (int x = 0; x < 12; ++x)
            for (int z = 0; z < 12; ++z)
                addStatic(btVector3(static_cast<float>(x), -0.5f, static_cast<float>(z)));
        for (int stack = 0; stack < 4; ++stack)
            for (int level = 0; level < levels; ++level)
                addBody(btVector3(2.0f + 2.5f * static_cast<float>(stack), 0.6f + 1.05f * static_cast<float>(level),
                                  3.0f + 0.1f * static_cast<float>(level)));
        btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, &tile);
        pusher = std::make_unique<btRigidBody>(info);
        pusher->setCollisionFlags(pusher->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        pusher->setActivationState(DISABLE_DEACTIVATION);
        pusher->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.5f, 3)));
        world.addRigidBody(pusher.get());
        sweeper = std::make_unique<btCollisionObject>();
        sweeper->setCollisionShape(&ball);
        sweeper->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
        sweeper->setActivationState(DISABLE_DEACTIVATION);
        sweeper->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(5, 0.4f, 8)));
        world.addCollisionObject(sweeper.get(), btBroadphaseProxy::KinematicFilter, btBroadphaseProxy::AllFilter);
    }
    void addStatic(btVector3 at) {
        auto object = std::make_unique<btCollisionObject>();
        object->setCollisionShape(&tile);
        object->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
        world.addCollisionObject(object.get(), btBroadphaseProxy::StaticFilter,
                                 btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        statics.push_back(std::move(object));
    }
    void addBody(btVector3 at) {
        btVector3 inertia;
        tile.calculateLocalInertia(1, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &tile, inertia);
        auto body = std::make_unique<btRigidBody>(info);
        body->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
        world.addRigidBody(body.get());
        bodies.push_back(std::move(body));
    }
    /// Moves the kinematic objects a little, as game code does (the body turning as it goes), and refreshes
    /// their bounds.
    void moveKinematics(int step) {
        const float t = static_cast<float>(step) * 0.05f;
        pusher->setWorldTransform(btTransform(btQuaternion(btVector3(0, 1, 0), t * 0.5f), btVector3(t, 0.5f, 3)));
        world.updateSingleAabb(pusher.get());
        sweeper->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(5, 0.4f, 8 - t)));
        if (sweeper->getBroadphaseHandle()) world.updateSingleAabb(sweeper.get());
    }
    /// Every body's pose, velocities and island, bit for bit.
    std::vector<float> state() const {
        std::vector<float> out;
        for (const auto& b : bodies) {
            const btTransform& pose = b->getWorldTransform();
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c)
                    out.push_back(pose.getBasis()[r][c]);
            for (const btVector3& v : {pose.getOrigin(), b->getLinearVelocity(), b->getAngularVelocity()})
                out.insert(out.end(), {v.x(), v.y(), v.z()});
            out.push_back(static_cast<float>(b->getIslandTag()));
            out.push_back(static_cast<float>(b->getActivationState()));
        }
        return out;
    }
    /// What the step's island bookkeeping leaves in every object of the world.
    std::vector<float> islandMarks() const {
        std::vector<float> out;
        const btCollisionObjectArray& objects = world.getCollisionObjectArray();
        for (int i = 0; i < objects.size(); ++i)
            out.insert(out.end(), {static_cast<float>(objects[i]->getIslandTag()),
                                   static_cast<float>(objects[i]->getCompanionId()), objects[i]->getHitFraction(),
                                   static_cast<float>(objects[i]->getActivationState())});
        return out;
    }
};

bool sameBits(const std::vector<float>& a, const std::vector<float>& b) {
    // An empty vector's data() may be null, which memcmp must not be given.
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0);
}

/// One step of both worlds after the same moves of their kinematic objects: the same bodies, bit for
/// bit, and the same island marks in every object.
void stepBoth(Scene<ReferenceWorld>& reference, Scene<DynamicsWorld>& ours, int step) {
    reference.moveKinematics(step);
    ours.moveKinematics(step);
    reference.world.stepSimulation(1.0f / 50, 1, 1.0f / 50);
    ours.world.stepSimulation(1.0f / 50, 1, 1.0f / 50);
    ASSERT_TRUE(sameBits(reference.state(), ours.state()));
    ASSERT_TRUE(sameBits(reference.islandMarks(), ours.islandMarks()));
}

// Both worlds see the same run: bodies fall, stack, are pushed and rest, while objects leave (which
// reorders Bullet's object array) and join.
TEST(DynamicsWorld, StepsBitForBitAsBulletsOwn) {
    Scene<ReferenceWorld> reference;
    Scene<DynamicsWorld> ours;
    auto removeStatic = [](auto& scene, size_t i) { scene.world.removeCollisionObject(scene.statics[i].get()); };
    for (int step = 0; step < 240; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        auto edit = [&](auto& scene) {
            if (step == 60) removeStatic(scene, 0); // the array's last object fills its place
            if (step == 70) scene.world.removeRigidBody(scene.bodies[1].get());
            if (step == 80) scene.addBody(btVector3(4, 3, 4));
            if (step == 90) scene.addStatic(btVector3(30, 0, 30));
            if (step == 100) scene.world.addRigidBody(scene.bodies[1].get());
            if (step == 110) scene.world.removeCollisionObject(scene.sweeper.get());
            if (step == 120) removeStatic(scene, 77);
        };
        edit(reference);
        edit(ours);
        ASSERT_NO_FATAL_FAILURE(stepBoth(reference, ours, step));
        ASSERT_EQ(reference.dispatcher.getNumManifolds(), ours.dispatcher.getNumManifolds());
    }
    // The run did what it is for: bodies touched the floor and each other in islands.
    EXPECT_GE(ours.bodies[0]->getIslandTag(), 0);
    EXPECT_GT(ours.dispatcher.getNumManifolds(), 4);
}

// Steps without a body the simulation moves leave out the islands and the solve, and still leave every
// object as Bullet's own steps do, before a body falls in among the kinematic objects and after it leaves.
TEST(DynamicsWorld, StepsWithoutAMovingBodyLeaveEveryObjectAsBulletsOwn) {
    Scene<ReferenceWorld> reference(0);
    Scene<DynamicsWorld> ours(0);
    for (int step = 0; step < 200; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        auto edit = [&](auto& scene) {
            if (step == 40) scene.addBody(btVector3(3.5f, 1.5f, 3)); // in the pusher's way
            if (step == 150) scene.world.removeRigidBody(scene.bodies[0].get());
        };
        edit(reference);
        edit(ours);
        ASSERT_NO_FATAL_FAILURE(stepBoth(reference, ours, step));
        if (step == 140) {
            // The body was pushed: the solve had the pusher's velocities.
            EXPECT_GT(ours.bodies[0]->getWorldTransform().getOrigin().x(), 3.6f);
        }
    }
}

/// One kinematic body, alone in Bullet's own world or in ours.
struct KinematicWorld {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    btBoxShape box{btVector3(0.5f, 0.5f, 0.5f)};
    std::unique_ptr<btRigidBody> body;
    bool ours;
    explicit KinematicWorld(bool ourWorld) : ours(ourWorld) {
        if (ours)
            world = std::make_unique<DynamicsWorld>(&dispatcher, &broadphase, &solver, &config);
        else
            world = std::make_unique<btDiscreteDynamicsWorld>(&dispatcher, &broadphase, &solver, &config);
        body = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(0, nullptr, &box));
        body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        body->setActivationState(DISABLE_DEACTIVATION);
        world->addRigidBody(body.get());
    }
    /// The velocities and the pose they were made from, read raw unless `settled` asks ours first.
    std::vector<float> velocities(bool settled = true) const {
        if (ours && settled) static_cast<DynamicsWorld&>(*world).settleVelocities(*body);
        std::vector<float> out;
        for (const btVector3& v :
             {body->getLinearVelocity(), body->getAngularVelocity(), body->getInterpolationLinearVelocity(),
              body->getInterpolationAngularVelocity(), body->getInterpolationWorldTransform().getOrigin()})
            out.insert(out.end(), {v.x(), v.y(), v.z()});
        return out;
    }
};

// A kinematic body's velocities as Bullet's own world gives them, through slides, stands and turns,
// also when game code has moved the body again since the step whose velocities are read.
TEST(DynamicsWorld, KinematicVelocitiesAreBulletsBitForBit) {
    const btVector3 axis = btVector3(1, 2, 3).normalized();
    const btQuaternion unturned = btQuaternion::getIdentity(), turned(axis, 0.3f), nudged(axis, 0.3001f);
    struct Move {
        const char* what;
        btQuaternion rotation;
        btVector3 at;
        float dt;
        bool movedAgainBeforeTheRead;
    };
    const Move moves[] = {
        {"stands", unturned, {0, 0, 0}, 1.0f / 50, false},
        {"stands again", unturned, {0, 0, 0}, 1.0f / 50, false},
        {"slides", unturned, {0.1f, 0, 0}, 1.0f / 50, false},
        {"slides on", unturned, {0.2f, 0, 0.05f}, 1.0f / 50, true},
        {"slides with a shorter step", unturned, {0.3f, 0, 0.05f}, 1.0f / 60, false},
        {"turns", turned, {0.3f, 0, 0.05f}, 1.0f / 60, false},
        {"stands turned", turned, {0.3f, 0, 0.05f}, 1.0f / 60, true},
        {"slides turned", turned, {0.3f, -0.2f, 0.05f}, 1.0f / 60, false},
        {"turns a little", nudged, {0.3f, -0.2f, 0.05f}, 1.0f / 60, true},
        {"slides at the old turn", turned, {0.4f, -0.2f, 0.05f}, 1.0f / 60, false},
        {"slides at the old turn again", turned, {0.5f, -0.2f, 0.05f}, 1.0f / 60, false},
        {"turns back", unturned, {0.5f, -0.2f, 0.05f}, 1.0f / 60, true},
        {"slides unturned", unturned, {0.6f, -0.2f, 0.05f}, 1.0f / 60, false},
        {"slides unturned with a longer step", unturned, {0.7f, -0.2f, 0.05f}, 1.0f / 50, false},
    };
    KinematicWorld reference(false), ours(true);
    for (const Move& move : moves) {
        SCOPED_TRACE(move.what);
        for (KinematicWorld* w : {&reference, &ours}) {
            w->body->setWorldTransform(btTransform(move.rotation, move.at));
            w->world->stepSimulation(move.dt, 1, move.dt);
            if (move.movedAgainBeforeTheRead)
                w->body->setWorldTransform(btTransform(nudged * move.rotation, move.at + btVector3(1, 2, 3)));
        }
        ASSERT_TRUE(sameBits(reference.velocities(), ours.velocities()));
    }
}

// Velocities no one read are made before the body leaves the world or stops being kinematic, since
// Bullet's body keeps them, and a body made dynamic starts with them.
TEST(DynamicsWorld, AKinematicBodyKeepsTheVelocitiesOfItsLastStepWhenItLeaves) {
    const btQuaternion turned(btVector3(0, 1, 0), 0.2f);
    for (const bool unflaggedInTheWorld : {false, true}) {
        SCOPED_TRACE(unflaggedInTheWorld ? "made dynamic in the world" : "taken out and made dynamic");
        KinematicWorld reference(false), ours(true);
        for (KinematicWorld* w : {&reference, &ours}) {
            w->body->setWorldTransform(btTransform(turned, btVector3(0.3f, 0, 0)));
            w->world->stepSimulation(1.0f / 60, 1, 1.0f / 60);
            btRigidBody& body = *w->body;
            if (!unflaggedInTheWorld) w->world->removeRigidBody(&body);
            body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
            body.setMassProps(1, btVector3(1, 1, 1));
            body.forceActivationState(ACTIVE_TAG);
            if (!unflaggedInTheWorld) w->world->addRigidBody(&body);
        }
        if (!unflaggedInTheWorld) {
            ASSERT_TRUE(sameBits(reference.velocities(), ours.velocities(false)));
        }
        for (KinematicWorld* w : {&reference, &ours})
            w->world->stepSimulation(1.0f / 60, 1, 1.0f / 60);
        const btTransform& a = reference.body->getWorldTransform();
        const btTransform& b = ours.body->getWorldTransform();
        EXPECT_EQ(0, std::memcmp(&a, &b, sizeof(btTransform)));
        EXPECT_TRUE(sameBits(reference.velocities(false), ours.velocities(false)));
    }
}

} // namespace
