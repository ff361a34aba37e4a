#pragma once
// GameObject: a named node of the scene with a tag, a layer, an active flag, a Transform and components.

#include "platform/core/component.h"
#include "platform/core/transform.h"

#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace platform {

class GameObject final : public Object {
public:
    /// `components`: room for that many components, its Transform included, so that a copy adds them without growing.
    GameObject(Engine& engine, std::string name, size_t components = 1);
    ~GameObject() override;

    // From the components' pool: a template copy makes an object for every node.
    static void* operator new(std::size_t size) { return detail::poolAllocate(size); }
    static void operator delete(void* block, std::size_t size) { detail::poolFree(block, size); }

    Engine& engine() const { return *m_engine; }
    Transform& transform() const { return *m_transform; }

    const std::string& name() const { return m_name; }
    void setName(std::string name) { m_name = std::move(name); }
    const std::string& tag() const { return m_tag; }
    void setTag(std::string tag);
    bool compareTag(std::string_view tag) const { return m_tag == tag; }
    /// [Limit: 0..31] values outside are clamped.
    int layer() const { return m_layer; }
    void setLayer(int layer);

    bool activeSelf() const { return m_activeSelf; }
    /// Own flag set, every parent active, and part of the running scene (not a template).
    bool activeInHierarchy() const { return m_activeInHierarchy; }
    void setActive(bool active);
    /// True for objects under construction and for templates: no hooks run for them.
    bool detached() const;

    /// Adds a component of a registered type; on a running active object its hooks run at once.
    template <class T> T& addComponent() {
        static_assert(std::is_base_of_v<Component, T>);
        return static_cast<T&>(addComponent(typeOf<T>()));
    }
    Component& addComponent(const TypeInfo& type);

    template <class T> T* getComponent() const {
        for (const auto& c : m_components)
            if (T* t = as<T>(*c); t && t->alive()) return t;
        return nullptr;
    }
    /// `c` as a T, or nullptr. A cast that fails walks the class tree and compares type names, so a
    /// final T is told by its registered type instead, one comparison (nothing is a T before T is
    /// registered); for any other component type T, whether a registered type is a T is the same for
    /// every component of it, so each registered type is cast once and the answer is looked up after.
    template <class T> static T* as(Component& c) {
        if constexpr (std::is_final_v<T>) {
            static const TypeInfo* type = nullptr;
            if (!type) type = registeredType(typeid(T));
            return type && &c.type() == type ? static_cast<T*>(&c) : nullptr;
        } else if constexpr (std::is_base_of_v<Component, T> && !std::is_same_v<Component, T>) {
            thread_local std::unordered_map<const TypeInfo*, bool> isT;
            const auto [it, fresh] = isT.try_emplace(&c.type(), false);
            if (fresh) it->second = dynamic_cast<T*>(&c) != nullptr;
            return it->second ? static_cast<T*>(&c) : nullptr;
        } else {
            return dynamic_cast<T*>(&c);
        }
    }
    /// First component of T on this object or its children, depth first; inactive ones only when asked.
    template <class T> T* getComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !m_activeInHierarchy && !detached()) return nullptr;
        if (auto* c = getComponent<T>()) return c;
        for (const auto& ch : m_children)
            if (auto* c = ch->getComponentInChildren<T>(includeInactive)) return c;
        return nullptr;
    }
    template <class T> std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        collect<T>(out, includeInactive);
        return out;
    }
    /// First component of T on this object or its parents.
    template <class T> T* getComponentInParent() const {
        for (const GameObject* o = this; o; o = o->m_parent)
            if (auto* c = o->getComponent<T>()) return c;
        return nullptr;
    }
    /// Its Transform first, then the rest in the order added. The list's block comes from the components' pool,
    /// as a template copy makes one for each of its objects.
    using ComponentList = std::vector<std::unique_ptr<Component>, detail::PoolAllocator<std::unique_ptr<Component>>>;
    const ComponentList& components() const { return m_components; }
    Component* componentOfType(std::string_view typeName) const;

    GameObject* parent() const { return m_parent; }
    const std::vector<std::unique_ptr<GameObject>>& children() const { return m_children; }
    /// Slash-joined names from the scene root, with [n] for later siblings of the same name.
    std::string path() const;

private:
    friend class Engine;
    friend class Transform;
    friend class SceneBuilder;
    template <class T> static const TypeInfo& typeOf();
    /// The registration of a C++ type, or nullptr while it has none.
    static const TypeInfo* registeredType(const std::type_info& type);
    /// Every change of parent goes through here, so the transform's world values follow it.
    void setParentObject(GameObject* parent) {
        m_parent = parent;
        m_transform->parentChanged();
    }
    template <class T> void collect(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !m_activeInHierarchy && !detached()) return;
        for (const auto& c : m_components)
            if (T* t = as<T>(*c); t && t->alive()) out.push_back(t);
        for (const auto& ch : m_children)
            ch->collect<T>(out, includeInactive);
    }

    Engine* m_engine;
    std::string m_name;
    std::string m_tag = "Untagged";
    int m_layer = 0;
    bool m_activeSelf = true;
    bool m_activeInHierarchy = false;
    bool m_rootAttached = false; ///< meaningful on roots: part of the running scene
    bool m_persistent = false;   ///< meaningful on roots: kept across scene loads
    bool m_destroyQueued = false;
    int32_t m_tagSlot = -1; ///< place in the engine's search list of its tag (-1: not listed)
    Transform* m_transform = nullptr;
    GameObject* m_parent = nullptr;
    ComponentList m_components;
    std::vector<std::unique_ptr<GameObject>> m_children;
};

} // namespace platform

#include "platform/core/type_registry.h"

template <class T> const platform::TypeInfo& platform::GameObject::typeOf() {
    return platform::TypeRegistry::global().require<T>();
}
