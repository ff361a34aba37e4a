/*
 * Moves the game between the live components and the preference store. Saving gathers a record
 * from the owners, writes its keys, flushes them and only then shows the outcome; continuing reads
 * the record back at start, logs its problems and hands it to the owners. The values themselves
 * stay with the owners, reached through the save_owners functions. The read-out routines share one
 * text and its panel.
 */
#include "save/save_load.h"

#include "gathering/chest.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/prefs/preferences.h"
#include "save/save_game.h"
#include "save/save_owners.h"

#include <vector>

namespace game {

namespace {

constexpr const char* kWord = "Saving...";
constexpr int kSteps = 20;
/// How long a one-line message (a failed save, no game to continue) stays. [Units: s]
constexpr float kLineSeconds = 3.0f;

/// The last part of a store error ("cannot be written: database or disk is full" gives "database or
/// disk is full"): what the player can act on, short enough for the read-out's one line.
std::string reasonOf(const std::string& error) {
    // Searching from the right finds the last cause when several are chained, and the + 2 steps
    // over the colon and the space. An error without that separator comes back whole.
    const size_t colon = error.rfind(": ");
    return colon == std::string::npos ? error : error.substr(colon + 2);
}

} // namespace

void SaveLoad::describe(platform::Descriptor<SaveLoad>& d) {
    using Self = SaveLoad;
    d.field("saveText", &Self::saveText)
        .field("key", &Self::key)
        .field("chest", &Self::chest)
        .method("Save", &Self::Save);
}

void SaveLoad::awake() { Instance = this; }

void SaveLoad::onDestroy() {
    // A component that awoke later may have taken Instance over, so only the current holder clears
    // it.
    if (Instance.get() == this) Instance.reset();
}

void SaveLoad::start() {
    if (isLoad) loadSaved();
}

void SaveLoad::Save() {
    auto& prefs = engine().system<platform::prefs::Preferences>();
    gather().write(prefs.store());
    // One transaction: the journal keeps the previous save whole until this commit is on disk.
    const platform::Status committed = prefs.flush();
    // A read-out still running from an earlier press would go on writing to the same text and hide
    // the panel under the new message.
    stopAllRoutines();
    if (committed.ok()) {
        startRoutine(FadeText());
        return;
    }
    platform::log::warning("The game could not be saved: " + committed.error);
    startRoutine(ShowLine("Saving failed: " + reasonOf(committed.error)));
}

platform::Routine SaveLoad::FadeText() {
    setPanel(true);
    for (int s = 0; s < kSteps; ++s) {
        // The numbers are for show, as the commit has already succeeded. Step 7 shows 35 plus a
        // small random draw.
        if (saveText) saveText->text = kWord + std::to_string(5 * s + engine().random().range(0, 5)) + "%";
        // Twenty waits of at most 0.1 s ask for no more than 2 s together.
        co_await platform::wait(engine().random().range(0.0f, 0.1f));
    }
    if (saveText) saveText->text = std::string(kWord) + "100%!";
    co_await platform::wait(1.0f);
    setPanel(false);
}

platform::Routine SaveLoad::ShowLine(std::string line) {
    setPanel(true);
    if (saveText) saveText->text = std::move(line);
    co_await platform::wait(kLineSeconds);
    setPanel(false);
}

void SaveLoad::setPanel(bool shown) {
    if (!saveText) return;
    if (platform::Transform* parent = saveText->transform().parent()) parent->gameObject().setActive(shown);
}

void SaveLoad::loadSaved() {
    auto& store = engine().system<platform::prefs::Preferences>().store();
    // Returning without a restore leaves the components as the scene set them up, which is the new
    // game the message speaks of.
    if (!SaveGame::present(store)) {
        const bool damaged = store.openOutcome() == platform::prefs::PreferenceStore::OpenOutcome::MovedAside;
        const std::string line = damaged ? "The saved game was damaged and is kept aside: a new game starts"
                                         : "There is no saved game yet: a new game starts";
        platform::log::warning(line + ".");
        startRoutine(ShowLine(line));
        return;
    }
    std::vector<std::string> problems;
    const SaveGame save = SaveGame::read(store, save_owners::limits(), problems);
    for (const std::string& p : problems)
        platform::log::warning("Saved game: " + p + ".");
    restore(save);
}

SaveGame SaveLoad::gather() const {
    // An owner missing from the scene leaves its fields at the record's defaults, such as level 1.
    SaveGame save;
    save_owners::gatherChest(save);
    save_owners::gatherDays(save);
    save_owners::gatherBuild(save);
    save_owners::gatherProgression(save);
    save_owners::gatherItems(save);
    save_owners::gatherMission(save);
    return save;
}

void SaveLoad::restore(const SaveGame& save) {
    save_owners::restoreChest(save, engine(), chest.get(), key.get());
    save_owners::restoreDays(save);
    // This fills only the bookkeeping arrays; the visible objects are placed by rebuildPieces
    // below, so a continued game needs both calls.
    save_owners::restoreBuildRecord(save);
    save_owners::restoreProgression(save);
    save_owners::restoreItems(save);
    save_owners::rebuildPieces(save);
    save_owners::restoreMission(save);
}

} // namespace game
