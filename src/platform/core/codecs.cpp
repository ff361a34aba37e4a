/*
 * Converts values between memory and JSON and copies them between objects, with one ValueType for
 * each kind of value. Plain values share SimpleType; references, records and button bindings have
 * their own code because they depend on a context, a ReadContext to turn paths into objects and a
 * CopyContext to remap objects on a copy. Failures travel up as a Status, and outer levels put the
 * field or index in front of the message. A binding is checked against its target when it is read,
 * and invoke later resolves its arguments only from the objects noted then.
 */
#include "platform/core/codecs.h"

#include "platform/core/descriptor.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace platform {

// Fails for every path, so a property that would need an object reports an error instead of
// silently pointing somewhere. A null reference still reads, since it never asks the context.
GameObject* NoReferences::findObject(std::string_view path, std::string& error) {
    error = "'" + std::string(path) + "': references are not allowed here";
    return nullptr;
}

namespace {

/// Resolves a binding's arguments while its scene loads and notes every object they name.
class NotingReferences final : public ReadContext {
public:
    // Both arguments are kept by reference and have to outlive this object; it is made for a
    // single check of a binding's arguments.
    NotingReferences(ReadContext& scene, std::vector<std::pair<std::string, Ref<GameObject>>>& noted)
        : m_scene(scene), m_noted(noted) {}
    GameObject* findObject(std::string_view path, std::string& error) override {
        GameObject* o = m_scene.findObject(path, error);
        // The path is noted exactly as written, because the lookup at press time compares text. A
        // path named twice is noted twice, and the lookup stops at the first.
        if (o) m_noted.emplace_back(std::string(path), Ref<GameObject>(o));
        return o;
    }

private:
    ReadContext& m_scene;
    std::vector<std::pair<std::string, Ref<GameObject>>>& m_noted;
};

/// Gives a pressed binding's arguments the objects noted at load (none once they are destroyed).
class NotedReferences final : public ReadContext {
public:
    explicit NotedReferences(const std::vector<std::pair<std::string, Ref<GameObject>>>& noted) : m_noted(noted) {}
    // Goes by the noted text and does not search the scene, so an object renamed or moved since
    // loading is still found under its old path.
    GameObject* findObject(std::string_view path, std::string& error) override {
        for (const auto& [p, o] : m_noted)
            if (p == path) {
                if (!o) error = "'" + p + "' is gone";
                return o.get();
            }
        error = "'" + std::string(path) + "' was not named when the scene loaded";
        return nullptr;
    }

private:
    const std::vector<std::pair<std::string, Ref<GameObject>>>& m_noted;
};

} // namespace

// Tries three ways in order. A member with an address is copied by its type, the only way that
// gets the CopyContext and so can remap references. Next comes the member's own copy function, and
// last a round trip in which the value is read out as JSON and set on the copy. A failure there is
// logged and does not stop the copying of other members.
void copyMember(const Member& m, void* dst, void* src, const CopyContext& ctx) {
    if (!m.copied) return;
    if (m.address) {
        m.type->copy(m.address(dst), m.address(src), ctx);
        return;
    }
    if (m.copy) {
        m.copy(dst, src);
        return;
    }
    // Properties marked for copying hold plain values; references would need the clone's map.
    NoReferences none;
    Status s = m.set(dst, m.get(src), none);
    if (!s.ok()) log::warning("copying '" + m.name + "': " + s.error);
}

// JSON has no infinity or NaN, so those become null. Other values go through the shortest text
// that reads back as the same float: 0.1f widened directly would be written as
// 0.10000000149011612, while by way of "0.1" it stays 0.1.
Json floatToJson(float value) {
    if (!std::isfinite(value)) return Json(nullptr);
    // The longest shortest form of a float, such as "-1.17549435e-38", fits with plenty of room
    // for the terminator, which to_chars does not write and strtod needs.
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    *end = '\0';
    return Json(std::strtod(buf, nullptr));
}

namespace detail {

Json writeValue(const ValueType* type, const void* value) { return type->toJson(value); }

Status readValue(const ValueType* type, void* value, const Json& json, ReadContext& ctx) {
    return type->fromJson(value, json, ctx);
}

namespace {

// A small value type defined by three functions.
template <class T> class SimpleType final : public ValueType {
public:
    using To = Json (*)(const T&);
    using From = Status (*)(T&, const Json&);
    SimpleType(Kind kind, const char* name, To to, From from) : m_kind(kind), m_name(name), m_to(to), m_from(from) {}
    Kind kind() const override { return m_kind; }
    std::string name() const override { return m_name; }
    Json toJson(const void* v) const override { return m_to(*static_cast<const T*>(v)); }
    Status fromJson(void* v, const Json& j, ReadContext&) const override {
        // Reads into a temporary so that a failure leaves the target as it was; readFloats, for
        // one, may fill some elements before it meets a bad one.
        T value{};
        Status s = m_from(value, j);
        if (s.ok()) *static_cast<T*>(v) = value;
        return s;
    }
    void copy(void* d, const void* s, const CopyContext&) const override {
        *static_cast<T*>(d) = *static_cast<const T*>(s);
    }

private:
    Kind m_kind;
    const char* m_name;
    To m_to;
    From m_from;
};

// Every float a scene or script gives passes here: a number that is not finite once narrowed to
// a float (1e39, or an infinity built in code) would spread NaN through everything it touches.
Status readFloat(float& out, const Json& j) {
    if (!j.is_number()) return Status::fail("expected a number");
    const double d = j.get<double>();
    // Doubles up to half a step above the largest float round to it (its shortest print reads back so).
    const double limit = std::ldexp(1.0, 128) - std::ldexp(1.0, 103);
    // The largest float is 2^128 - 2^104 and its neighbours lie 2^104 apart, so half a step above
    // it is 2^128 - 2^103. A double exactly there would round to infinity, hence >= and not >.
    if (!std::isfinite(d) || std::abs(d) >= limit) return Status::fail("expected a finite number");
    const auto largest = static_cast<double>(std::numeric_limits<float>::max());
    // Doubles between the largest float and the limit are pulled down to it, so the cast gets a
    // value within float's range. 3.4028235e38 is such a number.
    out = static_cast<float>(std::clamp(d, -largest, largest));
    return Status::success();
}

// The length has to match exactly. A wrong shape is reported by `what`, a number out of range by
// its index, as in "[1]: expected a finite number". Elements before a bad one have been written by
// then.
Status readFloats(float* out, size_t n, const Json& j, const char* what) {
    if (!j.is_array() || j.size() != n) return Status::fail(std::string("expected ") + what);
    for (size_t i = 0; i < n; ++i) {
        if (!j[i].is_number()) return Status::fail(std::string("expected ") + what);
        if (Status s = readFloat(out[i], j[i]); !s.ok()) return Status::fail("[" + std::to_string(i) + "]: " + s.error);
    }
    return Status::success();
}

Json writeFloats(const float* v, size_t n) {
    Json out = Json::array();
    for (size_t i = 0; i < n; ++i)
        out.push_back(floatToJson(v[i]));
    return out;
}

} // namespace

// The type objects here are function-local statics: built on first use, one for each kind, so the
// returned pointer stays valid while the program runs.
const ValueType* boolType() {
    static const SimpleType<bool> t(
        ValueType::Kind::Bool, "bool", [](const bool& v) { return Json(v); },
        [](bool& v, const Json& j) {
            if (!j.is_boolean()) return Status::fail("expected true or false");
            v = j.get<bool>();
            return Status::success();
        });
    return &t;
}

const ValueType* intType() {
    static const SimpleType<int> t(
        ValueType::Kind::Int, "integer", [](const int& v) { return Json(v); },
        [](int& v, const Json& j) {
            if (!j.is_number()) return Status::fail("expected an integer");
            // Read through a double: an unsigned 2^64 - 1 read as a signed 64-bit integer would be -1.
            const double d = j.is_number_unsigned()  ? static_cast<double>(j.get<uint64_t>())
                             : j.is_number_integer() ? static_cast<double>(j.get<int64_t>())
                                                     : j.get<double>();
            using Limits = std::numeric_limits<int>;
            // The range test is negated so that a NaN, for which both comparisons are false, fails
            // too. A whole number written as 2.0 is accepted; 2.5 is not.
            if (!(d >= Limits::min() && d <= Limits::max()) || d != std::floor(d))
                return Status::fail("expected an integer from " + std::to_string(Limits::min()) + " to " +
                                    std::to_string(Limits::max()));
            v = static_cast<int>(d);
            return Status::success();
        });
    return &t;
}

const ValueType* floatType() {
    static const SimpleType<float> t(
        ValueType::Kind::Float, "number", [](const float& v) { return floatToJson(v); },
        [](float& v, const Json& j) { return readFloat(v, j); });
    return &t;
}

const ValueType* stringType() {
    static const SimpleType<std::string> t(
        ValueType::Kind::String, "string", [](const std::string& v) { return Json(v); },
        [](std::string& v, const Json& j) {
            if (!j.is_string()) return Status::fail("expected a string");
            v = j.get<std::string>();
            return Status::success();
        });
    return &t;
}

// Defines one function for each vector type. T has to hold its n floats in a row from v[0],
// because they are read and written through a plain float pointer. #n puts the count in the
// message, as in "an array of 3 numbers".
#define CASTAWAY_FLOATS_TYPE(fn, T, n, label)                                                                          \
    const ValueType* fn() {                                                                                            \
        static const SimpleType<T> t(                                                                                  \
            ValueType::Kind::Vector, label, [](const T& v) { return writeFloats(&v[0], n); },                          \
            [](T& v, const Json& j) { return readFloats(&v[0], n, j, "an array of " #n " numbers"); });                \
        return &t;                                                                                                     \
    }
CASTAWAY_FLOATS_TYPE(vec2Type, Vec2, 2, "2-vector")
CASTAWAY_FLOATS_TYPE(vec3Type, Vec3, 3, "3-vector")
CASTAWAY_FLOATS_TYPE(vec4Type, Vec4, 4, "4-vector")
#undef CASTAWAY_FLOATS_TYPE

const ValueType* quatType() {
    // Quaternions read and print as (x, y, z, w).
    static const SimpleType<Quat> t(
        ValueType::Kind::Vector, "quaternion",
        [](const Quat& q) {
            const float v[4] = {q.x, q.y, q.z, q.w};
            return writeFloats(v, 4);
        },
        [](Quat& q, const Json& j) {
            float v[4];
            Status s = readFloats(v, 4, j, "a quaternion [x, y, z, w]");
            // The constructor takes w first while the JSON has it last: [0, 0, 0, 1] becomes
            // Quat(1, 0, 0, 0).
            if (s.ok()) q = Quat(v[3], v[0], v[1], v[2]);
            return s;
        });
    return &t;
}

const ValueType* colorType() {
    static const SimpleType<Color> t(
        ValueType::Kind::Vector, "colour",
        [](const Color& c) {
            const float v[4] = {c.r, c.g, c.b, c.a};
            return writeFloats(v, 4);
        },
        [](Color& c, const Json& j) {
            // Alpha keeps its 1 when only three numbers are given, so [1, 0, 0] is an opaque red.
            // An array of any length but three goes to the four-number read, which reports the
            // mismatch.
            float v[4] = {1, 1, 1, 1};
            if (j.is_array() && j.size() == 3) {
                Status s = readFloats(v, 3, j, "a colour [r, g, b] or [r, g, b, a]");
                if (!s.ok()) return s;
            } else {
                Status s = readFloats(v, 4, j, "a colour [r, g, b] or [r, g, b, a]");
                if (!s.ok()) return s;
            }
            c = {v[0], v[1], v[2], v[3]};
            return Status::success();
        });
    return &t;
}

// The first name listed for a value is the one written. A value with no name is written as its
// number.
Json enumToJson(int value, const std::vector<std::pair<int, std::string>>& names) {
    for (const auto& [v, n] : names)
        if (v == value) return Json(n);
    return Json(value);
}

// Accepts a listed name or the number of a listed value; `value` is untouched on failure.
Status enumFromJson(int& value, const Json& j, const std::vector<std::pair<int, std::string>>& names,
                    const std::string&) {
    if (j.is_string()) {
        for (const auto& [v, n] : names)
            if (n == j.get<std::string>()) {
                value = v;
                return Status::success();
            }
        return Status::fail("unknown name '" + j.get<std::string>() + "'");
    }
    // Refused before the signed read below, where 2^64 - 1 would turn into -1 and could match a
    // listed value.
    if (j.is_number_unsigned() && j.get<uint64_t>() > static_cast<uint64_t>(INT64_MAX))
        return Status::fail("no value numbered " + std::to_string(j.get<uint64_t>()));
    if (j.is_number_integer()) {
        const auto raw = j.get<int64_t>();
        for (const auto& [v, n] : names)
            if (v == raw) {
                value = v;
                return Status::success();
            }
        return Status::fail("no value numbered " + std::to_string(raw));
    }
    return Status::fail("expected a name or a number");
}

// An object is written as its path, a component as its path, a colon and its type name. Whatever
// is not a GameObject is cast to Component without a check, so a reference may hold only these two
// kinds.
Json ReferenceBase::toJson(const void* v) const {
    Object* o = get(v);
    if (!o) return Json(nullptr);
    if (auto* go = dynamic_cast<GameObject*>(o)) return Json(go->path());
    auto* c = static_cast<Component*>(o);
    return Json(c->gameObject().path() + ":" + c->type().name);
}

// Reads what toJson writes, and also a bare path for a component field, which then means the first
// matching component on that object. A null componentType() marks a field that holds an object,
// where a type name is an error.
Status ReferenceBase::fromJson(void* v, const Json& j, ReadContext& ctx) const {
    if (j.is_null()) {
        set(v, nullptr);
        return Status::success();
    }
    if (!j.is_string()) return Status::fail("expected a reference (a path string or null)");
    std::string text = j.get<std::string>();
    const TypeInfo* want = componentType();
    std::string typeName;
    // Splits at the last colon, so "Yard/Door:Lamp" gives the path "Yard/Door" and the type
    // "Lamp".
    if (const size_t colon = text.rfind(':'); colon != std::string::npos) {
        typeName = text.substr(colon + 1);
        text.resize(colon);
    }
    std::string error;
    GameObject* object = ctx.findObject(text, error);
    if (!object) return Status::fail(error);
    if (!want) {
        if (!typeName.empty())
            return Status::fail("'" + j.get<std::string>() + "' names a component, expected an object");
        set(v, object);
        return Status::success();
    }
    // A type named in the text may be narrower than the field's type but has to derive from it;
    // the search below then uses the narrower one.
    const TypeInfo* named = typeName.empty() ? want : TypeRegistry::global().find(typeName);
    if (!named || !named->derivesFrom(*want))
        return Status::fail("'" + j.get<std::string>() + "' is not a " + want->name);
    // Components are tried in the object's order and the first live match wins, so with two of the
    // same type the text cannot pick the second.
    for (const auto& c : object->components())
        if (c->alive() && c->type().derivesFrom(*named)) {
            set(v, c.get());
            return Status::success();
        }
    return Status::fail("object '" + text + "' has no " + named->name);
}

// Goes through remap so that a copied reference can point at the clone's own object instead of the
// source's.
void ReferenceBase::copy(void* d, const void* s, const CopyContext& ctx) const { set(d, ctx.remap(get(s))); }

Json recordToJson(const TypeInfo& info, const void* v) {
    Json out = Json::object();
    for (const Member& m : info.members)
        out[m.name] = m.get(v);
    return out;
}

// Fields are set directly on the record as they are met, so a failure leaves the earlier ones
// changed. Fields missing from the JSON keep their values, and an unknown key is an error, not
// skipped. The key goes in front of the message, so nested failures read as a path.
Status recordFromJson(const TypeInfo& info, void* v, const Json& j, ReadContext& ctx) {
    if (!j.is_object()) return Status::fail("expected an object with the fields of " + info.name);
    for (const auto& [key, value] : j.items()) {
        const Member* m = info.member(key);
        if (!m) return Status::fail("unknown field '" + key + "' of " + info.name);
        Status s = m->set(v, value, ctx);
        if (!s.ok()) return Status::fail(key + ": " + s.error);
    }
    return Status::success();
}

// The const_cast is there because copyMember takes a plain void* for the source, as a member's
// address function does.
void recordCopy(const TypeInfo& info, void* d, const void* s, const CopyContext& ctx) {
    for (const Member& m : info.members)
        copyMember(m, d, const_cast<void*>(s), ctx);
}

namespace {

// Button bindings read as {"target": "Path:Type", "method": "Name", "args": [...]}.
class BindingType final : public ValueType {
public:
    Kind kind() const override { return Kind::Binding; }
    std::string name() const override { return "operation binding"; }
    // The noted objects are not written; fromJson gathers them again from the arguments.
    Json toJson(const void* v) const override {
        const auto& b = *static_cast<const MethodBinding*>(v);
        if (!b.bound()) return Json(nullptr);
        Json target = valueType<Ref<Component>>()->toJson(&b.target);
        return Json{{"target", target}, {"method", b.method}, {"args", b.args}};
    }
    // Builds the binding in `out` and moves it into place at the end, so a failure at any step
    // keeps the old one. The order matters: the target is resolved first, since its type supplies
    // the method, and the method is needed to check the arguments.
    Status fromJson(void* v, const Json& j, ReadContext& ctx) const override {
        auto& b = *static_cast<MethodBinding*>(v);
        if (j.is_null()) {
            b = {};
            return Status::success();
        }
        if (!j.is_object() || !j.contains("target") || !j.contains("method") || !j["method"].is_string())
            return Status::fail("expected {\"target\": \"Path:Component\", \"method\": \"Name\", \"args\": [...]}");
        MethodBinding out;
        Status s = valueType<Ref<Component>>()->fromJson(&out.target, j["target"], ctx);
        if (!s.ok()) return Status::fail("target: " + s.error);
        out.method = j["method"].get<std::string>();
        // Missing args count as an empty array, which selects a method taking none.
        out.args = j.value("args", Json::array());
        if (!out.args.is_array()) return Status::fail("args: expected an array");
        // A null target reads without error as an empty reference, so it has to be caught here
        // before its type is asked for.
        Component* target = out.target.get();
        if (!target) return Status::fail("target: expected a component");
        // Methods are told apart by name and number of arguments, here and again in invoke.
        const Method* m = target->type().method(out.method, out.args.size());
        if (!m)
            return Status::fail(target->type().name + " has no operation '" + out.method + "' taking " +
                                std::to_string(out.args.size()) + " argument(s)");
        // Checking through the wrapper fills out.objects as a side effect. Without it, invoke
        // would find none of the objects the arguments name.
        NotingReferences noting(ctx, out.objects);
        if (Status bad = m->check(out.args, noting); !bad.ok()) return Status::fail(out.method + ": " + bad.error);
        b = std::move(out);
        return Status::success();
    }
    void copy(void* d, const void* s, const CopyContext& ctx) const override {
        const auto& src = *static_cast<const MethodBinding*>(s);
        auto& dst = *static_cast<MethodBinding*>(d);
        // Copies everything first, then replaces the target and the noted objects with their
        // remapped ones. The paths stay as they are because the arguments still contain the same
        // text: if an argument says "Menu/Panel", the copy's button looks up that text and gets
        // the object remapped for the copy.
        dst = src;
        dst.target = Ref<Component>(static_cast<Component*>(ctx.remap(src.target.get())));
        for (auto& [path, object] : dst.objects)
            object = Ref<GameObject>(static_cast<GameObject*>(ctx.remap(object.get())));
    }
};

} // namespace

const ValueType* bindingType() {
    static const BindingType t;
    return &t;
}

} // namespace detail

// Returns true only when the method was found and its call succeeded. The method is looked up at
// each press, by name and argument count, and not stored in the binding.
bool MethodBinding::invoke() const {
    Component* c = target.get();
    if (!c) {
        log::warning("a button's target is gone ('" + method + "')");
        return false;
    }
    const Method* m = c->type().method(method, args.size());
    if (!m) return false;
    // Arguments are resolved from the objects noted when the binding was read; one destroyed since
    // then makes the lookup report an error.
    NotedReferences ctx(objects);
    // dynamic_cast to void* gives the address of the complete object, which under multiple
    // inheritance can differ from that of its Component part. The call receives an untyped pointer
    // and could not adjust it.
    Status s = m->call(dynamic_cast<void*>(c), args, ctx);
    if (!s.ok()) log::warning(c->type().name + "." + method + ": " + s.error);
    return s.ok();
}

} // namespace platform
