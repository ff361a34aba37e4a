#pragma once
// The save's reliability trials, shared by its tests and its benchmark: kill a saving process at
// random moments, and cut the power at every write and sync of a save.

#include "save/save_game.h"

#include <cstdint>
#include <filesystem>
#include <optional>

namespace testing_support {

/// Silences the store's one-line warnings for the many failures a trial provokes on purpose.
struct QuietLog {
    QuietLog();
    ~QuietLog();
    QuietLog(const QuietLog&) = delete;
    QuietLog& operator=(const QuietLog&) = delete;
};

/// A rich game (every kind held, `pieces` pieces) whose every value depends on `seed`.
game::SaveGame richSave(int seed, int pieces);

/// The FNV-1a state hash of the save held in the store at `file`, or nullopt when the store does
/// not open as an intact store of ours (damaged and moved aside, unreadable).
std::optional<uint64_t> storedSaveHash(const std::filesystem::path& file);

/// How many trials ended with exactly one whole save in the store.
struct TrialCount {
    int trials = 0;
    int survived = 0;
    int oldSaves = 0;    ///< power loss: trials that kept the previous save
    int newSaves = 0;    ///< power loss: trials that kept the new one
    int interrupted = 0; ///< kills: trials whose last begun save had not committed (the kill landed inside it)
    long operationsPerSave = 0;
    double ratio() const { return trials > 0 ? static_cast<double>(survived) / trials : 0; }
};

/// A child process saves in a loop into `dir`/prefs.sqlite while this one kills it with SIGKILL at a
/// random moment, `kills` times; after each kill the store must open intact and hold one of the
/// saves the child began.
TrialCount killTrials(const std::filesystem::path& dir, int kills, uint64_t seed);

/// Cuts the power at every write, sync, truncate and delete of one save (and just after its commit),
/// round after round with other losses of unsynced writes, until at least `points` crash points ran.
/// Installs the crash shim for its run.
TrialCount powerLossTrials(const std::filesystem::path& dir, int points);

} // namespace testing_support
