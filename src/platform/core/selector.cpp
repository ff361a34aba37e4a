/*
 * Finds values in live objects by a text selector such as Player/Arm:Health.slots[2], then reads,
 * writes or calls what it names; it also dumps the scene as JSON. resolve picks the starting
 * object or component, parseSegments splits the rest at the dots, and stepInto moves a Place along
 * one segment at a time. readSelector, writeSelector and callSelector then act on the kind of
 * Place reached. A Place holds raw pointers into live objects, so it is used within the same call
 * and not stored.
 */
#include "platform/core/selector.h"

#include "platform/core/engine.h"

#include <charconv>
#include <unordered_map>

namespace platform {

GameObject* SceneReadContext::findObject(std::string_view path, std::string& error) {
    GameObject* o = m_engine.find(path);
    if (!o) error = "no object '" + std::string(path) + "'";
    return o;
}

namespace {

// Where a walk along a selector has got to.
struct Place {
    // Fields from earlier steps stay set as the walk goes deeper: a place inside a component still
    // has object and component. The readers therefore test the most specific state first, detached
    // before property and address, component before object.
    GameObject* object = nullptr;
    Component* component = nullptr;
    void* address = nullptr; ///< a field's storage
    const ValueType* type = nullptr;
    void* owner = nullptr; ///< a property's owner
    const Member* property = nullptr;
    bool enabledFlag = false; ///< the component's built-in "enabled"
    Json detachedValue;       ///< inside a property's value (read-only)
    bool detached = false;
    const Method* method = nullptr;
    std::string methodName;
    /// The outermost member on the way that has a check, its owner, and where the walk is inside
    /// its value: a write anywhere inside goes through that member so that the check applies.
    const Member* checked = nullptr;
    void* checkedOwner = nullptr;
    // For a checked member range, a walk to range.max leaves /max here. Empty means the walk ended
    // at the checked member itself.
    Json::json_pointer insideChecked;
};

struct Segment {
    // A view of the selector text, which must outlive the segments. rows[2][0] gives the name rows
    // and the indices 2 and 0; the name may be empty when there is an index.
    std::string_view name;
    std::vector<size_t> indices;
};

bool parseSegments(std::string_view path, std::vector<Segment>& out, std::string& error) {
    while (!path.empty()) {
        const size_t dot = path.find('.');
        std::string_view part = path.substr(0, dot);
        path = dot == std::string_view::npos ? std::string_view{} : path.substr(dot + 1);
        Segment s;
        const size_t open = part.find('[');
        s.name = part.substr(0, open);
        std::string_view rest = open == std::string_view::npos ? std::string_view{} : part.substr(open);
        while (!rest.empty()) {
            const size_t close = rest.find(']');
            size_t index = 0;
            // Each turn must start at a bracket. This refuses a[1]b, where b is left over after
            // the first index, an unclosed a[1 and an empty a[].
            if (rest[0] != '[' || close == std::string_view::npos || close == 1) {
                error = "bad index in '" + std::string(part) + "': expected [N] with N a whole number";
                return false;
            }
            const std::string_view digits = rest.substr(1, close - 1);
            const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
            // from_chars stops at the first character that is not a digit, so [1x] fails the end
            // test, and it takes no minus sign for an unsigned type. A number too large for size_t
            // is still read to its end and gets its own message below.
            if (end != digits.data() + digits.size() || (ec != std::errc{} && ec != std::errc::result_out_of_range)) {
                error = "bad index in '" + std::string(part) + "': expected [N] with N a whole number";
                return false;
            }
            if (ec == std::errc::result_out_of_range) {
                error = "index [" + std::string(digits) + "] is out of range";
                return false;
            }
            s.indices.push_back(index);
            rest = rest.substr(close + 1);
        }
        if (s.name.empty() && s.indices.empty()) {
            error = "empty name in selector";
            return false;
        }
        out.push_back(s);
    }
    return true;
}

Place atComponent(Component& c) {
    Place p;
    p.component = &c;
    p.object = &c.gameObject();
    return p;
}

Place atObject(GameObject& o) {
    Place p;
    p.object = &o;
    return p;
}

// Steps into field `m` of `owner`, keeping track of the member whose check guards the value.
void enterField(Place& p, const Member& m, void* owner) {
    // The outermost checked member wins: deeper names are added to insideChecked even when those
    // members have checks of their own. Unchecked members passed before it are not recorded.
    if (p.checked)
        p.insideChecked.push_back(m.name);
    else if (m.checked)
        p.checked = &m, p.checkedOwner = owner;
    p.address = m.address(owner);
    p.type = m.type;
}

// Takes the name first and then the indices, as rows[2] means element 2 of rows. last marks the
// final segment, the one place where an operation may stand.
Status stepInto(Place& p, const Segment& seg, bool last) {
    const std::string name(seg.name);
    if (!name.empty()) {
        if (p.detached) {
            if (!p.detachedValue.is_object() || !p.detachedValue.contains(name))
                return Status::fail("no field '" + name + "'");
            // The part is copied before the assignment, because it lives inside the value being
            // replaced.
            p.detachedValue = Json(p.detachedValue[name]);
        } else if (p.address) {
            // A reference is followed when a name comes after it; at the end of a selector it is a
            // value itself. The Place starts afresh at the target, which also drops the checked
            // member on the side left behind, and the same segment is tried again there.
            if (p.type->kind() == ValueType::Kind::Reference) {
                Object* target = p.type->target(p.address);
                if (!target) return Status::fail("the reference before '" + name + "' is none");
                if (auto* c = dynamic_cast<Component*>(target))
                    p = atComponent(*c);
                else
                    p = atObject(*static_cast<GameObject*>(target));
                return stepInto(p, seg, last);
            }
            const Member* m = p.type->member(name);
            if (!m) return Status::fail("no field '" + name + "' in " + p.type->name());
            if (m->address) {
                enterField(p, *m, p.address);
            } else {
                // A computed member has no storage to point at, so the walk goes on in a copy of
                // its value.
                p.detached = true;
                p.detachedValue = m->get(p.address);
            }
        } else if (p.component) {
            Component& c = *p.component;
            // gameObject and transform are matched before the type's own members, while enabled
            // gives way to a member of that name.
            if (name == "gameObject") {
                p = atObject(c.gameObject());
            } else if (name == "transform") {
                p = atComponent(c.transform());
            } else if (name == "enabled" && !c.type().member("enabled")) {
                p.enabledFlag = true;
                p.owner = &c;
            } else if (const Member* m = c.type().member(name)) {
                void* self = dynamic_cast<void*>(&c);
                if (m->address) {
                    enterField(p, *m, self);
                } else {
                    // Kept as owner and member rather than as a copy, so the property can still be
                    // written as a whole.
                    p.owner = self;
                    p.property = m;
                    p.type = m->type;
                }
            } else if (last && seg.indices.empty() && c.type().hasMethod(name)) {
                // The name alone is kept; callSelector picks the method by argument count. A field
                // of the same name is found first and hides the method.
                p.methodName = name;
                return Status::success();
            } else {
                return Status::fail(c.type().name + " has no field or operation '" + name + "'");
            }
        } else if (p.object) {
            // Reached through gameObject or a reference: in Player:Health.gameObject.Mover.speed,
            // Mover is looked up here as a component type.
            GameObject& o = *p.object;
            if (name == "transform") {
                p = atComponent(o.transform());
            } else if (Component* c = o.componentOfType(name)) {
                p = atComponent(*c);
            } else {
                return Status::fail("object '" + o.path() + "' has no component '" + name + "'");
            }
        }
    }
    for (size_t index : seg.indices) {
        // The first index into a property takes a copy of its value; from then on the walk is
        // read-only.
        if (p.property && !p.detached) {
            p.detached = true;
            p.detachedValue = p.property->get(p.owner);
        }
        if (p.detached) {
            if (!p.detachedValue.is_array() || index >= p.detachedValue.size())
                return Status::fail("index [" + std::to_string(index) + "] is out of range");
            p.detachedValue = Json(p.detachedValue[index]);
            continue;
        }
        if (!p.address || p.type->kind() != ValueType::Kind::Vector || !p.type->elementType())
            return Status::fail("[" + std::to_string(index) + "] follows something that is not an array");
        void* e = p.type->element(p.address, index);
        if (!e)
            return Status::fail("index [" + std::to_string(index) + "] is out of range (size " +
                                std::to_string(p.type->size(p.address)) + ")");
        p.address = e;
        p.type = p.type->elementType();
        // Indices become path tokens too, so element 3 of a checked array is /3 in its JSON.
        if (p.checked) p.insideChecked.push_back(std::to_string(index));
    }
    return Status::success();
}

Status resolve(Engine& engine, std::string_view selector, Place& out) {
    std::string error;
    std::string_view rest;
    if (selector.starts_with("@")) {
        const size_t dot = selector.find('.');
        const std::string typeName(
            selector.substr(1, dot == std::string_view::npos ? std::string_view::npos : dot - 1));
        Component* c = engine.firstComponentOfType(typeName);
        if (!c) return Status::fail("no live component of type '" + typeName + "'");
        out = atComponent(*c);
        rest = dot == std::string_view::npos ? std::string_view{} : selector.substr(dot + 1);
    } else {
        // Dots before the colon belong to the object path. Without a colon the whole selector is a
        // path and there are no segments to walk.
        const size_t colon = selector.find(':');
        const std::string_view path = selector.substr(0, colon);
        GameObject* o = engine.find(path);
        if (!o) return Status::fail("no object '" + std::string(path) + "'");
        out = atObject(*o);
        if (colon != std::string_view::npos) {
            std::string_view comp = selector.substr(colon + 1);
            const size_t dot = comp.find('.');
            const std::string typeName(comp.substr(0, dot));
            Component* c = typeName == "Transform" ? &o->transform() : o->componentOfType(typeName);
            if (!c) return Status::fail("object '" + std::string(path) + "' has no component '" + typeName + "'");
            out = atComponent(*c);
            rest = dot == std::string_view::npos ? std::string_view{} : comp.substr(dot + 1);
        }
    }
    std::vector<Segment> segments;
    if (!parseSegments(rest, segments, error)) return Status::fail(error);
    for (size_t i = 0; i < segments.size(); ++i) {
        if (!out.methodName.empty()) return Status::fail("'" + out.methodName + "' is an operation");
        if (out.enabledFlag) return Status::fail("'enabled' has no fields");
        Status s = stepInto(out, segments[i], i + 1 == segments.size());
        if (!s.ok()) return s;
    }
    return Status::success();
}

} // namespace

Json dumpComponent(const Component& component) {
    Json fields = Json::object();
    const void* self = dynamic_cast<const void*>(&component);
    for (const Member& m : component.type().members)
        fields[m.name] = m.get(self);
    return fields;
}

Status readSelector(Engine& engine, std::string_view selector, Json& out) {
    Place p;
    if (Status s = resolve(engine, selector, p); !s.ok()) return s;
    // Tested first because component is still set for an operation, and the whole component would
    // be read instead.
    if (!p.methodName.empty()) return Status::fail("'" + p.methodName + "' is an operation, not a value");
    if (p.detached)
        out = p.detachedValue;
    else if (p.enabledFlag)
        out = static_cast<Component*>(p.owner)->enabled();
    else if (p.property)
        out = p.property->get(p.owner);
    else if (p.address)
        out = p.type->toJson(p.address);
    else if (p.component)
        out = Json{{"type", p.component->type().name},
                   {"enabled", p.component->enabled()},
                   {"fields", dumpComponent(*p.component)}};
    else
        out = Json(p.object->path());
    return Status::success();
}

Status writeSelector(Engine& engine, std::string_view selector, const Json& value) {
    Place p;
    if (Status s = resolve(engine, selector, p); !s.ok()) return s;
    SceneReadContext ctx(engine);
    if (p.enabledFlag) {
        if (!value.is_boolean()) return Status::fail("enabled: expected true or false");
        static_cast<Component*>(p.owner)->setEnabled(value.get<bool>());
        return Status::success();
    }
    if (p.detached) return Status::fail("a part of a computed value cannot be written; write the whole value");
    if (p.property) return p.property->set(p.owner, value, ctx);
    if (p.checked) {
        if (p.insideChecked.empty()) return p.checked->set(p.checkedOwner, value, ctx);
        // The check needs the full value. With range at min 1 and max 5, writing 9 to range.max
        // builds min 1 and max 9 and sets both together, so a rule that ties the parts sees them
        // as they will be.
        Json whole = p.checked->get(p.checkedOwner);
        whole[p.insideChecked] = value;
        return p.checked->set(p.checkedOwner, whole, ctx);
    }
    if (p.address) return p.type->fromJson(p.address, value, ctx);
    return Status::fail("'" + std::string(selector) + "' does not name a field");
}

Status callSelector(Engine& engine, std::string_view selector, const Json& args) {
    Place p;
    if (Status s = resolve(engine, selector, p); !s.ok()) return s;
    if (p.methodName.empty() || !p.component)
        return Status::fail("'" + std::string(selector) + "' does not name an operation");
    if (!args.is_array()) return Status::fail("args: expected an array");
    // The walk matched the name alone, so a wrong number of arguments shows up here. A call
    // without arguments passes an empty array.
    const Method* m = p.component->type().method(p.methodName, args.size());
    if (!m)
        return Status::fail(p.component->type().name + "." + p.methodName + " takes no " + std::to_string(args.size()) +
                            " argument(s)");
    SceneReadContext ctx(engine);
    return m->call(dynamic_cast<void*>(p.component), args, ctx);
}

namespace {

Json dumpObject(const GameObject& o, std::string path) {
    const Transform& t = o.transform();
    const Vec3 pos = t.position();
    const Quat rot = t.rotation();
    const Vec3 scale = t.localScale();
    Json components = Json::array();
    for (const auto& c : o.components()) {
        // The transform is left out because position, rotation and scale stand for it in the
        // result. Disabled components stay in, with enabled false.
        if (!c->alive() || c.get() == &t) continue;
        components.push_back(Json{{"type", c->type().name}, {"enabled", c->enabled()}, {"fields", dumpComponent(*c)}});
    }
    return Json{{"path", std::move(path)},
                {"name", o.name()},
                {"tag", o.tag()},
                {"layer", o.layer()},
                {"active", o.activeSelf()},
                {"position", {floatToJson(pos.x), floatToJson(pos.y), floatToJson(pos.z)}},
                {"rotation", {floatToJson(rot.x), floatToJson(rot.y), floatToJson(rot.z), floatToJson(rot.w)}},
                {"scale", {floatToJson(scale.x), floatToJson(scale.y), floatToJson(scale.z)}},
                {"components", std::move(components)}};
}

} // namespace

Json dumpScene(const Engine& engine) {
    // Depth first, as GameObject::path() names them; each level counts its names once (for "Name[n]"),
    // so the dump stays linear however many siblings share a name, and deep trees need no recursion.
    struct Level {
        // Points at the vector inside the engine or a parent object, and seen holds views of
        // names, so neither may change during the walk.
        const std::vector<std::unique_ptr<GameObject>>* siblings;
        size_t next;
        std::string prefix;
        std::unordered_map<std::string_view, int> seen;
    };
    Json objects = Json::array();
    std::vector<Level> stack;
    stack.push_back({&engine.roots(), 0, {}, {}});
    while (!stack.empty()) {
        Level& level = stack.back();
        if (level.next == level.siblings->size()) {
            stack.pop_back();
            continue;
        }
        // next moves on before any children are pushed, so the walk resumes at the following
        // sibling once they are done.
        const GameObject& o = *(*level.siblings)[level.next++];
        // A destroyed object is skipped with its whole subtree, and before counting, so it uses up
        // no index.
        if (!o.alive()) continue;
        // Three live siblings named Crate come out as Crate, Crate[1] and Crate[2].
        const int index = level.seen[o.name()]++;
        std::string path = level.prefix + (index == 0 ? o.name() : o.name() + "[" + std::to_string(index) + "]");
        objects.push_back(dumpObject(o, path));
        // push_back may move the stack's storage, so level must not be used after this line.
        if (!o.children().empty()) stack.push_back({&o.children(), 0, path + "/", {}});
    }
    return objects;
}

} // namespace platform
