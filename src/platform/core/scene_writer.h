#pragma once
// The house format of scene and template files: JSON with two-space indents, one key or element a
// line, and arrays of numbers (vectors, colours, rows) on one line.

#include "platform/core/value_type.h"

#include <optional>
#include <string>

namespace platform {

/// Deepest nesting of objects and arrays the writer prints.
constexpr int kMaxWrittenDepth = 256;

/// `value` printed in the house format, ending with a newline, numbers in their shortest form; none
/// when nested deeper than kMaxWrittenDepth.
std::optional<std::string> formatSceneJson(const Json& value);

/// Reformats the JSON `text`; false with `error` naming `label` and the place when it is not JSON.
bool formatSceneText(const std::string& text, const std::string& label, std::string& out, std::string& error);

} // namespace platform
