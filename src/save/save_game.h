#pragma once
// SaveGame: the saved game as a plain record, written to and read from the preference store under
// the save's keys. Reading checks every value, so bad saved data costs the bad entry, never the game.

#include "inventory/item_type.h"
#include "platform/core/math.h"
#include "platform/core/value_type.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace platform::prefs {
class PreferenceStore;
}

namespace game {

/// One built piece of the build record: its piece number and world position.
struct SavedPiece {
    int buildId = 0;
    platform::Vec3 position{};
    bool operator==(const SavedPiece&) const = default;
};

/// What a read may accept, taken from the live owners (or the scene's defaults when one is missing).
struct SaveLimits {
    /// Pieces the build record holds.
    int pieceCapacity = 64;
    /// Length of the building's piece list; a saved piece number at or beyond it is skipped.
    int pieceKinds = 41;
    /// The last mission of the chain.
    int lastMission = 4;
};

/// Everything a save holds.
struct SaveGame {
    /// Item kinds with a key each; the catalogue ends before the last four, which are always 0.
    static constexpr int kItemKeys = 70;

    bool chest = false;
    int days = 0;
    int coins = 0;
    int exp = 0;
    int lvl = 1;
    int mission = 0;
    /// Units held of each kind.
    std::array<int, kItemKeys> items{};
    /// The build record, in build order.
    std::vector<SavedPiece> pieces;

    bool operator==(const SaveGame&) const = default;

    /// Writes every key of the save into `store`'s pending changes (the caller commits them).
    void write(platform::prefs::PreferenceStore& store) const;
    /// Reads the save from `store`, checked against `limits`; each entry it drops or mends adds one
    /// sentence to `problems`.
    static SaveGame read(const platform::prefs::PreferenceStore& store, const SaveLimits& limits,
                         std::vector<std::string>& problems);
    /// True when `store` holds any key a save writes.
    static bool present(const platform::prefs::PreferenceStore& store);
    /// FNV-1a 64 of every saved value in key order: equal for equal saves.
    uint64_t stateHash() const;
};

/// The key of item kind `kind`: "item_id_" and the number.
std::string itemKey(int kind);

} // namespace game
