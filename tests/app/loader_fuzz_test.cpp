// Seeded mutation fuzzing of the scene loader and the script runner: mutated copies of the checked-in
// scenes and templates, the tests' scene snippets and a few scripts must be refused or run, never crash. Under the
// sanitizer build any report fails the run. CASTAWAY_FUZZ_CASES and CASTAWAY_FUZZ_SEED widen a run;
// the input being tried is kept in loader_fuzz_case.json (in the test's temporary folder) for replay.

#include "app/register_types.h"
#include "app/script_runner.h"
#include "platform/core/engine.h"
#include "platform/core/json_file.h"
#include "platform/core/log.h"
#include "platform/core/selector.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <sstream>

using platform::Json;

namespace {

// The seeds, grouped by how a case feeds them to the engine. They are kept as text rather than
// parsed, because the mutator edits either form.
struct Corpus {
    // The order matters: loadCorpus puts Sandbox.json first and Game.json second, and the test
    // picks out index 1 as the large scene.
    std::vector<std::string> scenes;
    std::vector<std::string> templates; ///< library template files: the checked-in ones and scene objects
    std::vector<std::string> scripts;
};

// Raw string literals of the test sources that read as a scene (an object with "objects") or a script.
void collectSnippets(const std::filesystem::path& tests, Corpus& corpus) {
    // [\s\S] also matches line breaks, and the lazy *? stops at the first closing parenthesis
    // followed by a quote. Only literals without a delimiter match; this pattern needs its own
    // delimiter, "re", because it contains that closing pair itself.
    const std::regex literal(R"re(R"\(([\s\S]*?)\)")re");
    for (const auto& entry : std::filesystem::recursive_directory_iterator(tests)) {
        if (entry.path().extension() != ".cpp") continue;
        std::string text;
        if (!platform::readTextFile(entry.path(), text).ok()) continue;
        for (std::sregex_iterator it(text.begin(), text.end(), literal), end; it != end; ++it) {
            const std::string snippet = (*it)[1].str();
            Json j;
            // Raw literals that are not JSON are passed over.
            if (!platform::parseJsonFile(snippet, "snippet", j).ok()) continue;
            if (j.is_object() && j.contains("objects")) {
                corpus.scenes.push_back(snippet);
                // The first object of a scene doubles as a template seed, since a template file
                // describes one object. The checks are needed because a snippet may hold "objects"
                // of another kind or an empty list.
                if (j["objects"].is_array() && !j["objects"].empty())
                    corpus.templates.push_back(j["objects"][0].dump());
            }
            // An array that starts with an object is taken for a list of script steps.
            if (j.is_array() && !j.empty() && j[0].is_object()) corpus.scripts.push_back(snippet);
        }
    }
}

Corpus loadCorpus() {
    Corpus corpus;
    for (const char* name : {"Sandbox.json", "Game.json"}) {
        std::string text;
        if (platform::readTextFile(std::filesystem::path(CASTAWAY_ASSET_DIR) / "scenes" / name, text).ok())
            corpus.scenes.push_back(text);
    }
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(CASTAWAY_ASSET_DIR) / "templates")) {
        std::string text;
        if (platform::readTextFile(entry.path(), text).ok()) corpus.templates.push_back(text);
    }
    collectSnippets(CASTAWAY_TESTS_DIR, corpus);
    // A handwritten script with many kinds of step, so that mutations have these to work on
    // whatever the test sources contain.
    corpus.scripts.push_back(R"([{"frames": 3}, {"set": "@Spawner.interval", "value": 0.1}, {"dump": "*"},
        {"call": "@Spawner.Pause", "args": [true]}, {"dump": ["World/Dock:Spawner.spawned", "@Bobber.ticks"]},
        {"axis": "Vertical", "value": 1}, {"button": "Fire1", "state": "press"},
        {"touch": {"id": 0, "phase": "began", "x": 100, "y": 200}}, {"click": "Canvas/Button"},
        {"set": "Buoy:Transform.position", "value": [1, 2, 3]}, {"load": "Sandbox"}, {"seconds": 0.05}])");
    return corpus;
}

// Values and fragments that reach the loader's edges: extremes, wrong kinds, names and selectors.
const std::vector<std::string> kTokens = {"{",
                                          "}",
                                          "[",
                                          "]",
                                          ",",
                                          ":",
                                          "\"",
                                          "null",
                                          "true",
                                          "false",
                                          "0",
                                          "-0",
                                          "-1",
                                          "0.5",
                                          "1e39",
                                          "-1e39",
                                          "1e400",
                                          "2147483647",
                                          "-2147483648",
                                          "18446744073709551615",
                                          "-9223372036854775809",
                                          "4294967296",
                                          "\"\"",
                                          "\"templates/Crate\"",
                                          "\"templates/Player\"",
                                          "\"template\"",
                                          "\"children\"",
                                          "\"components\"",
                                          "\"fields\"",
                                          "\"name\"",
                                          "\"type\"",
                                          "\"Transform\"",
                                          "\"Spawner\"",
                                          "\"@Spawner.interval\"",
                                          "\"*\"",
                                          "\"\\u0000\"",
                                          "\"\\ud800\"",
                                          "\"World/Dock\"",
                                          "\"Player\"",
                                          "\"A[99999999999999999999]\"",
                                          "\"x[]\"",
                                          "[[[[[[[[",
                                          "]]]]]]]]",
                                          "{\"frames\": 2}",
                                          "{\"dump\": \"*\"}",
                                          "{\"load\": \"Sandbox\"}"};

// Makes a changed copy of a seed text, either through its parsed tree or byte by byte. One
// generator serves the whole run, so a case depends on the draws of the cases before it: repeating
// case 700 takes the same seed, the same corpus and the 700 cases ahead of it.
class Mutator {
public:
    explicit Mutator(uint64_t seed) : m_random(seed) {}

    // `others` must not be empty, as pieces are taken from it by index.
    std::string mutate(const std::string& seed, const std::vector<std::string>& others) {
        Json j;
        // Most cases edit the parsed tree, which gets past the JSON reader; the rest edit the text.
        if (pick(4) != 0 && platform::parseJsonFile(seed, "seed", j).ok()) {
            // One to three edits, as pick(3) gives 0 to 2. Each edit collects the nodes afresh,
            // because the one before may have moved or removed them.
            for (int n = 1 + static_cast<int>(pick(3)); n > 0; --n)
                mutateTree(j, others);
            return j.dump();
        }
        std::string text = seed;
        for (int n = 1 + static_cast<int>(pick(4)); n > 0; --n)
            mutateText(text, others);
        return text;
    }

private:
    // A number from 0 to n - 1, or 0 when n is 0, which avoids a division by zero. For an empty
    // container that 0 is no valid index, so callers test for emptiness first or pass size + 1.
    // The plain remainder gives the same draws with every standard library, which the standard
    // distributions do not promise.
    size_t pick(size_t n) { return n == 0 ? 0 : static_cast<size_t>(m_random() % n); }

    Json randomValue(const std::vector<std::string>& others) {
        switch (pick(4)) {
        case 0: {
            Json j;
            // Tokens such as "{" are not JSON by themselves and become null here; they do their
            // work in mutateText.
            return platform::parseJsonFile(kTokens[pick(kTokens.size())], "token", j).ok() ? j : Json();
        }
        case 1:
            return Json::array();
        case 2:
            return Json::object();
        default: {
            // A piece of another seed.
            Json other;
            if (!platform::parseJsonFile(others[pick(others.size())], "seed", other).ok()) return Json();
            std::vector<Json*> nodes = allNodes(other);
            // Returned as a copy, because `other` ends with this block.
            return *nodes[pick(nodes.size())];
        }
        }
    }

    // Lists the tree breadth first, starting with the root, so an edit can hit the whole document.
    // The pointers hold only until the tree is changed.
    static std::vector<Json*> allNodes(Json& root) {
        std::vector<Json*> nodes{&root};
        // Indexing is needed because push_back may move the vector's storage during the loop. The
        // limit is tested between nodes, so the children of the last one expanded can carry the
        // list past 200000.
        for (size_t i = 0; i < nodes.size() && nodes.size() < 200000; ++i)
            if (nodes[i]->is_structured())
                for (Json& child : *nodes[i])
                    nodes.push_back(&child);
        return nodes;
    }

    void mutateTree(Json& root, const std::vector<std::string>& others) {
        std::vector<Json*> nodes = allNodes(root);
        Json& node = *nodes[pick(nodes.size())];
        switch (pick(5)) {
        case 0:
            node = randomValue(others);
            break;
        case 1:
            // Removes one member by key, so that fields a reader may expect go missing.
            if (node.is_object() && !node.empty())
                node.erase(std::next(node.begin(), static_cast<long>(pick(node.size()))).key());
            break;
        case 2:
            if (node.is_object()) {
                static const char* kKeys[] = {"name",    "template", "children", "components", "fields",
                                              "type",    "position", "scale",    "layer",      "active",
                                              "enabled", "value",    "args"};
                // operator[] adds the key or overwrites it, so known names turn up with values of
                // the wrong kind and in objects where they do not belong.
                node[kKeys[pick(std::size(kKeys))]] = randomValue(others);
            }
            break;
        case 3:
            // Repeats an element, for instance an object or a step. The conditional yields a copy,
            // so push_back does not read from the array it is growing.
            if (node.is_array()) node.push_back(node.empty() ? randomValue(others) : node[pick(node.size())]);
            break;
        default:
            if (node.is_number()) {
                // Kept as text so that parsing decides between signed, unsigned and floating
                // point. 1e39 fits a double but not a float, and 1e-45 rounds to the smallest
                // float above zero.
                static const char* kNumbers[] = {
                    "1e39", "-1e39", "2147483647", "-2147483648", "18446744073709551615", "-9223372036854775808",
                    "0",    "-1",    "1e-45",      "3.5"};
                node = Json::parse(kNumbers[pick(std::size(kNumbers))]);
            } else {
                // Values other than numbers are wrapped in an array: "a" becomes ["a"], and an
                // object becomes a list of one.
                node = Json::array({node});
            }
            break;
        }
    }

    void mutateText(std::string& text, const std::vector<std::string>& others) {
        // May equal the text's length, which means the end: inserting there appends and erasing
        // there removes nothing.
        const size_t at = pick(text.size() + 1);
        switch (pick(5)) {
        case 0:
            // The end is no byte to overwrite, so it is pulled back to the last one. The new byte
            // can have any value, so the text may stop being valid UTF-8.
            if (!text.empty()) text[std::min(at, text.size() - 1)] = static_cast<char>(pick(256));
            break;
        case 1:
            text.insert(at, kTokens[pick(kTokens.size())]);
            break;
        case 2:
            text.erase(at, pick(32));
            break;
        case 3:
            // substr makes a copy first, so a text can be inserted into itself. Up to 63 bytes are
            // repeated, which can double keys or brackets.
            text.insert(at, text.substr(pick(text.size() + 1), pick(64)));
            break;
        default: {
            const std::string& other = others[pick(others.size())];
            text.insert(at, other.substr(pick(other.size() + 1), pick(256)));
            break;
        }
        }
    }

    std::mt19937_64 m_random;
};

// Keeps a mutated script short: frames and seconds are capped so each case costs a few frames.
void shortenSteps(Json& steps) {
    // Something other than an array is left alone for the runner to deal with.
    if (!steps.is_array()) return;
    for (Json& step : steps) {
        if (!step.is_object()) continue;
        // Only numbers are replaced; a string or null stays, so wrong kinds still reach the
        // runner. At 60 frames a second, 0.05 seconds comes to about 3 frames.
        if (step.contains("frames") && step["frames"].is_number()) step["frames"] = 2;
        if (step.contains("seconds") && step["seconds"].is_number()) step["seconds"] = 0.05;
    }
}

// An unset or empty variable gives the fallback; text that does not start with a number gives 0,
// as atoi does.
int envNumber(const char* name, int fallback) {
    const char* value = std::getenv(name);
    return value && *value ? std::atoi(value) : fallback;
}

} // namespace

// Whether a case loads is not judged: each one is free to fail, and the test passes by getting
// through the loop. The three kinds take turns, each case with a new engine.
TEST(LoaderFuzz, MutatedScenesAndScriptsAreRefusedOrRunNeverCrash) {
    app::registerAllTypes();
    platform::log::setThreshold(platform::log::Level::Error);
    const Corpus corpus = loadCorpus();
    // A wrong folder would leave few seeds and a run that proves little, so the corpus must have a
    // minimum size.
    ASSERT_GE(corpus.scenes.size(), 5u);
    ASSERT_GE(corpus.scripts.size(), 3u);
    const int cases = envNumber("CASTAWAY_FUZZ_CASES", 5000);
    Mutator mutator(static_cast<uint64_t>(envNumber("CASTAWAY_FUZZ_SEED", 11)));
    const std::filesystem::path keep = std::filesystem::path(testing::TempDir()) / "loader_fuzz_case.json";
    // Mutated template files are read from a copy of the checked-in templates, as "Fuzz".
    // One folder per run, so runs from other checkouts at the same time never share it.
    const std::filesystem::path library =
        std::filesystem::path(testing::TempDir()) / ("loader_fuzz_assets." + std::to_string(::getpid()));
    std::filesystem::create_directories(library / "templates");
    // A run that crashed leaves its folder behind and process ids come round again, so the files
    // may already be there; without overwriting, copy would throw.
    std::filesystem::copy(std::filesystem::path(CASTAWAY_ASSET_DIR) / "templates", library / "templates",
                          std::filesystem::copy_options::overwrite_existing);
    int loaded = 0;
    for (int i = 0; i < cases; ++i) {
        const int kind = i % 3; // a scene, a template file, a script
        const auto& seeds = kind == 0 ? corpus.scenes : kind == 1 ? corpus.templates : corpus.scripts;
        // The island is large; most cases mutate the small seeds.
        size_t which = static_cast<size_t>(i / 3) % seeds.size();
        // Index 1 is Game.json. At i = 3 the index is 1, and as 3 is no multiple of 30 the case
        // uses Sandbox.json instead.
        if (kind == 0 && which == 1 && i % 30 != 0) which = 0;
        // The seeds of the same kind also serve as donors, so scenes borrow from scenes and
        // scripts from scripts.
        const std::string text = mutator.mutate(seeds[which], seeds);
        // The temporary stream closes at the end of this statement, so the text has left the
        // program before the engine sees it and outlasts a crash.
        std::ofstream(keep, std::ios::binary) << text;
        // A new engine for each case keeps the state of one mutated scene out of the next. Its
        // seed is the case number, separate from the mutator's.
        platform::Engine engine(static_cast<uint64_t>(i));
        engine.setAssetRoot(CASTAWAY_ASSET_DIR);
        std::ostringstream out;
        if (kind == 1) {
            std::ofstream(library / "templates" / "Fuzz.json", std::ios::binary) << text;
            // Replaces the asset root set above, so that the name "Fuzz" leads to the file just
            // written.
            engine.setAssetRoot(library);
            loaded += engine.loadSceneText(R"({"objects": [{"name": "f", "template": "Fuzz"}]})", "fuzz.json").ok();
            engine.frame(1.0f / 60.0f);
        } else if (kind == 2) {
            // Scripts run against the unchanged Sandbox scene, so here only the steps are mutated.
            ASSERT_TRUE(engine.loadSceneNow("Sandbox").ok());
            Json steps;
            // Text that is no longer JSON ends the case here and is not counted as loaded.
            if (!platform::parseJsonFile(text, "fuzz.json", steps).ok()) continue;
            shortenSteps(steps);
            app::ScriptRunner runner(engine, 1.0f / 60.0f, out);
            app::addInputSteps(runner);
            loaded += runner.run(steps, "fuzz.json").ok();
        } else if (engine.loadSceneText(text, "fuzz.json").ok()) {
            ++loaded;
            // The frames let the loaded components run with their mutated values; the dump then
            // covers writing such a scene out. Its text is not compared with anything.
            for (int f = 0; f < 3; ++f)
                engine.frame(1.0f / 60.0f);
            out << platform::dumpScene(engine).dump();
        }
    }
    // Not reached after a crash, which is how the last input stays on disk for replay.
    std::filesystem::remove(keep);
    std::filesystem::remove_all(library);
    // For information only: a low share means that most mutations were refused before much of the
    // scene or script code ran.
    std::printf("%d of %d mutated cases loaded or ran (from %zu scenes, %zu templates and %zu scripts)\n", loaded,
                cases, corpus.scenes.size(), corpus.templates.size(), corpus.scripts.size());
}
