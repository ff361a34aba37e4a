/*
 * Generates clips from names that carry a recipe, such as tone-440-0.2, and checks length, pitch,
 * loudness and errors without playing them. Pitch is measured by counting sign changes and
 * loudness by the largest sample. The last test loads the named sounds through the asset library.
 */
#include "platform/audio/clip_generator.h"

#include "platform/audio/register_types.h"
#include "platform/core/asset.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace platform;
using namespace platform::audio;

namespace {

// Counts sign changes between neighbouring samples of the first channel; zero counts as positive.
int zeroCrossings(const AudioClip& c) {
    int n = 0;
    for (size_t i = 1; i < c.frames(); ++i)
        if ((c.sample(i - 1, 0) < 0) != (c.sample(i, 0) < 0)) ++n;
    return n;
}

// Reads the float samples only, so a clip stored as 16-bit integers would give 0.
float peak(const AudioClip& c) {
    float p = 0;
    for (float s : c.f32)
        p = std::max(p, std::abs(s));
    return p;
}

TEST(ClipGenerator, RecipesGiveTheirLengthAndPitch) {
    struct Case {
        const char* name;
        float seconds;
        int minCrossings, maxCrossings; // a sine of f Hz crosses zero 2f times a second
    };
    // The bounds lie around twice the pitch times the length: 2 * 440 * 0.2 = 176 and 2 * 1000 *
    // 0.05 = 100. The sweep averages 300 Hz, so 2 * 300 * 0.5 = 300. Noise has no pitch and gets a
    // wide range.
    const Case cases[] = {
        {"sounds/tone-440-0.2", 0.2f, 170, 178},
        {"tone-1000-0.05", 0.05f, 95, 101},
        {"sounds/sweep-200-400-0.5", 0.5f, 290, 310},
        {"sounds/noise-0.5", 0.5f, 2000, 22050},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        auto clip = generateClip(c.name, error);
        ASSERT_TRUE(clip) << error;
        EXPECT_EQ(clip->sampleRate, kGeneratedSampleRate);
        EXPECT_EQ(clip->channels, 1);
        EXPECT_NEAR(clip->length(), c.seconds, 1e-4f);
        EXPECT_GE(zeroCrossings(*clip), c.minCrossings);
        EXPECT_LE(zeroCrossings(*clip), c.maxCrossings);
        EXPECT_GT(peak(*clip), 0.2f);
        EXPECT_LE(peak(*clip), 1.0f);
    }
}

TEST(ClipGenerator, BadNamesAreErrorsThatNameTheSound) {
    const char* names[] = {"sounds/tone-abc-1", "sounds/tone-440",  "sounds/tone-0-1", "sounds/tone-440-0",
                           "sounds/noise-100",  "sounds/noise-nan", "sounds/growl",    ""};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        std::string error;
        EXPECT_FALSE(generateClip(name, error));
        // The quotes are part of the search, so the error must hold the full name exactly as
        // given.
        EXPECT_NE(error.find("'" + std::string(name) + "'"), std::string::npos) << error;
    }
}

TEST(ClipGenerator, EveryNamedSoundLoadsThroughTheAssetLibraryTheSameEachTime) {
    registerTypes();
    for (const std::string& n : namedSounds()) {
        SCOPED_TRACE(n);
        std::string error;
        Asset<AudioClip> clip = AssetLibrary::global().load<AudioClip>("sounds/" + n, error);
        ASSERT_TRUE(clip) << error;
        EXPECT_GT(clip->length(), 0.0f);
        EXPECT_GT(peak(*clip), 0.05f);
        EXPECT_LE(peak(*clip), 1.0f);
        // Noise comes from a generator seeded by the name: the same name gives the same samples.
        EXPECT_EQ(generateClip("sounds/" + n, error)->f32, clip->f32);
    }
}

} // namespace
