#include "probes.h"
#include "test_world.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// Records the frame at which each step of its routine resumes.
class Waiter : public Component {
public:
    static void describe(Descriptor<Waiter>& d) { d.method("Heal", &Waiter::Heal).method("Hide", &Waiter::Hide); }
    std::vector<int> resumedAt;
    std::vector<float> resumedTime;
    int heals = 0;
    int hides = 0;
    float waitFor = 0.1f;
    bool stopInside = false;
    void Heal() { ++heals; }
    void Hide() {
        ++hides;
        invoke("Hide", 0.5f); // restarts itself, as the game's timers do
    }
    Routine run() {
        mark();
        co_await wait(waitFor);
        mark();
        co_await nextFrame();
        mark();
        if (stopInside) stopAllRoutines();
        co_await platform::wait(0.0f);
        mark();
    }
    void mark() {
        resumedAt.push_back(engine().frameCount());
        resumedTime.push_back(engine().time());
    }
};

class RoutineTest : public testing::Test {
protected:
    Waiter& make() { return world.engine().createObject("W").addComponent<Waiter>(); }
    testing_support::TestWorld world;
};

} // namespace

TEST_F(RoutineTest, WaitResumesInTheFirstFrameWithEnoughElapsedTime) {
    struct Case {
        float frameTime;
        float wait;
        int resumeFrame; // frame of the second mark when started before frame 1
    };
    const Case cases[] = {{0.05f, 0.1f, 2}, {0.04f, 0.1f, 3}, {0.1f, 0.1f, 1}, {0.05f, 0.0f, 1}, {1.0f / 60, 1.0f, 60}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frameTime << " " << c.wait);
        testing_support::TestWorld w;
        auto& waiter = w.engine().createObject("W").addComponent<Waiter>();
        waiter.waitFor = c.wait;
        waiter.startRoutine(waiter.run()); // runs at once up to its first wait
        ASSERT_EQ(waiter.resumedAt.size(), 1u);
        EXPECT_EQ(waiter.resumedAt[0], 0);
        for (int i = 0; i < 100 && waiter.resumedAt.size() < 4; ++i)
            w.engine().frame(c.frameTime);
        ASSERT_EQ(waiter.resumedAt.size(), 4u);
        EXPECT_EQ(waiter.resumedAt[1], c.resumeFrame);
        EXPECT_EQ(waiter.resumedAt[2], c.resumeFrame + 1); // one frame later
        EXPECT_EQ(waiter.resumedAt[3], c.resumeFrame + 2); // a zero wait still yields a frame
    }
}

TEST_F(RoutineTest, RoutinesStopOnDeactivationDestructionAndFromInside) {
    auto& a = make();
    a.startRoutine(a.run());
    a.gameObject().setActive(false);
    world.frames(20);
    a.gameObject().setActive(true); // reactivation does not bring the routine back
    world.frames(20);
    EXPECT_EQ(a.resumedAt.size(), 1u);

    auto& b = world.engine().createObject("B").addComponent<Waiter>();
    b.startRoutine(b.run());
    world.engine().destroyImmediate(b.gameObject());
    world.frames(20); // the routine's frame is gone with its object

    auto& c = world.engine().createObject("C").addComponent<Waiter>();
    c.stopInside = true;
    c.startRoutine(c.run());
    world.frames(20);
    EXPECT_EQ(c.resumedAt.size(), 3u); // stopped itself before its last wait

    auto& d = world.engine().createObject("D").addComponent<Waiter>();
    d.startRoutine(d.run());
    d.setEnabled(false); // disabling the component alone does not stop it
    world.frames(20);
    EXPECT_EQ(d.resumedAt.size(), 4u);
}

TEST_F(RoutineTest, DelayedCallsCancelRestartAndRefuseUnknownNames) {
    auto& w = make();
    EXPECT_TRUE(w.invoke("Heal", 0.5f));
    EXPECT_TRUE(w.isInvoking("Heal"));
    world.seconds(0.4f);
    w.cancelInvoke("Heal");
    EXPECT_TRUE(w.invoke("Heal", 0.5f)); // restart: due 0.5 s from now
    world.seconds(0.45f);
    EXPECT_EQ(w.heals, 0);
    world.seconds(0.1f);
    EXPECT_EQ(w.heals, 1);
    EXPECT_FALSE(w.isInvoking("Heal"));

    EXPECT_FALSE(w.invoke("Explode", 1));
    EXPECT_FALSE(w.isInvoking("Explode"));

    w.invoke("Hide", 0.5f);
    w.invoke("Heal", 0.5f);
    world.seconds(1.6f);
    EXPECT_EQ(w.hides, 3); // at 0.5, 1.0 and 1.5
    w.cancelInvoke();
    world.seconds(2);
    EXPECT_EQ(w.hides, 3);
    EXPECT_EQ(w.heals, 2);
}
