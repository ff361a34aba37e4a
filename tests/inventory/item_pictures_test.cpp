/*
 * Checks the pictures made for item kinds, which are loaded by name through the asset library like
 * other sprites. Registering the inventory types comes first, since it makes those names known to
 * the library.
 */
#include "inventory/item_pictures.h"
#include "inventory/register_types.h"
#include "platform/core/asset.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

using game::ItemType;

TEST(ItemPictures, EveryKindHasItsOwnOpaqueTileServedByName) {
    game::registerInventoryTypes();
    // Whole pixel buffers serve as keys, so identical pictures collapse into one entry and the
    // size counts different ones.
    std::set<std::vector<uint8_t>> distinct;
    for (int n = 0; n < game::kItemTypeCount; ++n) {
        const auto type = static_cast<ItemType>(n);
        const std::string name = game::itemPictureName(type);
        SCOPED_TRACE(name);
        std::string error;
        const auto picture = platform::AssetLibrary::global().load<platform::ui::Sprite>(name, error);
        ASSERT_TRUE(picture) << error;
        EXPECT_EQ(picture->width, game::kItemPictureSize);
        EXPECT_EQ(picture->rgba.size(), static_cast<size_t>(game::kItemPictureSize * game::kItemPictureSize * 4));
        // Byte offset of the pixel in column 4 of the middle row, at four bytes per pixel; adding
        // 3 reaches its alpha. With a size of 64 it would be (32 * 64 + 4) * 4 = 8208.
        const size_t centre = static_cast<size_t>((game::kItemPictureSize / 2 * game::kItemPictureSize + 4) * 4);
        EXPECT_EQ(picture->rgba[centre + 3], 255) << "the tile is opaque inside";
        EXPECT_EQ(picture->rgba[3], 0) << "the corners are rounded off";
        distinct.insert(picture->rgba);
    }
    // Kinds of one material and use look alike (a chair and a table); most kinds differ.
    EXPECT_GT(distinct.size(), 40u);
    EXPECT_EQ(game::itemPictureName(ItemType::BLOCK_STONE), "sprites/items/block_stone");
}

TEST(ItemPictures, UnknownKindsFailClearlyAndOtherSpritesStillLoad) {
    game::registerInventoryTypes();
    std::string error;
    EXPECT_FALSE(platform::AssetLibrary::global().load<platform::ui::Sprite>("sprites/items/unobtainium", error));
    EXPECT_NE(error.find("unobtainium"), std::string::npos) << error;
    error.clear();
    EXPECT_TRUE(platform::AssetLibrary::global().load<platform::ui::Sprite>("sprites/white", error)) << error;
    // Numbers outside the kinds yield an empty name or a null picture.
    EXPECT_EQ(game::itemPictureName(static_cast<ItemType>(66)), "");
    EXPECT_EQ(game::generateItemPicture(static_cast<ItemType>(-1)), nullptr);
}
