/*
 * Checks how queued notices appear on the panel: one after another, each fading in, staying for
 * its timer and fading out. A small recorder runs the scene frame by frame and stores what the
 * panel shows, and a helper folds those records into stretches of visibility, so that order and
 * duration can be compared. Further tests cover the mute preference and a manager that is switched
 * off during a notice.
 */
#include "backpack_scene.h"

#include "platform/core/engine.h"
#include "platform/core/selector.h"
#include "platform/ui/graphic.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using game::ItemType;
using game::Msg;
using inventory_test::BackpackScene;

namespace {

/// What the notice panel showed in one frame.
struct PanelFrame {
    bool active;
    std::string text;
    bool picture;
    // Colours of the icon, the panel itself, the notice text and the plus sign, in that order.
    platform::Color image, background, text1, text2;
};

// Records the notice panel of a scene. It keeps a reference, so the scene must outlive it.
class Panel {
public:
    explicit Panel(BackpackScene& scene) : m_scene(scene) {}
    PanelFrame read() {
        auto& w = m_scene.world;
        platform::GameObject& panel = w.object("Canvas/MsgPanel");
        // The values fill PanelFrame by position, so their order has to follow the order of its
        // fields.
        return {panel.activeSelf(),
                w.object("Canvas/MsgPanel/Text").getComponent<platform::ui::Text>()->text,
                static_cast<bool>(w.object("Canvas/MsgPanel/Icon").getComponent<platform::ui::Image>()->sprite),
                w.object("Canvas/MsgPanel/Icon").getComponent<platform::ui::Image>()->color,
                panel.getComponent<platform::ui::Image>()->color,
                w.object("Canvas/MsgPanel/Text").getComponent<platform::ui::Text>()->color,
                w.object("Canvas/MsgPanel/Plus").getComponent<platform::ui::Text>()->color};
    }
    /// Runs `n` frames of `dt` and returns what each showed.
    std::vector<PanelFrame> run(int n, float dt = 1.0f / 60.0f) {
        std::vector<PanelFrame> out;
        for (int i = 0; i < n; ++i) {
            m_scene.world.frames(1, dt);
            // Reading comes after the frame, so entry 0 is the state after the first frame and the
            // state before the run is not recorded.
            out.push_back(read());
        }
        return out;
    }

private:
    BackpackScene& m_scene;
};

/// One stretch of frames with the panel shown.
struct Showing {
    std::string text;
    int frames;
};

// Counts the visible frames between two hidden ones. Hidden, shown, shown, hidden, shown gives two
// entries of 2 and 1 frames. Notices that followed each other without a hidden frame would merge
// into one entry, so the tests also rely on the gap between them.
std::vector<Showing> showings(const std::vector<PanelFrame>& frames) {
    std::vector<Showing> out;
    bool wasActive = false;
    for (const PanelFrame& f : frames) {
        if (f.active && !wasActive) out.push_back({f.text, 0});
        if (f.active) ++out.back().frames;
        wasActive = f.active;
    }
    return out;
}

} // namespace

TEST(Msg, TimedNoticeAddsHalfASecondAndTextNoticeHasNoPicture) {
    BackpackScene scene;
    const auto picture = scene.bag().spriteItems[0];
    const Msg gain("5", 1.0f, picture);
    EXPECT_EQ(gain.text, "5");
    // The constructor adds half a second to the time it is given, 1.0 + 0.5 = 1.5. A notice made
    // from text alone lasts just that half second.
    EXPECT_FLOAT_EQ(gain.timer, 1.5f);
    EXPECT_EQ(gain.itemSprite, picture);
    const Msg plain("Saved");
    EXPECT_EQ(plain.text, "Saved");
    EXPECT_FLOAT_EQ(plain.timer, 0.5f);
    EXPECT_FALSE(plain.itemSprite);

    // The runner queues a notice written as a record; ShowMessege does the same as Add.
    ASSERT_TRUE(platform::callSelector(scene.engine(), "@MessageManager.Add",
                                       platform::Json::array({{{"text", "hi"}, {"timer", 0.25}}}))
                    .ok());
    ASSERT_TRUE(
        platform::callSelector(scene.engine(), "@MessageManager.ShowMessege",
                               platform::Json::array({{{"text", "there"}, {"itemSprite", "sprites/items/fish"}}}))
            .ok());
    const auto& queue = scene.notices().messeges;
    ASSERT_EQ(queue.size(), 2u);
    // A record sets the timer field directly, so 0.25 stays 0.25. Leaving the field out gives 0.5,
    // as in the second notice.
    EXPECT_FLOAT_EQ(queue[0].timer, 0.25f);
    EXPECT_EQ(queue[1].text, "there");
    EXPECT_FLOAT_EQ(queue[1].timer, 0.5f);
    EXPECT_EQ(queue[1].itemSprite.name(), "sprites/items/fish");
}

TEST(MessageManager, ShowsNoticesOneAtATimeInOrderEachForAboutTwoAndAHalfSeconds) {
    BackpackScene scene;
    Panel panel(scene);
    scene.bag().AddItems(ItemType::WOOD, 1);
    scene.bag().AddItems(ItemType::STONE, 2);
    scene.bag().AddItems(ItemType::METAL, 3);

    auto frames = panel.run(60);
    // A notice added while the first is on screen waits; the shown one is not replaced.
    scene.notices().Add(Msg("late"));
    // Together with the first 60 frames this makes 660, or 11 s. The four notices need about 3 *
    // 2.5 + 1.5 = 9 s, so the queue has time to run empty.
    auto more = panel.run(600);
    frames.insert(frames.end(), more.begin(), more.end());
    // The first notice takes about 150 frames, so its text must hold for the first 140, well past
    // frame 60 where the late one was added.
    for (const PanelFrame& f : std::vector<PanelFrame>(frames.begin(), frames.begin() + 140))
        EXPECT_EQ(f.text, "1");

    const auto shown = showings(frames);
    ASSERT_EQ(shown.size(), 4u);
    const char* order[] = {"1", "2", "3", "late"};
    for (size_t i = 0; i < shown.size(); ++i) {
        SCOPED_TRACE(order[i]);
        EXPECT_EQ(shown[i].text, order[i]);
        // Gains stay 1.5 s between fades of about 0.5 s each; the text notice 0.5 s.
        const float seconds = static_cast<float>(shown[i].frames) / 60.0f;
        const float expected = i < 3 ? 2.5f : 1.5f;
        // Fades and timers end on whole frames, hence the allowance of three frames.
        EXPECT_NEAR(seconds, expected, 3.0f / 60.0f);
    }
    EXPECT_TRUE(scene.notices().messeges.empty());
    EXPECT_FALSE(scene.notices().showing());
}

TEST(MessageManager, FadesInFromTransparentAndOutFromOpaqueByTwiceTheFrameTime) {
    BackpackScene scene;
    Panel panel(scene);
    const float dt = 0.02f;
    // The timer becomes 0.2 + 0.5 = 0.7 s, or 35 frames of 0.02 s. Each fade moves by 0.04 per
    // frame and takes about 25 frames, so 200 frames reach well past the end.
    scene.notices().Add(Msg("7", 0.2f, scene.bag().spriteItems[5]));
    const auto frames = panel.run(200, dt);

    std::vector<float> alpha;
    for (const PanelFrame& f : frames) {
        if (!f.active) continue;
        alpha.push_back(f.image.a);
        EXPECT_TRUE(f.picture);
        // Icon, background and both texts share one alpha, while their red, green and blue stay
        // unchanged.
        EXPECT_EQ(f.background, (platform::Color{0.1f, 0.1f, 0.1f, f.image.a}));
        EXPECT_EQ(f.text1, (platform::Color{1, 1, 1, f.image.a}));
        EXPECT_EQ(f.text2, (platform::Color{1, 1, 1, f.image.a}));
    }
    ASSERT_GT(alpha.size(), 40u);
    EXPECT_EQ(alpha[0], 0.0f);
    EXPECT_NEAR(alpha[1], 2 * dt, 1e-5f);
    EXPECT_NEAR(alpha[2], 4 * dt, 1e-5f);
    // The last opaque frame is the first frame of the fade-out; the next one has lost 2 × dt.
    size_t lastOpaque = 0;
    for (size_t i = 0; i < alpha.size(); ++i)
        if (alpha[i] == 1.0f) lastOpaque = i;
    ASSERT_LT(lastOpaque + 1, alpha.size());
    EXPECT_NEAR(alpha[lastOpaque + 1], 1 - 2 * dt, 1e-5f);
    // Fully visible for the timer (0.7 s) plus the opaque first fade-out frame.
    size_t firstOpaque = 0;
    while (alpha[firstOpaque] != 1.0f)
        ++firstOpaque;
    // The expected span is 0.7 + 0.02 = 0.72 s, or 36 frames, with a tolerance of one and a half.
    EXPECT_NEAR(static_cast<float>(lastOpaque - firstOpaque) * dt, 0.7f + dt, 1.5f * dt);

    const PanelFrame& after = frames.back();
    EXPECT_FALSE(after.active);
    EXPECT_EQ(after.image.a, 0.0f);
    EXPECT_EQ(after.background.a, 0.0f);
}

TEST(MessageManager, NoticeWithoutPictureClearsThePictureAndStillFades) {
    BackpackScene scene;
    Panel panel(scene);
    // The fish notice comes first so that a picture is left on the panel for the next notice to
    // clear. Both need about 4 s, or 240 of the 300 frames.
    scene.bag().AddItems(ItemType::FISH, 2);
    scene.notices().Add(Msg("Saved"));
    const auto frames = panel.run(300);
    bool sawText = false;
    float peak = 0;
    for (const PanelFrame& f : frames) {
        if (!f.active || f.text != "Saved") continue;
        sawText = true;
        EXPECT_FALSE(f.picture);
        peak = std::max(peak, f.image.a);
    }
    EXPECT_TRUE(sawText);
    EXPECT_EQ(peak, 1.0f);
    EXPECT_TRUE(scene.notices().messeges.empty());
}

TEST(MessageManager, MutesItsSourceOnlyWhenMusicIsSwitchedOff) {
    struct Row {
        std::optional<int> music;
        bool mutedInScene;
        bool muted;
    };
    // Of these values only -2 mutes; -1, 0, 1 and a missing key do not. The last row shows that a
    // source already muted in the scene is not switched back on.
    const Row rows[] = {
        {std::nullopt, false, false}, {-2, false, true}, {0, false, false}, {1, false, false},
        {-1, false, false},           {1, true, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.music ? std::to_string(*r.music) : std::string("no key"));
        std::string text = inventory_test::readFixture("backpack_scene.json");
        if (r.mutedInScene) {
            const std::string from = R"("playOnAwake": false)";
            // If the fixture no longer contained this text, find would return npos and replace
            // would throw, so the row cannot pass on an unedited scene.
            text.replace(text.find(from), from.size(), R"("playOnAwake": false, "mute": true)");
        }
        BackpackScene scene(r.music, text);
        auto* source = scene.world.object("Messages").getComponent<platform::audio::AudioSource>();
        ASSERT_NE(source, nullptr);
        EXPECT_EQ(source->mute, r.muted);
    }
}

TEST(MessageManager, DeactivatedMidNoticeShowsItAgainWhenBack) {
    BackpackScene scene;
    Panel panel(scene);
    scene.bag().AddItems(ItemType::WOOD, 4);
    // Twenty frames are a third of a second, so the notice is still fading in when the manager is
    // switched off.
    panel.run(20);
    ASSERT_TRUE(scene.notices().showing());
    platform::GameObject& manager = scene.world.object("Messages");
    manager.setActive(false);
    EXPECT_FALSE(scene.notices().showing());
    // No frame has run since the deactivation, so the panel must be hidden by the deactivation
    // itself.
    EXPECT_FALSE(panel.read().active);
    panel.run(10);
    manager.setActive(true);
    const auto shown = showings(panel.run(300));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "4");
    // The notice runs its full 2.5 s again instead of the rest of its time. It stays queued while
    // interrupted and leaves the queue once it has been shown to the end.
    EXPECT_NEAR(static_cast<float>(shown[0].frames) / 60.0f, 2.5f, 3.0f / 60.0f);
    EXPECT_TRUE(scene.notices().messeges.empty());
}
