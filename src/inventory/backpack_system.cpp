/*
 * Keeps the slots, the resource counters and the on-screen slot pictures and labels in step as
 * items come and go. A gain enters through AddItems, which raises the kind's counter, posts a
 * notice and then fills a slot; removals go through removeUnits, which changes slots only. Both
 * finish a slot change by rewriting the labels, while the pictures are redrawn only by
 * UpdateBackPackUI, which OpenBackPack calls. The selection is a pair of slot indices used to move
 * the outline.
 */
#include "inventory/backpack_system.h"

#include "inventory/item.h"
#include "inventory/message_manager.h"
#include "inventory/view_ray.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/ui/graphic.h"

#include <algorithm>
#include <string>

namespace game {

namespace {

constexpr platform::Color kOccupiedTint{1, 1, 1, 1};
constexpr platform::Color kEmptyTint{1, 0, 0, 0.25f};
constexpr float kGainNoticeSeconds = 1.0f;

size_t at(int i) { return static_cast<size_t>(i); }

} // namespace

void BackpackSystem::describe(platform::Descriptor<BackpackSystem>& d) {
    using Self = BackpackSystem;
    // Naming the base lets button bindings and Ref<Component> fields accept this type.
    d.field("backpack", &Self::backpack)
        .field("spriteItems", &Self::spriteItems)
        .field("backpackImgs", &Self::backpackImgs)
        .field("selectedItemId", &Self::selectedItemId)
        .field("prevSelect", &Self::prevSelect)
        .field("backpackPanel", &Self::backpackPanel)
        .field("itemCountText", &Self::itemCountText)
        .method("AddItems", &Self::AddItems)
        .method("RemoveItem", static_cast<void (Self::*)(ItemType)>(&Self::RemoveItem))
        .method("RemoveItem", static_cast<void (Self::*)(int, int)>(&Self::RemoveItem))
        .method("GUIUpdItemCount", &Self::GUIUpdItemCount)
        .method("UpdateBackPackUI", &Self::UpdateBackPackUI)
        .method("OpenBackPack", &Self::OpenBackPack)
        .method("BtnSelectItem", &Self::BtnSelectItem)
        .method("AddBackPack", &Self::AddBackPack)
        .method("TestButton", &Self::TestButton)
        .method("UseSelectedItem", &Self::UseSelectedItem)
        .method("DropSelectedItem", &Self::DropSelectedItem);
}

void BackpackSystem::awake() {
    Instance = this;
    const size_t slots = backpackImgs.size();
    // A scene with short arrays still runs: the loops below are bounded by the shortest array they
    // index, so this only warns.
    if (backpack.items.size() < slots || backpack.count.size() < slots || itemCountText.size() < slots)
        platform::log::warning("BackpackSystem on '" + gameObject().path() +
                               "': items, count and itemCountText should be at least as long as backpackImgs; "
                               "slots beyond items or count are not used and labels beyond itemCountText not set");
    if (backpack.countRes.size() < static_cast<size_t>(kResourceCounterCount))
        platform::log::warning("BackpackSystem on '" + gameObject().path() + "': countRes has fewer than " +
                               std::to_string(kResourceCounterCount) + " counters; the missing ones are not kept");
}

int BackpackSystem::slotCount() const {
    // A usable slot needs a picture, a definition entry and a count. With 20 pictures, 20 items
    // and 18 counts the result is 18, and slots 18 and 19 are neither filled nor emptied.
    const size_t n = std::min({backpackImgs.size(), backpack.items.size(), backpack.count.size()});
    return static_cast<int>(n);
}

bool BackpackSystem::occupied(int slot) const {
    // The bounds are tested before the reference, so callers may pass -1 or an index past the end
    // and get false.
    return slot >= 0 && at(slot) < backpack.items.size() && backpack.items[at(slot)];
}

void BackpackSystem::AddItems(ItemType iType, int count) {
    // The counter is raised before a slot is looked for, so it grows even when the backpack is
    // full. Kinds without a counter skip this step.
    if (const auto k = counterOf(iType); k && at(*k) < backpack.countRes.size()) {
        int& counter = backpack.countRes[at(*k)];
        counter = platform::saturatingAdd(counter, count);
    }

    if (const auto p = pictureOf(iType)) {
        platform::Asset<platform::ui::Sprite> picture;
        // A picture index beyond spriteItems leaves the picture empty, and the notice still
        // appears with its number.
        if (at(*p) < spriteItems.size()) picture = spriteItems[at(*p)];
        if (MessageManager* notices = MessageManager::Instance.get())
            notices->Add(Msg(std::to_string(count), kGainNoticeSeconds, std::move(picture)));
    }

    // Stacking comes first: a kind already held grows in its first slot, and a new slot is opened
    // only when this search finds none.
    const int slots = slotCount();
    for (int i = 0; i < slots; ++i) {
        if (occupied(i) && backpack.items[at(i)]->itemType == iType) {
            backpack.count[at(i)] = platform::saturatingAdd(backpack.count[at(i)], count);
            GUIUpdItemCount();
            return;
        }
    }

    int empty = -1;
    // The condition on empty stops the search at the lowest free slot.
    for (int i = 0; i < slots && empty < 0; ++i)
        if (!occupied(i)) empty = i;
    if (empty < 0) return; // a full backpack keeps the units out of the slots

    Item* definition = nullptr;
    for (const platform::Ref<Item>& candidate : backpack.itemsOriginal)
        if (candidate && candidate->itemType == iType) {
            definition = candidate.get();
            break;
        }
    // Without a definition the slot stays empty, so it must not count units it does not show.
    if (definition) {
        backpack.items[at(empty)] = definition;
        backpack.count[at(empty)] = platform::saturatingAdd(backpack.count[at(empty)], count);
    } else {
        platform::log::warning("BackpackSystem.AddItems: the catalogue has no definition of " +
                               std::string(itemTypeName(iType)) + "; the units are kept out of the slots");
    }
    GUIUpdItemCount();
}

void BackpackSystem::RemoveItem(ItemType iType) { removeUnits(iType, 1); }

void BackpackSystem::RemoveItem(int numres, int _count) {
    // A number that is no counter index is read as the item kind's own value, so callers can
    // remove kinds that have no counter.
    const ItemType kind = kindOfCounter(numres).value_or(static_cast<ItemType>(numres));
    removeUnits(kind, _count);
}

void BackpackSystem::removeUnits(ItemType iType, int units) {
    // As many single removals would: each takes a unit from the first slot of that kind, and a slot
    // left with none (or holding none to begin with) empties; but the work is bounded by the slots.
    const int slots = slotCount();
    bool changed = false;
    for (int i = 0; i < slots && units > 0; ++i) {
        if (!occupied(i) || backpack.items[at(i)]->itemType != iType) continue;
        int& held = backpack.count[at(i)];
        // Removing 5 from slots holding 3 and 4 takes 3 from the first, which empties, then 2 from
        // the second, which keeps 2. An occupied slot already at zero still uses up one unit of
        // the request, so the loop moves on.
        const int taken = held > 0 ? std::min(held, units) : 1;
        held = platform::saturatingAdd(held, -taken);
        units -= taken;
        if (held <= 0) backpack.items[at(i)] = nullptr;
        changed = true;
    }
    if (changed) GUIUpdItemCount();
}

void BackpackSystem::GUIUpdItemCount() {
    // Labels follow count, not slotCount(), so a label is written even where no picture exists. An
    // empty slot gets blank text instead of a zero.
    const size_t n = std::min(backpack.count.size(), itemCountText.size());
    for (size_t i = 0; i < n; ++i) {
        platform::ui::Text* label = itemCountText[i].get();
        if (!label) continue;
        label->text = occupied(static_cast<int>(i)) ? std::to_string(backpack.count[i]) : std::string();
    }
}

void BackpackSystem::UpdateBackPackUI() {
    for (size_t i = 0; i < backpackImgs.size(); ++i) {
        platform::ui::Image* image = backpackImgs[i].get();
        if (!image) continue;
        // This check also guards the index into items: a picture beyond the end of items counts as
        // empty and gets the empty tint.
        if (occupied(static_cast<int>(i))) {
            image->sprite = backpack.items[i]->sprite;
            image->color = kOccupiedTint;
        } else {
            image->sprite = {};
            image->color = kEmptyTint;
        }
    }
    GUIUpdItemCount();
}

void BackpackSystem::OpenBackPack() { UpdateBackPackUI(); }

void BackpackSystem::setOutline(int slot, bool on) {
    // Slots out of range, and those without a picture or an Outline, are ignored, so the previous
    // selection can be passed without checking it first.
    if (slot < 0 || at(slot) >= backpackImgs.size() || !backpackImgs[at(slot)]) return;
    if (auto* outline = backpackImgs[at(slot)]->gameObject().getComponent<platform::ui::Outline>())
        outline->setEnabled(on);
}

void BackpackSystem::BtnSelectItem(int id) {
    // The old outline must go off before prevSelect is overwritten, or the slot to clear would be
    // lost.
    setOutline(prevSelect, false);
    if (id >= slotCount() || !occupied(id)) return;
    selectedItemId = id;
    prevSelect = id;
    setOutline(id, true);
}

void BackpackSystem::AddBackPack() {
    if (platform::GameObject* hit = objectAtViewCentre(engine(), kPickUpDistance)) {
        // Something without a definition (a wall, a crate) is not picked up.
        if (const Item* item = hit->getComponent<Item>()) {
            // The kind is read from the object before the object is destroyed.
            AddItems(item->itemType, 1);
            engine().destroy(*hit);
        }
    }
    GUIUpdItemCount();
}

void BackpackSystem::TestButton(int i) {
    if (i == 0) {
        // Going through AddItems gives these units the same counters, notices and stacking as
        // units picked up.
        AddItems(ItemType::WOOD, 2);
        AddItems(ItemType::STONE, 3);
    } else if (i == 1) {
        AddItems(ItemType::WOOD, 2);
        AddItems(ItemType::METAL, 3);
    }
}

} // namespace game
