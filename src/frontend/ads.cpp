/*
 * Handles the reward buttons: each handler grants its reward as soon as advertStarted returns
 * true, without waiting for the advert to end. The coins button also rests afterwards, a state
 * held in m_isWait and m_restStart. The Wait routine only displays the countdown from the game
 * clock, so CoinsReward and onEnable can pick up a rest whose routine has stopped.
 */
#include "frontend/ads.h"

#include "frontend/advertisement.h"
#include "inventory/backpack_system.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "progression/shop_system.h"
#include "survival/player_vitals.h"

#include <cmath>
#include <string>

namespace game {

namespace {

// Also false when there is no Advertisement instance; the callers then grant nothing.
bool advertStarted() {
    Vantor::Advertisement* adverts = Vantor::Advertisement::Instance();
    return adverts && adverts->ShowRewardedAd();
}

void add(ItemType kind, int count) {
    if (BackpackSystem* bag = BackpackSystem::Instance.get())
        bag->AddItems(kind, count);
    else
        platform::log::warning("Ads: no backpack to receive " + std::string(itemTypeName(kind)));
}

} // namespace

void Ads::describe(platform::Descriptor<Ads>& d) {
    using Self = Ads;
    d.field("coinsTxt", &Self::coinsTxt)
        .field("imgCoin", &Self::imgCoin)
        .property("isWait", &Self::isWait)
        .method("HealthReward", &Self::HealthReward)
        .method("HungerReward", &Self::HungerReward)
        .method("OxygenReward", &Self::OxygenReward)
        .method("ShopReward", &Self::ShopReward)
        .method("CoinsReward", &Self::CoinsReward);
}

void Ads::fillBar(platform::ui::Image* image) {
    // The advert is asked for before the image is checked, so a missing bar, or missing vitals
    // passed on as null, still starts an advert and then logs a warning.
    if (!advertStarted()) return;
    if (image)
        image->setFillAmount(1);
    else
        platform::log::warning("Ads: the vital bar to fill is missing");
}

void Ads::HealthReward() {
    PlayerVitals* vitals = PlayerVitals::Instance();
    fillBar(vitals ? vitals->healthSlider.get() : nullptr);
}

void Ads::HungerReward() {
    PlayerVitals* vitals = PlayerVitals::Instance();
    fillBar(vitals ? vitals->hungerSlider.get() : nullptr);
}

void Ads::OxygenReward() {
    PlayerVitals* vitals = PlayerVitals::Instance();
    fillBar(vitals ? vitals->oxygenSlider.get() : nullptr);
}

void Ads::ShopReward(int id) {
    if (!advertStarted()) return;
    switch (id) {
    case 1:
        add(ItemType::WOOD, 5);
        add(ItemType::STONE, 5);
        break;
    case 2:
        add(ItemType::FISH, 1);
        add(ItemType::FISH_SOUP, 1);
        break;
    case 3:
        add(ItemType::S_AXE, 1);
        add(ItemType::M_PICK, 1);
        break;
    default:
        break; // the advert has still been started
    }
}

void Ads::CoinsReward() {
    // The rest is checked before an advert is asked for; one that ran out while the routine was stopped ends now.
    if (m_isWait && engine().time() - m_restStart >= static_cast<float>(kRestCountdown + 1)) endRest();
    // An expired rest has just been ended above, so that same press goes on to a new advert.
    if (m_isWait) return;
    if (!advertStarted()) return;
    if (ShopSystem* shop = ShopSystem::Instance.get())
        shop->addCoins(kCoinsReward);
    else
        platform::log::warning("Ads: no shop to receive the coins");
    // Both fields are set before the routine starts, because Wait computes its countdown from
    // m_restStart. The rest begins even when no shop was there to take the coins.
    m_isWait = true;
    m_restStart = engine().time();
    startRoutine(Wait());
}

platform::Routine Ads::Wait() {
    if (platform::GameObject* coin = imgCoin.get()) coin->setActive(false);
    for (;;) {
        const float elapsed = engine().time() - m_restStart;
        // Elapsed 0 gives 60 and 1.3 gives 59; 0 shows from second 60, and at 61 the value turns
        // negative and ends the loop, the same limit CoinsReward tests.
        const int counter = kRestCountdown - static_cast<int>(std::floor(elapsed));
        if (counter < 0) break;
        if (platform::ui::Text* caption = coinsTxt.get()) caption->text = "wait " + std::to_string(counter) + "s";
        // Sleeps only to the next whole second of the rest, so late wake-ups do not add up: at 1.3
        // s elapsed it waits 0.7 s.
        co_await platform::wait(static_cast<float>(kRestCountdown - counter + 1) - elapsed);
    }
    endRest();
}

// Reached from Wait when the countdown runs out, or from CoinsReward when the routine had stopped
// before that.
void Ads::endRest() {
    m_isWait = false;
    if (platform::ui::Text* caption = coinsTxt.get()) caption->text = "+" + std::to_string(kCoinsReward);
    if (platform::GameObject* coin = imgCoin.get()) coin->setActive(true);
}

void Ads::onEnable() {
    // A rest whose routine stopped with the object goes on from the clock.
    if (m_isWait) startRoutine(Wait());
}

} // namespace game
