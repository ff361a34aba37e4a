#pragma once
// EngineLocal and EngineRef: process-wide game statics (`Instance`, a class's shared state) with one
// copy per engine, so that two engines in one process, or a new one after an old one, never share them.
//
// Reads and writes go to the current engine: the one whose frame, scene load or teardown runs,
// else the one that last did any of these or was made last. A new engine starts with every value
// made afresh (from its initial value); with no engine alive a read gives that value and a write is lost.

#include "platform/core/ref.h"

#include <memory>
#include <utility>

namespace platform {

class Engine;
class Component;

namespace detail {
/// The current engine, or nullptr when none is alive.
Engine* currentEngine();
/// `engine`'s slot for the value keyed by `key` (empty until first used).
std::shared_ptr<void>& engineSlot(Engine& engine, const void* key);
/// The engine `component` belongs to.
Engine& engineOf(const Component& component);
} // namespace detail

/// A value of type T each engine has its own copy of.
template <class T> class EngineLocal {
public:
    EngineLocal() = default;
    /// Each engine's copy starts as `initial`.
    explicit EngineLocal(T initial) : m_initial(std::move(initial)) {}

    /// The current engine's copy.
    T& value() const {
        Engine* engine = detail::currentEngine();
        if (!engine) {
            m_none = m_initial;
            return m_none;
        }
        return in(*engine);
    }
    /// `engine`'s copy.
    T& in(Engine& engine) const {
        std::shared_ptr<void>& slot = detail::engineSlot(engine, this);
        if (!slot) slot = std::make_shared<T>(m_initial);
        return *static_cast<T*>(slot.get());
    }
    operator T&() const { return value(); }
    EngineLocal& operator=(const T& v) {
        value() = v;
        return *this;
    }

private:
    T m_initial{};
    mutable T m_none{};
};

/// A weak handle to a component, one per engine: the `Instance` of a component there is one of.
template <class T> class EngineRef {
public:
    T* get() const { return m_ref.value().get(); }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    /// Points the handle of `target`'s own engine at it (nullptr clears the current engine's).
    EngineRef& operator=(T* target) {
        if (target)
            m_ref.in(detail::engineOf(*target)) = Ref<T>(target);
        else
            m_ref.value().reset();
        return *this;
    }
    void reset() { m_ref.value().reset(); }

private:
    EngineLocal<Ref<T>> m_ref;
};

} // namespace platform
