/*
 * Turns a selected recipe into one unit of a product: the cost is checked and charged up front, a
 * timed read-out runs, then the product goes to the backpack. Craft and RewardCraft both end in
 * beginReadout, which starts FadeText; either FadeText or onDisable then reaches deliver, and
 * m_crafting lets only the first of them act. While m_crafting is set, selecting, choosing and
 * crafting are refused. m_armed remembers that the last selection was affordable, so after Craft
 * the button needs a fresh SelectItem.
 */
#include "inventory/recept_manager.h"

#include "frontend/advertisement.h"
#include "inventory/backpack_system.h"
#include "inventory/item.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"
#include "progression/rewards.h"

#include <optional>
#include <string>

namespace game {

namespace {

size_t at(int i) { return static_cast<size_t>(i); }

// A float the scene gave as a counter index, or -1 when it names none (NaN, infinite, outside 0..13).
int counterIndex(float v) {
    // The range is tested positively and then negated so that NaN, which fails every comparison,
    // is refused too. 13.9 becomes 13, while -0.5 is refused.
    if (!(v >= 0 && v < static_cast<float>(kResourceCounterCount))) return -1;
    return static_cast<int>(v);
}

// A float amount truncated toward zero, or -1 when it is below 0, not a number or beyond any count.
int amountOf(float v) {
    // Values between -1 and 0 truncate to 0 and pass, so -0.5 means nothing is needed. The upper
    // bound keeps the cast within a 32-bit int.
    if (!(v > -1 && v < 2.0e9f)) return -1;
    return static_cast<int>(v);
}

// Units of `kind` held in the backpack's slots.
int slotUnits(const BackpackSystem& bag, ItemType kind) {
    int units = 0;
    const int slots = bag.slotCount();
    for (int i = 0; i < slots; ++i) {
        const Item* item = bag.backpack.items[at(i)].get();
        if (item && item->itemType == kind) units = platform::saturatingAdd(units, bag.backpack.count[at(i)]);
    }
    return units;
}

} // namespace

void ReceptManager::describe(platform::Descriptor<ReceptManager>& d) {
    using Self = ReceptManager;
    // numRecipe and crafting are given a getter only: a selection has to go through SelectItem,
    // which also moves the outline and sets m_armed.
    d.field("recipe", &Self::recipe)
        .field("numOfItems", &Self::numOfItems)
        .field("buttons", &Self::buttons)
        .field("craftText", &Self::craftText)
        .field("craftButton", &Self::craftButton)
        .field("rewardButton", &Self::rewardButton)
        .field("numItem", &Self::numItem)
        .field("craftClip", &Self::craftClip)
        .field("craftSource", &Self::craftSource)
        .property("numRecipe", &Self::selectedRecipe)
        .property("crafting", &Self::crafting)
        .method("OpenCraftPanel", &Self::OpenCraftPanel)
        .method("SelectItem", &Self::SelectItem)
        .method("ChoiceItem", &Self::ChoiceItem)
        .method("Craft", &Self::Craft)
        .method("RewardCraft", &Self::RewardCraft);
}

void ReceptManager::start() {
    if (recipe.size() != numOfItems.size())
        platform::log::warning("ReceptManager on '" + gameObject().path() +
                               "': recipe and numOfItems differ in length; recipes without both are never affordable");
    if (buttons.size() < recipe.size())
        platform::log::warning("ReceptManager on '" + gameObject().path() +
                               "': fewer buttons than recipes; the recipes without one cannot be chosen");
    // Brings the outline, m_armed and the craft button into agreement from the start; with no
    // recipes it only logs a warning.
    SelectItem(0);
    // Replaces whatever product the scene stored in numItem.
    numItem = static_cast<int>(ItemType::BLOCK_STONE);
}

// An invalid cost may hold -1 as an index, so `valid` must be known to be true before an index is
// used as a subscript.
ReceptManager::Cost ReceptManager::costOf(int recipeIndex) const {
    Cost cost;
    if (recipeIndex < 0 || at(recipeIndex) >= recipe.size() || at(recipeIndex) >= numOfItems.size()) return cost;
    const platform::Vec3& idx = recipe[at(recipeIndex)];
    const platform::Vec3& num = numOfItems[at(recipeIndex)];
    const float indices[3] = {idx.x, idx.y, idx.z};
    const float amounts[3] = {num.x, num.y, num.z};
    cost.valid = true;
    for (int k = 0; k < 3; ++k) {
        cost.index[k] = counterIndex(indices[k]);
        cost.amount[k] = amountOf(amounts[k]);
        // A place with amount 0 still needs an index in range; otherwise the whole recipe counts
        // as unpayable.
        if (cost.index[k] < 0 || cost.amount[k] < 0) cost.valid = false;
    }
    return cost;
}

bool ReceptManager::affordable(int recipeIndex) const {
    const Cost cost = costOf(recipeIndex);
    const BackpackSystem* bag = BackpackSystem::Instance.get();
    if (!cost.valid || !bag) return false;
    // Two places may name the same counter, so the test is against their sum.
    int need[kResourceCounterCount] = {};
    // With indices (2, 2, 5) and amounts (3, 1, 0), need[2] becomes 4 and need[5] stays 0. A
    // counter 2 holding 3 then fails, although it covers each place alone.
    for (int k = 0; k < 3; ++k)
        need[cost.index[k]] = platform::saturatingAdd(need[cost.index[k]], cost.amount[k]);
    const std::vector<int>& countRes = bag->backpack.countRes;
    for (int c = 0; c < kResourceCounterCount; ++c) {
        // Counters that nothing is needed from are not looked at, so a recipe with three valid
        // places of amount 0 is affordable whenever a backpack exists.
        if (need[c] == 0) continue;
        if (at(c) >= countRes.size() || countRes[at(c)] < need[c]) return false;
        // Crafting takes the units out of the slots too; slots short of them would leave the two apart.
        const std::optional<ItemType> kind = kindOfCounter(c);
        if (!kind || slotUnits(*bag, *kind) < need[c]) return false;
    }
    return true;
}

// ChoiceItem filters its input, but numItem is also a public field, so it is tested again before
// use.
bool ReceptManager::productKnown() const { return itemKindInfo(static_cast<ItemType>(numItem)) != nullptr; }

void ReceptManager::setOutline(int button, bool on) {
    // A missing button, object or Outline is passed over silently: the selection still works, only
    // without its mark.
    if (button < 0 || at(button) >= buttons.size()) return;
    if (platform::GameObject* b = buttons[at(button)].get())
        if (auto* outline = b->getComponent<platform::ui::Outline>()) outline->setEnabled(on);
}

void ReceptManager::setCraftButton(bool on) {
    if (platform::ui::Button* b = craftButton.get()) b->interactable = on;
}

void ReceptManager::OpenCraftPanel() {
    for (size_t i = 0; i < recipe.size(); ++i) {
        if (i >= buttons.size() || !buttons[i]) continue;
        platform::Transform& t = buttons[i]->transform();
        platform::Transform* first = t.childCount() > 0 ? t.child(0) : nullptr;
        auto* image = first ? first->gameObject().getComponent<platform::ui::Image>() : nullptr;
        if (!image) continue;
        image->color = affordable(static_cast<int>(i)) ? kAffordableTint : kUnaffordableTint;
    }
    // What was affordable at the selection may no longer be: the button follows the counters now.
    setCraftButton(m_armed && !m_crafting && affordable(numRecipe));
}

void ReceptManager::SelectItem(int numButton) {
    if (m_crafting) return;
    if (numButton < 0 || at(numButton) >= recipe.size()) {
        platform::log::warning("ReceptManager.SelectItem: no recipe " + std::to_string(numButton));
        return;
    }
    oldNumRecipe = numRecipe;
    numRecipe = numButton;
    // The old outline goes off before the new one comes on. In the other order, selecting the same
    // recipe twice would leave it without an outline.
    setOutline(oldNumRecipe, false);
    setOutline(numButton, true);
    m_armed = affordable(numRecipe);
    setCraftButton(m_armed);
}

void ReceptManager::ChoiceItem(int i) {
    if (m_crafting) return;
    if (!itemKindInfo(static_cast<ItemType>(i))) {
        platform::log::warning("ReceptManager.ChoiceItem: " + std::to_string(i) + " is no item kind; ignored");
        return;
    }
    numItem = i;
}

// m_armed is not tested, so a call that does not come from the button is judged by the present
// stock alone.
void ReceptManager::Craft() {
    if (m_crafting) return;
    BackpackSystem* bag = BackpackSystem::Instance.get();
    // The button's state is tested again: the counters may have changed since the selection.
    if (!bag || !productKnown() || !affordable(numRecipe)) {
        m_armed = false;
        setCraftButton(false);
        platform::log::info(
            "ReceptManager.Craft: the selected recipe cannot be paid now (or its product is no kind); nothing crafted");
        return;
    }
    const Cost cost = costOf(numRecipe);
    // Places that name the same counter are charged in turn, which adds up to the sum affordable
    // tested: 3 and 1 take a counter of 4 to 0. The negation cannot overflow, as amountOf keeps
    // amounts below 2.0e9.
    for (int k = 0; k < 3; ++k) {
        int& counter = bag->backpack.countRes[at(cost.index[k])];
        counter = platform::saturatingAdd(counter, -cost.amount[k]);
    }
    // The slots give up the same units as the counters. RemoveItem is passed the counter index
    // here, not an ItemType.
    for (int k = 0; k < 3; ++k)
        if (cost.amount[k] > 0) bag->RemoveItem(cost.index[k], cost.amount[k]);
    setOutline(numRecipe, false);
    m_armed = false;
    setCraftButton(false);
    beginReadout();
}

void ReceptManager::RewardCraft() {
    if (m_crafting) return;
    // Tested ahead of the advert, so that none is started for a number that is no item kind.
    if (!productKnown()) {
        platform::log::warning("ReceptManager.RewardCraft: " + std::to_string(numItem) + " is no item kind");
        return;
    }
    Vantor::Advertisement* adverts = Vantor::Advertisement::Instance();
    if (!adverts || !adverts->ShowRewardedAd()) return;
    beginReadout();
}

// Unlocking leaves the craft button off; SelectItem or OpenCraftPanel switches it on again after
// checking affordability.
void ReceptManager::setButtonsLocked(bool locked) {
    for (const platform::Ref<platform::GameObject>& b : buttons)
        if (b)
            if (auto* button = b->getComponent<platform::ui::Button>()) button->interactable = !locked;
    if (platform::ui::Button* reward = rewardButton.get()) reward->interactable = !locked;
    if (locked) setCraftButton(false);
}

void ReceptManager::beginReadout() {
    m_crafting = true;
    // Copied because numItem can still be written as a field during the read-out; deliver hands
    // over this copy.
    m_product = static_cast<ItemType>(numItem);
    setButtonsLocked(true);
    startRoutine(FadeText());
}

// The pauses add up to at most 20 * 0.1 = 2 seconds, followed by 1 second for the last line, apart
// from rounding to frames.
platform::Routine ReceptManager::FadeText() {
    // The label is looked up after every wait: it may be gone by then.
    setReadoutShown(true);
    for (int s = 0; s < kReadoutSteps; ++s) {
        // Step 7 starts from 35 and step 19 from 95. The random part stays within one step of 5,
        // so the figure does not fall back.
        const int percent = 5 * s + engine().random().range(0, 5);
        if (platform::ui::Text* text = craftText.get()) text->text = "Crafting..." + std::to_string(percent) + "%";
        co_await platform::wait(engine().random().range(0.0f, kReadoutMaxPause));
    }
    if (platform::ui::Text* text = craftText.get()) text->text = "Crafting...100%!";
    co_await platform::wait(kReadoutEndSeconds);
    // Delivery comes before the panel closes: closing it leads to onDisable, whose own deliver
    // call then finds m_crafting cleared and adds no second item.
    deliver();
    gameObject().setActive(false);
}

void ReceptManager::setReadoutShown(bool shown) {
    if (platform::ui::Text* text = craftText.get())
        if (platform::GameObject* panel = text->gameObject().parent()) panel->setActive(shown);
}

void ReceptManager::deliver() {
    if (!m_crafting) return;
    // Cleared before anything else, so a further call during or after the hand-over returns at
    // once.
    m_crafting = false;
    setReadoutShown(false);
    if (BackpackSystem* bag = BackpackSystem::Instance.get())
        bag->AddItems(m_product, 1);
    else
        platform::log::warning("ReceptManager: no backpack to receive the crafted " +
                               std::string(itemTypeName(m_product)));
    rewards::addExperience();
    platform::log::info("ReceptManager: crafted " + std::string(itemTypeName(m_product)));
    // A source that is disabled or inactive by now ignores the call, and the delivery goes on
    // without the sound.
    if (platform::audio::AudioSource* source = craftSource.get()) source->PlayOneShot(craftClip);
    setButtonsLocked(false);
}

void ReceptManager::onDisable() {
    // The routine stops with the panel; what was paid for is still handed over.
    deliver();
}

} // namespace game
