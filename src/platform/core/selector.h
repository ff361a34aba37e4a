#pragma once
// Selectors name a value, operation, component or object of the running scene:
//   "Player/Camera:BackpackSystem.countRes[2]", "@BackpackSystem.AddItems", "Crate[1]:Transform.position".
// The runner's set, call and dump steps and tests use them.

#include "platform/core/value_type.h"

#include <string_view>

namespace platform {

class Engine;

/// Reads the value a selector names (a field, property, component or object) as JSON.
Status readSelector(Engine& engine, std::string_view selector, Json& out);
/// Writes a described field or property; references in `value` are object paths of the scene.
Status writeSelector(Engine& engine, std::string_view selector, const Json& value);
/// Calls a described operation with JSON arguments (converted to its parameter types).
Status callSelector(Engine& engine, std::string_view selector, const Json& args);

/// Every object of the scene with its transform and described component fields (the "*" dump).
Json dumpScene(const Engine& engine);
/// One component's fields as a JSON object.
Json dumpComponent(const Component& component);

/// Resolves object paths against the running scene (and templates) while reading values.
class SceneReadContext final : public ReadContext {
public:
    explicit SceneReadContext(Engine& engine) : m_engine(engine) {}
    GameObject* findObject(std::string_view path, std::string& error) override;

private:
    Engine& m_engine;
};

} // namespace platform
