#pragma once
// BackpackSystem: adds and removes items, keeps the slot pictures and count labels up to date, tracks the
// selected slot and raises a gain notice per resource gain. It sits on the player's camera object.

#include "inventory/backpack.h"
#include "inventory/item_type.h"
#include "platform/core/asset.h"
#include "platform/core/component.h"
#include "platform/core/descriptor.h"
#include "platform/core/engine_local.h"
#include "platform/core/game_object.h"
#include "platform/ui/graphic.h"
#include "platform/ui/sprite.h"

#include <vector>

namespace game {

class BackpackSystem final : public platform::Component {
public:
    static void describe(platform::Descriptor<BackpackSystem>& d);

    /// The live backpack component; its object is the player's camera.
    static inline platform::EngineRef<BackpackSystem> Instance;

    Backpack backpack;
    /// Gain-notice pictures, indexed by a kind's picture index.
    std::vector<platform::Asset<platform::ui::Sprite>> spriteItems;
    /// One image per slot (its length is the number of slots); each object carries an outline.
    std::vector<platform::Ref<platform::ui::Image>> backpackImgs;
    /// The selected slot, or -1 for none.
    int selectedItemId = -1;
    /// The backpack window.
    platform::Ref<platform::GameObject> backpackPanel;
    /// One count label per slot, parallel to backpack.count.
    std::vector<platform::Ref<platform::ui::Text>> itemCountText;

    void awake() override;

    /// Adds `count` units of `iType`: counter, gain notice, then the kind's slot or the first empty one.
    void AddItems(ItemType iType, int count);
    /// Removes one unit of `iType` from its slot, emptying the slot at 0 (counters untouched).
    void RemoveItem(ItemType iType);
    /// Removes `_count` units of the kind counted by `numres` (0..13); other values name the kind itself.
    void RemoveItem(int numres, int _count);
    /// Sets each count label to its slot's count, or "" for an empty slot.
    void GUIUpdItemCount();
    /// Refreshes the slot pictures, their tint and the count labels.
    void UpdateBackPackUI();
    /// The backpack button's handler.
    void OpenBackPack();
    /// A slot button's handler: moves the outline to slot `id` and selects it if it holds an item.
    void BtnSelectItem(int id);
    /// The pick-up button's handler: takes the item in the middle of the view within 4 units.
    void AddBackPack();
    /// A developer button's handler: 0 adds 2 WOOD and 3 STONE, 1 adds 2 WOOD and 3 METAL.
    void TestButton(int i);
    /// The use button's handler: eats or drinks the selected item, or starts placing it; then closes the window.
    void UseSelectedItem();
    /// The drop button's handler: throws one unit of the selected item away; the window stays open.
    void DropSelectedItem();

    /// Number of slots the operations walk: the images' count, within the lengths of the parallel arrays.
    int slotCount() const;

    /// Reach of the pick-up ray. [Units: world units]
    static constexpr float kPickUpDistance = 4.0f;

private:
    bool occupied(int slot) const;
    void setOutline(int slot, bool on);
    /// Takes up to `units` units of `iType` out of its slots, in slot order.
    void removeUnits(ItemType iType, int units);
    /// The definition in the selected slot, or nullptr (none selected, beyond the slots, or emptied since).
    Item* selectedItem() const;
    /// Switches the selected slot's outline off, clears the selection and refreshes the slots.
    void closeSelection();

    /// The slot whose outline was last switched on.
    int prevSelect = 0;
};

} // namespace game
