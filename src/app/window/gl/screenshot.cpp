/*
 * Moves pixels between GL's default framebuffer, a tightly packed top-down RGB array and PNG
 * files. readFramebuffer flips GL's bottom-up rows once, so Picture::at, writePng and readPng can
 * all take row 0 as the top one.
 */
#include "app/window/gl/screenshot.h"

#include <epoxy/gl.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include <cstring>

namespace app::window {

uint32_t Picture::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    // Widened before multiplying, so a large picture cannot overflow int. In a picture 4 wide, (1,
    // 2) starts at byte (2 * 4 + 1) * 3 = 27.
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
    return static_cast<uint32_t>(rgb[i]) << 16 | static_cast<uint32_t>(rgb[i + 1]) << 8 | rgb[i + 2];
}

Picture readFramebuffer(int width, int height) {
    Picture p;
    p.width = width;
    p.height = height;
    p.rgb.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // GL's default alignment of 4 would pad a 5-pixel row from 15 bytes to 16 and run past the
    // buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, p.rgb.data());
    // GL's rows start at the bottom; pictures start at the top.
    const size_t row = static_cast<size_t>(width) * 3;
    std::vector<uint8_t> tmp(row);
    // Swaps row pairs; of 5 rows, 0 and 1 trade with 4 and 3, and row 2 stays.
    for (int y = 0; y < height / 2; ++y) {
        uint8_t* a = p.rgb.data() + static_cast<size_t>(y) * row;
        uint8_t* b = p.rgb.data() + static_cast<size_t>(height - 1 - y) * row;
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
    return p;
}

bool writePng(const Picture& picture, const std::string& path, std::string& error) {
    if (picture.width <= 0 || picture.height <= 0) {
        error = "there is no picture to write";
        return false;
    }
    if (!stbi_write_png(path.c_str(), picture.width, picture.height, 3, picture.rgb.data(), picture.width * 3)) {
        error = "cannot write the picture to '" + path + "'";
        return false;
    }
    return true;
}

Picture readPng(const std::string& path) {
    Picture p;
    int channels = 0;
    // The last argument forces three channels whatever the file holds, which the size below relies
    // on.
    unsigned char* data = stbi_load(path.c_str(), &p.width, &p.height, &channels, 3);
    if (!data) return {};
    p.rgb.assign(data, data + static_cast<size_t>(p.width) * static_cast<size_t>(p.height) * 3);
    stbi_image_free(data);
    return p;
}

} // namespace app::window
