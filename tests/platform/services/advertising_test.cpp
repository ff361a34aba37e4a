/*
 * Tests the desktop advert service in its two modes. Used alone, it answers at once and records
 * the calls made to it; windowed inside an engine, it shows a card that counts down with the
 * engine's frames. In both, initialize() with a non-empty id has to come before show(), and the
 * outcome arrives through the callback.
 */
#include "platform/services/advertising.h"

#include "platform/core/engine.h"
#include "platform/services/desktop_advertising.h"

#include <gtest/gtest.h>

#include <optional>

using namespace platform;
using namespace platform::services;

namespace platform::services {
// GoogleTest finds this by argument-dependent lookup, so it has to sit in the namespace of the
// type. Without it, a mismatch in the call list would be printed as raw bytes.
void PrintTo(const DesktopAdvertisingService::Call& c, std::ostream* os) {
    *os << c.operation << "(" << c.argument << ") -> " << c.answer;
}
} // namespace platform::services

namespace {

using Call = DesktopAdvertisingService::Call;

TEST(DesktopAdverts, HeadlessRecordsCallsAndFinishesAtOnce) {
    DesktopAdvertisingService ads;
    std::optional<ShowResult> result;
    EXPECT_FALSE(ads.isReady("rewardedVideo"));
    ads.show("video", [&](ShowResult r) { result = r; });
    EXPECT_EQ(result, ShowResult::Failed); // not initialised

    ads.initialize("", false);
    // An empty id is turned down and leaves the service uninitialised, but a later call with a
    // real id still succeeds.
    EXPECT_FALSE(ads.isReady("rewardedVideo"));
    ads.initialize("3141592", false);
    EXPECT_TRUE(ads.isReady("rewardedVideo"));
    EXPECT_FALSE(ads.isReady(""));
    result.reset();
    ads.show("rewardedVideo", [&](ShowResult r) { result = r; });
    EXPECT_EQ(result, ShowResult::Finished);
    ads.show("video"); // no callback is fine
    EXPECT_FALSE(ads.card().showing);

    // Refused calls are recorded too, in call order and with the answer given: the first show() is
    // false because it came before initialize().
    const std::vector<Call> expected = {
        {"isReady", "rewardedVideo", false},
        {"show", "video", false},
        {"initialize", "", false},
        {"isReady", "rewardedVideo", false},
        {"initialize", "3141592", true},
        {"isReady", "rewardedVideo", true},
        {"isReady", "", false},
        {"show", "rewardedVideo", true},
        {"show", "video", true},
    };
    EXPECT_EQ(ads.calls(), expected);
}

TEST(DesktopAdverts, WindowedCardRunsOnGameTimeAndCanBeSkipped) {
    Engine engine;
    auto& advertising = engine.system<Advertising>();
    DesktopAdvertisingService* ads = advertising.desktop();
    ASSERT_NE(ads, nullptr);
    ads->setMode(DesktopAdvertisingService::Mode::Windowed);
    advertising.service().initialize("3141592", true);

    std::vector<ShowResult> results;
    advertising.service().show("video", [&](ShowResult r) { results.push_back(r); });
    EXPECT_TRUE(ads->card().showing);
    EXPECT_EQ(ads->card().placement, "video");
    // While a card is up nothing else is ready, and a second show() fails straight away through
    // its callback instead of waiting its turn.
    EXPECT_FALSE(advertising.service().isReady("rewardedVideo"));
    advertising.service().show("rewardedVideo", [&](ShowResult r) { results.push_back(r); });
    EXPECT_EQ(results, std::vector<ShowResult>{ShowResult::Failed}); // one card at a time

    for (int i = 0; i < 40; ++i)
        engine.frame(0.05f); // 2 s
    // 40 frames of 0.05 s take 2 s off the card. The tolerance covers rounding, since 0.05 has no
    // exact binary form and the steps add up.
    EXPECT_NEAR(ads->card().remaining, DesktopAdvertisingService::kCardSeconds - 2.0f, 1e-3f);
    for (int i = 0; i < 20; ++i)
        engine.frame(0.05f); // 3 s
    EXPECT_FALSE(ads->card().showing);
    EXPECT_EQ(results, (std::vector<ShowResult>{ShowResult::Failed, ShowResult::Finished}));

    // A callback may chain the next advert; skipping ends that one.
    advertising.service().show("video", [&](ShowResult r) {
        results.push_back(r);
        advertising.service().show("rewardedVideo", [&](ShowResult r2) { results.push_back(r2); });
    });
    ads->skip();
    EXPECT_TRUE(ads->card().showing);
    EXPECT_EQ(ads->card().placement, "rewardedVideo");
    for (int i = 0; i < 60; ++i)
        engine.frame(0.05f);
    EXPECT_EQ(results, (std::vector<ShowResult>{ShowResult::Failed, ShowResult::Finished, ShowResult::Skipped,
                                                ShowResult::Finished}));
}

} // namespace
