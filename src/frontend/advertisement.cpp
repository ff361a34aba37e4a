/*
 * Plays interval adverts from a per-frame timer and answers requests for rewarded ones. awake()
 * settles which instance lives, then initialize() starts the service and presets the timer; from
 * then on update() adds frame time and calls ShowAd() once the interval has passed. ShowAd() and
 * RewardedAdIsReady() put the same timer back to 0, so either one delays the next interval advert.
 * In test mode the service is neither started nor called, while the timer runs as usual.
 */
#include "frontend/advertisement.h"
#include "frontend/vantor_log.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/services/advertising.h"

#include <string_view>

namespace Vantor {

void Advertisement::describe(platform::Descriptor<Advertisement>& d) {
    using Self = Advertisement;
    d.field("ads", &Self::ads)
        .property("m_adTimer", &Self::adTimer)
        .method("ShowAd", &Self::ShowAd)
        .method("ShowRewardedAd", &Self::ShowRewardedAd)
        .method("RewardedAdIsReady", &Self::RewardedAdIsReady);
}

Advertisement* Advertisement::Instance() {
    if (Advertisement* live = instance.get()) return live;
    platform::Engine* engine = platform::detail::currentEngine();
    if (!engine) return nullptr;
    warning("Vantor::Advertisement::instance is missing; creating a new 'Advertisement' object.");
    return &engine->createObject("Advertisement").addComponent<Advertisement>();
}

void Advertisement::awake() {
    if (Advertisement* live = instance.get()) {
        // One made by Instance() has no settings; a scene's own would otherwise never get to show adverts.
        if (!live->ads && ads) {
            warning("Vantor::Advertisement: the instance without settings gives way to the one on '" +
                    gameObject().path() + "'.");
            // Control then falls through, so this object becomes the instance and runs
            // initialize(); the duplicate branch returns before reaching either.
            engine().destroy(live->gameObject());
        } else {
            warning("Vantor::Advertisement::instance is already created. Delete duplicate.");
            engine().destroy(gameObject());
            return;
        }
    }
    instance = this;
    initialize();
}

void Advertisement::initialize() {
    engine().dontDestroyOnLoad(gameObject());
    warning("Vantor::Advertisement::Initialize()");
    const AdvertisementSO* s = settings();
    if (!s) return;
    if (s->isTest)
        warning("Vantor::Advertisement - Test Mode.");
    else
        engine().system<platform::services::Advertising>().service().initialize(s->gameId, false);
    // With showAdAfter at 120 the timer starts at 115, leaving 5 s to the first advert. An
    // interval shorter than the lead gives a negative start, and the wait is still 5 s.
    if (s->showOnStart) m_adTimer = s->showAdAfter - kStartLead;
}

const AdvertisementSO* Advertisement::settings() {
    if (const AdvertisementSO* s = ads.get()) return s;
    if (!m_warnedNoSettings) {
        m_warnedNoSettings = true;
        warning("Vantor::Advertisement on '" + gameObject().path() +
                "' has no settings record (ads); no adverts are shown.");
    }
    return nullptr;
}

void Advertisement::update() {
    // Reads ads directly, so a missing record costs no warning check each frame.
    const AdvertisementSO* s = ads.get();
    if (!s) return;
    m_adTimer += engine().deltaTime();
    if (m_adTimer > s->showAdAfter) ShowAd();
}

void Advertisement::ShowAd() {
    const AdvertisementSO* s = settings();
    // With isPro the timer is left running, so this check repeats each frame to no effect.
    if (!s || s->isPro) return;
    warning("Vantor::Advertisement::ShowAd()");
    if (!s->isTest) engine().system<platform::services::Advertising>().service().show(kIntervalPlacement);
    m_adTimer = 0;
}

bool Advertisement::RewardedAdIsReady() {
    const AdvertisementSO* s = settings();
    if (!s) return false;
    // Test mode skips the service and counts as ready.
    if (!s->isTest && !engine().system<platform::services::Advertising>().service().isReady(kRewardedPlacement))
        return false;
    // A rewarded advert postpones the next interval advert by a full interval.
    m_adTimer = 0;
    return true;
}

bool Advertisement::ShowRewardedAd() {
    warning("Vantor::Advertisement::ShowRewardedAd()");
    if (!RewardedAdIsReady()) return false;
    // ads needs no check here: RewardedAdIsReady() returns true only when the settings exist.
    if (!ads->isTest) engine().system<platform::services::Advertising>().service().show(kRewardedPlacement);
    return true;
}

} // namespace Vantor
