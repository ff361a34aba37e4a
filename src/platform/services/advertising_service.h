#pragma once
// AdvertisingService: the interface the game's advert code talks to.

#include "platform/core/codecs.h"

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace platform::services {

/// How a shown advert ended.
enum class ShowResult { Finished, Skipped, Failed };

using ShowCallback = std::function<void(ShowResult)>;

class AdvertisingService {
public:
    virtual ~AdvertisingService() = default;
    /// Starts the service for `gameId`; `testMode` asks the service for test adverts.
    virtual void initialize(const std::string& gameId, bool testMode) = 0;
    /// True when an advert of `placement` can be shown now.
    virtual bool isReady(std::string_view placement) = 0;
    /// Shows an advert of `placement`; `done` (optional) hears how it ended, possibly before show returns.
    virtual void show(std::string_view placement, ShowCallback done = {}) = 0;
    /// Lets `dt` seconds of game time pass (a shown advert runs its course).
    virtual void advance(float /*dt*/) {}
};

} // namespace platform::services

template <> struct platform::EnumTraits<platform::services::ShowResult> {
    using R = platform::services::ShowResult;
    static constexpr std::array<std::pair<R, const char*>, 3> entries{
        {{R::Finished, "Finished"}, {R::Skipped, "Skipped"}, {R::Failed, "Failed"}}};
};
