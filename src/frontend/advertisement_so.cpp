#include "frontend/advertisement_so.h"

namespace Vantor {

void AdvertisementSO::describe(platform::Descriptor<AdvertisementSO>& d) {
    using Self = AdvertisementSO;
    d.field("gameId", &Self::gameId)
        .field("isTest", &Self::isTest)
        .field("showOnStart", &Self::showOnStart)
        // At 0 or below the interval advert would be asked for every frame.
        .field("showAdAfter", &Self::showAdAfter, [](float v) { return v > 0 ? "" : "must be above 0"; })
        .field("isPro", &Self::isPro);
}

} // namespace Vantor
