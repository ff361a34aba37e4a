#pragma once
// The runtime description of a value type: how a field reads from and prints to JSON, copies
// into a clone, and how selectors walk into it (record members, array elements, references).

#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class GameObject;
class Component;
class Object;
using Json = nlohmann::ordered_json;

/// The result of an operation on data: empty `error` means success.
struct [[nodiscard]] Status {
    std::string error;
    bool ok() const { return error.empty(); }
    static Status success() { return {}; }
    static Status fail(std::string message) { return {std::move(message)}; }
};

/// Resolves the names a value refers to (object paths, templates) while reading it.
class ReadContext {
public:
    virtual ~ReadContext() = default;
    /// An object by path ("Player/Camera") or template ("templates/Crate"), or nullptr with `error` set.
    virtual GameObject* findObject(std::string_view path, std::string& error) = 0;
};

/// For values that may not name objects (operation arguments of bindings and delayed calls).
class NoReferences final : public ReadContext {
public:
    GameObject* findObject(std::string_view path, std::string& error) override;
};

/// Maps references inside a copied subtree onto the copy while cloning.
class CopyContext {
public:
    virtual ~CopyContext() = default;
    virtual Object* remap(Object* original) const = 0;
};

struct Member;

class ValueType {
public:
    enum class Kind { Bool, Int, Float, String, Enum, Vector, Record, Reference, Asset, Binding };
    virtual ~ValueType() = default;
    virtual Kind kind() const = 0;
    /// What the value is, for messages ("float", "3-vector", "array of int").
    virtual std::string name() const = 0;
    virtual Json toJson(const void* value) const = 0;
    virtual Status fromJson(void* value, const Json& json, ReadContext& ctx) const = 0;
    virtual void copy(void* dst, const void* src, const CopyContext& ctx) const = 0;

    // Navigation for selectors.
    virtual const Member* member(std::string_view) const { return nullptr; }
    virtual const std::vector<Member>* members() const { return nullptr; }
    virtual size_t size(const void*) const { return 0; }
    virtual void* element(void*, size_t) const { return nullptr; }
    virtual const ValueType* elementType() const { return nullptr; }
    /// The referenced object or component, for reference kinds.
    virtual Object* target(const void*) const { return nullptr; }
};

/// A described field (with an address) or property (getter and setter only).
struct Member {
    std::string name;
    const ValueType* type = nullptr;
    std::function<void*(void* owner)> address; ///< empty for properties
    std::function<Json(const void* owner)> get;
    std::function<Status(void* owner, const Json&, ReadContext&)> set;
    /// A property's setter called with the getter's value of another owner, for clones: no Json between.
    std::function<void(void* dst, const void* src)> copy;
    bool copied = true;   ///< copied into clones (fields are; properties only when marked)
    bool checked = false; ///< `set` refuses values that fail the field's check
};

/// Copies one member from `src` into `dst` while cloning (properties through their get and set).
void copyMember(const Member& m, void* dst, void* src, const CopyContext& ctx);

/// A described operation; overloads share a name and differ in arity.
struct Method {
    std::string name;
    std::vector<const ValueType*> params;
    std::function<Status(void* self, const Json& args, ReadContext&)> call;
    /// Converts the arguments without calling, so a binding's arguments are checked at load.
    std::function<Status(const Json& args, ReadContext&)> check;
};

/// Prints a float with the fewest digits that read back as the same float.
Json floatToJson(float value);

} // namespace platform
