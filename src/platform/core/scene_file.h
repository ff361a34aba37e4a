#pragma once
// Scene and template files: JSON read, checked against the descriptors, and built into detached
// objects, all or nothing.

#include "platform/core/game_object.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform {

/// A parsed scene: detached roots and templates, or an error naming file, object and field.
struct SceneData {
    std::string name;
    std::vector<std::unique_ptr<GameObject>> roots;
    std::map<std::string, std::unique_ptr<GameObject>, std::less<>> templates;
    std::string error;
};

/// Builds a scene file's objects; nothing is attached and no hook runs. `label` names the file in messages.
SceneData parseScene(Engine& engine, const std::string& text, const std::string& label);

struct TemplateData {
    std::unique_ptr<GameObject> prototype;
    std::string error;
};

/// Reads a template file (one object in the scene-file form) as a detached prototype named `name`.
TemplateData loadTemplateFile(Engine& engine, const std::filesystem::path& file, const std::string& name);

} // namespace platform
