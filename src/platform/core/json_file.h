#pragma once
// Reading scene, template and script files: regular files of a bounded size, JSON of a bounded depth.

#include "platform/core/value_type.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace platform {

/// Largest scene, template or script file read. [Units: bytes] [Limit: 64 MiB]
constexpr std::uintmax_t kMaxFileBytes = std::uintmax_t{64} << 20;
/// Deepest nesting of arrays and objects in those files. [Limit: 256 levels]
constexpr int kMaxJsonDepth = 256;

/// The whole of a regular file of at most kMaxFileBytes; the error names the file.
Status readTextFile(const std::filesystem::path& file, std::string& text);

/// Parses `text` as JSON no deeper than kMaxJsonDepth; every error starts with "<label>: ".
Status parseJsonFile(const std::string& text, const std::string& label, Json& out);

/// Fails when `json` nests arrays and objects deeper than kMaxJsonDepth (checked without recursion).
Status checkJsonDepth(const Json& json, const std::string& label);

/// "line L, column C" of a byte offset in `text`.
std::string describeOffset(const std::string& text, size_t offset);

} // namespace platform
