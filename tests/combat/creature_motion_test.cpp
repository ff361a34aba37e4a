/*
 * Checks how an animal's body parts and health bar move in answer to its animator's flags and
 * triggers. The fixture loads one animal with its AI switched off, and each test records a pose,
 * changes a parameter or the fill amount, runs frames and measures the difference. Poses must be
 * recorded before the change, because they are the only reference the later checks have.
 */
#include "combat/creature_motion.h"
#include "combat/world_bar.h"

#include "creature_fixture.h"
#include "platform/render/animator.h"
#include "platform/ui/graphic.h"

namespace creature_test {
namespace {

/// Degrees between a part's rotation now and `rest`.
float turnedBy(const Transform& part, Quat rest) {
    // Multiplying by the inverse of the rest rotation cancels it and leaves the turn made since.
    // The angle has no sign, so it tells how far a part turned but not which way.
    return glm::degrees(glm::angle(glm::inverse(rest) * part.localRotation()));
}

class MotionTest : public CreatureTest {
protected:
    void SetUp() override {
        CreatureTest::SetUp();
        // The AI is disabled because it sets "isWalk" and the triggers itself and would overwrite
        // what a test has set.
        ASSERT_TRUE(load(R"({"name": "Boar", "template": "Boar", "position": [0, 0, 0],
            "components": [{"type": "EnemyAI", "enabled": false}]})"));
        frames(1);
    }
    render::Animator& anim() { return *world.object("Boar").getComponent<render::Animator>(); }
    Transform& part(const char* path) { return world.object(std::string("Boar/") + path).transform(); }
};

TEST_F(MotionTest, TheTailBeatsTheLegsSwingOnlyWhileWalkingAndDeathRollsTheBody) {
    const Quat legRest = part("Body/LegFL").localRotation();
    const Quat bodyRest = part("Body").localRotation();
    // A frame has already run and the tail beats without being asked, so this is its pose at this
    // moment rather than a rest pose.
    const Quat tailAt = part("Body/Tail").localRotation();
    seconds(0.2f);
    EXPECT_GT(turnedBy(part("Body/Tail"), tailAt), 1);
    EXPECT_EQ(turnedBy(part("Body/LegFL"), legRest), 0);

    anim().setBool("isWalk", true);
    seconds(0.1f);
    EXPECT_GT(turnedBy(part("Body/LegFL"), legRest), 5);
    // Diagonal legs move together, against the other pair.
    EXPECT_NEAR(glm::dot(part("Body/LegFL").localRotation(), part("Body/LegBR").localRotation()), 1, 1e-4f);
    // The dot product of two unit quaternions is the cosine of half the angle between them: below
    // 0.999 means more than about 5 degrees apart.
    EXPECT_LT(glm::dot(part("Body/LegFL").localRotation(), part("Body/LegFR").localRotation()), 0.999f);
    anim().setBool("isWalk", false);
    frames(1);
    EXPECT_EQ(turnedBy(part("Body/LegFL"), legRest), 0);

    anim().setTrigger("Death");
    seconds(1);
    EXPECT_NEAR(turnedBy(part("Body"), bodyRest), 90, 0.1f);
    EXPECT_FALSE(anim().isTriggerSet("Death"));
}

TEST_F(MotionTest, AnotherAnimatorGivenToTheMotionIsReadFromThen) {
    const Quat legRest = part("Body/LegFL").localRotation();
    auto& motion = *world.object("Boar").getComponent<game::CreatureMotion>();
    // Names used in another order, so that the first animator's slots would read the wrong ones.
    auto& other = engine().createObject("Other").addComponent<render::Animator>();
    other.setBool("isWalkAttack", false);
    other.setBool("isWalk", true);
    // The first animator says "not walking", so a leg that turns can only be following the other
    // one.
    anim().setBool("isWalk", false);
    motion.anim = Ref<render::Animator>(&other);
    frames(4);
    EXPECT_GT(turnedBy(part("Body/LegFL"), legRest), 1) << "walking as the new animator says";
    other.setTrigger("Death");
    seconds(1);
    EXPECT_FALSE(other.isTriggerSet("Death"));
    motion.anim = Ref<render::Animator>(&anim());
    anim().setTrigger("Attack");
    frames(1);
    EXPECT_FALSE(anim().isTriggerSet("Attack")) << "taken from the first animator again";
}

TEST_F(MotionTest, TheBarsFillShapeShrinksTowardsItsLeftEnd) {
    Transform& fill = part("HealthBar/Fill");
    const Vec3 scale = fill.localScale();
    // The position is the shape's centre, so its left end lies half a width before it. With width
    // 1 at x = 0 that end is -0.5, and a quarter fill must move the centre to -0.375 to keep it
    // there.
    const float left = fill.localPosition().x - scale.x / 2;
    world.object("Boar/HealthBar/Fill").getComponent<ui::Image>()->setFillAmount(0.25f);
    frames(1);
    EXPECT_FLOAT_EQ(fill.localScale().x, scale.x * 0.25f);
    EXPECT_FLOAT_EQ(fill.localPosition().x - fill.localScale().x / 2, left);
}

} // namespace
} // namespace creature_test
