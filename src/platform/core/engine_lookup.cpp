// The scene-wide searches by type and by tag. What they may return is kept listed by type and by tag as objects
// and components come and go; a search puts only what it returns in the order a walk of the scene would give.

#include "platform/core/engine.h"

#include <algorithm>
#include <cassert>

namespace platform {

namespace {

// Removes the entry at `slot` by moving the last one into its place; `slotOf` gives where an entry is noted.
template <class T, class SlotOf> void removeAt(std::vector<T*>& list, int32_t& slot, SlotOf slotOf) {
    T* last = list.back();
    list[static_cast<size_t>(slot)] = last;
    slotOf(*last) = slot;
    list.pop_back();
    slot = -1;
}

} // namespace

void Engine::listSubtree(GameObject& o) {
    auto last = m_tagLists.end();
    listSubtree(o, last);
}

void Engine::listSubtree(GameObject& o, TagLists::iterator& last) {
    listTag(o, last);
    for (const auto& c : o.m_components)
        if (c->alive()) listComponent(*c);
    // Children already active are listed too: a hook may have switched this object back on in mid-change.
    for (const auto& child : o.m_children)
        if (child->m_activeInHierarchy && !listed(*child)) listSubtree(*child, last);
}

void Engine::unlistSubtree(GameObject& o) {
    auto last = m_tagLists.end();
    unlistSubtree(o, last);
}

void Engine::unlistSubtree(GameObject& o, TagLists::iterator& last) {
    // Nothing under an object that is not listed is listed.
    if (!listed(o)) return;
    unlistTag(o, last);
    for (const auto& c : o.m_components)
        unlistComponent(*c);
    for (const auto& child : o.m_children)
        unlistSubtree(*child, last);
}

void Engine::listComponent(Component& c) {
    if (c.m_typeSlot >= 0) return;
    // A list holds the components of one registered type, all made by its one factory, so whether one of them is
    // a C++ type answers for the whole list (see componentsOfType).
    assert(std::type_index(typeid(c)) == c.type().cpp);
    const auto [at, fresh] = m_typeListOf.try_emplace(&c.type(), m_typeLists.size());
    if (fresh) m_typeLists.emplace_back();
    std::vector<Component*>& list = m_typeLists[at->second];
    c.m_typeList = static_cast<int32_t>(at->second);
    c.m_typeSlot = static_cast<int32_t>(list.size());
    list.push_back(&c);
}

void Engine::unlistComponent(Component& c) {
    if (c.m_typeSlot < 0) return;
    removeAt(m_typeLists[static_cast<size_t>(c.m_typeList)], c.m_typeSlot,
             [](Component& moved) -> int32_t& { return moved.m_typeSlot; });
}

void Engine::listTag(GameObject& o) {
    auto last = m_tagLists.end();
    listTag(o, last);
}

void Engine::listTag(GameObject& o, TagLists::iterator& last) {
    if (listed(o)) return;
    if (last == m_tagLists.end() || last->first != o.m_tag) {
        last = m_tagLists.find(o.m_tag);
        if (last == m_tagLists.end()) last = m_tagLists.emplace(o.m_tag, std::vector<GameObject*>{}).first;
    }
    o.m_tagSlot = static_cast<int32_t>(last->second.size());
    last->second.push_back(&o);
}

void Engine::unlistTag(GameObject& o) {
    auto last = m_tagLists.end();
    unlistTag(o, last);
}

void Engine::unlistTag(GameObject& o, TagLists::iterator& last) {
    if (!listed(o)) return;
    if (last == m_tagLists.end() || last->first != o.m_tag) last = m_tagLists.find(o.m_tag);
    removeAt(last->second, o.m_tagSlot, [](GameObject& moved) -> int32_t& { return moved.m_tagSlot; });
    if (last->second.empty()) {
        m_tagLists.erase(last);
        last = m_tagLists.end();
    }
}

std::vector<uint32_t> Engine::walkKey(const GameObject& object, const Component* component) const {
    // The index among its siblings of each object from the root down, plus one; then, for a component, 0 and its
    // index on the object. A parent's key is a prefix of its children's, and its components' keys sort before theirs.
    std::vector<uint32_t> key;
    if (component) {
        const auto& list = object.m_components;
        const auto at = std::find_if(list.begin(), list.end(), [&](const auto& c) { return c.get() == component; });
        key.push_back(static_cast<uint32_t>(at - list.begin()));
        key.push_back(0);
    }
    for (const GameObject* o = &object; o; o = o->m_parent) {
        const auto& siblings = o->m_parent ? o->m_parent->m_children : m_roots;
        const auto at = std::find_if(siblings.begin(), siblings.end(), [&](const auto& s) { return s.get() == o; });
        key.push_back(static_cast<uint32_t>(at - siblings.begin()) + 1);
    }
    std::reverse(key.begin(), key.end());
    return key;
}

template <class T, class KeyOf>
void Engine::sortInWalkOrder(std::vector<T*>& items, bool firstOnly, KeyOf keyOf) const {
    if (items.size() < 2) return;
    std::vector<std::pair<std::vector<uint32_t>, T*>> keyed;
    keyed.reserve(items.size());
    for (T* item : items)
        keyed.emplace_back(keyOf(*item), item);
    if (firstOnly) {
        items.assign(1, std::min_element(keyed.begin(), keyed.end())->second);
        return;
    }
    std::sort(keyed.begin(), keyed.end());
    for (size_t i = 0; i < keyed.size(); ++i)
        items[i] = keyed[i].second;
}

std::vector<Component*> Engine::componentsOfType(std::type_index cpp, bool (*is)(const Component&),
                                                 bool firstOnly) const {
    std::vector<int8_t>& verdicts = m_typeVerdicts[cpp];
    verdicts.resize(m_typeLists.size(), 0);
    std::vector<Component*> found;
    for (size_t i = 0; i < m_typeLists.size(); ++i) {
        const std::vector<Component*>& list = m_typeLists[i];
        if (list.empty()) continue;
        if (verdicts[i] == 0) verdicts[i] = is(*list.front()) ? 1 : -1;
        if (verdicts[i] > 0) found.insert(found.end(), list.begin(), list.end());
    }
    sortInWalkOrder(found, firstOnly, [&](const Component& c) { return walkKey(c.gameObject(), &c); });
    return found;
}

GameObject* Engine::findWithTag(std::string_view tag) const {
    const auto it = m_tagLists.find(tag);
    if (it == m_tagLists.end()) return nullptr;
    std::vector<GameObject*> found = it->second;
    sortInWalkOrder(found, true, [&](const GameObject& o) { return walkKey(o, nullptr); });
    return found.front();
}

std::vector<GameObject*> Engine::findObjectsWithTag(std::string_view tag) const {
    const auto it = m_tagLists.find(tag);
    if (it == m_tagLists.end()) return {};
    std::vector<GameObject*> found = it->second;
    sortInWalkOrder(found, false, [&](const GameObject& o) { return walkKey(o, nullptr); });
    return found;
}

} // namespace platform
