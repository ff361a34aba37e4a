#pragma once
// Vantor::Advertisement: the one advertising object of a run. It starts the advertising service, plays
// the interval advert on its timer and answers whether a rewarded advert can be shown now.

#include "frontend/advertisement_so.h"
#include "platform/core/component.h"
#include "platform/core/descriptor.h"
#include "platform/core/engine_local.h"

namespace Vantor {

/// Kept across scene loads; a later one destroys its own object. Without settings it shows no advert.
class Advertisement final : public platform::Component {
public:
    static void describe(platform::Descriptor<Advertisement>& d);

    /// Placements at the advertising service.
    static constexpr const char* kIntervalPlacement = "video";
    static constexpr const char* kRewardedPlacement = "rewardedVideo";
    /// How long before a full interval the first advert comes when `showOnStart` is set. [Units: s]
    static constexpr float kStartLead = 5;

    /// The live component; when there is none, a new object "Advertisement" with one (and no settings).
    static Advertisement* Instance();

    /// The settings record.
    platform::Ref<AdvertisementSO> ads;

    void awake() override;
    void update() override;

    /// Tries to show a rewarded advert; true means the caller grants its reward now.
    bool ShowRewardedAd();
    /// True when a rewarded advert can be shown now; it restarts the interval timer.
    bool RewardedAdIsReady();
    /// Shows the interval advert (never with `isPro`) and restarts the timer.
    void ShowAd();

    /// Seconds since the last advert, or since start. [Units: s]
    float adTimer() const { return m_adTimer; }

private:
    void initialize();
    /// The settings, or nullptr after one warning that there are none.
    const AdvertisementSO* settings();

    static inline platform::EngineRef<Advertisement> instance;
    float m_adTimer = 0;
    bool m_warnedNoSettings = false;
};

} // namespace Vantor
