#pragma once
// Descriptor<T>: the one table per type of its scene-settable fields and callable operations.
//
//   static void describe(Descriptor<Crate>& d) {
//       d.field("speed", &Crate::speed).method("Open", &Crate::Open);
//   }

#include "platform/core/codecs.h"
#include "platform/core/component.h"
#include "platform/core/type_registry.h"

#include <tuple>
#include <utility>

namespace platform {

class Component;

namespace detail {

/// `type->toJson(value)` kept out of line: inlined into getters, GCC 12 speculates the call onto
/// every ValueType it knows and warns about bounds that cannot be reached.
Json writeValue(const ValueType* type, const void* value);
/// `type->fromJson(value, json, ctx)` kept out of line for the same reason, for setters.
Status readValue(const ValueType* type, void* value, const Json& json, ReadContext& ctx);

template <class T> uint8_t hookMask() {
    uint8_t m = 0;
    if constexpr (!std::is_same_v<decltype(&T::update), void (Component::*)()>) m |= kHookUpdate;
    if constexpr (!std::is_same_v<decltype(&T::fixedUpdate), void (Component::*)()>) m |= kHookFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::lateUpdate), void (Component::*)()>) m |= kHookLateUpdate;
    if constexpr (!std::is_same_v<decltype(&T::onInterface), void (Component::*)()>) m |= kHookInterface;
    if constexpr (!std::is_same_v<decltype(&T::start), void (Component::*)()>) m |= kHookStart;
    return m;
}

template <class A> using Param = std::remove_cvref_t<A>;

template <class... A, size_t... I>
Status readArgs(std::tuple<Param<A>...>& values, const Json& args, ReadContext& ctx, std::index_sequence<I...>) {
    Status result;
    (void)((result = valueType<Param<A>>()->fromJson(&std::get<I>(values), args[I], ctx),
            result.ok() ? true : (result.error = "argument " + std::to_string(I + 1) + ": " + result.error, false)) &&
           ...);
    return result;
}

} // namespace detail

template <class T> class Descriptor {
public:
    explicit Descriptor(TypeInfo& info) : m_info(info) {}

    /// A scene-settable field, copied into clones.
    template <class M> Descriptor& field(std::string name, M T::*member) {
        Member m;
        m.name = std::move(name);
        m.type = valueType<M>();
        m.address = [member](void* o) -> void* { return &(static_cast<T*>(o)->*member); };
        m.get = [member](const void* o) {
            return detail::writeValue(valueType<M>(), &(static_cast<const T*>(o)->*member));
        };
        m.set = [member](void* o, const Json& j, ReadContext& ctx) {
            return valueType<M>()->fromJson(&(static_cast<T*>(o)->*member), j, ctx);
        };
        return add(std::move(m));
    }

    /// A field whose scene and script values (the loader's and the runner's `set`, whole or in part)
    /// must pass `check`, which returns an error sentence or "".
    ///   d.field("oxyFallRate", &PlayerVitals::oxyFallRate, [](float v) { return v > 0 ? "" : "must be above 0"; });
    /// A check taking the object first, `(T&, const M&)`, may also set the fields the value stands for.
    template <class M, class Check> Descriptor& field(std::string name, M T::*member, Check check) {
        field(std::move(name), member);
        Member& m = m_info.members.back();
        m.checked = true;
        m.set = [member, check](void* o, const Json& j, ReadContext& ctx) {
            M value{};
            Status s = valueType<M>()->fromJson(&value, j, ctx);
            if (!s.ok()) return s;
            std::string error;
            if constexpr (std::is_invocable_v<Check, T&, const M&>)
                error = check(*static_cast<T*>(o), static_cast<const M&>(value));
            else
                error = check(static_cast<const M&>(value));
            if (!error.empty()) return Status::fail(std::move(error));
            static_cast<T*>(o)->*member = std::move(value);
            return Status::success();
        };
        return *this;
    }

    /// A value read and written through operations (writing may run code); not copied into clones.
    template <class V, class R> Descriptor& property(std::string name, V (T::*getter)() const, R (T::*setter)(V)) {
        using P = std::remove_cvref_t<V>;
        Member m = readOnly(std::move(name), getter);
        m.set = [setter](void* o, const Json& j, ReadContext& ctx) {
            P value{};
            Status s = detail::readValue(valueType<P>(), &value, j, ctx);
            if (s.ok()) (static_cast<T*>(o)->*setter)(value);
            return s;
        };
        m.copy = [getter, setter](void* d, const void* s) {
            (static_cast<T*>(d)->*setter)((static_cast<const T*>(s)->*getter)());
        };
        return add(std::move(m));
    }

    /// A value that can be read (dumped, followed by selectors) but not set.
    template <class V> Descriptor& property(std::string name, V (T::*getter)() const) {
        return add(readOnly(std::move(name), getter));
    }

    /// An operation a button, delayed call or script may call; overloads are told apart by arity.
    template <class R, class... A> Descriptor& method(std::string name, R (T::*fn)(A...)) {
        Method m;
        m.name = std::move(name);
        m.params = {valueType<detail::Param<A>>()...};
        m.call = [fn](void* self, const Json& args, ReadContext& ctx) -> Status {
            if (!args.is_array() || args.size() != sizeof...(A))
                return Status::fail("expects " + std::to_string(sizeof...(A)) + " argument(s)");
            std::tuple<detail::Param<A>...> values;
            Status s = detail::readArgs<A...>(values, args, ctx, std::index_sequence_for<A...>{});
            if (!s.ok()) return s;
            std::apply([&](auto&... v) { (static_cast<T*>(self)->*fn)(v...); }, values);
            return Status::success();
        };
        m.check = [](const Json& args, ReadContext& ctx) -> Status {
            if (!args.is_array() || args.size() != sizeof...(A))
                return Status::fail("expects " + std::to_string(sizeof...(A)) + " argument(s)");
            std::tuple<detail::Param<A>...> values;
            return detail::readArgs<A...>(values, args, ctx, std::index_sequence_for<A...>{});
        };
        m_info.methods.push_back(std::move(m));
        return *this;
    }

    /// Marks the member declared last (a property) as copied into clones through its get and set.
    Descriptor& copiedIntoClones() {
        if (!m_info.members.empty()) m_info.members.back().copied = true;
        return *this;
    }

    /// Starts from the fields and operations of the described base type B.
    template <class B> Descriptor& base() {
        static_assert(std::is_base_of_v<B, T>);
        const TypeInfo& b = TypeRegistry::global().require<B>();
        m_info.bases.push_back(&b);
        for (const TypeInfo* bb : b.bases)
            m_info.bases.push_back(bb);
        auto up = [](void* o) -> void* { return static_cast<B*>(static_cast<T*>(o)); };
        auto cup = [](const void* o) -> const void* { return static_cast<const B*>(static_cast<const T*>(o)); };
        for (const Member& bm : b.members) {
            Member m = bm;
            if (bm.address) m.address = [a = bm.address, up](void* o) { return a(up(o)); };
            m.get = [g = bm.get, cup](const void* o) { return g(cup(o)); };
            m.set = [s = bm.set, up](void* o, const Json& j, ReadContext& ctx) { return s(up(o), j, ctx); };
            if (bm.copy) m.copy = [c = bm.copy, up, cup](void* d, const void* s) { c(up(d), cup(s)); };
            add(std::move(m));
        }
        for (const Method& bm : b.methods) {
            Method m = bm;
            m.call = [c = bm.call, up](void* o, const Json& a, ReadContext& ctx) { return c(up(o), a, ctx); };
            m_info.methods.push_back(std::move(m));
        }
        return *this;
    }

private:
    // A property member with its getter; writing it is refused until a setter replaces `set`.
    template <class V> static Member readOnly(std::string name, V (T::*getter)() const) {
        using P = std::remove_cvref_t<V>;
        Member m;
        m.name = std::move(name);
        m.type = valueType<P>();
        m.copied = false;
        m.get = [getter](const void* o) {
            const P value = (static_cast<const T*>(o)->*getter)();
            return detail::writeValue(valueType<P>(), &value);
        };
        m.set = [n = m.name](void*, const Json&, ReadContext&) { return Status::fail("'" + n + "' is read-only"); };
        return m;
    }

    Descriptor& add(Member m) {
        m_info.members.push_back(std::move(m));
        return *this;
    }
    TypeInfo& m_info;
};

namespace detail {

template <class T> const TypeInfo* RefType<T>::componentType() const {
    if constexpr (std::is_same_v<T, GameObject>)
        return nullptr;
    else
        return &TypeRegistry::global().require<T>();
}

template <class R> RecordType<R>::RecordType() : m_info(&TypeRegistry::global().require<R>()) {}
template <class R> std::string RecordType<R>::name() const { return m_info->name; }
template <class R> Json RecordType<R>::toJson(const void* v) const { return recordToJson(*m_info, v); }
template <class R> Status RecordType<R>::fromJson(void* v, const Json& j, ReadContext& ctx) const {
    return recordFromJson(*m_info, v, j, ctx);
}
template <class R> void RecordType<R>::copy(void* d, const void* s, const CopyContext& ctx) const {
    recordCopy(*m_info, d, s, ctx);
}
template <class R> const Member* RecordType<R>::member(std::string_view n) const { return m_info->member(n); }
template <class R> const std::vector<Member>* RecordType<R>::members() const { return &m_info->members; }

} // namespace detail

} // namespace platform

template <class T> const platform::TypeInfo& platform::TypeRegistry::add(std::string name) {
    bool fresh = false;
    TypeInfo& info = insert(typeid(T), std::move(name), fresh);
    if (fresh) {
        if constexpr (std::is_base_of_v<Component, T>) info.component = true;
        if constexpr (std::is_base_of_v<Component, T> && std::is_default_constructible_v<T>) {
            info.create = [] { return std::unique_ptr<Component>(new T()); };
            info.hooks = detail::hookMask<T>();
        }
        Descriptor<T> d(info);
        if constexpr (requires { T::describe(d); }) T::describe(d);
    }
    return info;
}
