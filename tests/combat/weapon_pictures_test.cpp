/*
 * Loads the picture of each held thing by its sprite path and checks its size, its share of opaque
 * pixels and that no two are alike, then checks that unknown paths give null and an error text.
 */
#include "combat/weapon_pictures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(WeaponPictures, EachHeldThingHasItsOwnPictureAndOtherNamesAreRefused) {
    const char* names[] = {"hand",       "stone_axe",    "metal_axe", "diamond_axe", "wood_pick",
                           "metal_pick", "diamond_pick", "hook",      "fishing_rod", "flare_gun"};
    std::vector<std::vector<uint8_t>> seen;
    for (const char* name : names) {
        SCOPED_TRACE(name);
        std::string error;
        const auto picture = game::loadWeaponPicture(std::string("sprites/weapons/") + name, error);
        ASSERT_NE(picture, nullptr) << error;
        EXPECT_EQ(picture->width, game::kWeaponPictureSize);
        EXPECT_EQ(picture->rgba.size(), size_t(picture->width * picture->height * 4));
        int opaque = 0;
        // Starts at byte 3 and steps by 4 to visit the alpha of each RGBA pixel; the comparison
        // adds 1 for a fully opaque one.
        for (size_t i = 3; i < picture->rgba.size(); i += 4)
            opaque += picture->rgba[i] == 255;
        // The shape fills a good part of the picture and leaves a clear backdrop around it.
        EXPECT_GT(opaque, 60);
        EXPECT_LT(opaque, 32 * 32 / 2);
        // Compared before being stored, so a picture does not meet itself.
        for (const auto& other : seen)
            EXPECT_NE(other, picture->rgba);
        seen.push_back(picture->rgba);
    }
    // An unknown name, an empty name and a path from another folder.
    for (const char* bad : {"sprites/weapons/spoon", "sprites/weapons/", "sprites/items/s_axe"}) {
        std::string error;
        EXPECT_EQ(game::loadWeaponPicture(bad, error), nullptr) << bad;
        EXPECT_NE(error.find("no weapon picture"), std::string::npos) << bad;
    }
}

} // namespace
