#include "test_world.h"

#include "platform/core/game_object.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <random>

using namespace platform;

namespace {

// The world matrix of `t` built from scratch through its parents.
Mat4 worldFromScratch(const Transform& t) {
    const Mat4 local = glm::translate(Mat4(1), t.localPosition()) * glm::mat4_cast(t.localRotation()) *
                       glm::scale(Mat4(1), t.localScale());
    return t.parent() ? worldFromScratch(*t.parent()) * local : local;
}

Quat rotationFromScratch(const Transform& t) {
    return t.parent() ? rotationFromScratch(*t.parent()) * t.localRotation() : t.localRotation();
}

bool isUnder(const Transform& t, const Transform& ancestor) {
    for (const Transform* p = &t; p; p = p->parent())
        if (p == &ancestor) return true;
    return false;
}

void expectWorldValuesFollowLocals(const std::vector<Transform*>& all) {
    for (const Transform* t : all) {
        SCOPED_TRACE(t->gameObject().path());
        const Mat4 m = worldFromScratch(*t);
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(glm::length(t->localToWorld()[c] - m[c]), 0.0f, 1e-4f);
        EXPECT_NEAR(glm::length(t->position() - Vec3(m[3])), 0.0f, 1e-4f);
        EXPECT_NEAR(std::abs(glm::dot(t->rotation(), rotationFromScratch(*t))), 1.0f, 1e-4f);
        const Vec3 probe(0.5f, -2, 3);
        const Vec3 local(glm::inverse(m) * Vec4(probe, 1));
        EXPECT_NEAR(glm::length(t->inverseTransformPoint(probe) - local), 0.0f, 1e-4f * (1 + glm::length(local)));
    }
}

} // namespace

// Every kind of edit, in a random order over a small tree: the world values read afterwards always match
// a computation from scratch, and exactly the edited transform and its descendants report a new change.
TEST(Transform, WorldValuesAndLastChangeFollowEveryEditAndReparenting) {
    testing_support::TestWorld world;
    Engine& e = world.engine();
    std::vector<Transform*> all;
    for (int i = 0; i < 8; ++i) {
        Transform* parent = i == 0 ? nullptr : all[static_cast<size_t>(i - 1) / 2];
        all.push_back(&e.createObject("N" + std::to_string(i), parent).transform());
    }
    std::mt19937 rng(7);
    auto pick = [&] { return all[std::uniform_int_distribution<size_t>(0, all.size() - 1)(rng)]; };
    auto value = [&] { return std::uniform_real_distribution<float>(-3, 3)(rng); };
    for (int step = 0; step < 300; ++step) {
        SCOPED_TRACE(step);
        // Some steps read everything, others one value of one transform, so edits meet every mix of fresh
        // and stale values.
        if (step % 5 == 0) {
            expectWorldValuesFollowLocals(all);
        } else {
            const Transform& read = *pick();
            switch (rng() % 4) {
            case 0:
                (void)read.position();
                break;
            case 1:
                (void)read.rotation();
                break;
            case 2:
                (void)read.localToWorld();
                break;
            default:
                (void)read.inverseTransformPoint(Vec3(1));
                break;
            }
        }
        std::vector<uint64_t> before;
        if (step % 5 == 0)
            for (const Transform* t : all)
                before.push_back(t->lastChange());
        Transform& edited = *pick();
        bool changed = true;
        switch (step % 6) {
        case 0:
            edited.setLocalPosition({value(), value(), value()});
            break;
        case 1:
            edited.setLocalEulerAngles({value() * 30, value() * 30, value() * 30});
            break;
        case 2:
            edited.setLocalScale({1 + value() / 4, 1 + value() / 4, 1 + value() / 4});
            break;
        case 3:
            edited.setPosition({value(), value(), value()});
            break;
        case 4: {
            Transform* to = rng() % 4 == 0 ? nullptr : pick();
            // Staying under the same parent, or moving under its own subtree, leaves it as it is.
            changed = to != edited.parent() && !(to && isUnder(*to, edited));
            edited.setParent(to, rng() % 2 == 0);
            break;
        }
        default:
            edited.setRotation(quatFromEuler({value() * 30, value() * 30, 0}));
            break;
        }
        for (size_t i = 0; i < before.size(); ++i) {
            SCOPED_TRACE(all[i]->gameObject().path());
            if (changed && isUnder(*all[i], edited))
                EXPECT_EQ(all[i]->lastChange(), Transform::changeEpoch());
            else
                EXPECT_EQ(all[i]->lastChange(), before[i]);
        }
    }
    expectWorldValuesFollowLocals(all);
}

// Objects linked to their parents outside the setters: scene files, copies and copies placed under a parent.
TEST(Transform, LoadedAndCopiedChildrenComposeWithTheirParents) {
    testing_support::TestWorld world;
    ASSERT_TRUE(world.load(R"({"name": "S", "objects": [
        {"name": "Raft", "position": [10, 0, 0], "scale": [2, 2, 2],
         "children": [{"name": "Mast", "position": [0, 1, 0]}]},
        {"name": "Dock", "position": [0, 0, 5]}]})"));
    Engine& e = world.engine();
    Transform& mast = world.object("Raft/Mast").transform();
    EXPECT_NEAR(glm::length(mast.position() - Vec3(10, 2, 0)), 0.0f, 1e-5f);
    Transform& dock = world.object("Dock").transform();
    GameObject* copy = e.instantiate(world.object("Raft"), &dock);
    ASSERT_NE(copy, nullptr);
    EXPECT_NEAR(glm::length(copy->transform().child(0)->position() - Vec3(10, 2, 5)), 0.0f, 1e-5f);
    GameObject* placed = e.instantiate(world.object("Raft"), Vec3(1, 0, 0), Quat(1, 0, 0, 0), &dock);
    ASSERT_NE(placed, nullptr);
    EXPECT_NEAR(glm::length(placed->transform().position() - Vec3(1, 0, 0)), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::length(placed->transform().child(0)->position() - Vec3(1, 2, 0)), 0.0f, 1e-5f);
    dock.setLocalPosition({0, 0, 6});
    expectWorldValuesFollowLocals({&mast, &dock, &copy->transform(), copy->transform().child(0), &placed->transform(),
                                   placed->transform().child(0)});
}

// A move marks the values below only as far as some were read since the last mark: the reads here
// leave a grandchild fresh under a child never read, a child read under a root moved unread, and a
// fresh object moved under a parent whose children nobody read.
TEST(Transform, MovesReachValuesReadBelowTransformsNotReadSince) {
    testing_support::TestWorld world;
    Engine& e = world.engine();
    Transform& root = e.createObject("Root").transform();
    Transform& child = e.createObject("Child", &root).transform();
    Transform& grandchild = e.createObject("Grandchild", &child).transform();
    Transform& other = e.createObject("Other").transform();
    Transform& moved = e.createObject("Moved").transform();
    child.setLocalPosition({0, 1, 0});
    grandchild.setLocalPosition({0, 0, 1});
    EXPECT_EQ(grandchild.position(), Vec3(0, 1, 1)); // the whole chain is fresh
    root.setLocalPosition({1, 0, 0});
    (void)root.position(); // only the root is read
    root.setLocalPosition({2, 0, 0});
    EXPECT_EQ(grandchild.position(), Vec3(2, 1, 1));
    (void)child.position(); // the grandchild stays as read above
    root.setLocalPosition({3, 0, 0});
    EXPECT_EQ(grandchild.position(), Vec3(3, 1, 1));

    (void)other.position();
    other.setLocalPosition({0, 5, 0}); // its children, none yet, were not read
    (void)moved.position();
    moved.setParent(&other, false);
    EXPECT_EQ(moved.position(), Vec3(0, 5, 0));
    other.setLocalPosition({0, 6, 0});
    EXPECT_EQ(moved.position(), Vec3(0, 6, 0));
    expectWorldValuesFollowLocals({&root, &child, &grandchild, &other, &moved});
}

// Physics skips colliders whose transforms did not change; setting the values a transform holds is no change.
TEST(Transform, SettingTheValuesItHoldsIsNoChange) {
    testing_support::TestWorld world;
    Transform& t = world.engine().createObject("Prop").transform();
    t.setLocalPosition({1, 2, 0});
    t.setLocalEulerAngles({0, 30, 0});
    t.setLocalScale({2, 2, 2});
    const uint64_t epoch = Transform::changeEpoch();
    t.setLocalPosition({1, 2, 0});
    t.setLocalEulerAngles({0, 30, 0});
    t.setLocalScale({2, 2, 2});
    t.setPosition(t.position());
    EXPECT_EQ(Transform::changeEpoch(), epoch);
    EXPECT_EQ(t.lastChange(), epoch);
    t.setLocalPosition({1, 2, -0.0f}); // equal as a number, but not the same value
    EXPECT_EQ(t.lastChange(), epoch + 1);
}
