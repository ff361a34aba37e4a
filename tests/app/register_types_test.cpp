#include "app/register_types.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/selector.h"
#include "platform/core/transform.h"
#include "platform/core/type_registry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

using platform::Json;

namespace {

// `v` with every flag flipped and every number moved, so a copy whose setters read nothing shows.
Json nudged(const Json& v) {
    if (v.is_boolean()) return !v.get<bool>();
    if (v.is_number_integer()) return v.get<int64_t>() + 1;
    if (v.is_number_float()) return v.get<double>() + 0.5;
    Json out = v;
    if (v.is_array() || v.is_object())
        for (Json& e : out)
            e = nudged(e);
    return out;
}

// Writes what `original` dumps into `copy`, a component of the same type, through the descriptor's
// setters as the loader does (references are paths in `engine`'s scene), and expects the copy to dump
// the same. The one member skipped is a property without a setter, refused with the descriptor's
// read-only message: it is dumped, never read.
void expectReadsBack(platform::Engine& engine, const platform::Component& original, platform::Component& copy) {
    const platform::TypeInfo& type = original.type();
    void* copySelf = dynamic_cast<void*>(&copy);
    platform::SceneReadContext ctx(engine);
    const Json dumped = platform::dumpComponent(original);
    std::vector<const platform::Member*> written;
    for (const platform::Member& m : type.members) {
        const platform::Status write = m.set(copySelf, dumped[m.name], ctx);
        if (write.error == "'" + m.name + "' is read-only") continue;
        EXPECT_TRUE(write.ok()) << type.name << "." << m.name << " dumps " << dumped[m.name].dump()
                                << " but refuses it: " << write.error;
        written.push_back(&m);
    }
    const Json again = platform::dumpComponent(copy);
    for (const platform::Member* m : written)
        EXPECT_EQ(again[m->name], dumped[m->name]) << type.name << "." << m->name << " reads back differently";
}

} // namespace

// Every component type the executables register, each made afresh: moved off its defaults where
// its fields accept that, it reads back into another what it dumps.
TEST(RegisteredComponents, EveryFieldReadsBackWhatItDumps) {
    app::registerAllTypes();
    platform::TypeRegistry& registry = platform::TypeRegistry::global();
    // Every object has its own transform; a file gives it as the object's pose, not as a component.
    const platform::TypeInfo& transform = registry.require<platform::Transform>();
    std::set<std::string> walked;
    for (const std::string& name : registry.names()) {
        const platform::TypeInfo& type = *registry.find(name);
        if (!type.component || !type.create) continue; // records and abstract bases
        if (&type == &transform) continue;
        SCOPED_TRACE(name);
        platform::Engine engine;
        engine.setAssetRoot(CASTAWAY_ASSET_DIR);
        platform::Component& original = engine.createObject("Original").addComponent(type);
        engine.frame(1.0f / 60.0f);
        // Made after the frame: one of a kind that must stay unique (Localization) removes a later
        // one's object at the end of a frame.
        platform::Component& copy = engine.createObject("Copy").addComponent(type);
        platform::SceneReadContext ctx(engine);
        void* originalSelf = dynamic_cast<void*>(&original);
        for (const platform::Member& m : type.members)
            (void)m.set(originalSelf, nudged(m.get(originalSelf)), ctx); // a value its checks refuse stays put
        expectReadsBack(engine, original, copy);
        walked.insert(name);
    }
    // One type of each folder, so a registration that dropped a folder shows.
    for (const char* name : {"Rigidbody", "NavMeshAgent", "Button", "AudioSource", "Camera", "BackpackSystem",
                             "PlayerVitals", "FirstPersonController", "TouchPad", "FreeCamera", "Spawner"})
        EXPECT_TRUE(walked.contains(name)) << name;
}

// The scenes as shipped hold the references, lists, enums and assets that fresh components lack.
TEST(RegisteredComponents, EveryComponentOfTheShippedScenesReadsBackWhatItDumps) {
    app::registerAllTypes();
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(CASTAWAY_ASSET_DIR) / "scenes")) {
        if (entry.path().extension() != ".json") continue;
        const std::string scene = entry.path().stem().string();
        SCOPED_TRACE(scene);
        platform::Engine engine;
        engine.setAssetRoot(CASTAWAY_ASSET_DIR);
        const platform::Status loaded = engine.loadSceneNow(scene);
        ASSERT_TRUE(loaded.ok()) << loaded.error;
        engine.frame(1.0f / 60.0f);
        std::vector<const platform::Component*> shipped;
        std::vector<const platform::GameObject*> open;
        for (const auto& root : engine.roots())
            open.push_back(root.get());
        while (!open.empty()) {
            const platform::GameObject* o = open.back();
            open.pop_back();
            for (const auto& c : o->components())
                if (c.get() != &o->transform()) shipped.push_back(c.get()); // given as the object's pose
            for (const auto& child : o->children())
                open.push_back(child.get());
        }
        platform::GameObject& copies = engine.createObject("Copies");
        for (const platform::Component* c : shipped) {
            SCOPED_TRACE(c->gameObject().path() + ":" + c->type().name);
            expectReadsBack(engine, *c, engine.createObject("Copy", &copies.transform()).addComponent(c->type()));
        }
    }
}
