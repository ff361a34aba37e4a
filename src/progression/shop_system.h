#pragma once
// ShopSystem: the coin balance, its two labels, and the three bundles the shop sells for coins.

#include "platform/core/component.h"
#include "platform/core/descriptor.h"
#include "platform/core/engine_local.h"
#include "platform/ui/graphic.h"

namespace game {

/// Coins come in through `coins`; each write refreshes both labels and pops the game one in.
/// One per game scene.
class ShopSystem final : public platform::Component {
public:
    static void describe(platform::Descriptor<ShopSystem>& d);

    /// The live component.
    static inline platform::EngineRef<ShopSystem> Instance;

    /// The balance on the game interface; pops in when the balance changes.
    platform::Ref<platform::ui::Text> coinsTxt;
    /// The balance inside the shop panel.
    platform::Ref<platform::ui::Text> coinsShopTxt;

    int coins() const { return m_coins; }
    /// Stores `value` (negative stores 0) and refreshes the labels.
    void setCoins(int value);
    /// Adds `amount` coins, saturating instead of wrapping.
    void addCoins(int amount);

    /// Writes the balance into both labels and pops the game label in over 1 s.
    void UpdateGUI();
    /// A buy button's handler: bundle 1 (500), 2 (700) or 3 (1500) when the balance covers it; else nothing.
    void BuyItems(int id);

    void awake() override;

private:
    int m_coins = 0;
};

} // namespace game
