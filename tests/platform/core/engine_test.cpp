/*
 * Tests the engine's object life cycle: the order of hooks in a frame, activation, destruction,
 * copying, scene loads, lookups, transforms and the limits on objects. Many tests follow one
 * pattern: probe components write a line to a shared journal when a hook runs, the test makes a
 * change or runs frames, then takes the journal and compares it with the expected lines. Taking
 * empties the journal, so an expectation covers only what happened since the last take. The small
 * components defined first provoke special cases, such as destroying an object during an update or
 * making a copy while another copy is being filled in.
 */
#include "probes.h"
#include "test_world.h"

#include "platform/core/log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace platform;
using probes::journal;
using probes::Recorder;

namespace {

// The journal is shared by the tests, so it is cleared before each one; otherwise lines left by an
// earlier test would show up in the first take.
class EngineTest : public testing::Test {
protected:
    void SetUp() override {
        probes::registerProbes();
        journal().clear();
    }
    // Returns the lines so far and leaves the journal empty in one step. Calling it without using
    // the result drops the lines of a setup phase.
    std::vector<std::string> take() { return std::exchange(journal(), {}); }
    testing_support::TestWorld world;
};

// Destroys a named object (or itself) in its update.
class Destroyer : public Component {
public:
    Ref<GameObject> victim;
    bool now = true;
    void update() override {
        // Once the victim is gone the reference reads as null, so later updates do nothing and the
        // component can stay in the scene. `now` chooses between destroying in the middle of the
        // update and waiting for the end of the frame.
        if (GameObject* v = victim.get()) {
            if (now)
                engine().destroyImmediate(*v);
            else
                engine().destroy(*v);
        }
    }
};

// Hook kinds one at a time, for the start step's bookkeeping.
class UpdateOnly : public Component {
public:
    void update() override { journal().push_back("u.update"); }
};
class StartOnly : public Component {
public:
    void start() override { journal().push_back("s.start"); }
};
class NoHooks : public Component {};

// In its first update, adds one component of each kind above to a new object.
class Maker : public Component {
public:
    void update() override {
        // exchange returns the old value, so the first update goes on and later ones return here.
        if (std::exchange(made, true)) return;
        GameObject& o = engine().createObject("Made");
        o.addComponent<UpdateOnly>();
        o.addComponent<StartOnly>();
        o.addComponent<NoHooks>();
    }
    bool made = false;
};

// A Holder described from Holder's descriptor, so its members reach it through the base's.
class DerivedHolder : public probes::Holder {
public:
    static void describe(Descriptor<DerivedHolder>& d) { d.base<probes::Holder>(); }
};

// Its copied property's setter makes a copy of `inner` (once) while the copy it belongs to is being filled in;
// its reference, copied after that, points at a part of its own object.
class Nester : public Component {
public:
    // Shared by all Nesters and set by the test just before it copies; the first setter to run
    // takes the value and leaves null.
    static inline GameObject* inner = nullptr;
    static void describe(Descriptor<Nester>& d) {
        // The order matters: the property is described before the field, so the setter makes its
        // nested copy before this copy's reference is filled in.
        d.property("depth", &Nester::depth, &Nester::setDepth).copiedIntoClones().field("part", &Nester::part);
    }
    int depth() const { return m_depth; }
    // `inner` is set to null before instantiate is called. The nested copy runs this setter as
    // well, and if it still found `inner` set it would copy it again, without end.
    void setDepth(int v) {
        m_depth = v;
        // Once: the copy of `inner` has a Nester too.
        if (GameObject* from = std::exchange(inner, nullptr)) made = gameObject().engine().instantiate(*from);
    }
    Ref<GameObject> part;
    GameObject* made = nullptr;
    int m_depth = 0;
};

} // namespace

TEST_F(EngineTest, FrameRunsHooksInOrderAndStartsBeforeTheFirstUpdate) {
    GameObject& o = world.engine().createObject("A");
    o.addComponent<Recorder>();
    // Both hooks have already run when addComponent returns, as no frame has passed yet; start is
    // left for the first frame.
    EXPECT_EQ(take(), (std::vector<std::string>{"r.awake", "r.onEnable"}));
    world.engine().frame(0.02f);
    EXPECT_EQ(take(), (std::vector<std::string>{"r.start", "r.fixedUpdate", "r.update", "r.lateUpdate"}));
    world.engine().frame(0.01f); // not enough for a fixed step
    EXPECT_EQ(take(), (std::vector<std::string>{"r.update", "r.lateUpdate"}));
    world.engine().frame(0.05f); // 0.06 accumulated: three fixed steps
    EXPECT_EQ(take(), (std::vector<std::string>{"r.fixedUpdate", "r.fixedUpdate", "r.fixedUpdate", "r.update",
                                                "r.lateUpdate"}));
    EXPECT_EQ(world.engine().frameCount(), 3);
    // 0.02 + 0.01 + 0.05 = 0.08: time adds up the full frame lengths, not the fixed steps taken.
    EXPECT_NEAR(world.engine().time(), 0.08f, 1e-6f);
}

TEST_F(EngineTest, OnlyComponentsWithAStartOrAFrameHookWaitForTheStartStep) {
    TypeRegistry& types = TypeRegistry::global();
    EXPECT_EQ(types.require<UpdateOnly>().hooks, kHookUpdate);
    EXPECT_EQ(types.require<StartOnly>().hooks, kHookStart);
    EXPECT_EQ(types.require<NoHooks>().hooks, 0);
    // Recorder also has awake and onEnable, as the journal shows elsewhere, but they do not appear
    // in this mask; it holds start and the per-frame hooks.
    EXPECT_EQ(types.require<probes::Recorder>().hooks, kHookUpdate | kHookFixedUpdate | kHookLateUpdate | kHookStart);

    world.engine().createObject("Maker").addComponent<Maker>();
    world.frames(1);
    // Made during an update: nothing of it runs before the next frame's start step.
    EXPECT_TRUE(take().empty());
    // In the first of these frames the start step comes before the updates, so "s.start" leads
    // although UpdateOnly was added before StartOnly. The second frame adds just one more update.
    world.frames(2);
    EXPECT_EQ(take(), (std::vector<std::string>{"s.start", "u.update", "u.update"}));
}

TEST_F(EngineTest, DisabledComponentAwakensButStartsOnlyWhenEnabled) {
    GameObject& o = world.engine().createObject("A");
    o.setActive(false);
    auto& r = o.addComponent<Recorder>();
    EXPECT_TRUE(take().empty()); // nothing runs on an inactive object
    // Disabling the component before its object becomes active separates the two hooks: activation
    // still calls awake, while onEnable and start wait until the component is enabled.
    r.setEnabled(false);
    o.setActive(true);
    EXPECT_EQ(take(), (std::vector<std::string>{"r.awake"}));
    world.frames(2);
    EXPECT_TRUE(take().empty());
    r.setEnabled(true);
    // A frame of one millisecond is too short to reach a fixed step here, so no "r.fixedUpdate" is
    // expected.
    world.frames(1, 0.001f);
    EXPECT_EQ(take(), (std::vector<std::string>{"r.onEnable", "r.start", "r.update", "r.lateUpdate"}));
}

TEST_F(EngineTest, ActivationCascadesThroughChildrenAndKeepsOwnFlags) {
    GameObject& parent = world.engine().createObject("P");
    GameObject& child = world.engine().createObject("C", &parent.transform());
    GameObject& grandchild = world.engine().createObject("G", &child.transform());
    grandchild.addComponent<Recorder>().label = "g";
    world.frames(1);
    // Drops the lines from awakening and from the first frame, leaving only what the changes of
    // activation cause.
    take();
    parent.setActive(false);
    EXPECT_EQ(take(), (std::vector<std::string>{"g.onDisable"}));
    EXPECT_TRUE(child.activeSelf());
    EXPECT_FALSE(child.activeInHierarchy());
    // The child is already inactive through its parent, so turning off its own flag calls no hook;
    // the take after the next line would show one.
    child.setActive(false);
    parent.setActive(true);
    EXPECT_TRUE(take().empty()); // the child's own flag still holds it
    EXPECT_FALSE(grandchild.activeInHierarchy());
    child.setActive(true);
    EXPECT_EQ(take(), (std::vector<std::string>{"g.onEnable"}));
    world.frames(1, 0.001f);
    EXPECT_EQ(take(), (std::vector<std::string>{"g.update", "g.lateUpdate"})); // start ran once only
}

TEST_F(EngineTest, DestroyDuringUpdateIsSafeAndReferencesReadNone) {
    GameObject& victim = world.engine().createObject("Victim");
    victim.addComponent<Recorder>().label = "v";
    Ref<GameObject> ref(victim);
    Ref<Recorder> compRef(victim.getComponent<Recorder>());
    GameObject& killer = world.engine().createObject("Killer");
    auto& d = killer.addComponent<Destroyer>();
    // The victim is held through a Ref, so the test can leave it set: after the destruction it
    // reads as none and Destroyer stops by itself.
    d.victim = ref;
    d.now = false; // at end of frame
    world.frames(1);
    // The references to the object and to its component both read as none after the frame, though
    // nobody reset them.
    EXPECT_FALSE(ref);
    EXPECT_FALSE(compRef);
    // The victim still ran this frame: end-of-frame destruction comes after every update.
    const auto j = take();
    EXPECT_NE(std::find(j.begin(), j.end(), "v.update"), j.end());
    EXPECT_EQ(j.back(), "v.onDestroy");
    EXPECT_EQ(world.engine().find("Victim"), nullptr);

    // Destroying now from inside an update of a later object in the same list.
    GameObject& second = world.engine().createObject("Second");
    second.addComponent<Recorder>().label = "s";
    // Second was created after Killer, so its destruction comes while the engine is still going
    // through the objects to update.
    d.victim = Ref<GameObject>(second);
    d.now = true;
    world.frames(1);
    EXPECT_EQ(world.engine().find("Second"), nullptr);
    world.frames(2); // nothing dangles
}

TEST_F(EngineTest, DestroyAfterDelayWaitsForGameTime) {
    GameObject& o = world.engine().createObject("Timed");
    Ref<GameObject> ref(o);
    world.engine().destroy(o, 0.5f);
    // 0.45 seconds is short of the delay of 0.5; the next 0.1 brings the total to 0.55, past it.
    world.seconds(0.45f);
    EXPECT_TRUE(ref);
    world.seconds(0.1f);
    EXPECT_FALSE(ref);
}

TEST_F(EngineTest, CopiesAreNamedCloneAndTheirReferencesPointIntoTheCopy) {
    ASSERT_TRUE(world.load(R"({"name": "S", "templates": {
        "Door": {"components": [{"type": "Holder", "fields": {"target": "templates/Door/Hinge", "count": 4,
                                                               "prefab": "templates/Key"}}],
                 "children": [{"name": "Hinge", "components": [{"type": "Recorder", "fields": {"label": "h"}}]}]},
        "Key": {}},
        "objects": [{"name": "Walls", "position": [10, 0, 0]}]})"));
    GameObject* proto = world.engine().findTemplate("Door");
    ASSERT_NE(proto, nullptr);
    EXPECT_FALSE(proto->activeInHierarchy()); // templates never run
    // Drops whatever the load wrote, so the lines taken later belong to the copy alone.
    take();
    // The position is given in world space, not relative to the new parent: with Walls at (10, 0,
    // 0), the copy must still end up at (1, 2, 3), which makes its local position (-9, 2, 3).
    GameObject* copy =
        world.engine().instantiate(*proto, {1, 2, 3}, quatFromEuler({0, 90, 0}), &world.object("Walls").transform());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name(), "Door(Clone)");
    EXPECT_EQ(copy->path(), "Walls/Door(Clone)");
    EXPECT_NEAR(glm::length(copy->transform().position() - Vec3(1, 2, 3)), 0.0f, 1e-5f);
    auto* h = copy->getComponent<probes::Holder>();
    EXPECT_EQ(h->count, 4);
    EXPECT_EQ(h->target.get(), &copy->transform().child(0)->gameObject()); // remapped into the copy
    EXPECT_EQ(h->prefab.get(), world.engine().findTemplate("Key"));        // outside the copy: kept
    // The line reads "h.awake" because the label was copied before awake ran. A copy's fields must
    // be in place by the time its hooks are called.
    EXPECT_EQ(take(), (std::vector<std::string>{"h.awake", "h.onEnable"}));
    GameObject* again = world.engine().instantiate(*copy);
    EXPECT_EQ(again->name(), "Door(Clone)(Clone)");
}

TEST_F(EngineTest, CopiesTakeMarkedPropertiesThroughTheSetterAlsoFromABaseDescriptor) {
    TypeRegistry::global().add<DerivedHolder>("DerivedHolder");
    GameObject& proto = world.engine().createObject("Proto");
    // The plain Holder has to be added first: a DerivedHolder is a Holder too, and
    // getComponent<Holder> on the copy returns the first match.
    auto& plain = proto.addComponent<probes::Holder>();
    auto& derived = proto.addComponent<DerivedHolder>();
    plain.m_level = 0.25f;
    derived.m_level = 4; // past the setter's limit: the copy gets what the setter makes of it
    GameObject* copy = world.engine().instantiate(proto);
    ASSERT_NE(copy, nullptr);
    EXPECT_FLOAT_EQ(copy->getComponent<probes::Holder>()->level(), 0.25f);
    // The raw value 4 was written past the setter; the copy reads 1, so the property marked in the
    // base's descriptor went through the setter for the derived type as well.
    EXPECT_FLOAT_EQ(copy->getComponent<DerivedHolder>()->level(), 1.0f);
}

TEST_F(EngineTest, ACopyMadeWhileAnotherIsFilledInLeavesTheOthersReferencesPointingIntoItself) {
    TypeRegistry::global().add<Nester>("Nester");
    // Builds a root with one child and a Nester whose `part` points at that child, a reference
    // that a copy must redirect to its own child.
    const auto makeTree = [&](const char* name) -> GameObject& {
        GameObject& root = world.engine().createObject(name);
        GameObject& child = world.engine().createObject(std::string(name) + "Part", &root.transform());
        root.addComponent<Nester>().part = &child;
        return root;
    };
    GameObject& inner = makeTree("Inner");
    GameObject& outer = makeTree("Outer");
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // Has to be set again in each round, since the setter clears it. Copying `outer` then
        // makes a copy of `inner` halfway through.
        Nester::inner = &inner;
        GameObject* copy = world.engine().instantiate(outer);
        ASSERT_NE(copy, nullptr);
        auto* n = copy->getComponent<Nester>();
        // The nested copy ran to its end before this reference was copied. The outer copy must
        // still map it to its own child, not to the original's or to one in the nested copy.
        EXPECT_EQ(n->part.get(), &copy->transform().child(0)->gameObject());
        ASSERT_NE(n->made, nullptr);
        EXPECT_EQ(n->made->name(), "Inner(Clone)");
        EXPECT_EQ(n->made->getComponent<Nester>()->part.get(), &n->made->transform().child(0)->gameObject());
    }
    // And a plain copy after those.
    GameObject* again = world.engine().instantiate(inner);
    ASSERT_NE(again, nullptr);
    // `inner` is null by now, so this copy triggers no nested one and shows that the earlier
    // nesting left nothing behind.
    EXPECT_EQ(again->getComponent<Nester>()->part.get(), &again->transform().child(0)->gameObject());
}

TEST_F(EngineTest, CopiesTakeArraysOfValuesWhole) {
    GameObject& proto = world.engine().createObject("Proto");
    auto& h = proto.addComponent<probes::Holder>();
    h.numbers = {1, 2, 3};
    h.stats.tags = {"a", "b"};
    GameObject* copy = world.engine().instantiate(proto);
    ASSERT_NE(copy, nullptr);
    // The source is changed only after the copy was made; if the two shared their arrays, the copy
    // would show the 4 or "changed".
    h.numbers.push_back(4);
    h.stats.tags[0] = "changed";
    const auto* c = copy->getComponent<probes::Holder>();
    EXPECT_EQ(c->numbers, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(c->stats.tags, (std::vector<std::string>{"a", "b"}));
}

TEST_F(EngineTest, PersistentObjectsSurviveSceneLoadsAndSeeLaterDuplicates) {
    ASSERT_TRUE(world.load(R"({"name": "Menu", "objects": [
        {"name": "Keeper", "components": [{"type": "Recorder", "fields": {"label": "k1"}}]},
        {"name": "Title", "components": [{"type": "Recorder", "fields": {"label": "t"}}]}]})"));
    // Only Keeper is marked, so the next load removes Title and keeps this one.
    world.engine().dontDestroyOnLoad(world.object("Keeper"));
    world.frames(1);
    take();
    ASSERT_TRUE(world.load(R"({"name": "Game", "objects": [
        {"name": "Keeper", "components": [{"type": "Recorder", "fields": {"label": "k2"}}]}]})"));
    // The old scene's object goes before the new one awakens. There is no line from "k1": the load
    // neither disables nor awakens the kept object again.
    EXPECT_EQ(take(), (std::vector<std::string>{"t.onDisable", "t.onDestroy", "k2.awake", "k2.onEnable"}));
    EXPECT_EQ(world.engine().sceneName(), "Game");
    EXPECT_EQ(world.engine().find("Title"), nullptr);
    EXPECT_EQ(world.engine().findObjectsOfType<Recorder>().size(), 2u);
    EXPECT_EQ(world.engine().find("Keeper")->getComponent<Recorder>()->label, "k1");
    // Two objects now share one name. The kept one is the older root and answers to the plain
    // name, and the index [1] picks the second.
    EXPECT_EQ(world.engine().find("Keeper[1]")->getComponent<Recorder>()->label, "k2");
}

TEST_F(EngineTest, LoadSceneByNameHappensAtEndOfFrameAndAFailureKeepsTheOldScene) {
    const std::filesystem::path root = std::filesystem::path(testing::TempDir()) / "castaway_scenes";
    std::filesystem::create_directories(root / "scenes");
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before the scene is asked for.
    std::ofstream(root / "scenes" / "Next.json") << R"({"name": "Next", "objects": [{"name": "New"}]})";
    world.engine().setAssetRoot(root);
    ASSERT_TRUE(world.load(R"({"name": "Old", "objects": [{"name": "Stay"}]})"));
    // An unknown name causes no failure at the call; the request is tried when the frame ends, and
    // the old scene must survive it.
    world.engine().loadScene("NoSuchScene");
    world.frames(1);
    EXPECT_EQ(world.engine().sceneName(), "Old");
    EXPECT_NE(world.engine().find("Stay"), nullptr);
    world.engine().loadScene("Next");
    EXPECT_EQ(world.engine().sceneName(), "Old"); // not before the frame ends
    world.frames(1);
    EXPECT_EQ(world.engine().sceneName(), "Next");
    EXPECT_EQ(world.engine().find("Stay"), nullptr);
    EXPECT_FALSE(world.engine().loadSceneNow("../Next").ok()); // names only, never paths
}

TEST_F(EngineTest, FindsComponentsOnParentsAndChildren) {
    GameObject& root = world.engine().createObject("Root");
    GameObject& mid = world.engine().createObject("Mid", &root.transform());
    GameObject& leaf = world.engine().createObject("Leaf", &mid.transform());
    auto& r = mid.addComponent<Recorder>();
    EXPECT_EQ(leaf.getComponentInParent<Recorder>(), &r);
    EXPECT_EQ(root.getComponentInChildren<Recorder>(), &r);
    mid.setActive(false);
    // With the default argument the search passes over what is inactive in the hierarchy; passing
    // true includes it.
    EXPECT_EQ(root.getComponentInChildren<Recorder>(), nullptr);
    EXPECT_EQ(root.getComponentInChildren<Recorder>(true), &r);
    EXPECT_EQ(root.transform().find("Mid/Leaf"), &leaf.transform());
    EXPECT_EQ(root.transform().child(0), &mid.transform());
    // An index past the last child gives null, so callers can test the result instead of checking
    // the count first.
    EXPECT_EQ(root.transform().child(5), nullptr);
}

TEST_F(EngineTest, TransformsComposeThroughParents) {
    GameObject& p = world.engine().createObject("P");
    p.transform().setLocalPosition({10, 0, 0});
    p.transform().setLocalEulerAngles({0, 90, 0});
    p.transform().setLocalScale({2, 2, 2});
    GameObject& c = world.engine().createObject("C", &p.transform());
    c.transform().setLocalPosition({0, 0, 1});
    // Scale first, then rotation, then position: (0, 0, 1) doubled is (0, 0, 2), a turn of 90
    // degrees about y makes it (2, 0, 0), and the parent's (10, 0, 0) gives (12, 0, 0).
    EXPECT_NEAR(glm::length(c.transform().position() - Vec3(12, 0, 0)), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::length(c.transform().forward() - Vec3(1, 0, 0)), 0.0f, 1e-5f);
    // The same steps undone: (10, 4, 0) less the parent's position is (0, 4, 0), the turn about y
    // leaves it as it is, and halving gives (0, 2, 0).
    c.transform().setPosition({10, 4, 0});
    EXPECT_NEAR(glm::length(c.transform().localPosition() - Vec3(0, 2, 0)), 0.0f, 1e-5f);
    c.transform().setParent(nullptr); // keeps its world pose
    EXPECT_NEAR(glm::length(c.transform().position() - Vec3(10, 4, 0)), 0.0f, 1e-5f);
    // Without a parent, the child must carry the parent's factor of 2 in its own local scale to
    // keep its size.
    EXPECT_NEAR(c.transform().localScale().x, 2.0f, 1e-5f);
    EXPECT_EQ(c.path(), "C");
}

TEST_F(EngineTest, CopiesStopAtTheObjectAndDepthLimitsWithOneWarning) {
    Engine& e = world.engine();
    Transform* deepest = nullptr;
    // A chain where each object is the child of the one before; the last sits at the greatest
    // depth allowed, so anything placed under it is too deep.
    for (int level = 0; level < kMaxObjectDepth; ++level)
        deepest = &e.createObject("Level", deepest).transform();
    GameObject& box = e.createObject("Box");
    // Fills Box until the scene holds a little under half the limit, with a margin of about 1000
    // objects. The first copy then brings the total close to the limit and another cannot fit.
    while (e.objectCount() + 1000 <= kMaxLiveObjects / 2)
        e.createObject("Slat", &box.transform());
    // Counted after the setup, so that only warnings caused by the copies below are measured.
    const int warnings = log::count(log::Level::Warning);
    EXPECT_EQ(e.instantiate(box, deepest), nullptr); // one level too deep
    EXPECT_NE(e.instantiate(box), nullptr);          // half the limit twice fits
    EXPECT_EQ(e.instantiate(box), nullptr);          // a third copy does not
    // The overload that takes a position and rotation must keep to the same limit.
    EXPECT_EQ(e.instantiate(box, Vec3(0), Quat(1, 0, 0, 0)), nullptr);
    EXPECT_LE(e.objectCount(), kMaxLiveObjects);
    // Three copies were refused, one for depth and two for the number of objects, yet only one
    // warning is added.
    EXPECT_EQ(log::count(log::Level::Warning), warnings + 1);
}
