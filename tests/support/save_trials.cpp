/*
 * Runs two kinds of reliability trial on a store and counts how many leave a whole save behind.
 * killTrials() forks a child that announces each save's hash through a pipe before committing it,
 * kills the child, and checks that the stored hash is one of those announced. powerLossTrials()
 * stays in one process, cuts the power through CrashVfs at each counted operation of a save, and
 * accepts the old save or the new one. Both build their games with richSave() and judge the result
 * with storedSaveHash().
 */
#include "save_trials.h"

#include "crash_vfs.h"
#include "platform/core/log.h"
#include "platform/prefs/preference_store.h"

#include <csignal>
#include <cstdio>
#include <random>
#include <set>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace testing_support {

namespace fs = std::filesystem;
using game::SaveGame;
using platform::prefs::PreferenceStore;

namespace {

// The journal goes too: SQLite would otherwise take a leftover one for an interrupted commit and
// roll it back into the next database of that name.
void removeStore(const fs::path& file) {
    std::error_code ec;
    for (const char* side : {"", "-journal"})
        fs::remove(file.string() + side, ec);
}

/// The child of a kill trial: announces each save's hash on `out` before committing it, forever.
[[noreturn]] void saveForever(const fs::path& file, int out, int first) {
    PreferenceStore store(file);
    for (int j = first;; ++j) {
        const SaveGame save = richSave(j, j % 65);
        const uint64_t h = save.stateHash();
        // Announced before the commit, so the parent knows of any save that may have landed. _exit
        // skips the exit handlers inherited from the parent.
        if (write(out, &h, sizeof h) != static_cast<ssize_t>(sizeof h)) _exit(3);
        save.write(store);
        if (!store.flush().ok()) _exit(4);
    }
}

} // namespace

QuietLog::QuietLog() { platform::log::setThreshold(platform::log::Level::Error); }
QuietLog::~QuietLog() { platform::log::setThreshold(platform::log::Level::Info); }

SaveGame richSave(int seed, int pieces) {
    SaveGame g;
    g.chest = seed % 2 == 1;
    g.days = 10 + seed;
    g.coins = 500 * seed;
    g.exp = seed % 15;
    g.lvl = 1 + seed;
    g.mission = seed % 5;
    // Item counts differ by kind and by seed: seed 2 gives kind 3 a count of 203.
    for (int n = 0; n < game::kItemTypeCount; ++n)
        g.items[static_cast<size_t>(n)] = seed * 100 + n;
    for (int i = 0; i < pieces; ++i)
        g.pieces.push_back({(seed + i) % 41, {static_cast<float>(i), static_cast<float>(seed), 0.5f}});
    return g;
}

std::optional<uint64_t> storedSaveHash(const fs::path& file) {
    PreferenceStore store(file);
    // A store in any other state has no save to judge, and the nullopt counts as a trial not
    // survived.
    if (store.openOutcome() != PreferenceStore::OpenOutcome::Loaded) return std::nullopt;
    std::vector<std::string> problems;
    return SaveGame::read(store, {}, problems).stateHash();
}

TrialCount killTrials(const fs::path& dir, int kills, uint64_t seed) {
    QuietLog quiet;
    const fs::path file = dir / "prefs.sqlite";
    removeStore(file);
    // Kept across all kills, because a child killed before its first commit leaves a save from an
    // earlier trial.
    std::set<uint64_t> begun;
    {
        // The scope closes this store before the first fork, as an SQLite connection must not be
        // carried into a child.
        PreferenceStore store(file);
        const SaveGame first = richSave(0, 3);
        first.write(store);
        if (!store.flush().ok()) return {};
        begun.insert(first.stateHash());
    }
    std::mt19937_64 rng(seed);
    TrialCount count;
    for (int k = 0; k < kills; ++k) {
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0) break;
        // Otherwise the child would inherit unflushed output and could print it a second time.
        std::fflush(nullptr);
        const pid_t child = fork();
        if (child < 0) break;
        if (child == 0) {
            close(pipeEnds[0]);
            // Each trial numbers its saves from its own thousand: 1, 1001, 2001 and so on.
            saveForever(file, pipeEnds[1], 1 + k * 1000);
        }
        // With this end left open, the draining read after the kill would never see the end of the
        // pipe.
        close(pipeEnds[1]);
        // Let the child begin one to three saves, then kill it after a random stretch of work of our own.
        const int wait = 1 + static_cast<int>(rng() % 3);
        uint64_t h = 0, last = 0;
        for (int i = 0; i < wait && read(pipeEnds[0], &h, sizeof h) == static_cast<ssize_t>(sizeof h); ++i) {
            begun.insert(h);
            last = h;
        }
        // Volatile, so that the compiler keeps the otherwise useless loop.
        volatile uint64_t sink = 0;
        for (uint64_t spin = rng() % 400000; spin > 0; --spin)
            sink = sink + spin;
        kill(child, SIGKILL);
        int status = 0;
        // The child must be gone, and its file locks with it, before the store is opened here.
        waitpid(child, &status, 0);
        // Collects hashes announced between the last read and the kill; one of those saves may be
        // the one that committed.
        while (read(pipeEnds[0], &h, sizeof h) == static_cast<ssize_t>(sizeof h)) {
            begun.insert(h);
            last = h;
        }
        close(pipeEnds[0]);
        const auto held = storedSaveHash(file);
        ++count.trials;
        count.survived += held && begun.count(*held) ? 1 : 0;
        count.interrupted += held && *held != last ? 1 : 0;
    }
    return count;
}

TrialCount powerLossTrials(const fs::path& dir, int points) {
    // Declared first so that it is installed before any store opens and removed after they have
    // closed.
    CrashVfs vfs;
    QuietLog quiet;
    const fs::path file = dir / "prefs.sqlite", seed = dir / "before.sqlite";
    const SaveGame before = richSave(1, 40), after = richSave(2, 64);
    removeStore(seed);
    {
        PreferenceStore s(seed);
        before.write(s);
        if (!s.flush().ok()) return {};
    }
    auto restart = [&] {
        removeStore(file);
        fs::copy_file(seed, file);
        // The copy bypasses SQLite, so the shim must forget its old record and take the fresh file
        // as synced.
        vfs.reset();
    };
    // The store closes on return, which powerLoss() requires.
    auto saveAfter = [&] {
        PreferenceStore s(file);
        after.write(s);
        return s.flush().ok();
    };
    TrialCount count;
    // A run without a crash measures how many operations a save takes.
    restart();
    if (!saveAfter()) return count;
    count.operationsPerSave = vfs.operations();
    // Rounds are completed, so the total may pass `points`: with 12 operations a round has 13
    // points, and asking for 100 runs 104.
    for (uint64_t round = 0; count.trials < points; ++round)
        // The last point cuts the power just after the commit returned.
        for (long at = 1; at <= count.operationsPerSave + 1; ++at) {
            restart();
            vfs.crashAt(at);
            (void)saveAfter();
            // Gives each round other losses at the same point: round 2, operation 7 uses seed
            // 2007.
            vfs.powerLoss(round * 1000 + static_cast<uint64_t>(at));
            const auto held = storedSaveHash(file);
            ++count.trials;
            // A nullopt equals neither hash, so a damaged store counts as neither old nor new.
            const bool old = held == before.stateHash(), fresh = held == after.stateHash();
            count.survived += old || fresh ? 1 : 0;
            count.oldSaves += old ? 1 : 0;
            count.newSaves += fresh ? 1 : 0;
        }
    return count;
}

} // namespace testing_support
