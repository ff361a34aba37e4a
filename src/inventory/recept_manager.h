#pragma once
// ReceptManager: one crafting panel (the workbench's or the furnace's). Its recipes cost up to three
// resource counters each; the panel tints them by affordability, crafts the selected one with a
// progress read-out and delivers one unit of the chosen product, or delivers it for a rewarded advert.

#include "inventory/item_type.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/asset.h"
#include "platform/core/component.h"
#include "platform/core/descriptor.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"

#include <vector>

namespace platform::audio {
class AudioSource;
}
namespace platform::ui {
class Button;
class Text;
} // namespace platform::ui

namespace game {

/// Sits on its crafting panel; the panel closes itself after each delivery.
class ReceptManager final : public platform::Component {
public:
    static void describe(platform::Descriptor<ReceptManager>& d);

    /// Tints of a recipe button's image: affordable, and not.
    static constexpr platform::Color kAffordableTint{0, 0.8f, 0, 0.7f};
    static constexpr platform::Color kUnaffordableTint{0.8f, 0, 0, 0.7f};
    /// Lines of the read-out before "100%!", and how long that last line stays. [Units: s]
    static constexpr int kReadoutSteps = 20;
    static constexpr float kReadoutEndSeconds = 1;
    /// Longest pause between two read-out lines. [Units: s]
    static constexpr float kReadoutMaxPause = 0.1f;

    /// Per recipe, the counter indices (0..13) of its three ingredients, truncated from floats.
    std::vector<platform::Vec3> recipe;
    /// Per recipe, the three ingredient amounts in the same order (0: the place is not needed).
    std::vector<platform::Vec3> numOfItems;
    /// One button per recipe: its outline marks the selection, its first child's image shows affordability.
    std::vector<platform::Ref<platform::GameObject>> buttons;
    /// The read-out; its parent is the read-out panel, shown only while crafting.
    platform::Ref<platform::ui::Text> craftText;
    /// Interactable only between a selection found affordable and the next craft.
    platform::Ref<platform::ui::Button> craftButton;
    /// The advert button; off with the others while a read-out runs.
    platform::Ref<platform::ui::Button> rewardButton;
    /// The kind the next delivery gives.
    int numItem = static_cast<int>(ItemType::BLOCK_STONE);
    platform::Asset<platform::audio::AudioClip> craftClip;
    platform::Ref<platform::audio::AudioSource> craftSource;

    void start() override;
    void onDisable() override;

    /// Tints every recipe button by whether the backpack can pay it, and refreshes the craft button.
    void OpenCraftPanel();
    /// Selects recipe `numButton`: moves the outline and enables crafting when it can be paid.
    void SelectItem(int numButton);
    /// Sets the product of the next delivery (a number that is no kind is ignored).
    void ChoiceItem(int i);
    /// Charges the selected recipe from the counters and the slots and starts the read-out; refused
    /// when the backpack cannot pay it now, the product is unknown or a read-out runs.
    void Craft();
    /// Starts the read-out without charge when a rewarded advert starts.
    void RewardCraft();

    /// True while a read-out runs; its product is delivered even if the panel closes first.
    bool crafting() const { return m_crafting; }
    int selectedRecipe() const { return numRecipe; }

private:
    /// Three ingredients of one recipe as whole numbers; `valid` is false for an index outside the
    /// counters or an amount below 0, which no backpack can pay.
    struct Cost {
        int index[3] = {0, 0, 0};
        int amount[3] = {0, 0, 0};
        bool valid = false;
    };
    Cost costOf(int recipeIndex) const;
    /// True when the counters and the slot units both cover recipe `recipeIndex`.
    bool affordable(int recipeIndex) const;
    bool productKnown() const;
    void setOutline(int button, bool on);
    void setCraftButton(bool on);
    /// Switches every button of the panel on (recipes, advert) or off, the craft button only off.
    void setButtonsLocked(bool locked);
    void beginReadout();
    /// Shows or hides the read-out panel (the parent of craftText).
    void setReadoutShown(bool shown);
    platform::Routine FadeText();
    /// Hands over the pending product: the item, one experience point, the sound.
    void deliver();

    int numRecipe = 0;
    int oldNumRecipe = 0;
    /// Set by a selection that found the recipe affordable; cleared by each craft.
    bool m_armed = false;
    bool m_crafting = false;
    ItemType m_product = ItemType::BLOCK_STONE;
};

} // namespace game
