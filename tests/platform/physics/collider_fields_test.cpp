#include "physics_fixture.h"

#include "platform/core/selector.h"
#include "platform/physics/bullet_util.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace physics_test;

constexpr Vec3 kAbove(0, 50, 0);

/// The top of whatever lies under kAbove, or -1000 when nothing does.
float topUnderneath(Engine& e) {
    const auto hit = raycast(e, kAbove, Vec3(0, -1, 0), 100);
    return hit ? hit->point.y : -1000;
}

/// The shape the Bullet world holds for `c`.
const btCollisionShape* builtShape(Engine& e, const Collider& c) {
    const auto& objects = e.system<PhysicsWorld>().bulletWorld().getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i)
        if (objects[i]->getUserPointer() == &c) return objects[i]->getCollisionShape();
    return nullptr;
}

// A collider that has been through steps is looked at again only when told of a change: each way of
// changing a shape field (a setter, a script's write) reaches the world at the next step, not before.
TEST(ColliderFields, AnEditOfARestingColliderAppliesAtTheNextStep) {
    struct Case {
        const char* what;
        std::function<Collider&(Engine&)> make; ///< its top is at 1 under kAbove
        std::function<void(Engine&, Collider&)> edit;
        float top; ///< after the edit
    };
    auto box = [](Engine& e) -> Collider& { return addBox(e, "Piece", Vec3(0), Vec3(2)); };
    auto sphere = [](Engine& e) -> Collider& { return addSphere(e, "Piece", Vec3(0), 1); };
    auto capsule = [](Engine& e) -> Collider& {
        GameObject& o = e.createObject("Piece");
        return o.addComponent<CapsuleCollider>();
    };
    const Case cases[] = {
        {"a box's size", box, [](Engine&, Collider& c) { static_cast<BoxCollider&>(c).setSize(Vec3(2, 6, 2)); }, 3},
        {"a box's centre", box, [](Engine&, Collider& c) { static_cast<BoxCollider&>(c).setCenter(Vec3(0, 1, 0)); }, 2},
        {"a script's write of a box's size", box,
         [](Engine& e, Collider&) {
             ASSERT_TRUE(writeSelector(e, "Piece:BoxCollider.size", {2, 4, 2}).ok());
         },
         2},
        {"a sphere's radius", sphere, [](Engine&, Collider& c) { static_cast<SphereCollider&>(c).setRadius(2); }, 2},
        {"a capsule's height", capsule, [](Engine&, Collider& c) { static_cast<CapsuleCollider&>(c).setHeight(4); }, 2},
        {"a capsule's axis", capsule, [](Engine&, Collider& c) { static_cast<CapsuleCollider&>(c).setDirection(0); },
         0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine e;
        Collider& collider = c.make(e);
        steps(e, 3);
        ASSERT_NEAR(topUnderneath(e), 1, 1e-4f);
        c.edit(e, collider);
        EXPECT_NEAR(topUnderneath(e), 1, 1e-4f) << "applied before the step";
        steps(e, 1);
        EXPECT_NEAR(topUnderneath(e), c.top, 0.01f); // rounded shapes are hit within a margin
    }
}

TEST(ColliderFields, WritingTheValueHeldKeepsTheBuiltShape) {
    Engine e;
    BoxCollider& box = addBox(e, "Piece", Vec3(0), Vec3(2));
    steps(e, 2);
    const btCollisionShape* shape = builtShape(e, box);
    ASSERT_NE(shape, nullptr);
    box.setSize(Vec3(2));
    box.setCenter(Vec3(0));
    ASSERT_TRUE(writeSelector(e, "Piece:BoxCollider.size", {2, 2, 2}).ok());
    steps(e, 1);
    EXPECT_EQ(builtShape(e, box), shape);
    box.setSize(Vec3(3));
    steps(e, 1);
    EXPECT_NE(builtShape(e, box), shape);
}

TEST(ColliderFields, ANavigationAreaSetOnARestingColliderCountsAtTheNextStep) {
    Engine e;
    BoxCollider& box = addBox(e, "Piece", Vec3(0), Vec3(2));
    steps(e, 2);
    const uint64_t epoch = e.system<PhysicsWorld>().navigationEpoch();
    box.setNavMeshArea(NavMeshArea::Walkable);
    EXPECT_EQ(e.system<PhysicsWorld>().navigationEpoch(), epoch);
    steps(e, 1);
    EXPECT_NE(e.system<PhysicsWorld>().navigationEpoch(), epoch);
    const uint64_t walkable = e.system<PhysicsWorld>().navigationEpoch();
    box.setNavMeshArea(NavMeshArea::Walkable);
    steps(e, 1);
    EXPECT_EQ(e.system<PhysicsWorld>().navigationEpoch(), walkable);
}

TEST(ColliderFields, ACopyOfAnObjectTakesItsShapeFields) {
    Engine e;
    BoxCollider& box = addBox(e, "Piece", Vec3(0, 0, 5), Vec3(1, 2, 3));
    box.setCenter(Vec3(0, 1, 0));
    box.setTrigger(true);
    box.setNavMeshArea(NavMeshArea::NotWalkable);
    steps(e, 1);
    GameObject* copy = e.instantiate(box.gameObject(), Vec3(0), Quat(1, 0, 0, 0));
    ASSERT_NE(copy, nullptr);
    auto* copied = copy->getComponent<BoxCollider>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->size(), Vec3(1, 2, 3));
    EXPECT_EQ(copied->center(), Vec3(0, 1, 0));
    EXPECT_TRUE(copied->isTrigger());
    EXPECT_EQ(copied->navMeshArea(), NavMeshArea::NotWalkable);
    steps(e, 1);
    EXPECT_NEAR(topUnderneath(e), 2, 1e-4f);
}

// Terrains are edited in place, so they are compared at every step whatever left the world before them.
TEST(ColliderFields, AnInPlaceEditStillAppliesAfterOtherComparedCollidersLeave) {
    Engine e;
    auto flat = [](float, float) { return 0.0f; };
    TerrainCollider& first = addTerrain(e, Vec3(-20, 0, -20), 3, 8, flat);
    TerrainCollider& edited = addTerrain(e, Vec3(-4, 0, -4), 3, 8, flat);
    TerrainCollider& last = addTerrain(e, Vec3(12, 0, 12), 3, 8, flat);
    steps(e, 2);
    e.destroyImmediate(first.gameObject()); // the last one takes its place among the compared
    steps(e, 1);
    e.destroyImmediate(last.gameObject());
    steps(e, 1);
    ASSERT_NEAR(topUnderneath(e), 0, 1e-4f);
    edited.heights[4] = 3; // the middle sample, under kAbove
    steps(e, 1);
    EXPECT_NEAR(topUnderneath(e), 3, 1e-3f);
}

} // namespace

namespace {

/// The object the Bullet world holds for `c`.
btCollisionObject* builtObject(Engine& e, const Collider& c) {
    const auto& objects = e.system<PhysicsWorld>().bulletWorld().getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i)
        if (objects[i]->getUserPointer() == &c) return objects[i];
    return nullptr;
}

// A sync keeps the basis of the rotation it last placed and the bounds' size of the shape at that basis;
// through moves, turns, turns back, shape edits and scale changes, each collider must end with the pose
// made from its transform and the bounds Bullet's own update gives that pose, bit for bit.
TEST(ColliderSync, PosesAndBoundsAreBulletsOwnThroughEveryKindOfMove) {
    Engine e;
    std::vector<Collider*> colliders{&addBox(e, "Box", Vec3(0, 2, 0), Vec3(1, 2, 3)),
                                     &addSphere(e, "Ball", Vec3(4, 2, 0), 0.7f)};
    GameObject& pole = e.createObject("Pole");
    pole.transform().setPosition(Vec3(-4, 2, 0));
    colliders.push_back(&pole.addComponent<CapsuleCollider>());
    BoxCollider& crate = addBox(e, "Crate", Vec3(0, 2, 5), Vec3(1));
    crate.gameObject().addComponent<Rigidbody>().isKinematic = true;
    colliders.push_back(&crate);
    BoxCollider& lid = addBox(e, "Lid", Vec3(0), Vec3(0.5f, 0.2f, 0.5f));
    lid.gameObject().transform().setParent(&crate.transform(), false);
    lid.transform().setLocalPosition(Vec3(0, 0.6f, 0));
    colliders.push_back(&lid);
    steps(e, 1);

    struct Move {
        const char* what;
        std::function<void(Transform&)> apply;
        bool rebuilds = false; ///< the shapes are built anew, and Bullet adds an object with bounds of its own
    };
    const Quat turned = angleAxis(40, glm::normalize(Vec3(1, 2, 0.5f)));
    auto box = static_cast<BoxCollider*>(colliders[0]);
    const Move moves[] = {
        {"slides", [](Transform& t) { t.setPosition(t.position() + Vec3(0.31f, -0.02f, 0.17f)); }},
        {"slides again", [](Transform& t) { t.setPosition(t.position() + Vec3(-0.05f, 0.4f, 0)); }},
        {"turns", [&](Transform& t) { t.setRotation(turned); }},
        {"the box is resized",
         [&](Transform& t) {
             if (&t == &box->transform()) box->setSize(Vec3(2));
         },
         true},
        {"slides turned", [](Transform& t) { t.setPosition(t.position() + Vec3(1.5f, 0, -0.25f)); }},
        {"turns back", [](Transform& t) { t.setRotation(Quat(1, 0, 0, 0)); }},
        {"turns again", [&](Transform& t) { t.setRotation(turned); }},
        {"grows", [](Transform& t) { t.setLocalScale(Vec3(1.5f, 2, 1)); }, true},
        {"slides grown", [](Transform& t) { t.setPosition(t.position() + Vec3(0, -0.3f, 0)); }},
    };
    for (const Move& move : moves) {
        SCOPED_TRACE(move.what);
        for (Collider* c : colliders)
            if (c != &lid) move.apply(c->transform());
        for (int pass = 0; pass < 2; ++pass) {
            SCOPED_TRACE(pass == 0 ? "synced by a query" : "synced by a step");
            if (pass == 0)
                raycast(e, Vec3(0, 50, 0), Vec3(0, -1, 0), 100);
            else
                steps(e, 1);
            for (const Collider* c : colliders) {
                SCOPED_TRACE(c->gameObject().name());
                btCollisionObject* object = builtObject(e, *c);
                ASSERT_NE(object, nullptr);
                const btMatrix3x3 basis(toBt(c->transform().rotation()));
                EXPECT_EQ(0, std::memcmp(&basis, &object->getWorldTransform().getBasis(), sizeof basis));
                btBroadphaseProxy* proxy = object->getBroadphaseHandle();
                const btVector3 low = proxy->m_aabbMin, high = proxy->m_aabbMax;
                e.system<PhysicsWorld>().bulletWorld().updateSingleAabb(object);
                if (move.rebuilds) continue;
                EXPECT_EQ(0, std::memcmp(&low, &proxy->m_aabbMin, sizeof low));
                EXPECT_EQ(0, std::memcmp(&high, &proxy->m_aabbMax, sizeof high));
            }
        }
    }
}

} // namespace
