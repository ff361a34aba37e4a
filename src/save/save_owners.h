#pragma once
// The save's keys of each owner, one small piece per owner: how its values go into a SaveGame and
// back. An owner whose component is not in the scene (a headless script, a test snippet) is skipped.

namespace platform {
class Engine;
}

namespace game {

class Chest;
class Key;
struct SaveGame;
struct SaveLimits;

namespace save_owners {

/// The limits the live owners set on a read (piece capacity and list, mission chain).
SaveLimits limits();

/// "chest": whether this game's treasure chest was opened, as the chest keeps it (the opened chest is gone).
void gatherChest(SaveGame& save);
/// Marks the chest opened and removes `chest` and `key` (`engine`'s one Chest and Key when null) when the
/// save says so.
void restoreChest(const SaveGame& save, platform::Engine& engine, Chest* chest, Key* key);

/// "days": the day counter of the day and night clock.
void gatherDays(SaveGame& save);
/// Sets the day counter and its caption ("Day: " and the count).
void restoreDays(const SaveGame& save);

/// "item_id_" + kind: the backpack's slot counts.
void gatherItems(SaveGame& save);
/// Refills the backpack through AddItems in kind order, which also rebuilds the counters.
void restoreItems(const SaveGame& save);

/// "amountBuild", "posBUildX/Y/Z" + index and "buildId" + index: the build record.
void gatherBuild(SaveGame& save);
/// Puts the saved pieces into the build record (as many as it holds) and sets its count.
void restoreBuildRecord(const SaveGame& save);
/// Places a copy of each saved piece's template where it stood.
void rebuildPieces(const SaveGame& save);

/// "exp", "lvl" and "coins": the experience controller and the shop.
void gatherProgression(SaveGame& save);
/// Sets the level, then the points (which runs the level-up rule and the labels), then the coins.
void restoreProgression(const SaveGame& save);

/// "mission": the mission chain's current mission.
void gatherMission(SaveGame& save);
/// Makes the saved mission current and shows it.
void restoreMission(const SaveGame& save);

} // namespace save_owners
} // namespace game
