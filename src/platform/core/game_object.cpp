/*
 * Builds scene nodes and reports their changes to the engine. The constructor makes the Transform
 * itself, so it heads the component list before addComponent can append anything. Tag and
 * component changes reach the engine's lists only while the object is listed there. The path and
 * detached queries climb to the root, whose flag tells whether the tree belongs to the running
 * scene.
 */
#include "platform/core/game_object.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"

#include <algorithm>

namespace platform {

GameObject::GameObject(Engine& engine, std::string name, size_t components)
    : m_engine(&engine), m_name(std::move(name)) {
    ++engine.m_objectCount;
    m_components.reserve(components);
    auto transform = std::unique_ptr<Component>(new Transform());
    transform->m_object = this;
    // Looked up once: every object made (a template copy makes dozens) needs it.
    static const TypeInfo& transformType = TypeRegistry::global().add<Transform>();
    transform->m_type = &transformType;
    // Taken before the move empties the local pointer; the list then owns the Transform, whose
    // address stays the same.
    m_transform = static_cast<Transform*>(transform.get());
    m_components.push_back(std::move(transform));
}

// Balances the constructor's increment, so the engine must outlive its objects.
GameObject::~GameObject() { --m_engine->m_objectCount; }

void GameObject::setTag(std::string tag) {
    if (!Engine::listed(*this)) {
        m_tag = std::move(tag);
        return;
    }
    // Must precede the assignment: unlistTag gets only the object, so m_tag still has to hold the
    // old tag.
    m_engine->unlistTag(*this);
    m_tag = std::move(tag);
    m_engine->listTag(*this);
}

void GameObject::setLayer(int layer) { m_layer = std::clamp(layer, 0, 31); }

bool GameObject::detached() const {
    const GameObject* root = this;
    while (root->m_parent)
        root = root->m_parent;
    return !root->m_rootAttached;
}

void GameObject::setActive(bool active) {
    if (m_activeSelf == active || !alive()) return;
    m_activeSelf = active;
    m_engine->refreshActivation(*this);
}

Component& GameObject::addComponent(const TypeInfo& type) {
    if (!type.create) {
        log::error("cannot add component '" + type.name + "': it is not a component type that can be created");
        return *m_transform;
    }
    std::unique_ptr<Component> c = type.create();
    // Owner and type are set before the engine sees the component, because activation can run its
    // hooks at once.
    c->m_object = this;
    c->m_type = &type;
    Component& ref = *c;
    m_components.push_back(std::move(c));
    if (Engine::listed(*this)) m_engine->listComponent(ref);
    if (m_activeInHierarchy) m_engine->activateComponent(ref);
    return ref;
}

Component* GameObject::componentOfType(std::string_view typeName) const {
    const TypeInfo* want = TypeRegistry::global().find(typeName);
    if (!want) return nullptr;
    // A base type's name also finds derived components; the first live match in list order wins.
    for (const auto& c : m_components)
        if (c->alive() && c->type().derivesFrom(*want)) return c.get();
    return nullptr;
}

const TypeInfo* GameObject::registeredType(const std::type_info& type) {
    return TypeRegistry::global().find(std::type_index(type));
}

namespace {

// "Name" for the first sibling of that name, "Name[n]" for the n-th later one.
std::string indexedName(const GameObject& o, const std::vector<std::unique_ptr<GameObject>>& siblings) {
    // Counts live namesakes ahead of this object: the third live "Crate" gets index 2 and becomes
    // "Crate[2]". Destroyed siblings are skipped, so an index can shift.
    int index = 0;
    for (const auto& s : siblings) {
        if (s.get() == &o) break;
        if (s->alive() && s->name() == o.name()) ++index;
    }
    return index == 0 ? o.name() : o.name() + "[" + std::to_string(index) + "]";
}

} // namespace

std::string GameObject::path() const {
    std::string out;
    const GameObject* o = this;
    // Prepends each level and leaves `o` at the root: a second "Crate" under "Level" gives
    // "/Crate[1]", then "Level/Crate[1]".
    for (; o->m_parent; o = o->m_parent)
        out = "/" + indexedName(*o, o->m_parent->m_children) + out;
    if (o->m_rootAttached) return indexedName(*o, m_engine->roots()) + out;
    if (const std::string* t = m_engine->templateNameOf(*o)) return "templates/" + *t + out;
    return o->m_name + out;
}

} // namespace platform
