/*
 * Runs small physics scenes and checks what rigid bodies do in them: falling and coming to rest,
 * answering gravity, forces and drag, switching between kinematic and dynamic, and being read from
 * scene text. The tests build an Engine, put objects in it, advance it with steps() or frame(),
 * and then read transforms, velocities or ray hits. A step is 0.02 s, so the expected numbers
 * follow from the step count. A changed flag, force or transform is judged after further steps
 * have run.
 */
#include "physics_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace physics_test;

// A crate dropped onto a bumpy terrain; returns its pose after `n` steps.
std::pair<Vec3, Quat> dropCrate(int n, bool* resting = nullptr) {
    Engine e;
    // A sine times a cosine stays within ±1, so the ground stays within ±0.3 of its base height.
    addTerrain(e, Vec3(-10, 0, -10), 21, 20,
               [](float x, float z) { return 0.3f * std::sin(x * 0.5f) * std::cos(z * 0.4f); });
    BoxCollider& crate = addBox(e, "Crate", Vec3(0.3f, 3, 0.1f), Vec3(0.8f));
    crate.transform().setEulerAngles(Vec3(10, 30, 5));
    crate.gameObject().addComponent<Rigidbody>().mass = 5;
    steps(e, n);
    // Looks at linear speed, not spin, and must run here while the engine still owns the body.
    if (resting) *resting = glm::length(crate.gameObject().getComponent<Rigidbody>()->velocity()) < 0.05f;
    // Returned by value, because the engine and the crate in it are destroyed on return.
    return {crate.transform().position(), crate.transform().rotation()};
}

TEST(Rigidbody, FallsOntoTerrainComesToRestAndRepeatsExactly) {
    bool resting = false;
    auto [p1, q1] = dropCrate(300, &resting);
    EXPECT_TRUE(resting);
    EXPECT_GT(p1.y, -0.5f);
    EXPECT_LT(p1.y, 1.0f);
    // The second run builds a fresh engine from the same inputs. The comparisons below have no
    // tolerance, so a difference in the last bit of the position or rotation fails the test.
    auto [p2, q2] = dropCrate(300);
    EXPECT_EQ(p1, p2);
    EXPECT_EQ(q1.x, q2.x);
    EXPECT_EQ(q1.y, q2.y);
    EXPECT_EQ(q1.z, q2.z);
    EXPECT_EQ(q1.w, q2.w);
}

TEST(Rigidbody, GravityKinematicForcesAndDrag) {
    Engine e;
    // The bodies stand 10 apart with a radius of 0.25, so they cannot touch and one engine serves
    // all five experiments. The returned references are used after later bodies are added, so
    // adding a component must not move the earlier ones.
    auto body = [&](const char* name, Vec3 at) -> Rigidbody& {
        return addSphere(e, name, at, 0.25f).gameObject().addComponent<Rigidbody>();
    };
    Rigidbody& falling = body("Falling", Vec3(0, 100, 0));
    Rigidbody& floating = body("Floating", Vec3(10, 100, 0));
    floating.useGravity = false;
    Rigidbody& kinematic = body("Kinematic", Vec3(20, 100, 0));
    kinematic.isKinematic = true;
    Rigidbody& pushed = body("Pushed", Vec3(30, 100, 0));
    pushed.useGravity = false;
    pushed.mass = 2;
    Rigidbody& dragged = body("Dragged", Vec3(40, 100, 0));
    dragged.drag = 5;

    steps(e, 1);
    pushed.AddForce(Vec3(100, 0, 0));                         // over one step: Δv = F/m·dt = 1
    pushed.AddForce(Vec3(0, 0, 4), ForceMode::Impulse);       // at once: Δv = J/m = 2
    kinematic.AddForce(Vec3(1000, 0, 0), ForceMode::Impulse); // kinematic bodies ignore forces
    steps(e, 1);
    EXPECT_NEAR(pushed.velocity().x, 1, 1e-4f);
    EXPECT_NEAR(pushed.velocity().z, 2, 1e-4f);
    steps(e, 48); // one second in all

    EXPECT_NEAR(falling.velocity().y, -9.81f, 0.01f);
    // Moving in steps differs from the exact fall of 4.905 by about g·dt²·n/2 = 9.81 · 0.0004 · 25
    // ≈ 0.098, which is why the tolerance is 0.15.
    EXPECT_NEAR(falling.transform().position().y, 100 - 0.5f * 9.81f, 0.15f);
    EXPECT_EQ(floating.transform().position(), Vec3(10, 100, 0));
    EXPECT_EQ(kinematic.transform().position(), Vec3(20, 100, 0));
    // Drag 5 closes the gap to the terminal speed roughly as e^(-5t), so after one second less
    // than 1% of it is left.
    EXPECT_GT(dragged.velocity().y, -2.5f); // terminal speed g / drag ≈ 2
    EXPECT_LT(dragged.velocity().y, -1.5f);

    // The gravity vector applies to every body that uses gravity.
    e.system<PhysicsWorld>().setGravity(Vec3(0, 0, 0));
    // Taken after the gravity change and before stepping. Under the old gravity ten steps would
    // add 9.81 · 0.2 ≈ 1.96 of downward speed, far more than the tolerance below.
    const Vec3 v = falling.velocity();
    steps(e, 10);
    EXPECT_NEAR(falling.velocity().y, v.y, 1e-3f);
}

TEST(Rigidbody, KinematicBodyFollowsItsTransformAndCanBeMadeDynamic) {
    Engine e;
    SphereCollider& s = addSphere(e, "Crate", Vec3(0, 5, 0), 0.5f);
    Rigidbody& rb = s.gameObject().addComponent<Rigidbody>();
    rb.isKinematic = true;
    steps(e, 5);
    s.transform().setPosition(Vec3(1, 5, 0));
    steps(e, 1);
    EXPECT_EQ(s.transform().position(), Vec3(1, 5, 0));
    // The ray goes down at x = 1, while the sphere at its old place reached no further than x =
    // 0.5. A hit therefore shows that the collision shape moved along with the transform.
    ASSERT_TRUE(raycast(e, Vec3(1, 10, 0), Vec3(0, -1, 0), 10));
    rb.isKinematic = false;
    steps(e, 10);
    EXPECT_LT(s.transform().position().y, 5);
    // Disabling the body leaves a static collider where the object is.
    rb.setEnabled(false);
    const Vec3 at = s.transform().position();
    steps(e, 10);
    EXPECT_EQ(s.transform().position(), at);
    ASSERT_TRUE(raycast(e, at + Vec3(0, 5, 0), Vec3(0, -1, 0), 10));
}

TEST(Rigidbody, AKinematicBodyMovedByGameCodeHasTheVelocityOfItsLastMove) {
    Engine e;
    SphereCollider& s = addSphere(e, "Platform", Vec3(0, 5, 0), 0.5f);
    Rigidbody& rb = s.gameObject().addComponent<Rigidbody>();
    rb.isKinematic = true;
    // Without gravity the body keeps its place during the dynamic steps at the end of the loop, so
    // the second pass measures the same move as the first.
    rb.useGravity = false;
    for (const char* when : {"from the start", "after being dynamic for a while"}) {
        SCOPED_TRACE(when);
        steps(e, 1);
        s.transform().setPosition(s.transform().position() + Vec3(1, 0, 0));
        steps(e, 1); // 1 in a step of 0.02 s
        EXPECT_NEAR(rb.velocity().x, 50, 1e-2f);
        // A step without a move must bring the velocity back to exactly zero rather than keep the
        // last 50.
        steps(e, 1);
        EXPECT_EQ(rb.velocity(), Vec3(0));
        rb.isKinematic = false;
        steps(e, 2);
        rb.isKinematic = true;
    }
}

TEST(Rigidbody, SceneFileConfiguresBodiesAndColliders) {
    registerTypes();
    Engine e;
    const Status st = e.loadSceneText(R"({"name": "S", "objects": [
        {"name": "Ground", "position": [0, -0.5, 0], "components": [
            {"type": "BoxCollider", "fields": {"size": [20, 1, 20], "navMeshArea": "Walkable"}}]},
        {"name": "Crate", "position": [0, 3, 0], "components": [
            {"type": "SphereCollider", "fields": {"radius": 0.5}},
            {"type": "Rigidbody", "fields": {"mass": 3, "drag": 0.5, "useGravity": true}}]}]})",
                                      "physics scene");
    ASSERT_TRUE(st.ok()) << st.error;
    // Two seconds in frames of 1/60 s, which do not line up with the 0.02 s step. The fall of 2.5
    // takes about 0.7 s, so the rest is time to settle.
    for (int i = 0; i < 120; ++i)
        e.frame(1.0f / 60);
    GameObject* crate = e.find("Crate");
    ASSERT_TRUE(crate);
    // The ground's top is at -0.5 + 1/2 = 0, so a ball of radius 0.5 rests with its centre at 0.5.
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.02f);
    EXPECT_EQ(crate->getComponent<Rigidbody>()->mass, 3);
    EXPECT_EQ(e.find("Ground")->getComponent<BoxCollider>()->navMeshArea(), NavMeshArea::Walkable);
}

TEST(Rigidbody, SceneFileWithAShapeThatCannotBeBuiltIsRefused) {
    registerTypes();
    Engine e;
    // The terrain has 3 heights where 2 × 2 samples need 4, and the mesh uses index 3 although its
    // vertices are numbered 0 to 2.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"type": "TerrainCollider", "fields": {"columns": 2, "rows": 2, "size": [1, 1], "heights": [0, 0, 0]}})",
         "bad.json: object 'Ground' component 'TerrainCollider': TerrainCollider on 'Ground': needs"},
        {R"({"type": "MeshCollider", "fields": {"vertices": [[0, 0, 0], [1, 0, 0], [0, 0, 1]], "triangles": [0, 1, 3]}})",
         "bad.json: object 'Ground' component 'MeshCollider': MeshCollider on 'Ground': needs"},
    };
    for (const auto& [component, message] : cases) {
        const Status st = e.loadSceneText(
            std::string(R"({"objects": [{"name": "Ground", "components": [)") + component + "]}]}", "bad.json");
        // rfind from position 0 finds the text only at the start, so this is a prefix check and
        // the wording after "needs" is left open.
        EXPECT_EQ(st.error.rfind(message, 0), 0u) << st.error;
        EXPECT_TRUE(e.roots().empty());
    }
}

} // namespace
