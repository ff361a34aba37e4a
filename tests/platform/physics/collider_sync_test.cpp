#include "physics_fixture.h"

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
