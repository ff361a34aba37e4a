#include "save/save_owners.h"

#include "gathering/chest.h"
#include "inventory/backpack_system.h"
#include "inventory/item.h"
#include "platform/core/engine.h"
#include "progression/experience_controller.h"
#include "progression/mission_manager.h"
#include "progression/shop_system.h"
#include "save/save_game.h"
#include "world/day_night_cycle.h"

#include <algorithm>

namespace game::save_owners {

SaveLimits limits() {
    SaveLimits l;
    if (const MissionManager* missions = MissionManager::Instance.get())
        l.lastMission = std::max(0, static_cast<int>(missions->missionDescription.size()) - 1);
    return l;
}

// [SECTION] Treasure chest: "chest"

void gatherChest(SaveGame& save) { save.chest = Chest::opened(); }

void restoreChest(const SaveGame& save, platform::Engine& engine, Chest* chest, Key* key) {
    Chest::setOpened(save.chest);
    if (!save.chest) return;
    if (!chest) chest = engine.findObjectOfType<Chest>();
    if (!key) key = engine.findObjectOfType<Key>();
    if (chest) chest->Destroy();
    if (key) key->Destroy();
}

// [SECTION] Day counter: "days"

void gatherDays(SaveGame& save) {
    if (const DayNightCycle* cycle = DayNightCycle::Instance()) save.days = cycle->days;
}

void restoreDays(const SaveGame& save) {
    DayNightCycle* cycle = DayNightCycle::Instance();
    if (!cycle) return;
    cycle->days = save.days;
    if (cycle->curDay) cycle->curDay->text = "Day: " + std::to_string(save.days);
}

// [SECTION] Backpack: "item_id_" + kind

void gatherItems(SaveGame& save) {
    const BackpackSystem* bag = BackpackSystem::Instance.get();
    if (!bag) return;
    const Backpack& b = bag->backpack;
    for (size_t i = 0; i < b.count.size() && i < b.items.size(); ++i) {
        const Item* item = b.items[i].get();
        if (!item) continue;
        const int kind = static_cast<int>(item->itemType);
        if (kind < 0 || kind >= SaveGame::kItemKeys) continue;
        // A kind keeps to one slot; should a scene hold it in two, both counts are kept.
        int& units = save.items[static_cast<size_t>(kind)];
        units = platform::saturatingAdd(units, b.count[i]);
    }
}

void restoreItems(const SaveGame& save) {
    BackpackSystem* bag = BackpackSystem::Instance.get();
    if (!bag) return;
    for (int n = 0; n < kItemTypeCount; ++n)
        if (const int v = save.items[static_cast<size_t>(n)]; v > 0) bag->AddItems(static_cast<ItemType>(n), v);
}

// [SECTION] Experience and coins: "exp", "lvl", "coins"

void gatherProgression(SaveGame& save) {
    if (const ExperienceController* xp = ExperienceController::Instance.get()) {
        save.exp = xp->curExp();
        save.lvl = xp->curLvl;
    }
    if (const ShopSystem* shop = ShopSystem::Instance.get()) save.coins = shop->coins();
}

void restoreProgression(const SaveGame& save) {
    if (ExperienceController* xp = ExperienceController::Instance.get()) {
        xp->curLvl = save.lvl;
        xp->setCurExp(save.exp);
    }
    if (ShopSystem* shop = ShopSystem::Instance.get()) shop->setCoins(save.coins);
}

// [SECTION] Missions: "mission"

void gatherMission(SaveGame& save) {
    if (const MissionManager* missions = MissionManager::Instance.get()) save.mission = missions->currentMission;
}

void restoreMission(const SaveGame& save) {
    if (MissionManager* missions = MissionManager::Instance.get()) missions->LoadCurrentMission(save.mission);
}

} // namespace game::save_owners
