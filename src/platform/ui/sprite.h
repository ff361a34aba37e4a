#pragma once
// Sprite: a small RGBA picture that images show, loaded by name through the AssetLibrary.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform::ui {

/// Pixels row by row from the top, four bytes (R, G, B, A) each.
struct Sprite {
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

/// The picture for "sprites/<name>": a generated 16×16 badge whose colour comes from the name
/// (the same name gives the same picture on every machine). nullptr and `error` for other names.
std::shared_ptr<const Sprite> generateSprite(std::string_view name, std::string& error);

} // namespace platform::ui
