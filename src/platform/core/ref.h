#pragma once
// Weak handles to engine objects: a Ref reads as none once its target is destroyed.

#include "platform/core/component_pool.h"

#include <memory>
#include <type_traits>

namespace platform {

/// Base of everything a Ref can point at. Destroying it expires its life token at once,
/// even while its memory is still held until the end of the frame.
class Object {
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    /// False once destroyed (the object may still be in memory until the frame ends).
    bool alive() const { return m_life != nullptr; }
    const std::shared_ptr<const char>& lifeToken() const { return m_life; }

protected:
    void expire() { m_life.reset(); }

private:
    // From the pools: a template copy makes a token for each of its objects and components.
    std::shared_ptr<const char> m_life = std::allocate_shared<const char>(detail::PoolAllocator<const char>(), '\0');
};

/// A weak reference to an Object of type T.
template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : m_ptr(target) {
        if (target) m_token = target->lifeToken();
    }
    Ref(T& target) : Ref(&target) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(other.get()) {}

    /// The target, or nullptr when none or destroyed.
    T* get() const { return m_token.expired() ? nullptr : m_ptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    void reset() { *this = Ref(); }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

private:
    std::weak_ptr<const char> m_token;
    T* m_ptr = nullptr;
};

} // namespace platform
