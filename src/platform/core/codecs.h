/*
 * Turns a C++ type known at compile time into one shared object that writes, reads and copies
 * values of that type through untyped pointers. Arrays ask valueType again for their element type,
 * so nesting is handled by recursion, while records pass the TypeInfo of their type to common
 * helpers. A void pointer must address a value of exactly the type the object was made for, as it
 * is cast back unchecked. RecordType's members and RefType::componentType are defined in
 * descriptor.h, so code that instantiates them needs that header too.
 */
#pragma once
// valueType<T>(): the ValueType describing a C++ field type. Primitive types live in codecs.cpp;
// enums, arrays, records, references and assets are templates here.

#include "platform/core/asset.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/value_type.h"

#include <array>
#include <string>
#include <type_traits>
#include <vector>

namespace platform {

struct TypeInfo;
template <class T> class Descriptor;

/// Specialise with `static constexpr std::array<std::pair<E, const char*>, N> entries{...}`
/// to describe an enum; values print by name and read by name or number.
template <class E> struct EnumTraits;

/// A press bound in a scene file: an operation of a component with its arguments.
struct MethodBinding {
    Ref<Component> target;
    std::string method;
    // Starts as an empty array because a described operation refuses arguments that are not an
    // array, even when it takes none.
    Json args = Json::array();
    /// The objects the arguments name ("Path" or "Path:Type" strings for reference parameters),
    /// found when the scene loads and followed to their copies in a clone.
    std::vector<std::pair<std::string, Ref<GameObject>>> objects;
    /// Runs the operation; false (and a log message) if the target is gone.
    bool invoke() const;
    // Looks at the operation name only, so a binding whose target has since gone still counts as
    // bound; invoke() is what reports that.
    bool bound() const { return !method.empty(); }
};

template <class T> const ValueType* valueType();

namespace detail {

// These traits match the exact template and nothing else: std::vector<int> gives true, but const
// std::vector<int> gives false. Callers therefore strip const and references before asking for a
// type.
template <class T> struct IsVector : std::false_type {};
template <class T> struct IsVector<std::vector<T>> : std::true_type {};
template <class T> struct IsRef : std::false_type {};
template <class T> struct IsRef<Ref<T>> : std::true_type {};
template <class T> struct IsAsset : std::false_type {};
template <class T> struct IsAsset<Asset<T>> : std::true_type {};

const ValueType* boolType();
const ValueType* intType();
const ValueType* floatType();
const ValueType* stringType();
const ValueType* vec2Type();
const ValueType* vec3Type();
const ValueType* vec4Type();
const ValueType* quatType();
const ValueType* colorType();
const ValueType* bindingType();

// Both enum helpers work on int and a plain name list, so they need not be templates over the
// enum.
Json enumToJson(int value, const std::vector<std::pair<int, std::string>>& names);
Status enumFromJson(int& value, const Json& json, const std::vector<std::pair<int, std::string>>& names,
                    const std::string& typeName);

template <class E> class EnumType final : public ValueType {
public:
    // Flattens the entries to int once, in their declared order. Enumerators have to fit in an
    // int, since reading and writing both pass through one.
    EnumType() {
        for (const auto& [v, n] : EnumTraits<E>::entries)
            m_names.emplace_back(static_cast<int>(v), n);
    }
    Kind kind() const override { return Kind::Enum; }
    std::string name() const override { return "enum"; }
    Json toJson(const void* v) const override {
        return enumToJson(static_cast<int>(*static_cast<const E*>(v)), m_names);
    }
    Status fromJson(void* v, const Json& j, ReadContext&) const override {
        int raw = 0;
        Status s = enumFromJson(raw, j, m_names, name());
        // Stored only after a successful read, so a refused value leaves the field as it was.
        if (s.ok()) *static_cast<E*>(v) = static_cast<E>(raw);
        return s;
    }
    void copy(void* d, const void* s, const CopyContext&) const override {
        *static_cast<E*>(d) = *static_cast<const E*>(s);
    }

private:
    std::vector<std::pair<int, std::string>> m_names;
};

// Keeps no pointer to the element type but looks it up on each call. Building the array type thus
// never builds the element type, which lets a record's description include an array of that same
// record.
template <class T> class VectorType final : public ValueType {
public:
    Kind kind() const override { return Kind::Vector; }
    // Nested arrays spell themselves out: a vector of vectors of an enum is named "array of array
    // of enum".
    std::string name() const override { return "array of " + valueType<T>()->name(); }
    Json toJson(const void* v) const override {
        Json out = Json::array();
        for (const auto& e : *static_cast<const std::vector<T>*>(v))
            out.push_back(valueType<T>()->toJson(&e));
        return out;
    }
    Status fromJson(void* v, const Json& j, ReadContext& ctx) const override {
        if (!j.is_array()) return Status::fail("expected an array");
        // Elements are read into a separate vector that replaces the field only at the end, so one
        // bad element leaves the whole old array in place.
        std::vector<T> values(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            Status s = valueType<T>()->fromJson(&values[i], j[i], ctx);
            // The index is put in front at each level of nesting. Reading [[1], 5] as a vector of
            // int vectors fails on the second element with "[1]: expected an array".
            if (!s.ok()) return Status::fail("[" + std::to_string(i) + "]: " + s.error);
        }
        *static_cast<std::vector<T>*>(v) = std::move(values);
        return Status::success();
    }
    void copy(void* d, const void* s, const CopyContext& ctx) const override {
        const auto& src = *static_cast<const std::vector<T>*>(s);
        auto& dst = *static_cast<std::vector<T>*>(d);
        // Numbers, names and assets point into nothing the copy has to remap.
        if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T> || std::is_same_v<T, std::string> ||
                      IsAsset<T>::value) {
            dst = src;
            return;
        }
        // Elements that may hold references are copied one at a time, so that each type's own copy
        // gets ctx. For a vector of int vectors the outer level comes through here and each inner
        // one takes the whole assignment above.
        dst.resize(src.size());
        for (size_t i = 0; i < src.size(); ++i)
            valueType<T>()->copy(&dst[i], &src[i], ctx);
    }
    size_t size(const void* v) const override { return static_cast<const std::vector<T>*>(v)->size(); }
    void* element(void* v, size_t i) const override {
        auto& vec = *static_cast<std::vector<T>*>(v);
        // Null past the end instead of an exception. The pointer is good only until the vector
        // reallocates or drops that element.
        return i < vec.size() ? &vec[i] : nullptr;
    }
    const ValueType* elementType() const override { return valueType<T>(); }
};

/// Shared part of references: JSON names, resolution and remapping over Object*.
class ReferenceBase : public ValueType {
public:
    Kind kind() const override { return Kind::Reference; }
    Json toJson(const void* v) const override;
    Status fromJson(void* v, const Json& j, ReadContext& ctx) const override;
    void copy(void* d, const void* s, const CopyContext& ctx) const override;
    Object* target(const void* v) const override { return get(v); }

protected:
    // get and set are the only places that know which Ref<T> lies behind the pointer, so the base
    // class can work on Object* alone.
    virtual Object* get(const void* v) const = 0;
    virtual void set(void* v, Object* o) const = 0;
    /// The object (componentType empty) or the component of that registered type on it.
    virtual const TypeInfo* componentType() const = 0;
};

template <class T> class RefType final : public ReferenceBase {
public:
    std::string name() const override {
        // componentType() returns null for GameObject, so that case has to be split off before the
        // name is read through it.
        if constexpr (std::is_same_v<T, GameObject>)
            return "object reference";
        else
            return "reference to " + componentType()->name;
    }

protected:
    Object* get(const void* v) const override { return static_cast<const Ref<T>*>(v)->get(); }
    // An object that is not a T casts to null, so the reference is then built from null and never
    // from an object of the wrong type.
    void set(void* v, Object* o) const override { *static_cast<Ref<T>*>(v) = Ref<T>(dynamic_cast<T*>(o)); }
    const TypeInfo* componentType() const override;
};

class AssetBase : public ValueType {
public:
    Kind kind() const override { return Kind::Asset; }
    std::string name() const override { return "asset name"; }
};

template <class T> class AssetType final : public AssetBase {
public:
    Json toJson(const void* v) const override {
        const auto& a = *static_cast<const Asset<T>*>(v);
        // An empty handle is written as null, and fromJson turns null back into an empty handle,
        // so the two agree.
        return a ? Json(a.name()) : Json(nullptr);
    }
    Status fromJson(void* v, const Json& j, ReadContext&) const override {
        auto& a = *static_cast<Asset<T>*>(v);
        if (j.is_null()) {
            a = {};
            return Status::success();
        }
        if (!j.is_string()) return Status::fail("expected an asset name");
        std::string error;
        // The field takes the result before it is tested, so a failed load replaces the earlier
        // asset, whereas a value that is not a string returns above and leaves it alone.
        a = AssetLibrary::global().load<T>(j.get<std::string>(), error);
        return a ? Status::success() : Status::fail(error);
    }
    void copy(void* d, const void* s, const CopyContext&) const override {
        *static_cast<Asset<T>*>(d) = *static_cast<const Asset<T>*>(s);
    }
};

template <class R> class RecordType final : public ValueType {
public:
    RecordType();
    Kind kind() const override { return Kind::Record; }
    std::string name() const override;
    Json toJson(const void* v) const override;
    Status fromJson(void* v, const Json& j, ReadContext& ctx) const override;
    void copy(void* d, const void* s, const CopyContext& ctx) const override;
    const Member* member(std::string_view n) const override;
    const std::vector<Member>* members() const override;

private:
    // Looked up in the type registry by the constructor and not owned; each call reads the
    // description through it.
    const TypeInfo* m_info;
};

// Record helpers shared by every RecordType.
Json recordToJson(const TypeInfo& info, const void* v);
Status recordFromJson(const TypeInfo& info, void* v, const Json& j, ReadContext& ctx);
void recordCopy(const TypeInfo& info, void* d, const void* s, const CopyContext& ctx);

} // namespace detail

// Types are matched exactly, with no conversions: a double is neither int nor float and falls
// through to RecordType<double>. MethodBinding has to be tested before that last branch, or it
// would be treated as a record. Only the chosen branch is instantiated for a given T.
template <class T> const ValueType* valueType() {
    using namespace detail;
    if constexpr (std::is_same_v<T, bool>)
        return boolType();
    else if constexpr (std::is_same_v<T, int>)
        return intType();
    else if constexpr (std::is_same_v<T, float>)
        return floatType();
    else if constexpr (std::is_same_v<T, std::string>)
        return stringType();
    else if constexpr (std::is_same_v<T, Vec2>)
        return vec2Type();
    else if constexpr (std::is_same_v<T, Vec3>)
        return vec3Type();
    else if constexpr (std::is_same_v<T, Vec4>)
        return vec4Type();
    else if constexpr (std::is_same_v<T, Quat>)
        return quatType();
    else if constexpr (std::is_same_v<T, Color>)
        return colorType();
    else if constexpr (std::is_same_v<T, MethodBinding>)
        return bindingType();
    else if constexpr (std::is_enum_v<T>) {
        // Built on the first call for this T and shared afterwards, so the returned pointer may be
        // stored without owning it, and no start-up order between files matters.
        static const EnumType<T> t;
        return &t;
    } else if constexpr (IsVector<T>::value) {
        static const VectorType<typename T::value_type> t;
        return &t;
    } else if constexpr (IsRef<T>::value) {
        // Recovers the referenced type by stripping the pointer from what get() returns; the
        // expression sits inside decltype, so no reference is ever created.
        static const RefType<std::remove_pointer_t<decltype(std::declval<T>().get())>> t;
        return &t;
    } else if constexpr (IsAsset<T>::value) {
        static const AssetType<typename T::element_type> t;
        return &t;
    } else {
        static const RecordType<T> t;
        return &t;
    }
}

} // namespace platform
