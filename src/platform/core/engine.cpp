/*
 * Runs a scene of game objects frame by frame and handles making, copying, finding and replacing
 * them. A frame sets the clock, then runs starts, fixed steps, input, update, routines, late
 * update and the interface pass; destruction and a requested scene change wait for its end.
 * Copying builds the tree first and fills in component fields second, and only then attaches the
 * copy, which is when its hooks can run. Scenes are parsed completely before the old one is
 * touched. The thread's current engine is shared state that construction, frames, scene loads and
 * teardown each set before other code runs.
 */
#include "platform/core/engine.h"

#include "platform/core/engine_internal.h"
#include "platform/core/json_file.h"
#include "platform/core/log.h"
#include "platform/core/scene_file.h"

#include <algorithm>
#include <atomic>
#include <cctype>

namespace platform {

namespace {

// One thread runs everything, so one current engine per thread (see EngineLocal), and the live
// ones in the order they were made for when the current one goes.
thread_local Engine* t_current = nullptr;
thread_local std::vector<Engine*> t_alive;

} // namespace

Engine* detail::currentEngine() { return t_current; }

// The first use of a key creates an empty slot for the caller to fill. The reference stays good
// while other keys are added, since growing an unordered_map does not move its elements.
std::shared_ptr<void>& detail::engineSlot(Engine& engine, const void* key) { return engine.m_locals[key]; }

Engine& detail::engineOf(const Component& component) { return component.engine(); }

Engine::Engine(uint64_t seed) : m_random(seed) {
    t_current = this;
    t_alive.push_back(this);
}

Engine::~Engine() {
    // The hooks of what is torn down read this engine's statics; then the one current before comes
    // back, or the newest engine still alive.
    Engine* const before = t_current == this ? nullptr : t_current;
    t_current = this;
    // This engine leaves the list first, so the back() at the end can only give another live one.
    // With A and B alive and B current, destroying B makes A current, while destroying A puts B
    // back.
    std::erase(t_alive, this);
    // Hooks still run for what is torn down, so components may release what they hold.
    while (!m_roots.empty())
        destroyImmediate(*m_roots.back());
    // The coroutine frames are freed here by hand, before the entries that hold their handles go.
    for (auto& r : m_routines)
        if (r->handle) r->handle.destroy();
    m_routines.clear();
    m_routinesByOwner.clear();
    m_graveyard.clear();
    m_componentGraveyard.clear();
    m_sceneTemplates.clear();
    m_libraryTemplates.clear();
    // Systems go after the objects, so a hook that runs during the teardown can still reach them.
    m_systems.clear();
    t_current = before ? before : t_alive.empty() ? nullptr : t_alive.back();
}

// Zero and negative sizes become 1, so a ratio of width to height never divides by zero.
void Engine::setScreenSize(int width, int height) {
    m_screenWidth = std::max(1, width);
    m_screenHeight = std::max(1, height);
}

// [SECTION] the frame

void Engine::frame(float dt) {
    t_current = this;
    // 1. Clock.
    dt = std::max(0.0f, dt);
    // The clamp above turns a negative dt into 0, so time never runs backwards. A NaN also becomes
    // 0, because std::max returns its first argument when the comparison is false.
    m_clock.deltaTime = dt;
    // Time is summed in double and only then rounded to the clock's float. From 524288 s on,
    // neighbouring floats are 0.0625 apart, and adding 1/60 to a float would no longer change it.
    m_time += dt;
    m_clock.time = static_cast<float>(m_time);
    m_clock.frameCount += 1;

    // 2. Start steps.
    runStarts();

    // 3. Fixed steps; at most 10 per frame so that a long frame cannot stall the next ones.
    m_accumulator = std::min(m_accumulator + dt, 10.0 * m_clock.fixedDeltaTime);
    // With a step of 0.02, a dt of 0.05 runs two steps and carries about 0.01 over to the next
    // frame. Time above the cap, 0.2 s here, is dropped and not caught up later.
    const double fixed = m_clock.fixedDeltaTime;
    // The small tolerance lets a step run when rounding leaves the accumulator just short of a
    // full one. The remainder can then be slightly negative, which the next frame's dt absorbs.
    while (m_accumulator + 1e-7 >= fixed) {
        m_accumulator -= fixed;
        m_inFixedStep = true;
        m_clock.deltaTime = m_clock.fixedDeltaTime;
        // The slot number and the hook belong together: 0 is update, 1 fixedUpdate, 2 lateUpdate
        // and 3 onInterface. Changing one without the other would run a hook on the wrong
        // components.
        runHookList(1, &Component::fixedUpdate);
        forEachSystem([&](EngineSystem& s) { s.fixedStep(m_clock.fixedDeltaTime); });
        m_inFixedStep = false;
        // The frame's own dt comes back after each step, so the later stages never read the fixed
        // one.
        m_clock.deltaTime = dt;
    }

    // 4. Input.
    forEachSystem([&](EngineSystem& s) { s.input(); });

    // 5. Update.
    runHookList(0, &Component::update);

    // 6. Routines and delayed calls.
    runRoutines();
    runDelayedCalls();

    // 7. Agents, tweens, late update.
    forEachSystem([&](EngineSystem& s) { s.lateStep(dt); });
    runHookList(2, &Component::lateUpdate);

    // 8. Interface pass.
    forEachSystem([&](EngineSystem& s) { s.interfacePass(); });
    runHookList(3, &Component::onInterface);

    // 9. End of frame.
    runPendingDestroys();
    compactHookLists();
    forEachSystem([&](EngineSystem& s) { s.endFrame(); });
    if (!m_pendingScene.empty()) {
        // The request is cleared before loading, so a loadScene call made by a hook of the new
        // scene is kept for the next frame and not wiped afterwards.
        const std::string name = std::exchange(m_pendingScene, {});
        if (Status s = loadSceneNow(name); !s.ok()) log::error(s.error);
    }
}

void Engine::runStarts() {
    // Starts may create components that start in this same step.
    while (!m_startQueue.empty()) {
        // The queue is moved out because start() may queue more components, and growing the vector
        // being walked would invalidate the loop. The outer loop then picks up the new ones.
        std::vector<Ref<Component>> queue = std::move(m_startQueue);
        m_startQueue.clear();
        for (const Ref<Component>& ref : queue) {
            Component* c = ref.get();
            if (!c) continue;
            // The flag is cleared even when the component is not running now, so that it can be
            // queued again later.
            c->m_startQueued = false;
            if (!c->m_runs || c->m_started) continue;
            // Set before the call, so a start() that throws is logged once and not repeated. The
            // component counts as started and its other hooks still run.
            c->m_started = true;
            try {
                c->start();
            } catch (const std::exception& e) {
                log::error(c->gameObject().path() + ":" + c->type().name + " start: " + e.what());
            }
        }
    }
}

// Calls one hook on the running, started components of a list. The loop goes by index because a
// hook may append to the list and move its storage. An entry may be null and is passed over. A
// std::exception ends only that component's call, and the next one still gets its turn.
void Engine::runHookList(int slot, void (Component::*hook)()) {
    auto& list = m_hookLists[slot];
    // Components added during the loop are appended; they have not started, so they are skipped.
    for (size_t i = 0; i < list.size(); ++i) {
        Component* c = list[i];
        if (!c || !c->m_runs || !c->m_started) continue;
        try {
            (c->*hook)();
        } catch (const std::exception& e) {
            log::error(c->gameObject().path() + ":" + c->type().name + ": " + e.what());
        }
    }
}

// [SECTION] objects

GameObject& Engine::createObject(std::string name, Transform* parent) {
    auto owned = std::make_unique<GameObject>(*this, std::move(name));
    GameObject& ref = *owned;
    attach(std::move(owned), parent);
    return ref;
}

namespace {

// "Name[2]" → ("Name", 2).
std::pair<std::string_view, int> splitIndex(std::string_view part) {
    // The shortest indexed name has four characters, such as "A[0]". For "Crate[12]" the bracket
    // is at 5, the loop reads the characters at 6 and 7, and the index goes from 1 to 12.
    if (part.size() > 3 && part.back() == ']') {
        const size_t open = part.rfind('[');
        // "Name[]" and an index past a million are taken as plain names, never as the first "Name".
        if (open != std::string_view::npos && open > 0 && open + 2 < part.size()) {
            int index = 0;
            for (size_t i = open + 1; i + 1 < part.size(); ++i) {
                if (part[i] < '0' || part[i] > '9') return {part, 0};
                index = index * 10 + (part[i] - '0');
                // Checked after each digit, so the index is at most 1000000 before the next
                // multiplication and cannot overflow an int.
                if (index > 1000000) return {part, 0};
            }
            return {part.substr(0, open), index};
        }
    }
    return {part, 0};
}

// Goes down one level per path part and never backs up: if the first "A" has no child "B", "A/B"
// gives nullptr even when a second "A" has one.
GameObject* findAmong(const std::vector<std::unique_ptr<GameObject>>& siblings, std::string_view path) {
    const std::vector<std::unique_ptr<GameObject>>* level = &siblings;
    GameObject* found = nullptr;
    while (true) {
        const size_t slash = path.find('/');
        const auto [name, index] = splitIndex(path.substr(0, slash));
        found = nullptr;
        // Counts only live siblings with the right name, because the && reaches seen++ after both
        // other tests pass. "Crate[1]" is therefore the second live Crate, whatever stands between
        // them.
        int seen = 0;
        for (const auto& o : *level)
            if (o->alive() && o->name() == name && seen++ == index) {
                found = o.get();
                break;
            }
        if (!found || slash == std::string_view::npos) return found;
        path = path.substr(slash + 1);
        level = &found->children();
    }
}

} // namespace

GameObject* Engine::find(std::string_view path) const {
    if (path.starts_with("templates/")) {
        // Ten is the length of "templates/".
        path.remove_prefix(10);
        const size_t slash = path.find('/');
        // The cast is needed because findTemplate may read a file and store the result, so this
        // const search can add a template to the engine.
        GameObject* t = const_cast<Engine*>(this)->findTemplate(path.substr(0, slash));
        if (!t || slash == std::string_view::npos) return t;
        return findAmong(t->children(), path.substr(slash + 1));
    }
    return findAmong(m_roots, path);
}

namespace {
// Visits parents before children and skips the whole subtree of a dead object. The callback must
// not add or remove objects, since the child lists are being iterated.
template <class F> void eachObject(const std::vector<std::unique_ptr<GameObject>>& level, F&& f) {
    for (const auto& o : level) {
        if (!o->alive()) continue;
        f(*o);
        eachObject(o->children(), f);
    }
}
} // namespace

Component* Engine::firstComponentOfType(std::string_view typeName) const {
    const TypeInfo* want = TypeRegistry::global().find(typeName);
    if (!want) return nullptr;
    Component* found = nullptr;
    eachObject(m_roots, [&](GameObject& o) {
        // The walk cannot be stopped early, so once there is a result the remaining visits just
        // return.
        if (found) return;
        for (const auto& c : o.components())
            if (c->alive() && c->type().derivesFrom(*want)) {
                found = c.get();
                return;
            }
    });
    return found;
}

// [SECTION] templates and copies

std::unique_ptr<GameObject> Engine::cloneTree(const GameObject& original, CloneMap& map) {
    auto copy = std::make_unique<GameObject>(*this, original.name(), original.m_components.size());
    copy->m_tag = original.m_tag;
    copy->m_layer = original.m_layer;
    copy->m_activeSelf = original.m_activeSelf;
    const Transform& from = original.transform();
    copy->m_transform->m_localPosition = from.m_localPosition;
    copy->m_transform->m_localRotation = from.m_localRotation;
    copy->m_transform->m_localScale = from.m_localScale;
    map.add(&original, copy.get());
    map.add(&original.transform(), copy->m_transform);
    for (const auto& c : original.m_components) {
        // The new object already has its transform, whose pose is set above, so copying that
        // component would give it a second one. Dead components and types without a create
        // function are left out of the copy.
        if (c.get() == &original.transform() || !c->alive() || !c->type().create) continue;
        std::unique_ptr<Component> cc = c->type().create();
        cc->m_object = copy.get();
        cc->m_type = &c->type();
        cc->m_enabled = c->m_enabled;
        map.add(c.get(), cc.get(), true);
        copy->m_components.push_back(std::move(cc));
    }
    copy->m_children.reserve(original.m_children.size());
    for (const auto& child : original.m_children) {
        if (!child->alive()) continue;
        auto cc = cloneTree(*child, map);
        cc->setParentObject(copy.get());
        copy->m_children.push_back(std::move(cc));
    }
    return copy;
}

void Engine::copyFields(const CloneMap& map) {
    // The components in the order cloneTree copied them; a transform's pose was copied there, and it has no
    // fields of its own to copy.
    map.eachComponent([&](const Component& from, Component& to) {
        // Casting to void* gives the address of the whole object, which can differ from that of
        // its Component part when a type has several bases.
        void* dstSelf = dynamic_cast<void*>(&to);
        void* srcSelf = const_cast<void*>(dynamic_cast<const void*>(&from));
        for (const Member& m : from.type().members)
            copyMember(m, dstSelf, srcSelf, map);
    });
}

std::unique_ptr<GameObject> Engine::cloneDetached(const GameObject& original) {
    return cloneDetached(original, extentOf(original).entries);
}

std::unique_ptr<GameObject> Engine::cloneDetached(const GameObject& original, size_t entries) {
    // The map's block is kept from one copy to the next: a copy of a few dozen parts would otherwise ask the heap
    // each time for a block large enough to make it tidy up its lists of freed blocks first. A copy made while
    // this one copies its fields finds no block kept and makes its own.
    CloneMap map(entries, std::move(m_clonePairs));
    auto copy = cloneTree(original, map);
    copyFields(map);
    m_clonePairs = map.release();
    return copy;
}

// Walks with its own stack, so a deep tree cannot exhaust the call stack. A root with two
// components and one child with one component gives 2 objects, 3 + 2 = 5 entries and height 2.
// Dead components are counted although cloneTree skips them, so entries is an upper bound.
Engine::TreeExtent Engine::extentOf(const GameObject& root) {
    TreeExtent extent;
    std::vector<std::pair<const GameObject*, int>> stack{{&root, 1}};
    while (!stack.empty()) {
        const auto [o, level] = stack.back();
        stack.pop_back();
        ++extent.objects;
        extent.entries += 1 + o->m_components.size();
        extent.height = std::max(extent.height, level);
        for (const auto& child : o->m_children)
            if (child->alive()) stack.emplace_back(child.get(), level + 1);
    }
    return extent;
}

// A null parent gives 0 and a root object gives 1, so adding a copy's height yields the level of
// its deepest object.
int Engine::depthOf(const Transform* parent) {
    int depth = 0;
    for (const GameObject* o = parent ? &parent->gameObject() : nullptr; o; o = o->m_parent)
        ++depth;
    return depth;
}

bool Engine::copyAllowed(const GameObject& original, const Transform* parent, const TreeExtent& extent) {
    if (!original.alive()) return false;
    // Both limits are inclusive. Under a parent at level 254, a copy of height 2 reaches 256 and
    // is allowed, and one of height 3 is refused.
    if (m_objectCount + extent.objects <= kMaxLiveObjects && depthOf(parent) + extent.height <= kMaxObjectDepth)
        return true;
    // One warning: a runaway spawner would otherwise flood the log every frame.
    if (!m_copyLimitWarned)
        log::warning("copies of '" + original.name() + "' are refused: a scene holds at most " +
                     std::to_string(kMaxLiveObjects) + " objects, " + std::to_string(kMaxObjectDepth) +
                     " levels deep (this warning is given once)");
    m_copyLimitWarned = true;
    return false;
}

GameObject* Engine::instantiate(const GameObject& original, Transform* parent) {
    const TreeExtent extent = extentOf(original);
    if (!copyAllowed(original, parent, extent)) return nullptr;
    auto copy = cloneDetached(original, extent.entries);
    // Only the top object gets the suffix, so paths below it match those in the original.
    copy->m_name += "(Clone)";
    GameObject& ref = *copy;
    attach(std::move(copy), parent);
    return &ref;
}

GameObject* Engine::instantiate(const GameObject& original, Vec3 position, Quat rotation, Transform* parent) {
    const TreeExtent extent = extentOf(original);
    if (!copyAllowed(original, parent, extent)) return nullptr;
    auto copy = cloneDetached(original, extent.entries);
    copy->m_name += "(Clone)";
    GameObject& ref = *copy;
    // Place before attaching, so the copy's hooks see its final pose.
    ref.setParentObject(parent ? &parent->gameObject() : nullptr);
    ref.transform().setPosition(position);
    ref.transform().setRotation(rotation);
    // The parent was set only so that the position and rotation are applied relative to it. It is
    // cleared again because attach makes the real link.
    ref.setParentObject(nullptr);
    attach(std::move(copy), parent);
    return &ref;
}

GameObject& Engine::addTemplate(std::string name, std::unique_ptr<GameObject> prototype, bool sceneOwned) {
    prototype->m_rootAttached = false;
    prototype->setParentObject(nullptr);
    auto& store = sceneOwned ? m_sceneTemplates : m_libraryTemplates;
    auto& slot = store[name];
    // A replaced template goes to the graveyard instead of being freed here, as pointers from
    // findTemplate may still be in use this frame.
    if (slot) m_graveyard.push_back(std::move(slot));
    slot = std::move(prototype);
    return *slot;
}

// Compares addresses, so a copy of a template has no template name. The result points at the map's
// key and lasts only as long as that entry.
const std::string* Engine::templateNameOf(const GameObject& root) const {
    for (const auto* store : {&m_sceneTemplates, &m_libraryTemplates})
        for (const auto& [name, proto] : *store)
            if (proto.get() == &root) return &name;
    return nullptr;
}

namespace {

// Scene and template names become file names: short and plain, never a path.
bool plainAssetName(std::string_view name) {
    // Without slashes or a leading dot, the name stays inside its folder: "../x" fails at its
    // first character and "a/b" at the slash. The cast below matters because isalnum is undefined
    // for negative char values.
    return !name.empty() && name.size() <= 64 && name.front() != '.' &&
           std::all_of(name.begin(), name.end(), [](char ch) {
               return std::isalnum(static_cast<unsigned char>(ch)) || ch == '_' || ch == '-' || ch == '.';
           });
}

// A name as quoted in a message: cut short, and only printable ASCII kept (it may be any bytes).
std::string shortName(std::string_view name) {
    std::string out;
    for (char ch : name.substr(0, 64))
        out += (ch >= 0x20 && ch < 0x7f) ? ch : '?';
    return name.size() > 64 ? out + "..." : out;
}

} // namespace

// Looks in the scene's own templates, then the library, then the files, so a scene template hides
// a library one of the same name. The name rule applies only before a file is read.
GameObject* Engine::findTemplate(std::string_view name, std::string* error) {
    if (auto it = m_sceneTemplates.find(name); it != m_sceneTemplates.end()) return it->second.get();
    if (auto it = m_libraryTemplates.find(name); it != m_libraryTemplates.end()) return it->second.get();
    if (!plainAssetName(name)) {
        if (error) *error = "bad template name '" + shortName(name) + "'";
        return nullptr;
    }
    // A template file can ask for further templates while it loads, so a name already on this list
    // means a cycle. If A uses B and B uses A, the message reads "template cycle: A -> B -> A".
    if (std::find(m_templatesLoading.begin(), m_templatesLoading.end(), name) != m_templatesLoading.end()) {
        if (error) {
            *error = "template cycle:";
            auto from = std::find(m_templatesLoading.begin(), m_templatesLoading.end(), name);
            for (auto it = from; it != m_templatesLoading.end(); ++it)
                *error += (it == from ? " " : " -> ") + *it;
            *error += " -> " + std::string(name);
        }
        return nullptr;
    }
    const std::filesystem::path file = m_assetRoot / "templates" / (std::string(name) + ".json");
    std::error_code ec;
    // An empty root would make the path relative to the working directory, so it counts as not
    // found. With the error code, a failed check also reads as not found instead of throwing.
    if (m_assetRoot.empty() || !std::filesystem::exists(file, ec)) {
        if (error) *error = "no template '" + std::string(name) + "'";
        return nullptr;
    }
    m_templatesLoading.emplace_back(name);
    auto loaded = loadTemplateFile(*this, file, std::string(name));
    m_templatesLoading.pop_back();
    // A failed load is not remembered, so the next request reads the file again.
    if (!loaded.prototype) {
        if (error) *error = loaded.error;
        return nullptr;
    }
    // Stored with the library, so later requests skip the file and the template outlives scene
    // changes.
    return &addTemplate(std::string(name), std::move(loaded.prototype), false);
}

// [SECTION] scenes

void Engine::loadScene(std::string name) { m_pendingScene = std::move(name); }

Status Engine::loadSceneNow(const std::string& name) {
    if (!plainAssetName(name)) return Status::fail("bad scene name '" + shortName(name) + "'");
    const std::filesystem::path file = m_assetRoot / "scenes" / (name + ".json");
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return Status::fail("no scene '" + name + "' (" + file.string() + ")");
    return loadSceneFile(file);
}

Status Engine::loadSceneFile(const std::filesystem::path& file) {
    std::string text;
    if (Status s = readTextFile(file, text); !s.ok()) return s;
    return loadSceneText(text, file.string());
}

Status Engine::loadSceneText(const std::string& text, const std::string& label) {
    t_current = this;
    SceneData data = parseScene(*this, text, label);
    // Nothing of the running scene has been touched yet, so a parse error leaves it as it was.
    if (!data.error.empty()) return Status::fail(data.error);
    replaceScene(std::move(data.roots), std::move(data.templates), data.name);
    return Status::success();
}

void Engine::replaceScene(std::vector<std::unique_ptr<GameObject>> roots,
                          std::map<std::string, std::unique_ptr<GameObject>, std::less<>> templates, std::string name) {
    // Goes backwards and checks the index again, because the hooks of a destroyed root may remove
    // others. If destroying root 2 also removes root 1, the list has one entry left, index 1 is
    // skipped and 0 is still handled.
    for (size_t i = m_roots.size(); i-- > 0;)
        if (i < m_roots.size() && !m_roots[i]->m_persistent) destroyImmediate(*m_roots[i]);
    for (auto& [n, t] : m_sceneTemplates)
        m_graveyard.push_back(std::move(t));
    m_sceneTemplates = std::move(templates);
    m_sceneName = std::move(name);
    // The new roots are kept in a separate list because hooks run below can add or remove roots
    // and so change m_roots during the loop.
    std::vector<GameObject*> added;
    for (auto& r : roots) {
        added.push_back(r.get());
        r->m_rootAttached = false;
        m_roots.push_back(std::move(r));
    }
    // Attach all first so that created hooks can find every object of the new scene.
    for (GameObject* r : added)
        r->m_rootAttached = true;
    // A hook of an earlier root may destroy a later one, which is why each is checked before it is
    // activated.
    for (GameObject* r : added)
        if (r->alive()) refreshActivation(*r);
    forEachSystem([](EngineSystem& s) { s.sceneLoaded(); });
}

// [SECTION] systems

size_t Engine::newSystemSlot() {
    // The counter is shared by the whole process while engines belong to threads, so it must be
    // atomic. A system type has the same number in each engine.
    static std::atomic<size_t> next{0};
    return next++;
}

void Engine::addSystem(size_t slot, std::unique_ptr<EngineSystem> system) {
    // Slots are handed out across engines, so gaps are normal: slot 3 in an empty list makes four
    // entries, with the first three null.
    if (slot >= m_systemBySlot.size()) m_systemBySlot.resize(slot + 1, nullptr);
    m_systemBySlot[slot] = system.get();
    m_systems.push_back(std::move(system));
    // Sorting moves only the owning pointers, so those in m_systemBySlot stay valid. Being stable,
    // it keeps systems of equal order in the sequence they were added.
    std::stable_sort(m_systems.begin(), m_systems.end(),
                     [](const auto& a, const auto& b) { return a->order() < b->order(); });
}

} // namespace platform
