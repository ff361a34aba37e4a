/*
 * Turns the JSON of a scene or template file into detached game objects, or into one error message
 * and no objects. parseScene and loadTemplateFile drive a SceneBuilder in two passes: build makes
 * the tree and queues steps in m_pending, and applyFields runs that queue in order once the tree
 * is complete. checkComponents comes last, as it judges the final values. The queue points into
 * the parsed JSON and at the built components, so both must outlive applyFields. fail throws a
 * LoadError, and results leave the builder once the last check has passed.
 */
#include "platform/core/scene_file.h"

#include "platform/core/engine_internal.h"
#include "platform/core/json_file.h"

#include <set>

namespace platform {

namespace {

// A thrown load error; caught at the top of a load and turned into the one message.
struct LoadError {
    // The finished text, label included. The type is not a std::exception, so the loaders give it
    // a handler that adds no second label.
    std::string message;
};

} // namespace

// Builds one file's objects in two passes: the tree first, then the field values (which may refer
// to any object of the file, templated or not, earlier or later).
class SceneBuilder final : public ReadContext {
public:
    SceneBuilder(Engine& engine, std::string label) : m_engine(engine), m_label(std::move(label)) {}

    // Joins label, place and problem, as in "a.json: object 'P': tag: expected a string". An empty
    // place leaves out its colon, for errors about the whole file. It does not return, so the code
    // after a call may rely on the tested condition.
    [[noreturn]] void fail(const std::string& where, const std::string& what) const {
        throw LoadError{m_label + ": " + where + (where.empty() ? "" : ": ") + what};
    }

    /// `defaultName` names an object whose JSON has none (templates are named by their key).
    /// `depth` is the object's level in its tree (1 for a root).
    std::unique_ptr<GameObject> build(const Json& j, const std::string& parentPath, int siblingIndex, int depth,
                                      const std::string& defaultName = {}) {
        const std::string where0 = parentPath.empty()
                                       ? "object #" + std::to_string(siblingIndex + 1)
                                       : "object '" + parentPath + "' child #" + std::to_string(siblingIndex + 1);
        if (!j.is_object()) fail(where0, "expected an object");
        static const std::set<std::string> kKeys{"name",       "tag",         "layer",    "active",
                                                 "position",   "eulerAngles", "rotation", "scale",
                                                 "components", "children",    "template"};
        for (const auto& [key, value] : j.items())
            if (!kKeys.count(key)) fail(where0, "unknown key '" + key + "'");

        std::unique_ptr<GameObject> object;
        if (j.contains("template")) {
            const Json& t = j["template"];
            if (!t.is_string()) fail(where0, "template: expected a template name");
            std::string name = t.get<std::string>();
            if (name.starts_with("templates/")) name = name.substr(10);
            std::string error;
            GameObject* proto = findTemplatePrototype(name, error);
            if (!proto) fail(where0, "template: " + error);
            // The copy's root sits at depth and is also the first level of extent.height, hence
            // the minus one: a template 3 levels high placed at depth 2 reaches level 2 - 1 + 3 =
            // 4. Depth and object count are both tested before cloning, so a template too big for
            // the limits is refused without being copied.
            const Engine::TreeExtent extent = Engine::extentOf(*proto);
            if (depth - 1 + extent.height > kMaxObjectDepth)
                fail(where0, "template: objects nested deeper than " + std::to_string(kMaxObjectDepth) + " levels");
            checkObjectCount(where0, extent.objects);
            auto copies = std::make_unique<Engine::CloneMap>(extent.entries);
            // Makes the tree now and fills the map that copyFields takes later. The values have to
            // wait, because the template's own values may still be in the queue.
            object = m_engine.cloneTree(*proto, *copies);
            // Queued before addComponent queues this object's own fields, so the template's values
            // land first and the file's overrides replace them. The other order would undo the
            // overrides.
            m_pending.push_back({nullptr, {}, nullptr, proto, std::move(copies)});
        } else {
            if (!j.contains("name") && defaultName.empty()) fail(where0, "missing key 'name'");
            checkObjectCount(where0, 1);
            object = std::make_unique<GameObject>(m_engine, defaultName);
        }
        if (j.contains("name")) {
            if (!j["name"].is_string() || j["name"].get<std::string>().empty())
                fail(where0, "name: expected a non-empty string");
            object->setName(j["name"].get<std::string>());
        }
        const std::string path = parentPath.empty() ? rootPrefix + object->name() : parentPath + "/" + object->name();
        const std::string where = "object '" + path + "'";

        if (j.contains("tag")) {
            if (!j["tag"].is_string()) fail(where, "tag: expected a string");
            object->setTag(j["tag"].get<std::string>());
        }
        if (j.contains("layer")) {
            // Tested as a 64-bit value: 4294967296 narrowed to int first would become 0 and pass
            // as a layer.
            if (!j["layer"].is_number_integer() || j["layer"].get<int64_t>() < 0 || j["layer"].get<int64_t>() > 31)
                fail(where, "layer: expected an integer from 0 to 31");
            object->setLayer(j["layer"].get<int>());
        }
        if (j.contains("active")) {
            if (!j["active"].is_boolean()) fail(where, "active: expected true or false");
            object->m_activeSelf = j["active"].get<bool>();
        }
        Transform& tr = object->transform();
        if (j.contains("position")) tr.setLocalPosition(read<Vec3>(j["position"], where, "position"));
        // Both keys set the local rotation, so with the two present the later call would silently
        // replace the earlier one.
        if (j.contains("eulerAngles") && j.contains("rotation")) fail(where, "give eulerAngles or rotation, not both");
        if (j.contains("eulerAngles")) tr.setLocalEulerAngles(read<Vec3>(j["eulerAngles"], where, "eulerAngles"));
        if (j.contains("rotation")) tr.setLocalRotation(read<Quat>(j["rotation"], where, "rotation"));
        if (j.contains("scale")) tr.setLocalScale(read<Vec3>(j["scale"], where, "scale"));

        if (j.contains("components")) {
            if (!j["components"].is_array()) fail(where, "components: expected an array");
            for (const Json& cj : j["components"])
                addComponent(*object, cj, path, where);
        }
        if (j.contains("children")) {
            if (!j["children"].is_array()) fail(where, "children: expected an array");
            // Starts with the children a template copy brought along. A child in the file adds to
            // them, and one with the same name is an error, not an override.
            std::set<std::string> names;
            for (const auto& existing : object->children())
                names.insert(existing->name());
            int index = 0;
            for (const Json& cj : j["children"]) {
                auto child = build(cj, path, index++, depth + 1);
                if (!names.insert(child->name()).second)
                    fail(where, "two children named '" + child->name() + "'; sibling names must differ");
                // The parent owns the child through m_children, and the child is given a raw
                // pointer back. That pointer stays good when the parent's unique_ptr is moved,
                // since the object itself stays where it is.
                child->setParentObject(object.get());
                object->m_children.push_back(std::move(child));
            }
        }
        return object;
    }

    void addComponent(GameObject& object, const Json& cj, const std::string& path, const std::string& where) {
        if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
            fail(where, "a component needs {\"type\": \"Name\", \"fields\": {...}}");
        const std::string typeName = cj["type"].get<std::string>();
        const std::string cwhere = where + " component '" + typeName + "'";
        for (const auto& [key, value] : cj.items())
            if (key != "type" && key != "enabled" && key != "fields") fail(cwhere, "unknown key '" + key + "'");
        if (typeName == "Transform") fail(cwhere, "the transform is set by position, eulerAngles, rotation and scale");
        const TypeInfo* type = TypeRegistry::global().find(typeName);
        if (!type || !type->create) fail(cwhere, "unknown component type");
        // A templated object's own component of that type takes the overrides.
        Component* c = nullptr;
        // Compares descriptor addresses, so the type must match exactly. A second entry of the
        // same type in one file also finds the first entry's component; its fields are queued
        // later, so they win where both set the same field.
        for (const auto& existing : object.components())
            if (&existing->type() == type) c = existing.get();
        if (!c) {
            std::unique_ptr<Component> owned = type->create();
            owned->m_object = &object;
            owned->m_type = type;
            c = owned.get();
            object.m_components.push_back(std::move(owned));
        }
        if (cj.contains("enabled")) {
            if (!cj["enabled"].is_boolean()) fail(cwhere, "enabled: expected true or false");
            c->m_enabled = cj["enabled"].get<bool>();
        }
        if (cj.contains("fields")) {
            if (!cj["fields"].is_object()) fail(cwhere, "fields: expected an object");
            // Keeps the address of the fields inside the parsed JSON, not a copy; the loaders hold
            // that JSON until the builder is gone.
            m_pending.push_back({c, path, &cj["fields"], nullptr, nullptr});
        }
    }

    // Runs the queue front to back. With a template A and a later copy B of it in one file, the
    // order is A's fields, B's values copied from A, then B's own fields, so B starts from A's
    // finished values.
    void applyFields() {
        for (const PendingStep& p : m_pending) {
            if (p.prototype) {
                m_engine.copyFields(*p.copies);
                continue;
            }
            const TypeInfo& type = p.component->type();
            const std::string where = "object '" + p.objectPath + "' component '" + type.name + "'";
            // The cast to void* gives the start of the complete object, which is the address
            // handed to the descriptor's members. A Component pointer can differ from it under
            // multiple inheritance.
            void* self = dynamic_cast<void*>(p.component);
            for (const auto& [key, value] : p.fields->items()) {
                const Member* m = type.member(key);
                if (!m) fail(where + " field '" + key + "'", "unknown field");
                Status s = m->set(self, value, *this);
                if (!s.ok()) fail(where + " field '" + key + "'", s.error);
            }
        }
        m_pending.clear();
    }

    /// Refuses the file when a component of the tree at `root` reports that its values cannot work.
    void checkComponents(const GameObject& root, const std::string& rootPath) const {
        std::vector<std::pair<const GameObject*, std::string>> stack{{&root, rootPath}};
        while (!stack.empty()) {
            // The entry is moved out before pop_back destroys it; a reference to it would dangle.
            const auto [o, path] = std::move(stack.back());
            stack.pop_back();
            for (const auto& c : o->components())
                if (std::string error = c->loadError(); !error.empty())
                    fail("object '" + path + "' component '" + c->type().name + "'", error);
            for (const auto& child : o->children())
                stack.emplace_back(child.get(), path + "/" + child->name());
        }
    }

    // Resolves a path in this order: a templates/ path among the prototypes, any other path among
    // this file's roots and then among the engine's persistent objects. The file's own object thus
    // wins over a kept one with the same path.
    GameObject* findObject(std::string_view path, std::string& error) override {
        if (path.starts_with("templates/")) {
            std::string_view rest = path.substr(10);
            // For templates/enemy/arm/hand the rest is enemy/arm/hand: enemy picks the prototype
            // and arm/hand is searched below it. Without a slash, substr takes the whole rest and
            // the prototype itself is the answer.
            const size_t slash = rest.find('/');
            std::string why;
            GameObject* proto = findTemplatePrototype(std::string(rest.substr(0, slash)), why);
            if (proto && slash != std::string_view::npos) {
                Transform* t = proto->transform().find(rest.substr(slash + 1));
                proto = t ? &t->gameObject() : nullptr;
            }
            // A template file that fails to load says why (a cycle, a bad value in it).
            if (!proto)
                error = why.starts_with("no template") || why.empty() ? "no template object '" + std::string(path) + "'"
                                                                      : why;
            return proto;
        }
        if (GameObject* o = findAmongRoots(path)) return o;
        // Objects kept across scene loads may be named too.
        if (GameObject* o = m_engine.find(path); o && o->alive()) {
            // Persistence is read from the root, so the loop climbs there first. An object under a
            // root that is not persistent is refused even though the engine found it.
            GameObject* root = o;
            while (root->parent())
                root = root->parent();
            if (root->m_persistent) return o;
        }
        error = "no object '" + std::string(path) + "'";
        return nullptr;
    }

    GameObject* findTemplatePrototype(const std::string& name, std::string& error) {
        // The file's own templates come before the engine's, so a scene can give a name its own
        // meaning. An entry is stored after its build, so a template that names itself while being
        // built is not found here and the engine is asked.
        if (auto it = templates.find(name); it != templates.end()) return it->second.get();
        // Still unset while a template file's tree is built; set before its fields are applied.
        if (ownTemplate.second && name == ownTemplate.first) return ownTemplate.second;
        return m_engine.findTemplate(name, &error);
    }

    std::vector<std::unique_ptr<GameObject>> roots;
    std::map<std::string, std::unique_ptr<GameObject>, std::less<>> templates;
    std::string rootPrefix;                          ///< "templates/" while templates are built, for messages
    std::pair<std::string, GameObject*> ownTemplate; ///< a template file's own object, once built

private:
    // One step of the pass that sets field values, in build order: a component's own values from the file,
    // or a copy taking its template's values (before the copy's own, after the template's).
    struct PendingStep {
        // Set together with fields for a component's values. A template copy sets prototype and
        // copies instead, and applyFields tells the two apart by prototype.
        Component* component = nullptr;
        std::string objectPath;
        const Json* fields = nullptr;
        const GameObject* prototype = nullptr;
        std::unique_ptr<Engine::CloneMap> copies;
    };

    template <class T> T read(const Json& j, const std::string& where, const char* key) {
        T value{};
        Status s = valueType<T>()->fromJson(&value, j, *this);
        if (!s.ok()) fail(where, std::string(key) + ": " + s.error);
        return value;
    }

    // Reaching the limit exactly is allowed: with the engine at kMaxLiveObjects - 1, adding 1
    // passes and adding 2 fails.
    void checkObjectCount(const std::string& where, size_t adding) const {
        if (m_engine.objectCount() + adding > kMaxLiveObjects)
            fail(where, "more than " + std::to_string(kMaxLiveObjects) + " objects");
    }

    // The first part of the path picks the root and the remainder is searched below it. Root names
    // differ, so a miss under the matching root ends the lookup without trying the others.
    GameObject* findAmongRoots(std::string_view path) {
        const size_t slash = path.find('/');
        const std::string_view first = path.substr(0, slash);
        for (const auto& r : roots)
            if (r->name() == first) {
                if (slash == std::string_view::npos) return r.get();
                Transform* t = r->transform().find(path.substr(slash + 1));
                return t ? &t->gameObject() : nullptr;
            }
        return nullptr;
    }

    Engine& m_engine;
    std::string m_label;
    std::vector<PendingStep> m_pending;
};

// The stages depend on their order: templates before objects so that objects can copy them, fields
// after both, checks after the fields. On failure error is set and roots and templates stay empty,
// though name may already be filled.
SceneData parseScene(Engine& engine, const std::string& text, const std::string& label) {
    SceneData out;
    Json j;
    if (Status s = parseJsonFile(text, label, j); !s.ok()) {
        out.error = s.error;
        return out;
    }
    // Declared after the JSON and so destroyed before it; the queued pointers do not outlive what
    // they point to.
    SceneBuilder builder(engine, label);
    try {
        if (!j.is_object()) builder.fail("", "a scene file is an object with \"name\" and \"objects\"");
        for (const auto& [key, value] : j.items())
            if (key != "name" && key != "templates" && key != "objects") builder.fail("", "unknown key '" + key + "'");
        out.name = std::filesystem::path(label).stem().string();
        if (j.contains("name")) {
            if (!j["name"].is_string()) builder.fail("", "name: expected a string");
            out.name = j["name"].get<std::string>();
        }
        if (j.contains("templates")) {
            if (!j["templates"].is_object()) builder.fail("", "templates: expected an object of named templates");
            builder.rootPrefix = "templates/";
            for (const auto& [name, tj] : j["templates"].items())
                builder.templates[name] = builder.build(tj, "", 0, 1, name);
            builder.rootPrefix.clear();
        }
        if (j.contains("objects")) {
            if (!j["objects"].is_array()) builder.fail("", "objects: expected an array");
            // findAmongRoots stops at the first root with a matching name, so a second one could
            // not be reached.
            std::set<std::string> names;
            int index = 0;
            for (const Json& oj : j["objects"]) {
                auto root = builder.build(oj, "", index++, 1);
                if (!names.insert(root->name()).second)
                    builder.fail("", "two objects named '" + root->name() +
                                         "' at the scene root; sibling names must differ");
                builder.roots.push_back(std::move(root));
            }
        }
        // Every object of the file exists now, so fields may name any of them.
        builder.applyFields();
        for (const auto& [name, t] : builder.templates)
            builder.checkComponents(*t, "templates/" + name);
        for (const auto& r : builder.roots)
            builder.checkComponents(*r, r->name());
    } catch (const LoadError& e) {
        out.error = e.message;
        return out;
    } catch (const std::exception& e) {
        out.error = label + ": " + e.what();
        return out;
    }
    // Until here the builder owns the objects, so an error return destroys them with it.
    out.roots = std::move(builder.roots);
    out.templates = std::move(builder.templates);
    return out;
}

// Runs the stages of a scene load on a single object, with name as its default name. The tree is
// put in roots so that field paths starting with the object's own name resolve through
// findAmongRoots. prototype is null when error is set.
TemplateData loadTemplateFile(Engine& engine, const std::filesystem::path& file, const std::string& name) {
    TemplateData out;
    std::string text;
    const std::string label = file.string();
    Json j;
    if (Status s = readTextFile(file, text); !s.ok()) {
        out.error = s.error;
        return out;
    }
    if (Status s = parseJsonFile(text, label, j); !s.ok()) {
        out.error = s.error;
        return out;
    }
    SceneBuilder builder(engine, label);
    try {
        builder.rootPrefix = "templates/";
        builder.roots.push_back(builder.build(j, "", 0, 1, name));
        // Its fields may name its own objects as "templates/<name>/...", as well as by their own path.
        builder.ownTemplate = {name, builder.roots.front().get()};
        builder.applyFields();
        builder.checkComponents(*builder.roots.front(), "templates/" + name);
        out.prototype = std::move(builder.roots.front());
    } catch (const LoadError& e) {
        out.error = e.message;
    } catch (const std::exception& e) {
        out.error = label + ": " + e.what();
    }
    return out;
}

} // namespace platform
