#pragma once
// NameMap: a map from names to values for the handful of entries a component or system keeps.

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

/// Entries in name order in one vector. A lookup scans them, comparing lengths first, which for a few
/// entries is far quicker than a tree that compares whole names at every node; iteration is in name
/// order, as a std::map's.
template <class V> class NameMap {
public:
    using value_type = std::pair<std::string, V>;
    using iterator = typename std::vector<value_type>::iterator;
    using const_iterator = typename std::vector<value_type>::const_iterator;

    iterator find(std::string_view name) {
        return std::find_if(m_entries.begin(), m_entries.end(), [&](const value_type& e) { return e.first == name; });
    }
    const_iterator find(std::string_view name) const {
        return std::find_if(m_entries.begin(), m_entries.end(), [&](const value_type& e) { return e.first == name; });
    }
    bool contains(std::string_view name) const { return find(name) != end(); }
    /// The value under `name`, a V{} put in its place in name order when there is none.
    V& operator[](std::string_view name) {
        if (auto it = find(name); it != end()) return it->second;
        const auto at = std::lower_bound(m_entries.begin(), m_entries.end(), name,
                                         [](const value_type& e, std::string_view n) { return e.first < n; });
        return m_entries.emplace(at, std::string(name), V{})->second;
    }
    iterator erase(const_iterator it) { return m_entries.erase(it); }
    void clear() { m_entries.clear(); }
    bool empty() const { return m_entries.empty(); }
    size_t size() const { return m_entries.size(); }

    iterator begin() { return m_entries.begin(); }
    iterator end() { return m_entries.end(); }
    const_iterator begin() const { return m_entries.begin(); }
    const_iterator end() const { return m_entries.end(); }

private:
    std::vector<value_type> m_entries;
};

} // namespace platform
