#pragma once
// The house format of scene and template files: JSON with two-space indents, one key or element a
// line, and arrays of numbers (vectors, colours, rows) on one line.

#include "platform/core/json_file.h"

#include <optional>
#include <string>

namespace platform {

/// `value` printed in the house format, ending with a newline, numbers in their shortest form; none
/// when nested deeper than kMaxJsonDepth (the depth a scene file may have).
std::optional<std::string> formatSceneJson(const Json& value);

/// Reformats the JSON `text`; false with `error` naming `label` and the place when it is not JSON.
bool formatSceneText(const std::string& text, const std::string& label, std::string& out, std::string& error);

} // namespace platform
