/*
 * Checks the engine's searches by type and by tag against a plain recursive walk of the scene,
 * which serves as the reference answer. A fixture loads a small tree and changes it step by step;
 * after a step, searches and walk must give the same pointers in the same order. Watcher
 * components make the same comparison from inside their hooks and put what differs into one shared
 * list, which the test reads and then clears. The last test holds the search by registered type
 * against dynamic_cast, and needs one type to be still unregistered when it begins.
 */
#include "probes.h"
#include "test_world.h"

#include <gtest/gtest.h>

#include <functional>
#include <typeindex>

using namespace platform;
using probes::Holder;
using probes::Recorder;

namespace {

// What the searches returned before they were kept by type and tag: a walk of the scene from the first root,
// each object's components before its children, passing over inactive objects and what is under them.
void walk(const GameObject& o, const std::function<void(const GameObject&)>& visit) {
    // Returning here cuts off the whole subtree, so a child whose own flag is on stays out while a
    // parent is off.
    if (!o.alive() || !o.activeInHierarchy()) return;
    visit(o);
    for (const auto& child : o.children())
        walk(*child, visit);
}

// Relies on dynamic_cast alone, so the answer does not depend on the type registry, and asking for
// a base type also collects the types derived from it. Only alive() is tested on the component, so
// a disabled one still counts.
template <class T> std::vector<T*> walkOfType(const Engine& engine) {
    std::vector<T*> out;
    for (const auto& root : engine.roots())
        walk(*root, [&](const GameObject& o) {
            for (const auto& c : o.components())
                if (auto* t = dynamic_cast<T*>(c.get()); t && c->alive()) out.push_back(t);
        });
    return out;
}

std::vector<GameObject*> walkWithTag(const Engine& engine, std::string_view tag) {
    std::vector<GameObject*> out;
    for (const auto& root : engine.roots())
        walk(*root, [&](const GameObject& o) {
            // The walk hands out const objects while the engine's searches return plain pointers;
            // the cast makes the two vectors comparable.
            if (o.tag() == tag) out.push_back(const_cast<GameObject*>(&o));
        });
    return out;
}

// Every search against the walk; the names of those that differ.
std::vector<std::string> differences(const Engine& engine) {
    // Whole vectors are compared, so a wrong order, a duplicate or a missing entry counts as a
    // difference. The searches for a single result must give the front of the walk's list, or null
    // when that list is empty. "all Fruit" in the result means the list by tag differed, plain
    // "Fruit" the single search.
    std::vector<std::string> out;
    if (engine.findObjectsOfType<Recorder>() != walkOfType<Recorder>(engine)) out.push_back("Recorder");
    if (engine.findObjectsOfType<Component>() != walkOfType<Component>(engine)) out.push_back("Component");
    if (engine.findObjectsOfType<Transform>() != walkOfType<Transform>(engine)) out.push_back("Transform");
    const auto holders = walkOfType<Holder>(engine);
    if (engine.findObjectOfType<Holder>() != (holders.empty() ? nullptr : holders.front())) out.push_back("Holder");
    for (const char* tag : {"Fruit", "Untagged"}) {
        const auto tagged = walkWithTag(engine, tag);
        if (engine.findObjectsWithTag(tag) != tagged) out.push_back(std::string("all ") + tag);
        if (engine.findWithTag(tag) != (tagged.empty() ? nullptr : tagged.front())) out.push_back(tag);
    }
    return out;
}

// Checks the searches against the walk from inside the hooks, while activation spreads through a tree.
class Watcher : public Component {
public:
    // These hooks run while the engine is partway through a change, when part of a tree may be
    // switched and the rest not yet. The searches must agree with the walk at that moment too, not
    // just once the change is done.
    void onEnable() override { check("onEnable"); }
    void onDisable() override { check("onDisable"); }
    void onDestroy() override { check("onDestroy"); }
    void check(const char* hook) {
        for (const std::string& d : differences(engine()))
            mismatches().push_back(gameObject().name() + "." + hook + ": " + d);
    }
    // One list for the whole process, as the watchers come and go with their scenes. It outlives a
    // test, so whoever reads it must also clear it.
    static std::vector<std::string>& mismatches() {
        static std::vector<std::string> m;
        return m;
    }
};

// The types are registered before the scene is loaded because the scene text names them by string.
// The list of mismatches is cleared before the load as well: the load itself runs the watchers'
// onEnable, and what they find then must still be there for the first step, "as loaded".
class EngineLookupTest : public testing::Test {
protected:
    void SetUp() override {
        probes::registerProbes();
        TypeRegistry::global().add<Watcher>("Watcher");
        Watcher::mismatches().clear();
        ASSERT_TRUE(world.load(R"({"name": "Grove", "objects": [
            {"name": "Tree", "components": [{"type": "Recorder"}, {"type": "Watcher"}], "children": [
                {"name": "Branch", "tag": "Fruit", "components": [{"type": "Holder"}, {"type": "Recorder"}],
                 "children": [{"name": "Banana", "tag": "Fruit", "components": [{"type": "Watcher"}]}]},
                {"name": "Leaf", "components": [{"type": "Recorder"}, {"type": "Watcher"}]}]},
            {"name": "Rock", "tag": "Fruit", "components": [{"type": "Holder"}, {"type": "Watcher"}]},
            {"name": "Shed", "active": false, "tag": "Fruit", "components": [{"type": "Recorder"}],
             "children": [{"name": "Crate", "components": [{"type": "Holder"}]}]}]})"));
    }
    GameObject& object(std::string_view path) { return world.object(path); }
    testing_support::TestWorld world;
};

} // namespace

// The steps build on each other: each starts from the scene the one before it left, and the paths
// follow the moves. "Rock/Branch", for one, exists only after Branch was moved under Rock, so
// steps cannot be reordered or dropped without changing later paths.
TEST_F(EngineLookupTest, SearchesFindWhatTheSceneWalkFindsInItsOrderAfterEachChange) {
    Engine& engine = world.engine();
    const std::vector<std::pair<const char*, std::function<void()>>> steps = {
        {"as loaded", [] {}},
        {"a parent switched off", [&] { object("Tree/Branch").setActive(false); }},
        {"and on", [&] { object("Tree/Branch").setActive(true); }},
        {"an inactive tree switched on", [&] { object("Shed").setActive(true); }},
        {"a component disabled", [&] { object("Tree/Leaf").getComponent<Recorder>()->setEnabled(false); }},
        {"a tag set", [&] { object("Tree/Leaf").setTag("Fruit"); }},
        {"a tag cleared", [&] { object("Tree/Branch").setTag("Untagged"); }},
        {"a tag set while inactive",
         [&] {
             // The crate gets its new tag while its parent is off, when no search by tag may
             // return it. Switching the parent on must then list it under the new tag, not under
             // the one it was loaded with.
             object("Shed").setActive(false);
             object("Shed/Crate").setTag("Fruit");
             object("Shed").setActive(true);
         }},
        {"moved under a later root", [&] { object("Tree/Branch").transform().setParent(&object("Rock").transform()); }},
        {"moved to the root", [&] { object("Rock/Branch").transform().setParent(nullptr); }},
        {"moved under an inactive parent",
         [&] {
             // Leaf keeps its own active flag; the move alone makes it inactive in the hierarchy,
             // so changing the parent has to update the searches just as setActive does.
             object("Shed").setActive(false);
             object("Tree/Leaf").transform().setParent(&object("Shed").transform());
         }},
        {"moved back under an active one",
         [&] { object("Shed/Leaf").transform().setParent(&object("Tree").transform()); }},
        {"a component added", [&] { object("Tree").addComponent<Holder>(); }},
        {"a component added to an inactive object", [&] { object("Shed/Crate").addComponent<Recorder>(); }},
        {"a component destroyed", [&] { engine.destroy(*object("Tree").getComponent<Recorder>()); }},
        {"an object destroyed now", [&] { engine.destroyImmediate(object("Rock")); }},
        {"an object destroyed at the end of the frame",
         [&] {
             // This destroy waits for the end of the frame, so a frame has to run before the
             // comparison sees the object gone.
             engine.destroy(object("Branch"));
             world.frames(1);
         }},
        {"a copy made", [&] { engine.instantiate(object("Tree"), &object("Tree/Leaf").transform()); }},
        {"a new object", [&] { engine.createObject("Stone").setTag("Fruit"); }},
        {"the scene replaced, one object kept",
         [&] {
             // Stone must be marked before the load, which removes the rest of the old scene. A
             // failed ASSERT_TRUE inside this lambda leaves only the lambda, so the comparisons of
             // the step still run.
             engine.dontDestroyOnLoad(object("Stone"));
             ASSERT_TRUE(world.load(R"({"name": "Beach", "objects": [
                 {"name": "Palm", "tag": "Fruit", "components": [{"type": "Holder"}, {"type": "Watcher"}]}]})"));
         }},
    };
    // Clearing the watchers' list at the end of a step keeps a mismatch from being reported again
    // under the name of the next one.
    for (const auto& [name, change] : steps) {
        SCOPED_TRACE(name);
        change();
        EXPECT_EQ(differences(engine), std::vector<std::string>{});
        EXPECT_EQ(Watcher::mismatches(), std::vector<std::string>{});
        Watcher::mismatches().clear();
    }
    // The kept object comes first: it is the older root.
    EXPECT_EQ(engine.findWithTag("Fruit"), &object("Stone"));
    // The two are Stone, which was kept, and Palm from the new scene.
    EXPECT_EQ(engine.findObjectsWithTag("Fruit").size(), 2u);
}

TEST_F(EngineLookupTest, ATreeWhoseTagsAlternateIsListedAndUnlistedWhole) {
    // Tags change from object to object down the tree, and the tree holds every object of one tag, so that
    // tag's list empties and comes back as the tree is switched off and on.
    ASSERT_TRUE(world.load(R"({"name": "Vine", "objects": [
        {"name": "Stem", "tag": "Seed", "children": [
            {"name": "A", "tag": "Fruit", "children": [{"name": "B"}, {"name": "C", "tag": "Seed"}]},
            {"name": "D", "children": [{"name": "E", "tag": "Fruit"}, {"name": "F", "tag": "Seed"}]}]},
        {"name": "Pot", "tag": "Fruit"}]})"));
    Engine& engine = world.engine();
    // The second round switches off a tree whose lists were rebuilt by the first, rather than
    // filled by the load.
    for (int round = 0; round < 2; ++round) {
        object("Stem").setActive(false);
        EXPECT_EQ(differences(engine), std::vector<std::string>{});
        EXPECT_EQ(engine.findObjectsWithTag("Seed"), std::vector<GameObject*>{});
        object("Stem").setActive(true);
        EXPECT_EQ(differences(engine), std::vector<std::string>{});
        // Depth first: Stem itself, then C under A, then F under D. Pot and the objects between
        // them carry other tags and must not show up here.
        EXPECT_EQ(engine.findObjectsWithTag("Seed"),
                  (std::vector<GameObject*>{&object("Stem"), &object("Stem/A/C"), &object("Stem/D/F")}));
    }
    GameObject* copy = engine.instantiate(object("Stem"));
    ASSERT_NE(copy, nullptr);
    // Three in the original tree and three in its copy; destroying the copy must leave exactly the
    // first three.
    EXPECT_EQ(engine.findObjectsWithTag("Seed").size(), 6u);
    engine.destroyImmediate(*copy);
    EXPECT_EQ(differences(engine), std::vector<std::string>{});
    EXPECT_EQ(engine.findObjectsWithTag("Seed").size(), 3u);
}

namespace {

// A type with a final one below it, and a final type of its own, for the searches by type to tell apart.
class Trunk : public Component {
public:
    static void describe(Descriptor<Trunk>&) {}
};
class Bough final : public Trunk {
public:
    static void describe(Descriptor<Bough>&) {}
};
class Twig final : public Component {
public:
    static void describe(Descriptor<Twig>&) {}
};

} // namespace

// The registry is global to the process, so no earlier test in this file may register Twig, or the
// check that it is still unknown would fail.
TEST(ComponentSearch, ATypeIsFoundByItsRegistrationAsACastWouldFindIt) {
    testing_support::TestWorld world;
    // Before its registration nothing can be of a type, and asking must not register it.
    GameObject& early = world.engine().createObject("Early");
    EXPECT_EQ(early.getComponent<Twig>(), nullptr);
    EXPECT_EQ(TypeRegistry::global().find(std::type_index(typeid(Twig))), nullptr);
    probes::registerProbes();
    TypeRegistry::global().add<Trunk>("Trunk");
    TypeRegistry::global().add<Bough>("Bough");
    TypeRegistry::global().add<Twig>("Twig");
    ASSERT_TRUE(world.load(R"({"objects": [
        {"name": "A", "components": [{"type": "Trunk"}, {"type": "Bough"}, {"type": "Twig"}],
         "children": [{"name": "B", "components": [{"type": "Recorder"}, {"type": "Bough"}]},
                      {"name": "C", "components": [{"type": "Twig"}]}]}]})"));
    GameObject& a = world.object("A");
    // A second Twig on the same object, so that one is left to find after the first is destroyed
    // below.
    a.addComponent<Twig>();
    for (const GameObject* o : {&a, &world.object("A/B"), &world.object("A/C")})
        for (const auto& c : o->components()) {
            SCOPED_TRACE(o->name() + ":" + c->type().name);
            EXPECT_EQ(GameObject::as<Bough>(*c), dynamic_cast<Bough*>(c.get()));
            EXPECT_EQ(GameObject::as<Twig>(*c), dynamic_cast<Twig*>(c.get()));
            EXPECT_EQ(GameObject::as<Trunk>(*c), dynamic_cast<Trunk*>(c.get()));
            EXPECT_EQ(GameObject::as<Transform>(*c), dynamic_cast<Transform*>(c.get()));
            EXPECT_EQ(GameObject::as<Recorder>(*c), dynamic_cast<Recorder*>(c.get()));
        }
    EXPECT_EQ(a.getComponent<Bough>(), a.components()[2].get()) << "after the transform and the trunk";
    // A Bough is a Trunk as well, but the plain Trunk comes first among the components and so is
    // the one returned.
    EXPECT_EQ(a.getComponent<Trunk>(), a.components()[1].get());
    // B has no Twig of its own, so the search goes up to A and gives the first one there.
    EXPECT_EQ(world.object("A/B").getComponentInParent<Twig>(), a.getComponent<Twig>());
    // No frame runs after this call, yet the next search must already pass over the destroyed
    // component.
    world.engine().destroy(*a.getComponent<Twig>());
    EXPECT_EQ(a.getComponent<Twig>(), a.components().back().get()) << "the next one, once the first is gone";
    EXPECT_EQ(a.getComponentsInChildren<Twig>(), walkOfType<Twig>(world.engine()));
    // One Bough is on A itself and one on its child B: the search includes the object it starts
    // from.
    EXPECT_EQ(a.getComponentsInChildren<Bough>().size(), 2u);
    // A type that is not final is answered from what the first cast of each registered type found.
    EXPECT_EQ(a.getComponentsInChildren<Trunk>(), walkOfType<Trunk>(world.engine()));
    EXPECT_EQ(a.getComponentsInChildren<Trunk>().size(), 3u) << "the trunk and both boughs";
}
