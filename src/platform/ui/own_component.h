#pragma once
// The interface's own component lookups by registered type: a pointer comparison per component where
// getComponent's dynamic_cast walks the class tree (the layout asks this of every element, every frame).

#include "platform/core/descriptor.h"
#include "platform/core/game_object.h"

#include <type_traits>

namespace platform::ui {

/// True when `c` is a T; for final types the same answer as a dynamic_cast.
template <class T> bool isExactly(const Component& c) {
    static_assert(std::is_final_v<T>);
    static const TypeInfo& type = TypeRegistry::global().require<T>();
    return &c.type() == &type;
}

/// The first live T on `object`, or nullptr: getComponent<T>() for a final T.
template <class T> T* ownComponent(const GameObject& object) {
    for (const auto& c : object.components())
        if (isExactly<T>(*c) && c->alive()) return static_cast<T*>(c.get());
    return nullptr;
}

/// The first live T on `object` or its parents: getComponentInParent<T>() for a final T.
template <class T> T* ownComponentInParent(const GameObject& object) {
    for (const GameObject* o = &object; o; o = o->parent())
        if (T* c = ownComponent<T>(*o)) return c;
    return nullptr;
}

} // namespace platform::ui
