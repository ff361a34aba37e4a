/*
 * Turns a sound's name into samples, with no file read. generateClip drops the optional prefix,
 * looks the rest up in the table of recipes and otherwise parses it as a tone, sweep or noise.
 * Either way it ends up with a list of layers, which synthesize adds together into one mono clip.
 * The seed is a hash of the name without its prefix, so "sounds/rain" and "rain" give the same
 * samples.
 */
#include "platform/audio/clip_generator.h"

#include "platform/core/random.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>

namespace platform::audio {

namespace {

using Kind = ToneLayer::Kind;

// Bounds the memory a parsed name can ask for: 30 s at 44100 samples a second is 1,323,000 floats.
// The layers in the table are not checked against it.
constexpr float kMaxSeconds = 30;
constexpr float kMaxHz = 20000;
constexpr float kAttack = 0.004f; // [Units: s] fade-in and fade-out that keep the edges from clicking
constexpr float kRelease = 0.015f;

// A negative endHz means no glide: the end frequency is then the start frequency.
ToneLayer sine(float hz, float seconds, float amplitude, float decay = 0, float endHz = -1) {
    return {Kind::Sine, hz, endHz < 0 ? hz : endHz, seconds, amplitude, decay, 0};
}
ToneLayer noise(float seconds, float amplitude, float decay = 0, float smoothing = 0) {
    return {Kind::Noise, 0, 0, seconds, amplitude, decay, smoothing};
}

struct NamedSound {
    std::string_view name;
    std::vector<ToneLayer> layers;
};

// The game's sounds as recipes; scenes name them like any other clip.
const std::vector<NamedSound>& kNamedSounds() {
    static const std::vector<NamedSound> sounds = {
        {"splash", {noise(0.7f, 0.6f, 5, 0.6f), sine(180, 0.25f, 0.2f, 10, 90)}},
        {"hit1", {noise(0.15f, 0.7f, 25, 0.3f), sine(120, 0.15f, 0.4f, 20)}},
        {"hit2", {noise(0.18f, 0.7f, 20, 0.4f), sine(95, 0.18f, 0.4f, 18)}},
        {"swing", {noise(0.22f, 0.35f, 8, 0.85f)}},
        {"impact", {noise(0.12f, 0.8f, 30, 0.2f), sine(70, 0.12f, 0.5f, 25)}},
        {"craft", {sine(660, 0.12f, 0.35f, 8), sine(990, 0.3f, 0.25f, 6)}},
        {"footstep1", {noise(0.08f, 0.35f, 40, 0.7f)}},
        {"footstep2", {noise(0.08f, 0.35f, 40, 0.75f)}},
        {"footstep3", {noise(0.09f, 0.35f, 35, 0.8f)}},
        {"footstep4", {noise(0.07f, 0.35f, 45, 0.72f)}},
        {"jump", {sine(300, 0.15f, 0.3f, 6, 600), noise(0.06f, 0.2f, 40, 0.7f)}},
        {"land", {noise(0.12f, 0.5f, 25, 0.8f), sine(80, 0.1f, 0.3f, 25)}},
        {"underwater", {noise(2.0f, 0.25f, 0, 0.97f), sine(55, 2.0f, 0.08f)}},
        {"plane", {sine(110, 3.0f, 0.2f), sine(113, 3.0f, 0.15f), noise(3.0f, 0.1f, 0, 0.95f)}},
        {"flare-shot", {noise(0.35f, 0.8f, 10, 0.2f), sine(200, 0.2f, 0.3f, 15, 60)}},
        {"flare-burning", {noise(2.0f, 0.3f, 0, 0.5f)}},
        {"pickup", {sine(880, 0.1f, 0.3f, 10), sine(1320, 0.15f, 0.2f, 10)}},
        {"click", {sine(1000, 0.05f, 0.3f, 40)}},
        {"notification", {sine(740, 0.15f, 0.3f, 8)}},
        {"rain", {noise(2.0f, 0.3f, 0, 0.4f)}},
        {"thunder", {noise(1.6f, 0.8f, 2.5f, 0.96f)}},
        {"music", {sine(262, 8.0f, 0.12f), sine(330, 8.0f, 0.09f), sine(392, 8.0f, 0.08f), sine(131, 8.0f, 0.1f)}},
    };
    return sounds;
}

// The whole text has to be the number: from_chars stops at the first character it cannot use, so
// "0.2s" fails on p == end. It does accept "inf" and "nan", which isfinite turns away.
bool parseNumber(std::string_view text, float& out) {
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && p == end && std::isfinite(out);
}

// Runs one step past the last character so that the end of the text closes the last part. There is
// at least one part even for an empty text, which is why parseRecipe can read parts[0] unchecked.
// The parts are views into `s` and last no longer than its characters.
std::vector<std::string_view> split(std::string_view s) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (size_t i = 0; i <= s.size(); ++i)
        if (i == s.size() || s[i] == '-') {
            parts.push_back(s.substr(start, i - start));
            start = i + 1;
        }
    return parts;
}

bool validSeconds(float s) { return s > 0 && s <= kMaxSeconds; }
bool validHz(float hz) { return hz > 0 && hz <= kMaxHz; }

// The cast to unsigned char keeps the hash, and so the noise, the same whether char is signed or
// not.
uint64_t hashName(std::string_view name) {
    uint64_t h = 1469598103934665603ull; // FNV-1a
    for (char c : name)
        h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return h;
}

/// Parses "tone-HZ-S", "sweep-HZ-HZ-S" or "noise-S".
bool parseRecipe(std::string_view body, std::vector<ToneLayer>& layers, std::string& error) {
    // The numbers are read before the kind is looked at, so "door-open" is reported as "'open' is
    // not a number". A minus sign cannot be written, since "tone--5-1" splits into an empty part
    // that fails to parse.
    const auto parts = split(body);
    std::vector<float> values;
    for (size_t i = 1; i < parts.size(); ++i) {
        float v = 0;
        if (!parseNumber(parts[i], v)) {
            error = "'" + std::string(parts[i]) + "' is not a number";
            return false;
        }
        values.push_back(v);
    }
    const std::string_view kind = parts[0];
    if (kind == "tone" && values.size() == 2) {
        if (!validHz(values[0]) || !validSeconds(values[1])) {
            error = "a tone needs a frequency in 0..20000 Hz and a length in 0..30 s";
            return false;
        }
        layers = {sine(values[0], values[1], 0.5f)};
        return true;
    }
    if (kind == "sweep" && values.size() == 3) {
        if (!validHz(values[0]) || !validHz(values[1]) || !validSeconds(values[2])) {
            error = "a sweep needs two frequencies in 0..20000 Hz and a length in 0..30 s";
            return false;
        }
        // The 0 is the decay, passed only to reach the end frequency after it.
        layers = {sine(values[0], values[2], 0.5f, 0, values[1])};
        return true;
    }
    if (kind == "noise" && values.size() == 1) {
        if (!validSeconds(values[0])) {
            error = "noise needs a length in 0..30 s";
            return false;
        }
        layers = {noise(values[0], 0.4f)};
        return true;
    }
    error = "expected tone-HZ-SECONDS, sweep-HZ-HZ-SECONDS, noise-SECONDS or a named sound";
    return false;
}

} // namespace

std::shared_ptr<AudioClip> synthesize(std::string name, const std::vector<ToneLayer>& layers, uint64_t seed) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    clip->sampleRate = kGeneratedSampleRate;
    clip->channels = 1;
    float longest = 0;
    for (const ToneLayer& l : layers)
        longest = std::max(longest, l.seconds);
    // 0.2 s gives 8820 frames. The buffer starts at silence because each layer is added onto it;
    // an empty layer list gives a clip with no frames.
    const auto frames = static_cast<size_t>(std::lround(static_cast<double>(longest) * kGeneratedSampleRate));
    clip->f32.assign(frames, 0.0f);
    // One generator serves the noise layers in turn, so a change to the length or order of one
    // changes the samples of those after it.
    Random random(seed);
    constexpr double kTwoPi = 2 * std::numbers::pi;
    const double rate = kGeneratedSampleRate;

    for (const ToneLayer& l : layers) {
        const auto n = std::min(frames, static_cast<size_t>(std::lround(static_cast<double>(l.seconds) * rate)));
        // The phase is summed sample by sample because the frequency may glide. Computing sin(2 pi
        // * hz * t) from the current hz would overshoot: a sweep from 300 to 600 Hz would end
        // sounding at 900 Hz.
        double phase = 0;
        float low = 0;
        for (size_t i = 0; i < n; ++i) {
            const double t = static_cast<double>(i) / rate;
            const double left = static_cast<double>(n - i) / rate;
            // The smallest of the three wins, so the level climbs over the first 4 ms (about 176
            // samples), holds at 1 and falls over the last 15 ms. A layer shorter than both ramps
            // just peaks below 1.
            double env = std::min({1.0, t / kAttack, left / kRelease});
            if (l.decay > 0) env *= std::exp(-static_cast<double>(l.decay) * t);
            double v = 0;
            if (l.kind == Kind::Sine) {
                const double hz = l.startHz + (l.endHz - l.startHz) * (t / static_cast<double>(l.seconds));
                phase += kTwoPi * hz / rate;
                v = std::sin(phase);
            } else {
                const float white = random.range(-1.0f, 1.0f);
                // Each sample keeps part of the previous one, which damps the high frequencies and
                // lowers the level. With smoothing 0.6 the power falls to 0.4 / 1.6 = 0.25, so
                // dividing by its root, 0.5, doubles the signal. The 1e-3 floor keeps the divisor
                // away from zero as smoothing nears 1.
                low = l.smoothing * low + (1 - l.smoothing) * white;
                // A darker noise is quieter; scale it back towards the white level.
                v = static_cast<double>(low) / std::sqrt(std::max(1e-3, (1.0 - l.smoothing) / (1.0 + l.smoothing)));
            }
            clip->f32[i] += static_cast<float>(v * env * static_cast<double>(l.amplitude));
        }
    }
    // Summed layers, and noise after its rescaling, can go beyond full scale.
    for (float& s : clip->f32)
        s = std::clamp(s, -1.0f, 1.0f);
    return clip;
}

std::shared_ptr<const AudioClip> generateClip(std::string_view name, std::string& error) {
    std::string_view body = name;
    if (body.starts_with("sounds/")) body.remove_prefix(7);
    // The table comes before the parser because names such as "flare-shot" contain a dash and
    // would be split as recipes.
    for (const NamedSound& s : kNamedSounds())
        if (s.name == body) return synthesize(std::string(name), s.layers, hashName(body));
    std::vector<ToneLayer> layers;
    std::string why;
    if (!parseRecipe(body, layers, why)) {
        error = "unknown sound '" + std::string(name) + "': " + why;
        return nullptr;
    }
    return synthesize(std::string(name), layers, hashName(body));
}

std::vector<std::string> namedSounds() {
    std::vector<std::string> out;
    for (const NamedSound& s : kNamedSounds())
        out.emplace_back(s.name);
    return out;
}

} // namespace platform::audio
