#pragma once
// Sprite: a small RGBA picture that images show, loaded by name through the AssetLibrary.

#include "platform/core/math.h"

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

/// A `size` × `size` picture named `name`, each pixel the colour `paint` gives for its centre as
/// u, v in -1..1 about the middle of the picture (v up); components are clamped into 0..1.
std::shared_ptr<Sprite> paintSprite(std::string name, int size, const std::function<Color(float u, float v)>& paint);

/// How much of a pixel lies within `edge` of a round shape at distance `d` (both in units of the
/// half size of a `size`-pixel picture): 0 outside, 1 inside, blended over one pixel so edges look round.
float roundEdge(float d, float edge, int size);

/// The sprite loader of the asset library: the recipes, then generateSprite.
std::shared_ptr<const Sprite> loadSprite(std::string_view name, std::string& error);

} // namespace platform::ui
