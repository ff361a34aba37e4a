/*
 * Pins down when a change to a collider's fields becomes visible in the Bullet world. The tests
 * edit a field and then look at the result by casting a ray down the y axis, comparing the shape
 * pointer Bullet holds or reading the navigation epoch. Order matters: a collider that has been
 * through steps shows an edit after the next step, while one made since the last step shows it at
 * the next query. Every test builds its own Engine, so no state passes between them.
 */
#include "physics_fixture.h"

#include "platform/core/selector.h"
#include "platform/physics/mesh_collider.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

using namespace physics_test;

constexpr Vec3 kAbove(0, 50, 0);

/// The top of whatever lies under kAbove, or -1000 when nothing does.
float topUnderneath(Engine& e) {
    // The ray starts at y 50 and is 100 long, so it finds surfaces down to -50, which includes the
    // floor top at -9 used below.
    const auto hit = raycast(e, kAbove, Vec3(0, -1, 0), 100);
    // -1000 lies beyond the ray's reach, so a miss can't pass for a height that a test expects.
    return hit ? hit->point.y : -1000;
}

/// The shape the Bullet world holds for `c`.
const btCollisionShape* builtShape(Engine& e, const Collider& c) {
    // An object is matched by its user pointer, compared with the address of the Collider itself.
    // A rebuild may replace the shape, so callers fetch it again after each step.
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
    // 3 x 3 samples over 8 units lie 4 apart. With the corner at (-4, 0, -4), sample 4, the middle
    // of the nine, lands at x 0, z 0.
    auto terrain = [](Engine& e) -> Collider& {
        return addTerrain(e, Vec3(-4, 0, -4), 3, 8, [](float, float) { return 1.0f; });
    };
    // Uses the component's default fields. The cases below need them to give a top at 1 when
    // upright and at 0.5, the radius, when laid along x.
    auto capsule = [](Engine& e) -> Collider& {
        GameObject& o = e.createObject("Piece");
        return o.addComponent<CapsuleCollider>();
    };
    // A box's expected top is its centre plus half its height: size 6 gives 3, size 4 gives 2, and
    // size 2 with the centre raised by 1 gives 2.
    const Case cases[] = {
        {"a box's size", box, [](Engine&, Collider& c) { static_cast<BoxCollider&>(c).setSize(Vec3(2, 6, 2)); }, 3},
        {"a box's centre", box, [](Engine&, Collider& c) { static_cast<BoxCollider&>(c).setCenter(Vec3(0, 1, 0)); }, 2},
        {"a script's write of a box's size", box,
         [](Engine& e, Collider&) {
             // A failed ASSERT leaves only this lambda. The loop below goes on and its own check
             // of the new top then reports the case too.
             ASSERT_TRUE(writeSelector(e, "Piece:BoxCollider.size", {2, 4, 2}).ok());
         },
         2},
        {"a sphere's radius", sphere, [](Engine&, Collider& c) { static_cast<SphereCollider&>(c).setRadius(2); }, 2},
        {"a capsule's height", capsule, [](Engine&, Collider& c) { static_cast<CapsuleCollider&>(c).setHeight(4); }, 2},
        {"a capsule's axis", capsule, [](Engine&, Collider& c) { static_cast<CapsuleCollider&>(c).setDirection(0); },
         0.5f},
        {"a terrain's heights", terrain,
         [](Engine&, Collider& c) {
             auto& t = static_cast<TerrainCollider&>(c);
             std::vector<float> heights = t.heights();
             heights[4] = 3; // the middle sample, under kAbove
             t.setHeights(heights);
         },
         3},
        {"a script's write of a terrain's heights", terrain,
         [](Engine& e, Collider&) {
             ASSERT_TRUE(writeSelector(e, "Terrain:TerrainCollider.heights", {1, 1, 1, 1, 2, 1, 1, 1, 1}).ok());
         },
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine e;
        Collider& collider = c.make(e);
        // The steps must come before the edit: they turn the new collider into a resting one,
        // which is no longer looked at without being told.
        steps(e, 3);
        ASSERT_NEAR(topUnderneath(e), 1, 1e-4f);
        c.edit(e, collider);
        // This query runs between the edit and the step and must still hit the old shape, so a
        // query alone doesn't apply the edit.
        EXPECT_NEAR(topUnderneath(e), 1, 1e-4f) << "applied before the step";
        steps(e, 1);
        EXPECT_NEAR(topUnderneath(e), c.top, 0.01f); // rounded shapes are hit within a margin
    }
}

TEST(ColliderFields, ATerrainIsValidAsItsGridIsNow) {
    Engine e;
    TerrainCollider& t = addTerrain(e, Vec3(0), 3, 4, [](float, float) { return 1.0f; });
    // No step runs in this test, so valid() has to answer from the fields as they stand after each
    // setter, in both directions.
    EXPECT_TRUE(t.valid());
    std::vector<float> heights = t.heights();
    heights[4] = std::nanf("");
    t.setHeights(heights);
    EXPECT_FALSE(t.valid());
    heights[4] = 2;
    t.setHeights(heights);
    EXPECT_TRUE(t.valid());
    t.setColumns(4); // no longer columns x rows heights
    EXPECT_FALSE(t.valid());
    t.setColumns(3);
    // The grid again matches its 9 heights here, so the zero width alone makes the terrain
    // invalid.
    t.setSize(Vec2(0, 4));
    EXPECT_FALSE(t.valid());
    t.setSize(Vec2(4));
    EXPECT_TRUE(t.valid());
}

// A collider enabled since the last step takes its fields at each query until that step, however many
// queries looked at it before an edit.
TEST(ColliderFields, AnEditOfANewColliderAppliesAtTheNextQuery) {
    struct Case {
        const char* what;
        std::function<Collider&(Engine&)> make; ///< its top is at 1 under kAbove
        std::function<void(Collider&)> edit;    ///< raises the top to 3
    };
    auto box = [](Engine& e) -> Collider& {
        GameObject& o = e.createObject("Piece");
        auto& b = o.addComponent<BoxCollider>();
        b.setSize(Vec3(2)); // set after it is enabled
        return b;
    };
    auto flat = [](Engine& e) -> Collider& {
        GameObject& o = e.createObject("Flat");
        auto& mesh = o.addComponent<MeshCollider>();
        // A right triangle whose long side runs along x + z = 2, so the ray at x 0, z 0 passes
        // well inside it and not along an edge.
        mesh.vertices = {Vec3(-1, 1, -1), Vec3(-1, 1, 3), Vec3(3, 1, -1)};
        mesh.triangles = {0, 1, 2};
        return mesh;
    };
    const Case cases[] = {
        {"a setter", box, [](Collider& c) { static_cast<BoxCollider&>(c).setSize(Vec3(2, 6, 2)); }},
        {"an edit in place of a mesh", flat,
         [](Collider& c) {
             // The vertices are a public field written directly. No setter runs, so the change can
             // only be found by comparing the mesh's contents.
             for (Vec3& v : static_cast<MeshCollider&>(c).vertices)
                 v.y = 3;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine e;
        addBox(e, "Floor", Vec3(0, -10, 0), Vec3(20, 2, 20));
        // The world steps before the piece exists, so the piece is new since the last step. The
        // floor's top at -9 shows that the ray finds nothing higher yet.
        steps(e, 2);
        ASSERT_NEAR(topUnderneath(e), -9, 1e-4f);
        Collider& collider = c.make(e);
        ASSERT_NEAR(topUnderneath(e), 1, 1e-4f);
        // The repeated query is deliberate: having been looked at twice must not make the collider
        // count as settled before its first step.
        ASSERT_NEAR(topUnderneath(e), 1, 1e-4f);
        c.edit(collider);
        EXPECT_NEAR(topUnderneath(e), 3, 1e-3f) << "applied before the step";
        steps(e, 1);
        EXPECT_NEAR(topUnderneath(e), 3, 1e-3f);
    }
}

TEST(ColliderFields, WritingTheValueHeldKeepsTheBuiltShape) {
    Engine e;
    BoxCollider& box = addBox(e, "Piece", Vec3(0), Vec3(2));
    steps(e, 2);
    // The pointer's identity stands for "not rebuilt". It is only compared afterwards and never
    // dereferenced, since the shape may be replaced.
    const btCollisionShape* shape = builtShape(e, box);
    ASSERT_NE(shape, nullptr);
    box.setSize(Vec3(2));
    box.setCenter(Vec3(0));
    // The same value written by script must be recognised as no change, just as with the setters
    // above.
    ASSERT_TRUE(writeSelector(e, "Piece:BoxCollider.size", {2, 2, 2}).ok());
    steps(e, 1);
    EXPECT_EQ(builtShape(e, box), shape);
    // A real change must give another shape, which shows that the comparison above can tell a
    // rebuild from a kept shape.
    box.setSize(Vec3(3));
    steps(e, 1);
    EXPECT_NE(builtShape(e, box), shape);
}

TEST(ColliderFields, ANavigationAreaSetOnARestingColliderCountsAtTheNextStep) {
    Engine e;
    BoxCollider& box = addBox(e, "Piece", Vec3(0), Vec3(2));
    steps(e, 2);
    // The epoch is compared only for equal or different, so the test doesn't depend on how far one
    // change moves it.
    const uint64_t epoch = e.system<PhysicsWorld>().navigationEpoch();
    box.setNavMeshArea(NavMeshArea::Walkable);
    EXPECT_EQ(e.system<PhysicsWorld>().navigationEpoch(), epoch);
    steps(e, 1);
    EXPECT_NE(e.system<PhysicsWorld>().navigationEpoch(), epoch);
    const uint64_t walkable = e.system<PhysicsWorld>().navigationEpoch();
    // Setting the area already held must leave the epoch alone, or users of the epoch would see a
    // change where there is none.
    box.setNavMeshArea(NavMeshArea::Walkable);
    steps(e, 1);
    EXPECT_EQ(e.system<PhysicsWorld>().navigationEpoch(), walkable);
}

TEST(ColliderFields, ACopyOfAnObjectTakesItsShapeFields) {
    Engine e;
    // At z 5 with a depth of 3 the original spans z 3.5 to 6.5, out of the ray's way, so the ray
    // below can only meet the copy.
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
    // Centre 1 plus half of height 2 gives 2, so the copied fields also reached the built shape.
    // The hit shows too that this raycast finds triggers.
    EXPECT_NEAR(topUnderneath(e), 2, 1e-4f);

    // The slope makes the heights differ between samples, so comparing the arrays would catch a
    // copy with default or reordered heights.
    TerrainCollider& ground = addTerrain(e, Vec3(30, 0, 30), 3, 8, [](float x, float) { return x; });
    GameObject* land = e.instantiate(ground.gameObject(), Vec3(-4, 0, -4), Quat(1, 0, 0, 0));
    ASSERT_NE(land, nullptr);
    const auto* copiedLand = land->getComponent<TerrainCollider>();
    ASSERT_NE(copiedLand, nullptr);
    EXPECT_EQ(copiedLand->columns(), 3);
    EXPECT_EQ(copiedLand->size(), Vec2(8));
    EXPECT_EQ(copiedLand->heights(), ground.heights());
}

// Meshes are edited in place, so they are compared at every step whatever left the world before them.
TEST(ColliderFields, AnInPlaceEditStillAppliesAfterOtherComparedCollidersLeave) {
    Engine e;
    auto addFlat = [&e](Vec3 at) -> MeshCollider& {
        GameObject& o = e.createObject("Flat");
        o.transform().setPosition(at);
        auto& mesh = o.addComponent<MeshCollider>();
        mesh.vertices = {Vec3(-1, 0, -1), Vec3(-1, 0, 3), Vec3(3, 0, -1)};
        mesh.triangles = {0, 1, 2};
        return mesh;
    };
    MeshCollider& first = addFlat(Vec3(-20, 0, -20));
    MeshCollider& edited = addFlat(Vec3(0));
    MeshCollider& last = addFlat(Vec3(20, 0, 20));
    steps(e, 2);
    e.destroyImmediate(first.gameObject()); // the last one takes its place among the compared
    steps(e, 1);
    // After the swap, this collider sits where the first one was. Removing it by an outdated
    // position could drop the edited mesh from the comparison instead.
    e.destroyImmediate(last.gameObject());
    steps(e, 1);
    ASSERT_NEAR(topUnderneath(e), 0, 1e-4f);
    // Nothing announces this edit, so the new height appears only if the mesh is still among the
    // colliders compared at each step.
    for (Vec3& v : edited.vertices)
        v.y = 3;
    steps(e, 1);
    EXPECT_NEAR(topUnderneath(e), 3, 1e-3f);
}

} // namespace
