#pragma once
// Engine: the scene, the frame loop, the clock, routines, delayed calls, templates and scene loading.
//
// [SECTION] index: clock and screen; objects; templates and copies; destruction; scenes; systems.

#include "platform/core/engine_local.h"
#include "platform/core/engine_system.h"
#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/core/value_type.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace platform {

/// Most objects one engine holds at once (scene, copies, templates); further copies are refused.
constexpr size_t kMaxLiveObjects = 100000;
/// Deepest object tree a copy may make. [Limit: 256 levels]
constexpr int kMaxObjectDepth = 256;

/// The frame clock. [Units: s]
struct Clock {
    float deltaTime = 1.0f / 60.0f;
    float fixedDeltaTime = 0.02f;
    float time = 0;
    int frameCount = 0;
};

class Engine {
public:
    explicit Engine(uint64_t seed = 1);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /// Runs one frame of `dt` seconds in the fixed order of the frame loop.
    void frame(float dt);

    // [SECTION] clock and screen
    const Clock& clock() const { return m_clock; }
    float time() const { return m_clock.time; }
    float deltaTime() const { return m_clock.deltaTime; }
    float fixedDeltaTime() const { return m_clock.fixedDeltaTime; }
    int frameCount() const { return m_clock.frameCount; }
    /// True while the fixed steps of a frame run (deltaTime then reads the fixed step).
    bool inFixedStep() const { return m_inFixedStep; }
    int screenWidth() const { return m_screenWidth; }
    int screenHeight() const { return m_screenHeight; }
    void setScreenSize(int width, int height);
    Random& random() { return m_random; }

    // [SECTION] objects
    /// A new active object at the scene root, or under `parent`.
    GameObject& createObject(std::string name, Transform* parent = nullptr);
    const std::vector<std::unique_ptr<GameObject>>& roots() const { return m_roots; }
    /// The object at a path of names from the scene root ("Player/Camera", "Crate[1]"); "templates/X" finds a template.
    GameObject* find(std::string_view path) const;
    // The searches below find live objects and components active in the running scene, in the order of a walk
    // of the scene (objects depth first from the first root, each object's components before its children).
    /// The first object tagged `tag`, or nullptr.
    GameObject* findWithTag(std::string_view tag) const;
    std::vector<GameObject*> findObjectsWithTag(std::string_view tag) const;
    /// The first component that is a T, or nullptr.
    template <class T> T* findObjectOfType() const {
        const std::vector<Component*> found = componentsOfType(typeid(T), &isA<T>, true);
        return found.empty() ? nullptr : dynamic_cast<T*>(found.front());
    }
    template <class T> std::vector<T*> findObjectsOfType() const {
        std::vector<T*> out;
        for (Component* c : componentsOfType(typeid(T), &isA<T>, false))
            out.push_back(dynamic_cast<T*>(c));
        return out;
    }
    /// The first live component of the registered type named `typeName`, active or not.
    Component* firstComponentOfType(std::string_view typeName) const;

    // [SECTION] templates and copies
    /// A copy of `original` (a template or any object) named with "(Clone)", under `parent` or at the root;
    /// nullptr when it would pass kMaxLiveObjects or kMaxObjectDepth (warned once).
    GameObject* instantiate(const GameObject& original, Transform* parent = nullptr);
    GameObject* instantiate(const GameObject& original, Vec3 position, Quat rotation, Transform* parent = nullptr);
    /// The template `name`: the current scene file's own, else assets/templates/<name>.json (a name of
    /// letters, digits, '_', '-' and '.', at most 64 characters); a template using itself is refused.
    GameObject* findTemplate(std::string_view name, std::string* error = nullptr);
    /// Objects held now, live or waiting for the end of the frame.
    size_t objectCount() const { return m_objectCount; }
    /// How many times an object has moved to another parent (the interface lays out again after one).
    uint64_t reparentCount() const { return m_reparentCount; }
    /// Keeps a template for the engine's life (scene-file templates are replaced with their scene).
    GameObject& addTemplate(std::string name, std::unique_ptr<GameObject> prototype, bool sceneOwned);
    /// The name of `root` when it is a template prototype, else nullptr.
    const std::string* templateNameOf(const GameObject& root) const;

    // [SECTION] destruction
    /// Destroys `object` at the end of this frame, or `delay` seconds from now.
    void destroy(GameObject& object, float delay = 0);
    void destroy(Component& component);
    /// Destroys at once: hooks run now, references read as none now, memory goes at the end of the frame.
    void destroyImmediate(GameObject& object);
    /// Keeps a root object alive across scene loads.
    void dontDestroyOnLoad(GameObject& object);

    // [SECTION] scenes
    /// Where scenes/<name>.json and templates/<name>.json are found.
    void setAssetRoot(std::filesystem::path root) { m_assetRoot = std::move(root); }
    const std::filesystem::path& assetRoot() const { return m_assetRoot; }
    /// Replaces the scene at the end of this frame; a scene that fails to load leaves the old one in place.
    void loadScene(std::string name);
    /// Replaces the scene now with assets' scenes/<name>.json.
    Status loadSceneNow(const std::string& name);
    /// Replaces the scene now with a scene file's text; `label` names it in messages.
    Status loadSceneText(const std::string& text, const std::string& label);
    Status loadSceneFile(const std::filesystem::path& file);
    const std::string& sceneName() const { return m_sceneName; }

    // [SECTION] systems
    template <class T> T& system() {
        if (T* found = findSystem<T>()) return *found;
        auto owned = std::make_unique<T>(*this);
        T& ref = *owned;
        addSystem(systemSlot<T>(), std::move(owned));
        return ref;
    }
    template <class T> T* findSystem() const {
        const size_t slot = systemSlot<T>();
        return slot < m_systemBySlot.size() ? static_cast<T*>(m_systemBySlot[slot]) : nullptr;
    }

private:
    friend class GameObject;
    friend class Component;
    friend class SceneBuilder;
    friend class Transform;
    struct RoutineEntry;
    struct DelayedCall;
    struct PendingDestroy;
    struct CloneMap;
    struct ClonePair;

    // Lifecycle of components and objects.
    void refreshActivation(GameObject& object);
    void activateComponent(Component& c);
    void deactivateComponent(Component& c);
    void queueStart(Component& c);
    void registerHooks(Component& c);
    void unregisterHooks(Component& c);
    void destroyComponentNow(Component& c);
    void destroySubtree(GameObject& o);
    std::unique_ptr<GameObject> detach(GameObject& o);
    void attach(std::unique_ptr<GameObject> o, Transform* parent, int index = -1);
    void reparent(GameObject& o, Transform* parent);
    void runStarts();
    void runHookList(int slot, void (Component::*hook)());
    void compactHookLists();
    void runRoutines();
    void runDelayedCalls();
    void runPendingDestroys();
    void replaceScene(std::vector<std::unique_ptr<GameObject>> roots,
                      std::map<std::string, std::unique_ptr<GameObject>, std::less<>> templates, std::string name);

    // The searches' lists by type and tag (engine_lookup.cpp). An object is listed while it and every parent are
    // active in the running scene, with its live components; a search puts only what it returns in walk order.
    // The objects of a subtree mostly share a tag (a copy's parts are all "Untagged"), so a walk over one tries
    // the list of the last object's tag before a search.
    using TagLists = std::map<std::string, std::vector<GameObject*>, std::less<>>;
    void listSubtree(GameObject& o);
    void listSubtree(GameObject& o, TagLists::iterator& last);
    void unlistSubtree(GameObject& o);
    void unlistSubtree(GameObject& o, TagLists::iterator& last);
    void listComponent(Component& c);
    void unlistComponent(Component& c);
    void listTag(GameObject& o);
    void listTag(GameObject& o, TagLists::iterator& last);
    void unlistTag(GameObject& o);
    void unlistTag(GameObject& o, TagLists::iterator& last);
    static bool listed(const GameObject& o) { return o.m_tagSlot >= 0; }
    std::vector<uint32_t> walkKey(const GameObject& object, const Component* component) const;
    template <class T, class KeyOf> void sortInWalkOrder(std::vector<T*>& items, bool firstOnly, KeyOf keyOf) const;
    /// Whether `c` is a T. A cast that fails costs far more than comparing types, so a final T is compared.
    template <class T> static bool isA(const Component& c) {
        if constexpr (std::is_base_of_v<T, Component>)
            return true;
        else if constexpr (std::is_final_v<T>)
            return typeid(c) == typeid(T);
        else
            return dynamic_cast<const T*>(&c) != nullptr;
    }
    /// The listed components that `is` accepts, in walk order (only the first when `firstOnly`).
    std::vector<Component*> componentsOfType(std::type_index cpp, bool (*is)(const Component&), bool firstOnly) const;

    // Routines and delayed calls (component.cpp forwards here).
    void addRoutine(Component& owner, Routine routine);
    void stopRoutines(const Component& owner);
    void forgetRoutine(RoutineEntry& r);
    bool addDelayedCall(Component& owner, std::string_view method, float delay);
    void cancelDelayedCalls(const Component& owner, std::string_view method);
    bool hasDelayedCall(const Component& owner, std::string_view method) const;
    /// Each system type gets a small number of its own on first use, so finding a system is an index.
    static size_t newSystemSlot();
    template <class T> static size_t systemSlot() {
        static const size_t slot = newSystemSlot();
        return slot;
    }
    void addSystem(size_t slot, std::unique_ptr<EngineSystem> system);
    template <class F> void forEachSystem(F&& f) {
        // A copy: a stage may create a system on first use.
        std::vector<EngineSystem*> systems;
        systems.reserve(m_systems.size());
        for (auto& s : m_systems)
            systems.push_back(s.get());
        for (EngineSystem* s : systems)
            f(*s);
    }

    // Copies (engine.cpp).
    struct TreeExtent {
        size_t objects = 0;
        size_t entries = 0; ///< objects and their components, the entries of a copy's map
        int height = 0;     ///< levels, 1 for a lone object
    };
    static TreeExtent extentOf(const GameObject& root);
    static int depthOf(const Transform* parent);
    bool copyAllowed(const GameObject& original, const Transform* parent, const TreeExtent& extent);
    /// cloneDetached with the extent's count of map entries known.
    std::unique_ptr<GameObject> cloneDetached(const GameObject& original, size_t entries);
    std::unique_ptr<GameObject> cloneTree(const GameObject& original, CloneMap& map);
    /// Copies the fields of every component `map` holds a copy of, once the copy's tree is whole.
    void copyFields(const CloneMap& map);

public:
    /// A detached copy of `original` (same names; hooks have not run), for the scene loader.
    std::unique_ptr<GameObject> cloneDetached(const GameObject& original);

private:
    Clock m_clock;
    double m_time = 0;
    double m_accumulator = 0;
    bool m_inFixedStep = false;
    int m_screenWidth = 1280;
    int m_screenHeight = 720;
    Random m_random;

    size_t m_objectCount = 0; ///< before the object stores: they are destroyed first
    uint64_t m_reparentCount = 0;
    bool m_copyLimitWarned = false;
    std::vector<std::string> m_templatesLoading; ///< library templates being read, outermost first
    std::vector<std::unique_ptr<GameObject>> m_roots;
    std::vector<std::unique_ptr<GameObject>> m_graveyard;
    std::vector<std::unique_ptr<Component>> m_componentGraveyard;
    std::map<std::string, std::unique_ptr<GameObject>, std::less<>> m_sceneTemplates;
    std::map<std::string, std::unique_ptr<GameObject>, std::less<>> m_libraryTemplates;

    std::vector<std::vector<Component*>> m_typeLists; ///< listed components, one list per registered type
    std::unordered_map<const TypeInfo*, size_t> m_typeListOf;
    /// For each C++ type searched for: whether each type list's components are one (1), are not (-1) or untested (0).
    mutable std::unordered_map<std::type_index, std::vector<int8_t>> m_typeVerdicts;
    TagLists m_tagLists; ///< listed objects by tag

    std::vector<Component*> m_hookLists[4];
    bool m_hookListsDirty = false;
    std::vector<Ref<Component>> m_startQueue;
    std::vector<std::unique_ptr<RoutineEntry>> m_routines;
    std::unordered_map<const Component*, std::vector<RoutineEntry*>> m_routinesByOwner; ///< live entries only
    RoutineEntry* m_runningRoutine = nullptr;
    std::vector<DelayedCall> m_delayedCalls;
    std::vector<PendingDestroy> m_pendingDestroys;
    std::vector<ClonePair> m_clonePairs; ///< the block of the last copy's map, kept empty for the next copy

    std::filesystem::path m_assetRoot;
    std::string m_sceneName;
    std::string m_pendingScene;

    std::vector<std::unique_ptr<EngineSystem>> m_systems;
    std::vector<EngineSystem*> m_systemBySlot; ///< by systemSlot<T>(); nullptr where none was made

    friend std::shared_ptr<void>& detail::engineSlot(Engine& engine, const void* key);
    /// This engine's copies of the process-wide values (EngineLocal), by the address of each.
    std::unordered_map<const void*, std::shared_ptr<void>> m_locals;
};

} // namespace platform
