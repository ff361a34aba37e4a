/*
 * Tests scale tweens by stepping a world in fixed frames and comparing the object's scale with
 * values worked out by hand. A tween is started through the engine's TweenSystem, waits out its
 * delay, takes the current scale as its start and then moves towards the target as frames pass.
 * The last test checks the easing curves on their own.
 */
#include "platform/tween/tween_system.h"

#include "platform/core/descriptor.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "test_world.h"

#include <gtest/gtest.h>

using namespace platform;
using platform::tween::Ease;
using platform::tween::TweenSystem;

namespace {

// Twenty such frames make one second, which is how the frame counts below turn into times.
constexpr float kDt = 0.05f;

// Starts a linear pop-in during its first update, as interface components do when shown.
class PopIn : public Component {
public:
    void update() override {
        // The tween is started once; without this flag, each update would reset the scale to zero
        // and start another.
        if (m_done) return;
        m_done = true;
        transform().setLocalScale(Vec3(0));
        engine().system<TweenSystem>().scale(gameObject(), Vec3(1), 1.0f, 0, Ease::Linear);
    }

private:
    bool m_done = false;
};

class TweenTest : public testing::Test {
protected:
    // The default scale of zero suits a pop-in, where the tween starts from whatever scale the
    // object has.
    GameObject& object(const char* name, Vec3 scale = Vec3(0)) {
        GameObject& o = world.engine().createObject(name);
        o.transform().setLocalScale(scale);
        return o;
    }
    TweenSystem& tweens() { return world.engine().system<TweenSystem>(); }
    testing_support::TestWorld world;
};

TEST_F(TweenTest, ElasticOutPopInOvershootsThenSettlesOnTheTarget) {
    GameObject& label = object("Label");
    tweens().scale(label, Vec3(1), 1.0f, 0, Ease::ElasticOut);
    EXPECT_EQ(label.transform().localScale(), Vec3(0)); // t = 0

    world.frames(2, kDt); // t = 0.1 s: past the target, the elastic overshoot
    // The usual elastic-out curve gives 1 + 2^-1 * sin(30°) = 1.25 at t = 0.1.
    EXPECT_NEAR(label.transform().localScale().x, 1.25f, 1e-3f);
    world.frames(4, kDt); // t = 0.3 s: 1 - 2^-3
    EXPECT_NEAR(label.transform().localScale().x, 0.875f, 1e-3f);
    EXPECT_NEAR(label.transform().localScale().z, 0.875f, 1e-3f);
    world.frames(14, kDt); // t = 1 s
    // Compared exactly: after 2 + 4 + 14 = 20 frames the scale must be the target itself, not a
    // value that rounding has left close to it.
    EXPECT_EQ(label.transform().localScale(), Vec3(1));
    EXPECT_FALSE(tweens().isTweening(label));
    world.frames(3, kDt);
    EXPECT_EQ(label.transform().localScale(), Vec3(1));
}

TEST_F(TweenTest, DelayWaitsAndTheStartScaleIsTakenWhenItEnds) {
    GameObject& button = object("Button");
    tweens().scale(button, Vec3(1), 1.0f, 0.3f, Ease::Linear);
    world.frames(5, kDt); // 0.25 s: still waiting
    EXPECT_EQ(button.transform().localScale(), Vec3(0));
    // Changed during the delay on purpose. The sixth frame ends the delay and ten more cover half
    // of the second, so 0.5 + 0.5 * 0.5 = 0.75; a start scale taken at the call would give 0.5.
    button.transform().setLocalScale(Vec3(0.5f));
    world.frames(1 + 10, kDt); // delay over at 0.3 s, then half of the second
    EXPECT_NEAR(button.transform().localScale().y, 0.75f, 1e-4f);
}

TEST_F(TweenTest, TweenStartedDuringAFrameCountsFromThatFrame) {
    GameObject& o = object("Pop", Vec3(1));
    o.addComponent<PopIn>();
    world.frames(1, kDt);
    // The frame in which the tween starts adds no time to it. Ten further frames then give 0.5;
    // counting the first one as well would give 0.55.
    EXPECT_EQ(o.transform().localScale(), Vec3(0));
    world.frames(10, kDt);
    EXPECT_NEAR(o.transform().localScale().x, 0.5f, 1e-4f);
}

TEST_F(TweenTest, CancelStopsEveryTweenOfThatObjectOnly) {
    GameObject& a = object("A");
    GameObject& b = object("B");
    tweens().scale(a, Vec3(1), 1.0f);
    // Still waiting out its delay when cancel() comes at 0.2 s, so cancelling has to drop waiting
    // tweens as well as running ones.
    tweens().scale(a, Vec3(2), 1.0f, 0.5f);
    tweens().scale(b, Vec3(1), 1.0f);
    world.frames(4, kDt);
    tweens().cancel(a);
    const Vec3 held = a.transform().localScale();
    world.frames(20, kDt);
    EXPECT_EQ(a.transform().localScale(), held);
    EXPECT_FALSE(tweens().isTweening(a));
    EXPECT_EQ(b.transform().localScale(), Vec3(1));
}

TEST_F(TweenTest, TweensOfDestroyedObjectsVanishQuietly) {
    GameObject& doomed = object("Doomed");
    GameObject& other = object("Other");
    tweens().scale(doomed, Vec3(1), 1.0f, 0, Ease::BackOut);
    tweens().scale(other, Vec3(1), 0.2f);
    world.frames(2, kDt);
    // Taken just before the destruction, so that only messages caused by the orphaned tween would
    // show. The second tween must still reach its target, and count() must fall to zero for both.
    const int warnings = log::count(log::Level::Warning), errors = log::count(log::Level::Error);
    world.engine().destroy(doomed);
    world.frames(6, kDt);
    EXPECT_EQ(tweens().count(), 0u);
    EXPECT_EQ(other.transform().localScale(), Vec3(1));
    EXPECT_EQ(log::count(log::Level::Warning), warnings);
    EXPECT_EQ(log::count(log::Level::Error), errors);
}

TEST(Ease, CurvesStartAtZeroEndAtOneAndKeepTheirShape) {
    struct Case {
        Ease ease;
        float t, value;
    };
    // The back curves mirror each other: BackOut at 0.7 is 1 minus BackIn at 0.3, or 1 + 0.0802.
    // QuadInOut at 0.25 is 2 * 0.25^2 = 0.125.
    const Case cases[] = {
        {Ease::Linear, 0.5f, 0.5f},       {Ease::QuadIn, 0.5f, 0.25f},     {Ease::QuadOut, 0.5f, 0.75f},
        {Ease::QuadInOut, 0.25f, 0.125f}, {Ease::BackIn, 0.3f, -0.0802f},  {Ease::BackOut, 0.7f, 1.0802f},
        {Ease::ElasticOut, 0.3f, 0.875f}, {Ease::ElasticOut, 0.1f, 1.25f},
    };
    for (const Case& c : cases) {
        // Indexing by the enum's value relies on the entries standing in the order of the
        // enumerators.
        SCOPED_TRACE(EnumTraits<Ease>::entries[static_cast<size_t>(c.ease)].second);
        EXPECT_NEAR(tween::evaluate(c.ease, c.t), c.value, 1e-3f);
        // Both ends are compared exactly, because a tween has to begin on its start value and
        // finish on its target without a jump.
        EXPECT_EQ(tween::evaluate(c.ease, 0), 0.0f);
        EXPECT_EQ(tween::evaluate(c.ease, 1), 1.0f);
    }
}

} // namespace
