/*
 * Checks when adverts are shown, in which modes the service is asked, and which `Advertisement`
 * object survives when scenes are loaded on top of each other. The fixture loads a scene with
 * given settings and steps the engine to absolute times just before and after an expected advert.
 * Results come from the component's timer and from the desktop service's record of calls, where
 * interval adverts appear as "video" and rewarded ones as "rewardedVideo".
 */
#include "advert_scene.h"

#include "platform/core/log.h"

using namespace frontend_test;

namespace {

class AdvertisementTest : public testing::Test {
protected:
    // A failed ASSERT in here leaves just this helper; the calling test carries on.
    void load(const std::string& settings) {
        game::registerFrontendTypes();
        ASSERT_TRUE(world.load(advertScene(settings)));
        world.frames(1, kDt);
    }
    int intervalAdverts() { return callsOf(world.engine(), "show", "video"); }
    // Takes an absolute engine time and runs the difference, so the times within a test must rise.
    void until(float time) { world.seconds(time - world.engine().time(), kDt); }

    testing_support::TestWorld world;
};

TEST_F(AdvertisementTest, IntervalAdvertComesAtFiveSecondsThenEveryIntervalPostponedByARewardedOne) {
    load(kLiveSettings);
    until(4.9f);
    EXPECT_EQ(intervalAdverts(), 0);
    until(5.1f);
    EXPECT_EQ(intervalAdverts(), 1);
    // The second interval advert is due at 5 + 120 = 125 seconds.
    until(124.9f);
    EXPECT_EQ(intervalAdverts(), 1);
    until(125.1f);
    EXPECT_EQ(intervalAdverts(), 2);

    // The rewarded advert at 130 moves the next interval one to 130 + 120 = 250. Without the
    // restart it would come at 245 and be caught by the check at 249.9.
    until(130);
    EXPECT_TRUE(adverts()->ShowRewardedAd());
    EXPECT_EQ(callsOf(world.engine(), "show", "rewardedVideo"), 1);
    until(249.9f);
    EXPECT_EQ(intervalAdverts(), 2) << "the rewarded advert restarted the interval";
    until(250.1f);
    EXPECT_EQ(intervalAdverts(), 3);
}

TEST_F(AdvertisementTest, TestModeGrantsAtOnceAndNeverAsksTheService) {
    load(""); // the defaults: test mode, first advert 5 s after start, 120-s interval
    EXPECT_TRUE(adverts()->ShowRewardedAd());
    EXPECT_FLOAT_EQ(adverts()->adTimer(), 0);
    // Had the first advert still come at 5 seconds, the timer would stand near 110 here.
    until(115.1f);
    EXPECT_GT(adverts()->adTimer(), 115) << "the rewarded advert postponed the first one";
    until(120.1f);
    EXPECT_LT(adverts()->adTimer(), 1) << "the interval advert came and restarted the timer";
    EXPECT_TRUE(world.engine().system<platform::services::Advertising>().desktop()->calls().empty());
}

TEST_F(AdvertisementTest, ProShowsNoIntervalAdvertButRewardedOnes) {
    load(kLiveSettings + R"(, "isPro": true)");
    // Long enough for four interval adverts, at 5, 125, 245 and 365 seconds, had they been
    // allowed.
    until(400);
    EXPECT_EQ(intervalAdverts(), 0);
    EXPECT_TRUE(adverts()->ShowRewardedAd());
    EXPECT_EQ(callsOf(world.engine(), "show", "rewardedVideo"), 1);
}

TEST_F(AdvertisementTest, NoRewardedAdvertWhileTheServiceHasNoneReady) {
    load(R"("isTest": false)"); // no game id: the service never becomes ready
    EXPECT_FALSE(adverts()->ShowRewardedAd());
    EXPECT_EQ(callsOf(world.engine(), "show", "rewardedVideo"), 0);
}

TEST_F(AdvertisementTest, WithoutSettingsNoAdvertAndOneWarning) {
    game::registerFrontendTypes();
    ASSERT_TRUE(world.load(R"({"objects": [{"name": "A", "components": [{"type": "Advertisement"}]}]})"));
    world.frames(1, kDt);
    // Taken after the first frame, so warnings from loading do not count. The 1,200 frames that
    // follow would push the difference far past 1 if a warning came with each.
    const int before = platform::log::count(platform::log::Level::Warning);
    world.frames(600, kDt);
    EXPECT_FALSE(adverts()->ShowRewardedAd());
    EXPECT_FALSE(adverts()->RewardedAdIsReady());
    adverts()->ShowAd();
    world.frames(600, kDt);
    // The request's own debug line, nothing each frame.
    EXPECT_EQ(platform::log::count(platform::log::Level::Warning) - before, 1);
}

TEST_F(AdvertisementTest, AMissingInstanceIsCreatedWithoutSettingsAndGivesWayToASceneOne) {
    game::registerFrontendTypes();
    ASSERT_TRUE(world.load(R"({"objects": []})"));
    world.frames(1, kDt);
    // The scene is empty, so asking for the instance is what creates the object.
    Vantor::Advertisement* made = adverts();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->gameObject().name(), "Advertisement");
    EXPECT_FALSE(made->ShowRewardedAd());
    EXPECT_EQ(adverts(), made);

    // The game scene's own, with its settings, takes over from the one made without.
    ASSERT_TRUE(world.engine().loadSceneText(advertScene(kLiveSettings), "game").ok());
    // Gives the takeover time to finish; `made` must not be used after this, as one object
    // remains.
    world.frames(2, kDt);
    ASSERT_NE(adverts(), nullptr);
    EXPECT_TRUE(adverts()->ads);
    EXPECT_EQ(world.engine().findObjectsOfType<Vantor::Advertisement>().size(), 1u);
    EXPECT_TRUE(adverts()->ShowRewardedAd());
}

TEST_F(AdvertisementTest, TheFirstOneLivesAcrossScenesAndLaterOnesDestroyThemselves) {
    load(kLiveSettings);
    Vantor::Advertisement* first = adverts();
    ASSERT_TRUE(world.engine().loadSceneText(advertScene(kLiveSettings), "second").ok());
    world.frames(2, kDt);
    EXPECT_EQ(adverts(), first);
    EXPECT_EQ(world.engine().findObjectsOfType<Vantor::Advertisement>().size(), 1u);
    // The second scene's object must go without initialising the service again.
    EXPECT_EQ(callsOf(world.engine(), "initialize", "castaway-test"), 1);
}

TEST(AdvertisementSettings, AnIntervalAtOrBelowZeroIsRefused) {
    game::registerFrontendTypes();
    for (const char* interval : {"0", "-5"}) {
        SCOPED_TRACE(interval);
        // A separate engine for each value, so neither load sees the other's scene.
        platform::Engine engine;
        const platform::Status s =
            engine.loadSceneText(advertScene(std::string(R"("showAdAfter": )") + interval), "settings");
        EXPECT_NE(s.error.find("showAdAfter"), std::string::npos) << s.error;
    }
}

} // namespace
