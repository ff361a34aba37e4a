#pragma once
// Sprite: a small RGBA picture that images show, loaded by name through the AssetLibrary.

#include <cstdint>
#include <functional>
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

using SpriteRecipe = std::function<std::shared_ptr<const Sprite>(std::string_view name, std::string& error)>;

/// Makes the sprites whose names start with `prefix` ("sprites/items/") with `recipe`; the longest
/// matching prefix wins, and names no recipe claims fall back to generateSprite.
void addSpriteRecipe(std::string prefix, SpriteRecipe recipe);

/// For a recipe of one picture: a `size` × `size` sprite when `name` is `expected`, each pixel's four bytes
/// written by `paint(x, y, rgba)` (x from the left, y from the top); else nullptr and `error`.
std::shared_ptr<const Sprite> paintSprite(std::string_view name, std::string_view expected, int size,
                                          std::string& error,
                                          const std::function<void(int x, int y, uint8_t* rgba)>& paint);

/// The sprite loader of the asset library: the recipes, then generateSprite.
std::shared_ptr<const Sprite> loadSprite(std::string_view name, std::string& error);

} // namespace platform::ui
