#include "platform/core/json_file.h"

#include <fstream>
#include <system_error>
#include <vector>

namespace platform {

Status readTextFile(const std::filesystem::path& file, std::string& text) {
    const std::string label = file.string();
    std::error_code ec;
    // A device or a pipe could be read for ever (/dev/zero) or block (a FIFO): only regular files.
    if (!std::filesystem::is_regular_file(file, ec)) return Status::fail(label + ": not a regular file");
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec) return Status::fail(label + ": cannot be read");
    if (size > kMaxFileBytes) return Status::fail(label + ": larger than 64 MiB");
    std::ifstream in(file, std::ios::binary);
    if (!in) return Status::fail(label + ": cannot be read");
    // A file that grows while it is read is refused, so the limit holds.
    text.assign(static_cast<size_t>(size), '\0');
    in.read(text.data(), static_cast<std::streamsize>(size));
    text.resize(static_cast<size_t>(in.gcount()));
    if (in.bad()) return Status::fail(label + ": cannot be read");
    if (in.peek() != std::ifstream::traits_type::eof()) return Status::fail(label + ": changed while being read");
    return Status::success();
}

std::string describeOffset(const std::string& text, size_t offset) {
    offset = std::min(offset, text.size());
    int line = 1;
    int column = 1;
    for (size_t i = 0; i < offset; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

Status checkJsonDepth(const Json& json, const std::string& label) {
    std::vector<std::pair<const Json*, int>> stack{{&json, 1}};
    while (!stack.empty()) {
        const auto [j, depth] = stack.back();
        stack.pop_back();
        if (!j->is_structured()) continue;
        if (depth > kMaxJsonDepth) return Status::fail(label + ": nested deeper than 256 levels");
        for (const Json& child : *j)
            if (child.is_structured()) stack.emplace_back(&child, depth + 1);
    }
    return Status::success();
}

Status parseJsonFile(const std::string& text, const std::string& label, Json& out) {
    try {
        out = Json::parse(text);
    } catch (const Json::parse_error& e) {
        // nlohmann reports the byte just past the fault; the message names the fault's own position.
        const size_t at = e.byte > 0 ? e.byte - 1 : 0;
        std::string what = e.what();
        if (const size_t colon = what.rfind(": "); colon != std::string::npos) what = what.substr(colon + 2);
        return Status::fail(label + ": bad JSON at " + describeOffset(text, at) + ": " + what);
    } catch (const Json::exception& e) {
        // Numbers out of range ("1e400") and the like.
        std::string what = e.what();
        if (const size_t space = what.find("] "); space != std::string::npos) what = what.substr(space + 2);
        return Status::fail(label + ": bad JSON: " + what);
    }
    return checkJsonDepth(out, label);
}

} // namespace platform
