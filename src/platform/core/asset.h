#pragma once
// Named, shared, immutable assets (pictures, sounds, materials) and the library that loads them.
//
// Each asset kind registers a loader; scene files name assets by string ("sprites/wood").

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>

namespace platform {

/// A shared handle to a loaded asset of kind T, with the name it was loaded by. Copies share the name
/// as well as the value, so copying a handle (every template copy does) allocates nothing.
template <class T> class Asset {
public:
    using element_type = T;
    Asset() = default;
    Asset(std::string name, std::shared_ptr<const T> value)
        : m_name(std::make_shared<const std::string>(std::move(name))), m_value(std::move(value)) {}

    const T* get() const { return m_value.get(); }
    const T* operator->() const { return m_value.get(); }
    const T& operator*() const { return *m_value; }
    explicit operator bool() const { return m_value != nullptr; }
    const std::string& name() const {
        static const std::string none;
        return m_name ? *m_name : none;
    }
    friend bool operator==(const Asset& a, const Asset& b) { return a.m_value == b.m_value; }

private:
    std::shared_ptr<const std::string> m_name;
    std::shared_ptr<const T> m_value;
};

class AssetLibrary {
public:
    static AssetLibrary& global();

    template <class T>
    using Loader = std::function<std::shared_ptr<const T>(std::string_view name, std::string& error)>;

    /// Sets the loader of kind T (a later call replaces it).
    template <class T> void setLoader(Loader<T> loader) {
        m_loaders[typeid(T)] = [loader = std::move(loader)](std::string_view n, std::string& e) {
            return std::static_pointer_cast<const void>(loader(n, e));
        };
    }

    /// The asset `name` of kind T, loaded once and shared; empty with `error` set when it cannot be had.
    template <class T> Asset<T> load(const std::string& name, std::string& error) {
        auto shared = loadRaw(typeid(T), name, error);
        return shared ? Asset<T>(name, std::static_pointer_cast<const T>(shared)) : Asset<T>();
    }

private:
    std::shared_ptr<const void> loadRaw(std::type_index kind, const std::string& name, std::string& error);

    std::map<std::type_index, std::function<std::shared_ptr<const void>(std::string_view, std::string&)>> m_loaders;
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<const void>> m_cache;
};

} // namespace platform
