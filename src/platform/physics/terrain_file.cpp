/*
 * Turns terrain text into a height grid and hands it over once the whole text has parsed. Control
 * runs from loadTerrainAsset, which checks the name, through readHeightGrid, which reads the file,
 * to parseHeightGrid, which has readRow append the numbers of a line to one flat vector. A parse
 * error grows on the way back: readRow quotes the token, parseHeightGrid puts the line number
 * before it and readHeightGrid the file.
 */
#include "platform/physics/terrain_file.h"

#include "platform/core/json_file.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>
#include <system_error>

namespace platform::physics {

namespace {

// Carriage return counts as blank, so lines ending in "\r\n" parse like those ending in "\n".
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Appends the numbers of one line; false with `error` at the first that is not a finite number.
bool readRow(std::string_view line, std::vector<float>& out, std::string& error) {
    size_t i = 0;
    while (true) {
        while (i < line.size() && isBlank(line[i]))
            ++i;
        if (i == line.size()) return true;
        size_t end = i;
        while (end < line.size() && !isBlank(line[end]))
            ++end;
        const std::string_view token = line.substr(i, end - i);
        // Read as a double and narrowed, as scene files read their numbers, so both forms agree.
        double value = 0;
        // from_chars stops at the first character that does not fit, so the stop position is
        // compared with the token's end: "1.5x" is refused rather than read as 1.5.
        const auto [stop, ec] = std::from_chars(token.data(), token.data() + token.size(), value);
        if (ec != std::errc() || stop != token.data() + token.size()) {
            error = "expected a number, found '" + std::string(token.substr(0, 24)) + "'";
            return false;
        }
        const float narrowed = static_cast<float>(value);
        // The words inf and nan parse without an error, and 1e39 fits a double but not a float, so
        // the value is tested both before and after narrowing.
        if (!std::isfinite(value) || !std::isfinite(narrowed)) {
            error = "expected a finite number, found '" + std::string(token.substr(0, 24)) + "'";
            return false;
        }
        out.push_back(narrowed);
        i = end;
    }
}

} // namespace

std::optional<HeightGrid> parseHeightGrid(const std::string& text, std::string& error) {
    HeightGrid grid;
    size_t firstLength = 0;
    int firstLine = 0;
    int lineNumber = 0;
    // A final newline leaves start equal to the size, which gives one more, empty line; it is
    // skipped like other blank lines.
    for (size_t start = 0; start <= text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string_view line(text.data() + start, end - start);
        start = end + 1;
        ++lineNumber;
        const size_t before = grid.heights.size();
        if (!readRow(line, grid.heights, error)) {
            error = "line " + std::to_string(lineNumber) + ": " + error;
            return std::nullopt;
        }
        // What readRow appended is this line's length; blank lines add nothing but still count in
        // lineNumber, so messages match an editor's numbering.
        const size_t length = grid.heights.size() - before;
        if (length == 0) continue;
        if (grid.rows == 0) {
            firstLength = length;
            firstLine = lineNumber;
        } else if (length != firstLength) {
            error = "line " + std::to_string(lineNumber) + " has " + std::to_string(length) + " heights, line " +
                    std::to_string(firstLine) + " has " + std::to_string(firstLength);
            return std::nullopt;
        }
        ++grid.rows;
    }
    // Text with no numbers ends here too, as 0 rows of 0.
    if (grid.rows < 2 || firstLength < 2) {
        error = "needs at least 2 rows of at least 2 heights, found " + std::to_string(grid.rows) + " of " +
                std::to_string(firstLength);
        return std::nullopt;
    }
    grid.columns = static_cast<int>(firstLength);
    return grid;
}

std::optional<HeightGrid> readHeightGrid(const std::filesystem::path& file, std::string& error) {
    std::error_code ec;
    const std::string label = file.string();
    if (!std::filesystem::exists(file, ec)) {
        error = label + ": no such terrain file";
        return std::nullopt;
    }
    std::string text;
    if (Status s = readTextFile(file, text); !s.ok()) {
        error = s.error;
        return std::nullopt;
    }
    std::optional<HeightGrid> grid = parseHeightGrid(text, error);
    if (!grid) error = label + ": " + error;
    return grid;
}

std::string loadTerrainAsset(const std::filesystem::path& assetRoot, const std::string& name, int& columns, int& rows,
                             std::vector<float>& heights) {
    if (name.empty()) return "";
    // front() needs the empty name to have returned above.
    const bool safe = name.front() != '.' && name.find("..") == std::string::npos &&
                      std::none_of(name.begin(), name.end(), [](char c) {
                          // The cast keeps bytes above 0x7f, as in UTF-8 names, from comparing as
                          // negative and being taken for control characters.
                          return c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20;
                      });
    if (!safe)
        return "expected the name of a file in terrains/ without .txt (no '/', '..', leading '.' or control character)";
    if (assetRoot.empty()) return "terrain '" + name + "': no asset folder is set";
    std::string error;
    std::optional<HeightGrid> grid = readHeightGrid(assetRoot / "terrains" / (name + ".txt"), error);
    if (!grid) return error;
    // The outputs are first touched here, so a failed load leaves the caller's grid as it was.
    columns = grid->columns;
    rows = grid->rows;
    heights = std::move(grid->heights);
    return "";
}

} // namespace platform::physics
