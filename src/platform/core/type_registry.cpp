/*
 * Holds one TypeInfo per registered C++ type and looks it up by name or by type, then answers
 * questions about its members, methods and bases. Registration goes through insert(), which
 * creates the entry and enters it in both maps. The maps hold pointers into a deque that only
 * grows at its end, so pointers handed out stay valid as more types register.
 */
#include "platform/core/type_registry.h"

#include "platform/core/component.h"

#include <algorithm>
#include <cassert>
#include <cxxabi.h>

namespace platform {

const Member* TypeInfo::member(std::string_view n) const {
    for (const Member& m : members)
        if (m.name == n) return &m;
    return nullptr;
}

const Method* TypeInfo::method(std::string_view n, size_t arity) const {
    for (const Method& m : methods)
        if (m.name == n && m.params.size() == arity) return &m;
    return nullptr;
}

bool TypeInfo::hasMethod(std::string_view n) const {
    return std::any_of(methods.begin(), methods.end(), [&](const Method& m) { return m.name == n; });
}

bool TypeInfo::derivesFrom(const TypeInfo& other) const {
    if (this == &other) return true;
    if (other.cpp == typeid(Component)) return component; // every component is a Component
    // The search is not recursive: a base of a base is found only if it is listed here itself.
    return std::find(bases.begin(), bases.end(), &other) != bases.end();
}

TypeRegistry& TypeRegistry::global() {
    static TypeRegistry registry;
    return registry;
}

// For a known type the passed name is ignored and `fresh` is false, telling the caller that the
// entry already existed.
TypeInfo& TypeRegistry::insert(std::type_index cpp, std::string name, bool& fresh) {
    if (auto it = m_byType.find(cpp); it != m_byType.end()) {
        fresh = false;
        return *it->second;
    }
    fresh = true;
    TypeInfo& info = m_types.emplace_back();
    info.name = std::move(name);
    info.cpp = cpp;
    m_byType[cpp] = &info;
    // Two types under one name is a programmer error (give one an explicit name); the first keeps it.
    const bool unique = m_byName.emplace(info.name, &info).second;
    // Gone when NDEBUG is defined; the later type can then be found by its type but not by name.
    assert(unique && "two types registered under one name");
    (void)unique;
    return info;
}

const TypeInfo* TypeRegistry::find(std::string_view name) const {
    auto it = m_byName.find(name);
    return it == m_byName.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::find(std::type_index type) const {
    auto it = m_byType.find(type);
    return it == m_byType.end() ? nullptr : it->second;
}

// Names come out sorted, as the map orders them.
std::vector<std::string> TypeRegistry::names() const {
    std::vector<std::string> out;
    for (const auto& [n, t] : m_byName)
        out.push_back(n);
    return out;
}

std::string TypeRegistry::unqualifiedName(const std::type_info& info) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(info.name(), nullptr, nullptr, &status);
    // Falls back to the raw type name if demangling fails. The text is copied here, before the
    // buffer, which the caller must free, is released.
    std::string name = status == 0 && demangled ? demangled : info.name();
    std::free(demangled);
    const size_t colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

} // namespace platform
