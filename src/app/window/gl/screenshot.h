#pragma once
// Reading the framebuffer back and writing it as a PNG.

#include <cstdint>
#include <string>
#include <vector>

namespace app::window {

/// An RGB picture, rows from the top.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    /// The pixel at (x, y) from the top-left, as 0xRRGGBB.
    uint32_t at(int x, int y) const;
};

/// The default framebuffer's pixels after the frame is drawn.
Picture readFramebuffer(int width, int height);
/// Writes `picture` to `path`; false and `error` when the file cannot be written.
bool writePng(const Picture& picture, const std::string& path, std::string& error);
/// Reads a PNG written by writePng (tests); an empty picture when it cannot.
Picture readPng(const std::string& path);

} // namespace app::window
