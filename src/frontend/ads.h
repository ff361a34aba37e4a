#pragma once
// Ads: the reward buttons' handlers. Each reward is granted as soon as its rewarded advert starts.

#include "platform/core/component.h"
#include "platform/core/descriptor.h"
#include "platform/core/game_object.h"
#include "platform/ui/graphic.h"

namespace game {

/// Refills a vital bar, grants a bundle or 200 coins for a rewarded advert; the coins button then rests.
class Ads final : public platform::Component {
public:
    static void describe(platform::Descriptor<Ads>& d);

    /// Coins granted by the coins button.
    static constexpr int kCoinsReward = 200;
    /// The coins button's rest counts down from this to 0, one step a second. [Units: s]
    static constexpr int kRestCountdown = 60;

    /// Caption of the coins button: "+200", or "wait Ns" while it rests.
    platform::Ref<platform::ui::Text> coinsTxt;
    /// Coin picture on that button; hidden while it rests.
    platform::Ref<platform::GameObject> imgCoin;

    void onEnable() override;

    /// Fills the health bar for an advert.
    void HealthReward();
    /// Fills the hunger bar for an advert.
    void HungerReward();
    /// Fills the oxygen bar for an advert.
    void OxygenReward();
    /// Bundle `id` for an advert: 1 wood and stone, 2 fish and fish soup, 3 stone axe and metal pick;
    /// another id still starts the advert but grants nothing.
    void ShopReward(int id);
    /// 200 coins for an advert, then the button's 61-s rest; pressed while resting it does nothing.
    void CoinsReward();
    /// The rest: the caption counts down from 60 to 0, a step a second, then reads "+200" again.
    platform::Routine Wait();

    bool isWait() const { return m_isWait; }

private:
    /// Fills the bar `image` (health, hunger or oxygen) when an advert starts.
    void fillBar(platform::ui::Image* image);
    void endRest();

    /// True while the coins button rests.
    bool m_isWait = false;
    /// Game time the rest began; the countdown is read from the clock, so a routine stopped while the
    /// object was inactive picks up where the clock stands. [Units: s]
    float m_restStart = 0;
};

} // namespace game
