/*
 * Checks that the same seed and script steps give the same scene dump, to the letter. One test
 * hashes the dump of a scripted walk and compares it with a stored figure; the other plays two
 * engines in turns and compares each with the same play run alone. Both go through IslandRun,
 * which owns an engine, a script runner and the text the runner prints.
 */
#include "app/register_types.h"
#include "app/script_runner.h"
#include "platform/core/engine.h"
#include "platform/core/json_file.h"
#include "platform/services/device_language.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>

using platform::Json;

namespace {

const std::string kGoldenDir = CASTAWAY_GOLDEN_DIR;

// FNV-1a, 64 bits: the same figure on every build and machine, printed as 16 hex digits.
std::string fnv1a64(const std::string& text) {
    uint64_t h = 14695981039346656037ull;
    for (const char c : text) {
        // The cast matters for bytes above 127: where char is signed they would extend with ones
        // into the upper bits and give another hash.
        h ^= static_cast<unsigned char>(c);
        // Unsigned overflow wraps modulo 2^64, as the algorithm expects.
        h *= 1099511628211ull;
    }
    // Sixteen digits and the closing null.
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
    return buf;
}

std::string readFile(const std::string& path) {
    std::string text;
    EXPECT_TRUE(platform::readTextFile(path, text).ok()) << path;
    return text;
}

// The island with a script: runs `steps` in one engine and gives what it printed.
class IslandRun {
public:
    explicit IslandRun(uint64_t seed = 1) : m_engine(seed), m_runner(m_engine, 1.0f / 60.0f, m_out) {
        app::registerAllTypes();
        m_engine.setAssetRoot(CASTAWAY_ASSET_DIR);
        // The same on every machine, whatever the locale of the one running it.
        m_engine.system<platform::services::DeviceLanguage>().choose(platform::services::SystemLanguage::English);
        // The status is kept for run to check, as gtest's ASSERT macros cannot be used in a
        // constructor.
        m_loaded = m_engine.loadSceneNow("Game");
        app::addInputSteps(m_runner);
    }
    void run(const Json& steps) {
        ASSERT_TRUE(m_loaded.ok()) << m_loaded.error;
        const platform::Status s = m_runner.run(steps, "test.json");
        ASSERT_TRUE(s.ok()) << s.error;
    }
    std::string output() const { return m_out.str(); }

private:
    // The engine and the stream must stay declared before the runner, which is constructed from
    // both.
    platform::Engine m_engine;
    std::ostringstream m_out;
    app::ScriptRunner m_runner;
    platform::Status m_loaded;
};

} // namespace

TEST(Determinism, TheIslandWalkDumpsTheCheckedInHash) {
    IslandRun walk;
    walk.run(Json::parse(readFile(kGoldenDir + "/island_walk.json")));
    std::string line = walk.output();
    ASSERT_FALSE(line.empty());
    // The stored figure covers the dump without its line end.
    line.pop_back(); // the newline
    const Json dumped = Json::parse(line);
    // Without a Player this gives a null value, which the is_object check catches before the
    // position is read.
    const Json player = [&] {
        for (const Json& o : dumped["objects"])
            if (o["path"] == "Player") return o;
        return Json();
    }();
    ASSERT_TRUE(player.is_object());
    // Elements 0 and 2 are x and z. The limit of 9 is a distance of 3 squared: a shift of (3, 1)
    // gives 10 and passes, (2, 2) gives 8 and fails. It keeps a walk that never moved from passing
    // on its hash alone.
    const double dx = player["position"][0].get<double>() - 18.8, dz = player["position"][2].get<double>() - 6.8;
    EXPECT_GT(dx * dx + dz * dz, 9.0) << "the walk took the player from where it starts";

    std::string golden = readFile(kGoldenDir + "/island_walk.txt");
    while (!golden.empty() && (golden.back() == '\n' || golden.back() == ' '))
        golden.pop_back();
    const std::string hash = fnv1a64(line);
    EXPECT_EQ(hash, golden) << "The island walk's whole-scene dump changed. If that is intended, update the figure:\n"
                            << "  echo " << hash << " > " << kGoldenDir << "/island_walk.txt";
}

TEST(Determinism, TwoEnginesInterleavedRunAsEachDoesAlone) {
    // Each engine has its own touch pad state and PlayerVitals Instance: one player drags on the
    // walking pad into the sea while the other drags on the looking pad, frames alternating.
    const auto steps = [](int engine, int f) {
        Json s = Json::array();
        const float x0 = engine == 0 ? 300.0f : 1000.0f;
        if (f == 0) s.push_back({{"touch", {{"id", 1}, {"phase", "began"}, {"x", x0}, {"y", 300}}}});
        // At f = 10 the first engine's finger is at (310, 320), having begun at (300, 300).
        s.push_back(
            {{"touch", {{"id", 1}, {"phase", "moved"}, {"x", x0 + static_cast<float>(f)}, {"y", 300 + 2 * f}}}});
        // One frame per batch is what lets the loop below switch engines between frames.
        s.push_back({{"frames", 1}});
        return s;
    };
    const Json dump = Json::parse(R"([{"dump": "*"}])");
    const int frames = 240;

    std::string alone[2];
    for (int i = 0; i < 2; ++i) {
        // Both plays alone and both interleaved ones use seed 7, so only the input tells them
        // apart.
        IslandRun run(7);
        for (int f = 0; f < frames; ++f)
            run.run(steps(i, f));
        run.run(dump);
        alone[i] = run.output();
    }
    // Both engines are alive at once here, so state shared between them would show up in the
    // dumps.
    IslandRun a(7), b(7);
    for (int f = 0; f < frames; ++f) {
        a.run(steps(0, f));
        b.run(steps(1, f));
    }
    a.run(dump);
    b.run(dump);
    EXPECT_EQ(a.output(), alone[0]);
    EXPECT_EQ(b.output(), alone[1]);
    // If the two inputs led to equal dumps, a mix-up between the engines would go unnoticed.
    EXPECT_NE(alone[0], alone[1]);
}
