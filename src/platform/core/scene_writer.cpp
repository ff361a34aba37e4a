/*
 * Prints parsed JSON in one fixed layout. formatSceneText parses the text and hands the value to
 * formatSceneJson, whose recursive write appends to a single string and sends numbers through
 * writeNumber. Nesting past kMaxJsonDepth makes write return false up the whole chain, and the
 * partly filled string is then dropped.
 */
#include "platform/core/scene_writer.h"

#include "platform/core/json_file.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace platform {

namespace {

// Doubles that hold a whole number print without a fraction ("-360", not "-360.0"); beyond 2^53
// (and for -0) the parser's own shortest round-trip form stays.
void writeNumber(const Json& n, std::string& out) {
    if (n.is_number_float()) {
        const double v = n.get<double>();
        // 90.0 prints as 90, while 0.5 goes to dump. The size bound also keeps the cast to int64_t
        // in range, and negative zero is kept out because an integer would lose its sign.
        if (std::isfinite(v) && v == std::trunc(v) && std::abs(v) < 9007199254740992.0 &&
            !(v == 0 && std::signbit(v))) {
            out += std::to_string(static_cast<int64_t>(v));
            return;
        }
    }
    out += n.dump();
}

// True for an empty array as well, so write tests for empty first.
bool allNumbers(const Json& array) {
    return std::all_of(array.begin(), array.end(), [](const Json& e) { return e.is_number(); });
}

// Returns false when objects and arrays nest more than kMaxJsonDepth deep.
bool write(const Json& value, int indent, std::string& out) {
    // indent grows by 2 a level, so indent / 2 is the number of enclosing levels: the outermost
    // value has 0, and exactly kMaxJsonDepth nested levels are still printed.
    if (value.is_structured() && indent / 2 >= kMaxJsonDepth) return false;
    const std::string inner(static_cast<size_t>(indent + 2), ' ');
    if (value.is_object() && !value.empty()) {
        out += "{\n";
        bool first = true;
        for (const auto& [key, member] : value.items()) {
            out += first ? "" : ",\n";
            first = false;
            out += inner + Json(key).dump() + ": ";
            if (!write(member, indent + 2, out)) return false;
        }
        out += "\n" + std::string(static_cast<size_t>(indent), ' ') + "}";
    } else if (value.is_array() && !value.empty() && allNumbers(value)) {
        out += "[";
        for (size_t i = 0; i < value.size(); ++i) {
            out += i ? ", " : "";
            writeNumber(value[i], out);
        }
        out += "]";
    } else if (value.is_array() && !value.empty()) {
        out += "[\n";
        for (size_t i = 0; i < value.size(); ++i) {
            out += i ? ",\n" : "";
            out += inner;
            if (!write(value[i], indent + 2, out)) return false;
        }
        out += "\n" + std::string(static_cast<size_t>(indent), ' ') + "]";
    } else if (value.is_number()) {
        writeNumber(value, out);
    } else {
        // Strings, booleans, null and empty containers, which thus stay on one line as {} or [].
        out += value.dump();
    }
    return true;
}

} // namespace

std::optional<std::string> formatSceneJson(const Json& value) {
    std::string out;
    if (!write(value, 0, out)) return std::nullopt;
    out += "\n";
    return out;
}

// out is assigned on success and error on failure; the other one is left as it was.
bool formatSceneText(const std::string& text, const std::string& label, std::string& out, std::string& error) {
    Json j;
    if (Status s = parseJsonFile(text, label, j); !s.ok()) {
        error = s.error;
        return false;
    }
    // The reader already refused anything nested deeper than the writer prints.
    std::optional<std::string> formatted = formatSceneJson(j);
    if (!formatted) {
        error = label + ": nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
        return false;
    }
    out = std::move(*formatted);
    return true;
}

} // namespace platform
