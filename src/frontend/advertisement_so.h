#pragma once
// AdvertisementSO: the advert settings record, a component beside the Advertisement it configures.

#include "platform/core/component.h"
#include "platform/core/descriptor.h"

#include <string>

namespace Vantor {

/// The settings an Advertisement reads: service id, test mode and the interval advert's timing.
class AdvertisementSO final : public platform::Component {
public:
    static void describe(platform::Descriptor<AdvertisementSO>& d);

    /// The game's identifier at the advertising service.
    std::string gameId;
    /// The service is neither started nor asked; every advert request succeeds at once, showing nothing.
    bool isTest = true;
    /// The first interval advert comes 5 s after start instead of a full interval.
    bool showOnStart = true;
    /// Time between interval adverts; the loader refuses values at or below 0. [Units: s]
    float showAdAfter = 120;
    /// No interval adverts at all; rewarded adverts still work.
    bool isPro = false;
};

} // namespace Vantor
