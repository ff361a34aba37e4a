/*
 * Opens real mixer backends under a chosen SDL driver, to check voice handling and the fallback
 * when no device opens. The driver is picked through an environment variable, which the fixture
 * puts back after each test.
 */
#include "platform/audio/mixer_backend.h"

#include "platform/audio/clip_generator.h"
#include "platform/audio/recording_backend.h"
#include "platform/core/log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using namespace platform;
using namespace platform::audio;

namespace {

// SDL's dummy driver opens a mixing device without any sound hardware.
class AudioDriver : public testing::Test {
protected:
    // Has to be called before a backend is opened, as SDL reads the variable when audio starts.
    void use(const char* driver) { setenv("SDL_AUDIODRIVER", driver, 1); }
    void TearDown() override {
        if (m_had)
            setenv("SDL_AUDIODRIVER", m_old.c_str(), 1);
        else
            unsetenv("SDL_AUDIODRIVER");
    }
    // Must stay declared before m_old, whose initialiser reads it; members are set in order of
    // declaration. The test also keeps a null pointer out of the string.
    bool m_had = std::getenv("SDL_AUDIODRIVER") != nullptr;
    std::string m_old = m_had ? std::getenv("SDL_AUDIODRIVER") : "";
};

TEST_F(AudioDriver, MixerPlaysFloatAndIntegerClipsAndStopsThem) {
    use("dummy");
    std::string error;
    auto mixer = MixerBackend::open(error);
    ASSERT_TRUE(mixer) << error;

    auto tone = std::shared_ptr<const AudioClip>(generateClip("sounds/tone-440-5", error));
    auto stereo = std::make_shared<AudioClip>();
    stereo->name = "stereo";
    stereo->sampleRate = 22050;
    stereo->channels = 2;
    stereo->format = AudioClip::Format::Int16;
    // Four seconds of sound: 22050 frames of 2 samples each, times 4.
    stereo->s16.assign(22050 * 2 * 4, 1000);

    mixer->start({1, Asset<AudioClip>("sounds/tone-440-5", tone), 0.5f, false, false, 0, "A"});
    mixer->start({2, Asset<AudioClip>("stereo", stereo), 1.0f, true, true, 0, "B"});
    EXPECT_EQ(mixer->playingVoices(), 2);
    mixer->setVolume(1, 0.1f);
    mixer->stop(1, 0.1f);
    EXPECT_EQ(mixer->playingVoices(), 1);
    mixer->stop(1, 0.1f); // already stopped: nothing happens
    mixer->stop(2, 0.2f);
    EXPECT_EQ(mixer->playingVoices(), 0);
}

TEST_F(AudioDriver, NoDeviceFallsBackToRecordingWithOneLogLine) {
    use("no-such-driver");
    // The count is a running total for the process, so only the difference is compared.
    const int warnings = log::count(log::Level::Warning);
    auto backend = openDeviceOrRecording();
    ASSERT_TRUE(backend);
    EXPECT_NE(dynamic_cast<RecordingBackend*>(backend.get()), nullptr);
    EXPECT_EQ(log::count(log::Level::Warning), warnings + 1);
}

} // namespace
