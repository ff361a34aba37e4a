#pragma once
// The registry of component and record types: names, factories, hooks and descriptors.

#include "platform/core/value_type.h"

#include <deque>
#include <map>
#include <memory>
#include <type_traits>
#include <typeindex>

namespace platform {

class Component;

struct TypeInfo {
    std::string name;
    std::type_index cpp = typeid(void);
    std::function<std::unique_ptr<Component>()> create; ///< empty for records
    uint8_t hooks = 0;                                  ///< HookBits the type overrides
    bool component = false;                             ///< a Component type (else a record)
    std::vector<Member> members;
    std::vector<Method> methods;

    const Member* member(std::string_view n) const;
    /// The operation `n` taking `arity` arguments, or nullptr.
    const Method* method(std::string_view n, size_t arity) const;
    bool hasMethod(std::string_view n) const;
    /// True for T and types whose descriptor starts from T's (see Descriptor::base).
    bool derivesFrom(const TypeInfo& other) const;
    std::vector<const TypeInfo*> bases;
};

template <class T> class Descriptor;

class TypeRegistry {
public:
    static TypeRegistry& global();

    /// Registers T under its unqualified C++ name (`game::MouseLook` is "MouseLook"); once, as below.
    template <class T> const TypeInfo& add() {
        if (const TypeInfo* t = find(std::type_index(typeid(T)))) return *t;
        return add<T>(unqualifiedName(typeid(T)));
    }
    /// Registers T under `name`, for names that are not the C++ one (once; later calls return the
    /// first registration).
    template <class T> const TypeInfo& add(std::string name);
    /// T's registration, registering it under its unqualified C++ name if need be.
    template <class T> const TypeInfo& require() { return add<T>(); }

    const TypeInfo* find(std::string_view name) const;
    const TypeInfo* find(std::type_index type) const;
    std::vector<std::string> names() const;

private:
    TypeInfo& insert(std::type_index cpp, std::string name, bool& fresh);
    static std::string unqualifiedName(const std::type_info& info);

    std::deque<TypeInfo> m_types;
    std::map<std::string, TypeInfo*, std::less<>> m_byName;
    std::map<std::type_index, TypeInfo*> m_byType;
};

/// Runs `registration` on the global registry the first time this call is reached and never again
/// (each lambda is a type of its own, so each call site runs once). Every folder registers so:
///   void registerTypes() { registerOnce([](TypeRegistry& r) { r.add<Camera>(); }); }
template <class F> void registerOnce(F registration) {
    static_assert(std::is_class_v<F>, "pass a lambda: call sites sharing a function type would share one run");
    static const bool done = (registration(TypeRegistry::global()), true);
    (void)done;
}

} // namespace platform

#include "platform/core/descriptor.h"
