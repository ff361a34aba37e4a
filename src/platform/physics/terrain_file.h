#pragma once
// Terrain files: a grid of heights as text, one row of samples a line, kept in assets/terrains/.
//
//   -22 -19.46 -17.88      row z = 0: the heights at x = 0, 1, 2
//   -21.39 -19.14 -17.8    row z = 1

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace platform::physics {

/// Heights of `columns` × `rows` samples, row-major (heights[z * columns + x]). [Units: world units]
struct HeightGrid {
    int columns = 0;
    int rows = 0;
    std::vector<float> heights;
};

/// Reads the text form: whitespace-separated finite numbers, every line as long as the first, at
/// least 2 × 2; blank lines are skipped. None with `error` saying which line is wrong.
std::optional<HeightGrid> parseHeightGrid(const std::string& text, std::string& error);

/// Reads a terrain file (a regular file of at most 64 MiB); messages name the file.
std::optional<HeightGrid> readHeightGrid(const std::filesystem::path& file, std::string& error);

/// Reads the terrain called `name` (terrains/<name>.txt under `assetRoot`) into the three values; an error
/// sentence, or "" (an empty name reads nothing). A name that is not a plain file name is refused.
std::string loadTerrainAsset(const std::filesystem::path& assetRoot, const std::string& name, int& columns, int& rows,
                             std::vector<float>& heights);

} // namespace platform::physics
