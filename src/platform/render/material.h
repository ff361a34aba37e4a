#pragma once
// Material: how a surface is shaded, with named colour properties such as "_Color" and "_TintColor".

#include "platform/core/math.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace platform::render {

/// A shader name and colour properties. Shared materials are assets; a renderer keeps its own copy
/// once code changes one of its colours.
struct Material {
    std::string name;
    std::string shader = "Standard";
    std::map<std::string, Color, std::less<>> colors;

    bool hasColor(std::string_view property) const { return colors.find(property) != colors.end(); }
    /// The colour property, or transparent black when the material has none.
    Color color(std::string_view property) const;
    void setColor(std::string_view property, Color value);
};

/// The material for "materials/<name>", generated from the name: "_Color" is a colour from a small
/// table of known names (red, green, blue, white, black, gray, yellow, water, sand, wood, stone, metal,
/// diamond, previewGreen, daySky, nightSky, lightning…, matched without case) or else one derived from the name;
/// "_TintColor" is opaque white; names ending in "sky" (any case) use the "Skybox" shader. nullptr and `error` for
/// other names.
std::shared_ptr<const Material> generateMaterial(std::string_view name, std::string& error);

} // namespace platform::render
