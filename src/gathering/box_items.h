#pragma once
// BoxItems: one crate of rolled resources that drifts and bobs on the sea until it is collected,
// hooked, broken on a block or carried away; air crates carry it too, without the drift.

#include "inventory/item_type.h"
#include "platform/core/component.h"
#include "platform/core/descriptor.h"

#include <vector>

namespace game {

/// A crate's contents and its drift. Whoever collects it (a touch, the hook's delivery) goes through
/// PayOut, which pays a crate out at most once.
class BoxItems final : public platform::Component {
public:
    static void describe(platform::Descriptor<BoxItems>& d);

    /// Entries of each content array after the roll.
    static constexpr int kEntries = 4;
    /// A drifting crate farther than this from the world origin is removed. [Units: world units]
    static constexpr float kDriftLimit = 50;
    /// Coins a crate marked isCoins holds.
    static constexpr int kCoins = 100;

    /// Amount of each content entry, parallel to iType.
    std::vector<int> countItems;
    /// Kind of each content entry.
    std::vector<ItemType> iType;
    /// Entries in use; the payout never reads past the arrays, whatever this says.
    int count = 0;
    float speed = 0;     ///< drift [Units: world units per s]
    float height = 0;    ///< bobbing amplitude [Units: world units]
    float turnSpeed = 0; ///< kept for the scene; nothing reads it
    /// Set by the hook when it catches this crate: no drift, no contact handling.
    bool isHook = false;
    bool isCoins = false;
    /// An air crate: no drift, does not break on blocks; set in its template.
    bool isAir = false;
    bool isFlare = false;

    void start() override;
    void update() override;
    void onTriggerEnter(platform::physics::Collider& other) override;

    /// Rolls the contents: one crate in nine holds a flare, one in two coins, 1 to 3 entries of 1 to 5
    /// raw resources (WOOD to PLANT).
    void Roll();
    /// Pays the crate out and destroys it: every entry to the backpack, each followed by a mission report
    /// when `byHook` or while the hook is out, the coins, the flare (not by hook), one experience point.
    /// False, and nothing paid, when the crate was collected already.
    bool PayOut(bool byHook);
    /// True once PayOut has run (the crate goes at the end of the frame).
    bool collected() const { return isCollected; }

private:
    float timer = 0; ///< bobbing phase [Units: rad]
    bool isCollected = false;
};

} // namespace game
