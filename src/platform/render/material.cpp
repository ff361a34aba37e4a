/*
 * Makes a material out of nothing but its name: the part after the prefix is lowercased and hashed
 * to a colour, which a table of known names may then override. The same name therefore gives the
 * same look each time. Reading a colour property that is absent yields transparent black, while
 * writing one creates it.
 */
#include "platform/render/material.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace platform::render {

namespace {

constexpr std::string_view kPrefix = "materials/";

// Keys must be lowercase, because they are compared with a name that has been lowercased; a key
// with a capital would never match.
constexpr std::array<std::pair<std::string_view, Color>, 25> kKnown{{
    {"red", {1, 0, 0, 1}},
    {"green", {0, 1, 0, 1}},
    {"blue", {0, 0, 1, 1}},
    {"white", {1, 1, 1, 1}},
    {"black", {0, 0, 0, 1}},
    {"gray", {0.5f, 0.5f, 0.5f, 1}},
    {"grey", {0.5f, 0.5f, 0.5f, 1}},
    {"yellow", {1, 0.92f, 0.016f, 1}},
    {"water", {0.1f, 0.4f, 0.6f, 0.8f}},
    {"sand", {0.86f, 0.78f, 0.55f, 1}},
    {"wood", {0.55f, 0.35f, 0.2f, 1}},
    {"stone", {0.45f, 0.45f, 0.48f, 1}},
    {"leaves", {0.2f, 0.55f, 0.15f, 1}},
    {"metal", {0.74f, 0.76f, 0.8f, 1}},
    {"diamond", {0.45f, 0.92f, 0.98f, 1}},
    {"coal", {0.12f, 0.12f, 0.13f, 1}},
    {"sulfur", {0.93f, 0.86f, 0.25f, 1}},
    {"iron", {0.22f, 0.22f, 0.24f, 1}},
    {"clay", {0.72f, 0.38f, 0.22f, 1}},
    {"flame", {1, 0.5f, 0.1f, 1}},
    {"previewgreen", {0.25f, 0.9f, 0.35f, 0.55f}},
    {"previewred", {0.95f, 0.2f, 0.15f, 0.55f}},
    {"daysky", {0.53f, 0.81f, 0.92f, 1}},
    {"nightsky", {0.02f, 0.03f, 0.1f, 1}},
    {"lightning", {1, 1, 1, 1}},
}};

std::string lower(std::string_view s) {
    std::string out(s);
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char can hold for bytes above 127.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// 32-bit FNV-1a over the bytes; the low three bytes of the hash become red, green and blue.
Color hashedColor(std::string_view s) {
    uint32_t h = 2166136261u;
    for (char c : s) {
        h ^= static_cast<uint8_t>(c);
        h *= 16777619u;
    }
    // Maps a byte to 0.25..1, so no hashed colour comes out near black: 0 gives 0.25 and 255 gives
    // 1.
    auto channel = [&](int shift) { return 0.25f + static_cast<float>((h >> shift) & 0xFF) / 255.0f * 0.75f; };
    return {channel(0), channel(8), channel(16), 1};
}

} // namespace

Color Material::color(std::string_view property) const {
    auto it = colors.find(property);
    return it == colors.end() ? Color{0, 0, 0, 0} : it->second;
}

void Material::setColor(std::string_view property, Color value) {
    if (auto it = colors.find(property); it != colors.end())
        it->second = value;
    else
        colors.emplace(std::string(property), value);
}

std::shared_ptr<const Material> generateMaterial(std::string_view name, std::string& error) {
    // The prefix must match in case, unlike the rest of the name, and "materials/" with nothing
    // after it is refused too.
    if (!name.starts_with(kPrefix) || name.size() == kPrefix.size()) {
        error = "no material named '" + std::string(name) + "' (materials are named materials/<name>)";
        return nullptr;
    }
    const std::string base = lower(name.substr(kPrefix.size()));
    auto m = std::make_shared<Material>();
    // The material keeps the caller's spelling; only the lookup key is lowercased.
    m->name = std::string(name);
    Color c = hashedColor(base);
    for (const auto& [known, colour] : kKnown)
        if (base == known) c = colour;
    m->colors.emplace("_Color", c);
    m->colors.emplace("_TintColor", Color{1, 1, 1, 1});
    if (base.ends_with("sky")) m->shader = "Skybox";
    return m;
}

} // namespace platform::render
