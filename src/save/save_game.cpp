/*
 * Turns a saved game into preference keys and back, and hashes it. The write side stores the
 * single values, the item counts and then the numbered pieces; the read side fetches the same
 * keys, bounds them by the limits it is given and builds a record that fits the current scene. The
 * hash works on the record alone and needs no store.
 */
#include "save/save_game.h"

#include "platform/prefs/preference_store.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace game {

namespace {

// Key names as the save format has them; note the capital U of the piece positions.
constexpr const char* kChest = "chest";
constexpr const char* kDays = "days";
constexpr const char* kCoins = "coins";
constexpr const char* kExp = "exp";
constexpr const char* kLvl = "lvl";
constexpr const char* kMission = "mission";
constexpr const char* kAmountBuild = "amountBuild";

// Index 3 turns posBUildX into posBUildX3, so each piece has its own group of four keys.
std::string pieceKey(const char* name, int index) { return name + std::to_string(index); }

size_t at(int i) { return static_cast<size_t>(i); }

/// Folds `value` into an FNV-1a 64 hash, byte by byte.
void fold(uint64_t& h, uint32_t value) {
    // Shifting takes the low byte first whatever the machine's byte order: 0x0102 feeds in 02, 01,
    // 00, 00.
    for (int b = 0; b < 4; ++b) {
        h ^= (value >> (8 * b)) & 0xffu;
        h *= 0x100000001b3ull;
    }
}

uint32_t bitsOf(float f) {
    uint32_t u = 0;
    static_assert(sizeof u == sizeof f);
    // Copying the bytes is the defined way to see a float's bits; reading through a cast pointer
    // would break the aliasing rules.
    std::memcpy(&u, &f, sizeof u);
    return u;
}

} // namespace

std::string itemKey(int kind) { return "item_id_" + std::to_string(kind); }

void SaveGame::write(platform::prefs::PreferenceStore& store) const {
    store.setInt(kChest, chest ? 1 : 0);
    store.setInt(kDays, days);
    store.setInt(kCoins, coins);
    store.setInt(kExp, exp);
    store.setInt(kLvl, lvl);
    store.setInt(kMission, mission);
    for (int n = 0; n < kItemKeys; ++n)
        store.setInt(itemKey(n), items[at(n)]);
    // The count ends the list. Keys left by an earlier, longer save are not removed here, but a
    // read stops at this count and does not look at them.
    store.setInt(kAmountBuild, static_cast<int>(pieces.size()));
    for (size_t i = 0; i < pieces.size(); ++i) {
        const int n = static_cast<int>(i);
        // These four names are spelled out again in the read below; changing one side alone would
        // lose the pieces.
        store.setFloat(pieceKey("posBUildX", n), pieces[i].position.x);
        store.setFloat(pieceKey("posBUildY", n), pieces[i].position.y);
        store.setFloat(pieceKey("posBUildZ", n), pieces[i].position.z);
        store.setInt(pieceKey("buildId", n), pieces[i].buildId);
    }
}

SaveGame SaveGame::read(const platform::prefs::PreferenceStore& store, const SaveLimits& limits,
                        std::vector<std::string>& problems) {
    SaveGame g;
    g.chest = store.getInt(kChest) == 1;
    g.days = std::max(0, store.getInt(kDays));
    g.coins = std::max(0, store.getInt(kCoins));
    g.exp = std::max(0, store.getInt(kExp));
    const int lvl = store.getInt(kLvl);
    if (lvl < 1) problems.push_back("saved level " + std::to_string(lvl) + " is read as 1");
    g.lvl = std::max(1, lvl);
    const int mission = store.getInt(kMission);
    // std::clamp needs an upper bound no lower than the lower one, hence the inner max. With a
    // last mission of 4, a saved 9 becomes 4 and a saved -2 becomes 0.
    g.mission = std::clamp(mission, 0, std::max(0, limits.lastMission));
    if (g.mission != mission)
        problems.push_back("saved mission " + std::to_string(mission) + " is outside the chain; read as " +
                           std::to_string(g.mission));
    for (int n = 0; n < kItemKeys; ++n) {
        const int v = store.getInt(itemKey(n));
        // Empty kinds are passed over before the range test, so a stored 0 for a kind beyond the
        // catalogue is not reported.
        if (v <= 0) continue;
        if (n >= kItemTypeCount) {
            problems.push_back("saved item kind " + std::to_string(n) + " does not exist; its " + std::to_string(v) +
                               " units are dropped");
            continue;
        }
        g.items[at(n)] = v;
    }

    const int amount = store.getInt(kAmountBuild);
    // With room for 64, a saved 70 keeps the first 64 pieces and a saved -3 keeps none. Bounding
    // the count first also keeps a huge number from driving the loop.
    const int kept = std::clamp(amount, 0, std::max(0, limits.pieceCapacity));
    if (kept != amount)
        problems.push_back("saved piece count " + std::to_string(amount) + " is read as " + std::to_string(kept));
    for (int i = 0; i < kept; ++i) {
        SavedPiece p;
        p.buildId = store.getInt(pieceKey("buildId", i));
        p.position = {store.getFloat(pieceKey("posBUildX", i)), store.getFloat(pieceKey("posBUildY", i)),
                      store.getFloat(pieceKey("posBUildZ", i))};
        if (p.buildId < 0 || p.buildId >= limits.pieceKinds) {
            problems.push_back("saved piece " + std::to_string(i) + " has piece number " + std::to_string(p.buildId) +
                               ", not in the piece list; it is skipped");
            continue;
        }
        if (!std::isfinite(p.position.x) || !std::isfinite(p.position.y) || !std::isfinite(p.position.z)) {
            problems.push_back("saved piece " + std::to_string(i) + " has no finite position; it is skipped");
            continue;
        }
        // Accepted pieces close up: if piece 1 of three is skipped, piece 2 lands at index 1.
        g.pieces.push_back(p);
    }
    return g;
}

bool SaveGame::present(const platform::prefs::PreferenceStore& store) {
    return store.hasKey(kLvl) || store.hasKey(kAmountBuild) || store.hasKey(itemKey(0));
}

uint64_t SaveGame::stateHash() const {
    uint64_t h = 0xcbf29ce484222325ull;
    for (int v : {chest ? 1 : 0, days, coins, exp, lvl, mission})
        fold(h, static_cast<uint32_t>(v));
    for (int v : items)
        fold(h, static_cast<uint32_t>(v));
    // The count goes in ahead of the pieces, so the hash covers the length of the list as well as
    // its contents.
    fold(h, static_cast<uint32_t>(pieces.size()));
    for (const SavedPiece& p : pieces) {
        fold(h, static_cast<uint32_t>(p.buildId));
        fold(h, bitsOf(p.position.x));
        fold(h, bitsOf(p.position.y));
        fold(h, bitsOf(p.position.z));
    }
    return h;
}

} // namespace game
