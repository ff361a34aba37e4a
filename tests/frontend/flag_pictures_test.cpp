/*
 * Loads flag pictures by language code and checks their size, that they differ, a few telling
 * pixels, and the refusal of an unknown code.
 */
#include "frontend/flag_pictures.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>

namespace {

// `u` and `v` are fractions from 0 to 1 across and down the picture; values outside that range
// would index past the pixels. They scale to the last column and row, so 1 still hits a valid
// pixel. Alpha is dropped.
std::array<uint8_t, 3> pixel(const platform::ui::Sprite& s, float u, float v) {
    const int x = static_cast<int>(u * static_cast<float>(s.width - 1));
    const int y = static_cast<int>(v * static_cast<float>(s.height - 1));
    const size_t i = static_cast<size_t>((y * s.width + x) * 4);
    return {s.rgba[i], s.rgba[i + 1], s.rgba[i + 2]};
}

TEST(FlagPictures, EveryLanguageHasItsOwnFlag) {
    // A set keeps equal pictures once, so two identical flags would leave five entries instead of
    // six.
    std::set<std::vector<uint8_t>> seen;
    for (const char* code : {"en", "ru", "pt", "de", "it", "ja"}) {
        std::string error;
        auto flag = game::loadFlagPicture(std::string("sprites/flags/") + code, error);
        ASSERT_NE(flag, nullptr) << code << ": " << error;
        EXPECT_EQ(flag->width, game::kFlagWidth);
        EXPECT_EQ(flag->height, game::kFlagHeight);
        EXPECT_EQ(flag->rgba.size(), static_cast<size_t>(flag->width * flag->height * 4));
        seen.insert(flag->rgba);
    }
    EXPECT_EQ(seen.size(), 6u);
}

TEST(FlagPictures, FlagsReadAsTheirCountries) {
    std::string error;
    auto ja = game::loadFlagPicture("sprites/flags/ja", error);
    // White and black are compared exactly, while red and green need just a strong channel, which
    // leaves their shade free.
    EXPECT_EQ(pixel(*ja, 0.05f, 0.05f), (std::array<uint8_t, 3>{255, 255, 255}));
    EXPECT_GT(pixel(*ja, 0.5f, 0.5f)[0], 150); // the red disc
    auto de = game::loadFlagPicture("sprites/flags/de", error);
    EXPECT_EQ(pixel(*de, 0.5f, 0.1f), (std::array<uint8_t, 3>{0, 0, 0}));
    auto it = game::loadFlagPicture("sprites/flags/it", error);
    EXPECT_GT(pixel(*it, 0.1f, 0.5f)[1], 100); // green at the hoist
}

TEST(FlagPictures, AnUnknownCodeIsRefusedWithItsName) {
    std::string error;
    EXPECT_EQ(game::loadFlagPicture("sprites/flags/fr", error), nullptr);
    EXPECT_NE(error.find("sprites/flags/fr"), std::string::npos);
}

} // namespace
