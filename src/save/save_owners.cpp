/*
 * Copies values between a SaveGame and the components that own them, one gather and restore pair
 * per owner. Each function looks up its owner afresh and does nothing to it when it is absent, so
 * a partial scene can still be saved and restored. The build record has a third function, because
 * its arrays and the placed objects are restored separately. The limits taken from the same owners
 * are what a read checks the stored values against, before a restore uses them.
 */
#include "save/save_owners.h"

#include "building/building.h"
#include "gathering/chest.h"
#include "inventory/backpack_system.h"
#include "inventory/item.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "progression/experience_controller.h"
#include "progression/mission_manager.h"
#include "progression/shop_system.h"
#include "save/save_game.h"
#include "world/day_night_cycle.h"

#include <algorithm>

namespace game::save_owners {

/// Pieces the live record's arrays hold.
int recordCapacity(const Building& b) {
    // One index is used in all four arrays, so the shortest sets the limit: sizes 64, 64, 64 and
    // 60 give 60.
    return static_cast<int>(std::min({b.posBuildX.size(), b.posBuildY.size(), b.posBuildZ.size(), b.buildId.size()}));
}

SaveLimits limits() {
    SaveLimits l;
    // Without a building or a mission manager the defaults of SaveLimits stay in force.
    if (const Building* b = Building::Instance.get()) {
        l.pieceCapacity = recordCapacity(*b);
        l.pieceKinds = static_cast<int>(b->objects.size());
    }
    // The last mission is an index, so five descriptions give 4. The size is made signed before 1
    // is taken off, so an empty list gives -1, raised to 0, and not a huge unsigned number.
    if (const MissionManager* missions = MissionManager::Instance.get())
        l.lastMission = std::max(0, static_cast<int>(missions->missionDescription.size()) - 1);
    return l;
}

// [SECTION] Build record: "amountBuild", "posBUildX/Y/Z" + index, "buildId" + index

void gatherBuild(SaveGame& save) {
    const Building* b = Building::Instance.get();
    if (!b) return;
    // The live count is bounded as well, so a count that is negative or larger than the arrays
    // cannot index outside them.
    const int n = std::clamp(b->amountBuild, 0, recordCapacity(*b));
    for (size_t i = 0; i < static_cast<size_t>(n); ++i)
        save.pieces.push_back({b->buildId[i], {b->posBuildX[i], b->posBuildY[i], b->posBuildZ[i]}});
}

void restoreBuildRecord(const SaveGame& save) {
    Building* b = Building::Instance.get();
    if (!b) return;
    // Bounded again because the record passed in need not come from a read that used this
    // building's limits.
    const size_t n = std::min(save.pieces.size(), static_cast<size_t>(recordCapacity(*b)));
    for (size_t i = 0; i < n; ++i) {
        b->buildId[i] = save.pieces[i].buildId;
        b->posBuildX[i] = save.pieces[i].position.x;
        b->posBuildY[i] = save.pieces[i].position.y;
        b->posBuildZ[i] = save.pieces[i].position.z;
    }
    // Array entries from n on keep their old contents; this count marks them as not part of the
    // record.
    b->amountBuild = static_cast<int>(n);
}

void rebuildPieces(const SaveGame& save) {
    Building* b = Building::Instance.get();
    if (!b) return;
    for (const SavedPiece& p : save.pieces) {
        // A negative number turns into a very large size_t here and fails the range test below, so
        // one comparison covers both ends.
        const size_t id = static_cast<size_t>(p.buildId);
        const platform::GameObject* prefab = id < b->objects.size() ? b->objects[id].prefab.get() : nullptr;
        // Rebuilt pieces stand unrotated, as they always have in a continued game.
        if (prefab) b->engine().instantiate(*prefab, p.position, platform::Quat(1, 0, 0, 0));
    }
}

// [SECTION] Treasure chest: "chest"

void gatherChest(SaveGame& save) { save.chest = Chest::opened(); }

void restoreChest(const SaveGame& save, platform::Engine& engine, Chest* chest, Key* key) {
    // Set before the early return, so that a save with the chest closed also clears an opened mark
    // left from earlier play.
    Chest::setOpened(save.chest);
    if (!save.chest) return;
    // References set on the save component win; the search through the scene is the fallback.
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
    // The caption is refreshed by hand, or it would go on showing the count from before the
    // restore.
    cycle->ShowDay();
}

// [SECTION] Backpack: "item_id_" + kind

void gatherItems(SaveGame& save) {
    const BackpackSystem* bag = BackpackSystem::Instance.get();
    if (!bag) return;
    const Backpack& b = bag->backpack;
    // Counts and items are parallel arrays, so the walk ends with the shorter one. A slot without
    // an item adds nothing, whatever its count.
    for (size_t i = 0; i < b.count.size() && i < b.items.size(); ++i) {
        const Item* item = b.items[i].get();
        if (!item) continue;
        const int kind = static_cast<int>(item->itemType);
        if (kind < 0 || kind >= SaveGame::kItemKeys) continue;
        // A kind keeps to one slot; should a scene hold it in two, both counts are kept.
        int& units = save.items[static_cast<size_t>(kind)];
        // Saturating keeps two large counts from overflowing int, which would be undefined and
        // could turn the total negative.
        units = platform::saturatingAdd(units, b.count[i]);
    }
}

void restoreItems(const SaveGame& save) {
    BackpackSystem* bag = BackpackSystem::Instance.get();
    if (!bag) return;
    // Stops at the catalogue's end and not at kItemKeys, since the key slots beyond it match no
    // ItemType. Kinds with a count of 0 are not passed to AddItems.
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
        // The level must be in place before the points, because setting the points runs the
        // level-up rule.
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
