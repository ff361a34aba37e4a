#pragma once
// SaveLoad: writes the game to the preference store when the save button is pressed, in one
// transaction committed before the read-out says 100%, and restores it before the first frame of a
// continued game.

#include "gathering/chest.h"
#include "platform/core/component.h"
#include "platform/core/descriptor.h"
#include "platform/core/engine_local.h"
#include "platform/core/game_object.h"
#include "platform/core/routine.h"
#include "platform/ui/graphic.h"

#include <string>

namespace game {

struct SaveGame;

class SaveLoad final : public platform::Component {
public:
    static void describe(platform::Descriptor<SaveLoad>& d);

    /// The live save component.
    static inline platform::EngineRef<SaveLoad> Instance;
    /// Continue mode: each game scene loaded while it is set restores the save. It outlives scene loads;
    /// the title's Continue sets it, Restart and the way back to the title clear it.
    static inline platform::EngineLocal<bool> isLoad{false};

    /// The progress read-out; its parent object is the read-out panel, shown only while it runs.
    platform::Ref<platform::ui::Text> saveText;
    /// The treasure chest's key and the chest, removed when a continued game has the chest opened.
    /// Unset, they are the scene's one Key and one Chest.
    platform::Ref<Key> key;
    platform::Ref<Chest> chest;

    void awake() override;
    void start() override;
    void onDestroy() override;

    /// The save button's handler: gathers the game, writes every key and commits them at once.
    void Save();
    /// The progress read-out: twenty rising percentages, then "Saving...100%!" for a second.
    platform::Routine FadeText();

    /// The game as the live components hold it now.
    SaveGame gather() const;
    /// Puts `save` into the live components and rebuilds its pieces.
    void restore(const SaveGame& save);

private:
    /// Shows `line` on the read-out panel for a few seconds (a failed save, a new game instead of a continue).
    platform::Routine ShowLine(std::string line);
    void loadSaved();
    void setPanel(bool shown);
};

} // namespace game
