/*
 * Plays clips through AudioSource components and checks what the recording backend noted about
 * them: start time, volume, end and whether they were cut. Time moves only when frames() runs the
 * world, so delays and clip ends fall on exact multiples of 1/64 s. Most tests build their sources
 * in code, others load them from scene text or reach them through selectors. Tone and noise names
 * end in their length in seconds, from which the expected end times are worked out. The last test
 * swaps in a backend of its own to see when clips are made ready.
 */
#include "platform/audio/audio_source.h"

#include "platform/audio/audio_system.h"
#include "platform/audio/recording_backend.h"
#include "platform/audio/register_types.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/selector.h"
#include "test_world.h"

#include <gtest/gtest.h>

using namespace platform;
using namespace platform::audio;
using Play = RecordingBackend::Play;

namespace {

// A binary fraction, so frame times add up exactly.
constexpr float kDt = 1.0f / 64;

class AudioSourceTest : public testing::Test {
protected:
    // Clips and scene components are looked up by type, so registration has to come before either
    // is used.
    void SetUp() override { registerTypes(); }

    // A clip that fails to load marks the test as failed but does not stop it; the empty handle is
    // still returned.
    static Asset<AudioClip> clip(const std::string& name) {
        std::string error;
        auto c = AssetLibrary::global().load<AudioClip>(name, error);
        EXPECT_TRUE(c) << error;
        return c;
    }
    /// A silent-until-asked source on a new object under `parent`.
    AudioSource& source(const char* name, const char* clipName, GameObject* parent = nullptr) {
        // Without a parent the object sits at the top of the scene. The fields are set before any
        // frame runs, so the source does not start by itself.
        GameObject& o = engine().createObject(name, parent ? &parent->transform() : nullptr);
        auto& s = o.addComponent<AudioSource>();
        s.playOnAwake = false;
        s.clip = clip(clipName);
        return s;
    }
    Engine& engine() { return world.engine(); }
    // One entry per started sound, in order of starting. Entries stay after their sound has ended,
    // so an index keeps its meaning for the whole test.
    const std::vector<Play>& plays() { return engine().system<AudioSystem>().recording()->plays(); }
    void frames(int n) { world.frames(n, kDt); }

    testing_support::TestWorld world;
};

// Three sounds from one source overlap: Play() at 0 s, then one-shots after 16 and 24 frames. Each
// must run its own full length without cutting another.
TEST_F(AudioSourceTest, OneShotsOverlapEachOtherAndTheMainClip) {
    GameObject& player = engine().createObject("Player");
    AudioSource& s = source("Hand", "sounds/tone-440-1", &player);
    s.volume = 0.8f;
    const Asset<AudioClip> hit = clip("sounds/tone-200-0.5");

    s.Play();
    frames(16); // 0.25 s
    s.PlayOneShot(hit, 0.5f);
    frames(8); // 0.375 s
    s.PlayOneShot(hit);
    ASSERT_EQ(plays().size(), 3u);
    // A one-shot's volume is the source's times its own scale: 0.8 * 0.5 = 0.4, and 0.8 when no
    // scale is given.
    const float starts[] = {0, 0.25f, 0.375f}, volumes[] = {0.8f, 0.4f, 0.8f};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(plays()[i].source, "Player/Hand");
        EXPECT_EQ(plays()[i].time, starts[i]);
        EXPECT_FLOAT_EQ(plays()[i].volume, volumes[i]);
        EXPECT_EQ(plays()[i].oneShot, i > 0);
        EXPECT_EQ(plays()[i].clip, i == 0 ? "sounds/tone-440-1" : "sounds/tone-200-0.5");
        // A negative end marks a sound that is still running.
        EXPECT_LT(plays()[i].end, 0); // all three sound at once
    }

    // Frame 48 is 0.75 s, which is the first shot's start of 0.25 plus its length of 0.5. The
    // second shot runs to 0.375 + 0.5 = 0.875 s and the main clip to 1 s.
    frames(24); // 0.75 s: the first shot has run its half second
    EXPECT_EQ(plays()[1].end, 0.75f);
    EXPECT_LT(plays()[0].end, 0);
    frames(15); // 63/64 s
    EXPECT_TRUE(s.isPlaying());
    frames(1); // 1 s: the main clip is over too
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(plays()[0].end, 1.0f);
    EXPECT_EQ(plays()[2].end, 0.875f);
    for (const Play& p : plays())
        EXPECT_FALSE(p.cut);
    EXPECT_EQ(engine().system<AudioSystem>().voiceCount(), 0u);
}

// The delay counts from the call: 4 frames are 0.0625 s, plus 0.25 gives a start at 0.3125 s,
// which is frame 20. The clip's half second counts from there and ends at 0.8125 s.
TEST_F(AudioSourceTest, DelayedPlayStartsWhenItsGameTimeHasCome) {
    AudioSource& plane = source("Plane", "sounds/tone-110-0.5");
    frames(4); // 1/16 s
    plane.PlayDelayed(0.25f);
    EXPECT_TRUE(plane.isPlaying()); // waiting counts as playing
    frames(15);
    EXPECT_TRUE(plays().empty());
    frames(1);
    ASSERT_EQ(plays().size(), 1u);
    EXPECT_EQ(plays()[0].time, 0.3125f);
    frames(32);
    EXPECT_FALSE(plane.isPlaying());
    EXPECT_EQ(plays()[0].end, 0.8125f);

    // Stop while waiting: nothing ever sounds.
    plane.PlayDelayed(0.5f);
    frames(4);
    plane.Stop();
    EXPECT_FALSE(plane.isPlaying());
    // Runs for 1 s, past the moment the half-second delay would have ended, to show that the
    // stopped start does not come back.
    frames(64);
    EXPECT_EQ(plays().size(), 1u);
}

// A source has one main voice, which Play() replaces, while one-shots run beside it. The entries
// are 0 for the first loop, 1 for the one-shot and 2 for the restarted loop.
TEST_F(AudioSourceTest, PlayReplacesTheMainClipAndStopCutsEverything) {
    AudioSource& engineSound = source("Boat", "sounds/tone-90-0.25");
    engineSound.loop = true;
    engineSound.Play();
    engineSound.PlayOneShot(clip("sounds/noise-2"));
    frames(8);
    engineSound.Play(); // restarts the loop; the one-shot goes on
    ASSERT_EQ(plays().size(), 3u);
    EXPECT_TRUE(plays()[0].cut);
    // The restart comes after 8 frames, and 8/64 = 0.125 s is where the old voice is cut.
    EXPECT_EQ(plays()[0].end, 0.125f);
    EXPECT_LT(plays()[1].end, 0);
    EXPECT_TRUE(plays()[2].loop);

    frames(640); // 10 s: far past the clip's length, a loop plays on
    EXPECT_TRUE(engineSound.isPlaying());
    EXPECT_EQ(plays()[1].end, 2.0f);
    // The one-shot ran out by itself at 2 s, so the loop is the only voice left to cut here.
    engineSound.Stop();
    EXPECT_FALSE(engineSound.isPlaying());
    EXPECT_TRUE(plays()[2].cut);
    EXPECT_EQ(plays()[2].end, engine().time());
}

TEST_F(AudioSourceTest, MuteAndVolumeReachThePlayingVoice) {
    AudioSource& music = source("Music", "sounds/tone-262-4");
    music.mute = true;
    music.Play();
    // A muted source still starts a voice, at volume 0, so that it can become audible later. The
    // entry keeps this starting volume apart from lastVolume, which follows later changes.
    EXPECT_EQ(plays()[0].volume, 0.0f);
    frames(1);
    music.mute = false;
    music.volume = 0.6f;
    // Changes to mute and volume are plain field writes; a frame has to run before the check sees
    // them in the voice.
    frames(1);
    EXPECT_FLOAT_EQ(plays()[0].lastVolume, 0.6f);
    music.volume = 3; // out of range: played at full volume
    frames(1);
    EXPECT_EQ(plays()[0].lastVolume, 1.0f);
    EXPECT_TRUE(music.isPlaying()); // muted or not, the clip runs its time
}

// Ties sounds to the life of their object: switching it off or destroying it cuts them, and
// switching it on again starts a playOnAwake clip afresh as a new entry.
TEST_F(AudioSourceTest, SoundsEndWithTheirSourceAndPlayOnAwakeRestarts) {
    ASSERT_TRUE(world.load(R"({"name": "S", "objects": [
        {"name": "Torch", "components": [{"type": "AudioSource", "fields": {"clip": "sounds/flare-burning", "loop": true}}]},
        {"name": "Crate", "components": [{"type": "AudioSource", "fields": {"clip": "sounds/splash", "playOnAwake": false}}]}
    ]})"));
    GameObject& torch = world.object("Torch");
    GameObject& crate = world.object("Crate");
    frames(2);
    ASSERT_EQ(plays().size(), 1u); // playOnAwake; the crate waits
    EXPECT_EQ(plays()[0].source, "Torch");

    torch.setActive(false);
    EXPECT_TRUE(plays()[0].cut);
    torch.getComponent<AudioSource>()->Play(); // a disabled source stays silent
    EXPECT_EQ(plays().size(), 1u);
    torch.setActive(true);
    ASSERT_EQ(plays().size(), 2u);

    crate.getComponent<AudioSource>()->Play();
    // The crate gets a main voice and a one-shot, entries 2 and 3, so that destroying it has both
    // kinds to cut.
    crate.getComponent<AudioSource>()->PlayOneShot(clip("sounds/hit1"));
    // The crate reference must not be used after this; a frame runs before the results are read.
    engine().destroy(crate);
    frames(1);
    ASSERT_EQ(plays().size(), 4u);
    EXPECT_TRUE(plays()[2].cut);
    EXPECT_TRUE(plays()[3].cut);
    EXPECT_EQ(engine().system<AudioSystem>().voiceCount(), 1u); // the torch
}

// Uses the component as scene files and scripts do, with clips given by name. The one-shot's scale
// may be left out: with the source at 0.5, a scale of 0.5 gives 0.25 and no scale gives 0.5.
TEST_F(AudioSourceTest, ScenesAndScriptsReachFieldsAndOperations) {
    ASSERT_TRUE(world.load(R"({"name": "S", "objects": [
        {"name": "Radio", "components": [{"type": "AudioSource",
            "fields": {"clip": "sounds/tone-300-0.5", "volume": 0.5, "loop": true, "playOnAwake": false}}]}
    ]})"));
    auto* radio = world.object("Radio").getComponent<AudioSource>();
    ASSERT_NE(radio, nullptr);
    EXPECT_EQ(radio->clip.name(), "sounds/tone-300-0.5");
    EXPECT_TRUE(radio->loop);

    ASSERT_TRUE(callSelector(engine(), "Radio:AudioSource.PlayOneShot", Json::array({"sounds/click", 0.5})).ok());
    ASSERT_TRUE(callSelector(engine(), "Radio:AudioSource.PlayOneShot", Json::array({"sounds/pickup"})).ok());
    ASSERT_TRUE(callSelector(engine(), "Radio:AudioSource.PlayDelayed", Json::array({0.125})).ok());
    // The delayed play is not listed yet: 0.125 s is 8 frames, after which it becomes the third
    // entry.
    ASSERT_EQ(plays().size(), 2u);
    EXPECT_EQ(plays()[0].clip, "sounds/click");
    EXPECT_FLOAT_EQ(plays()[0].volume, 0.25f);
    EXPECT_FLOAT_EQ(plays()[1].volume, 0.5f);
    frames(8);
    EXPECT_EQ(plays().size(), 3u);

    Json playing;
    ASSERT_TRUE(readSelector(engine(), "Radio:AudioSource.isPlaying", playing).ok());
    EXPECT_EQ(playing, true);
    // Writing false to isPlaying stops the source, just as Stop() would.
    ASSERT_TRUE(writeSelector(engine(), "Radio:AudioSource.isPlaying", false).ok());
    EXPECT_FALSE(radio->isPlaying());
    EXPECT_FALSE(callSelector(engine(), "Radio:AudioSource.PlayOneShot", Json::array({"sounds/no-such"})).ok());

    // A clip name that cannot be loaded fails the whole scene load, and the error has to name the
    // clip.
    const Status bad = engine().loadSceneText(R"({"name": "T", "objects": [{"name": "R", "components": [
        {"type": "AudioSource", "fields": {"clip": "sounds/tone-loud"}}]}]})",
                                              "bad.json");
    EXPECT_FALSE(bad.ok());
    EXPECT_NE(bad.error.find("tone-loud"), std::string::npos) << bad.error;
}

// A device stand-in that notes what it was asked to ready and to start.
class PreparingBackend final : public AudioBackend {
public:
    const char* name() const override { return "preparing"; }
    // Notes the name only, in order of arrival, so the test can compare the whole list and would
    // notice a clip readied twice.
    void prepare(const Asset<AudioClip>& clip) override { prepared.push_back(clip.name()); }
    void start(const VoiceStart& voice) override { started.push_back(voice.clip.name()); }
    void setVolume(VoiceId, float) override {}
    void stop(VoiceId, float) override {}
    void release(VoiceId, float) override {}
    std::vector<std::string> prepared, started;
};

TEST_F(AudioSourceTest, ClipsAreReadiedWhenTheirSourceRunsNotWhenTheyFirstPlay) {
    // From a scene file the clip is set before the source runs; a loaded scene's sources are readied
    // by a backend that arrives later, and those that start running after it by the backend itself.
    ASSERT_TRUE(engine()
                    .loadSceneText(R"({"name": "T", "objects": [
        {"name": "Radio", "components": [{"type": "AudioSource", "fields": {"clip": "sounds/tone-440-1", "playOnAwake": false}}]},
        {"name": "Boat", "active": false, "components": [{"type": "AudioSource", "fields": {"clip": "sounds/tone-220-1", "playOnAwake": false}}]}]})",
                                   "t.json")
                    .ok());
    auto owned = std::make_unique<PreparingBackend>();
    // Taken before ownership moves to the audio system; it stays valid only while that system
    // keeps this backend.
    PreparingBackend& device = *owned;
    engine().system<AudioSystem>().setBackend(std::move(owned));
    // Setting the backend readies the running Radio at once, without a frame. Boat is inactive and
    // must not appear until it is switched on.
    EXPECT_EQ(device.prepared, std::vector<std::string>{"sounds/tone-440-1"});

    engine().find("Boat")->setActive(true);
    frames(1);
    EXPECT_EQ(device.prepared, (std::vector<std::string>{"sounds/tone-440-1", "sounds/tone-220-1"}));
    EXPECT_TRUE(device.started.empty());
    engine().find("Radio")->getComponent<AudioSource>()->Play();
    EXPECT_EQ(device.started, std::vector<std::string>{"sounds/tone-440-1"});
}

} // namespace
