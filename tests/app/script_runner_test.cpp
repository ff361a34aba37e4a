/*
 * Runs JSON scripts on a new engine and checks the text they print and the status they end with.
 * Most tests go through runScript, which registers the types, loads a scene, runs the script and
 * hands back both results. Each dump step prints one line of JSON, so tests parse the output line
 * by line, or whole when the script dumps once. As the engine is built anew from a seed on each
 * call, two results can be compared as plain text to show that a run repeats exactly. The failure
 * tests compare error text, which names the script and the step.
 */
#include "app/register_types.h"
#include "app/script_runner.h"
#include "platform/core/engine.h"
#include "platform/core/math.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

using platform::Json;

namespace {

// `output` stays empty when the scene fails to load; `status` then holds the load error, otherwise
// the result of the script run.
struct RunResult {
    std::string output;
    platform::Status status;
};

// The engine lives only for this call, so no scene state or random state passes from one run to
// the next. The name "test.json" is no file on disk: it is the label that error messages begin
// with, and the expected texts below rely on it.
RunResult runScript(const std::string& script, uint64_t seed = 1, const std::string& scene = "Sandbox") {
    app::registerAllTypes();
    platform::Engine engine(seed);
    engine.setAssetRoot(CASTAWAY_ASSET_DIR);
    RunResult r;
    r.status = engine.loadSceneNow(scene);
    if (!r.status.ok()) return r;
    std::ostringstream out;
    // This 1/60 s is the frame time of every step that gives no "dt" of its own, so {"seconds": 2}
    // is about 120 frames.
    app::ScriptRunner runner(engine, 1.0f / 60.0f, out);
    // Has to come before run, so that the steps it adds are known when the script is carried out.
    app::addInputSteps(runner);
    r.status = runner.run(Json::parse(script), "test.json");
    r.output = out.str();
    return r;
}

} // namespace

// Compares the raw text rather than parsed values, so even a last-digit drift in one number of the
// scene fails. The change of interval between the two dumps puts a written field under the same
// check.
TEST(ScriptRunner, SameSeedAndScriptGiveIdenticalWholeSceneDumps) {
    const char* script = R"([{"seconds": 2.5}, {"dump": "*"}, {"set": "@Spawner.interval", "value": 0.3},
                             {"frames": 100}, {"dump": "*"}])";
    const RunResult a = runScript(script, 7);
    const RunResult b = runScript(script, 7);
    // A third run with another seed shows that the dump does depend on the seed; without it, the
    // equality above would also hold for a dump that left out everything random.
    const RunResult c = runScript(script, 8);
    ASSERT_TRUE(a.status.ok()) << a.status.error;
    EXPECT_EQ(a.output, b.output);
    EXPECT_NE(a.output, c.output); // the copies land elsewhere with another seed
    std::istringstream lines(a.output);
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        const Json j = Json::parse(line);
        EXPECT_EQ(j["scene"], "Sandbox");
        EXPECT_TRUE(j["objects"].is_array());
        ++count;
    }
    // Without this count an empty output would pass, as the loop above would then check nothing.
    EXPECT_EQ(count, 2);
}

TEST(ScriptRunner, TheIslandWithThePlayerRunsTheSameTwice) {
    // Physics, the controller, the pads and the vitals all take part: walk into the sea and jump.
    const char* script = R"([{"seconds": 1}, {"axis": "Vertical", "value": 1}, {"seconds": 2},
                             {"button": "Jump", "state": "press"}, {"axis": "Horizontal", "value": -0.5},
                             {"seconds": 2}, {"dump": "*"}])";
    const RunResult a = runScript(script, 3, "Game");
    const RunResult b = runScript(script, 3, "Game");
    ASSERT_TRUE(a.status.ok()) << a.status.error;
    EXPECT_EQ(a.output, b.output);
    // Parsing the whole output as one document works only because this script has a single dump.
    const Json objects = Json::parse(a.output)["objects"];
    const auto player =
        std::find_if(objects.begin(), objects.end(), [](const Json& o) { return o["path"] == "Player"; });
    ASSERT_NE(player, objects.end());
    // Height is set to 0 on both sides, so a jump or a fall adds nothing: only ground covered
    // across x and z counts towards the 5 units.
    EXPECT_GT(
        glm::distance(glm::vec3((*player)["position"][0], 0, (*player)["position"][2]), glm::vec3(18.8f, 0, 6.8f)),
        5.0f)
        << "the player walked";
}

// Covers both ways to name a component: by object path, as in "World/Dock:Spawner.spawned", and by
// type alone, as in "@Spawner.paused".
TEST(ScriptRunner, DumpsSelectorsAsOneLineWithFrameAndTime) {
    const RunResult r = runScript(R"([{"frames": 90}, {"call": "@Spawner.Pause", "args": [true]},
                                {"dump": ["World/Dock:Spawner.spawned", "@Spawner.paused", "Buoy:Transform.position"]},
                                {"load": "Sandbox"}, {"dump": ["@Spawner.spawned"]}])");
    ASSERT_TRUE(r.status.ok()) << r.status.error;
    std::istringstream lines(r.output);
    std::string first, second;
    std::getline(lines, first);
    std::getline(lines, second);
    // Compared as text to pin the layout: the values keep the order the script lists them in, not
    // an alphabetical one. 90 frames of 1/60 s come to 1.5 s, and the 1.5000001 is float rounding,
    // so a change in how time is added up shows here.
    EXPECT_EQ(first, R"({"frame":90,"time":1.5000001,"values":{"World/Dock:Spawner.spawned":1,"@Spawner.paused":true,)"
                     R"("Buoy:Transform.position":[0.0,0.25,12.0]}})");
    EXPECT_EQ(Json::parse(second)["values"]["@Spawner.spawned"], 0); // the reloaded scene starts afresh
}

// A "dt" holds for its own step only: 3 frames of 0.5 s give 1.5 s, then 2 frames fall back to
// 1/60 s. The screen step runs no frame, hence 5 in all.
TEST(ScriptRunner, FramesMayCarryTheirOwnFrameTime) {
    const RunResult r = runScript(R"([{"frames": 3, "dt": 0.5}, {"frames": 2}, {"screen": [800, 600]},
                                      {"dump": ["@Spawner.paused"]}])");
    ASSERT_TRUE(r.status.ok()) << r.status.error;
    const Json line = Json::parse(r.output);
    EXPECT_EQ(line["frame"], 5);
    EXPECT_FLOAT_EQ(line["time"].get<float>(), 1.5f + 2.0f / 60.0f);
}

TEST(ScriptRunner, FailuresNameTheFileAndTheStep) {
    // 10000 nested arrays, far beyond the limit of 256. The shorter case below nests 301 deep, the
    // outer array included, so it is refused for a moderate excess too.
    const std::string deepArgs = std::string(10000, '[') + std::string(10000, ']');
    // Each message is the expected start of the error, not all of it. Errors about the script as a
    // whole, such as its nesting or a root that is no array, carry no step number; the others
    // count steps from 1.
    const std::pair<std::string, const char*> cases[] = {
        {R"([{"frames": 1}, {"jump": true}])", "test.json: step 2 {\"jump\":true}: unknown step"},
        {R"([{"frames": -1}])", "test.json: step 1 {\"frames\":-1}: expected {\"frames\": N} with N >= 0"},
        {R"([{"set": "@Spawner.interval", "value": "fast"}])",
         "test.json: step 1 {\"set\":\"@Spawner.interval\",\"value\":\"fast\"}: expected a number"},
        {R"([{"call": "@Spawner.Spawn", "args": [1]}])",
         "test.json: step 1 {\"call\":\"@Spawner.Spawn\",\"args\":[1]}: Spawner.Spawn takes no 1 argument(s)"},
        {R"([{"dump": ["Nowhere:Spawner.spawned"]}])",
         "test.json: step 1 {\"dump\":[\"Nowhere:Spawner.spawned\"]}: no object 'Nowhere'"},
        {R"([{"load": "Missing"}])", "test.json: step 1 {\"load\":\"Missing\"}: no scene 'Missing'"},
        {R"([{"frames": 2, "dt": 0}])",
         "test.json: step 1 {\"frames\":2,\"dt\":0}: \"dt\" needs seconds above 0 and at most 1"},
        {R"([{"screen": [0, 720]}])",
         "test.json: step 1 {\"screen\":[0,720]}: expected {\"screen\": [WIDTH, HEIGHT]} in pixels, 1..16384"},
        {R"({"frames": 1})", "test.json: a script is a JSON array of steps"},
        {R"([{"call": "@Spawner.Pause", "args": )" + deepArgs + "}]", "test.json: nested deeper than 256 levels"},
        {"[" + std::string(300, '[') + std::string(300, ']') + "]", "test.json: nested deeper than 256 levels"},
        {R"([{"load": ")" + std::string(300, 'x') + R"("}])", "test.json: step 1 {\"load\":\"xxxxxxxx"},
        {R"([{"load": "../Game"}])", "test.json: step 1 {\"load\":\"../Game\"}: bad scene name '../Game'"},
    };
    for (const auto& [script, message] : cases) {
        const RunResult r = runScript(script);
        // rfind with position 0 can match only at the very start, so 0 means that the error begins
        // with the message and npos that it doesn't.
        EXPECT_EQ(r.status.error.rfind(message, 0), 0u) << r.status.error;
        EXPECT_LT(r.status.error.size(), 500u) << "a long step is quoted short";
    }
}

// No scene is loaded here, as each path is refused before a step could run. /dev/zero has no end,
// so a runner that read before checking the kind of file would not return.
TEST(ScriptRunner, ScriptFilesAreSmallRegularFiles) {
    app::registerAllTypes();
    platform::Engine engine;
    std::ostringstream out;
    app::ScriptRunner runner(engine, 1.0f / 60.0f, out);
    const std::pair<const char*, const char*> cases[] = {
        {"/dev/zero", "/dev/zero: not a regular file"},
        {CASTAWAY_ASSET_DIR, ": not a regular file"},
        {"/nonexistent/script.json", "/nonexistent/script.json: not a regular file"},
    };
    for (const auto& [file, message] : cases) {
        const platform::Status s = runner.runFile(file);
        // Searched for anywhere in the error, because the asset directory's full path differs
        // between machines and its row gives only the ending.
        EXPECT_NE(s.error.find(message), std::string::npos) << s.error;
    }
}

TEST(ScriptRunner, ValuesThatAreNotFiniteOrOutOfRangeOrFailAFieldCheckAreRefused) {
    struct Case {
        const char* scene;
        const char* script;
        const char* message; ///< what the error ends with
    };
    // 1e39 is finite as a double but above the largest float, about 3.4e38, so it would turn
    // infinite when narrowed. 18446744073709551615 is 2^64 - 1, which no 32-bit int holds. The
    // "[1]" names the element of the vector at fault, here y.
    const Case cases[] = {
        {"Sandbox", R"([{"set": "@Spawner.interval", "value": 1e39}])", "expected a finite number"},
        {"Sandbox", R"([{"set": "@Bobber.ticks", "value": 18446744073709551615}])",
         "expected an integer from -2147483648 to 2147483647"},
        {"Sandbox", R"([{"set": "Buoy:Transform.position", "value": [0, 1e39, 0]}])", "[1]: expected a finite number"},
        {"Game", R"([{"set": "@PlayerVitals.oxyFallRate", "value": 0}])", "got 0.0 (a rate divides by it)"},
        {"Game", R"([{"set": "@PlayerVitals.oxyFallRate", "value": -1}])", "got -1.0 (a rate divides by it)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const RunResult r = runScript(c.script, 1, c.scene);
        ASSERT_FALSE(r.status.ok());
        EXPECT_EQ(r.status.error.rfind("test.json: step 1 ", 0), 0u) << r.status.error;
        EXPECT_TRUE(r.status.error.ends_with(c.message)) << r.status.error;
    }
}

// 2147483647 is the largest 32-bit int, and one more would overflow, which is undefined for signed
// numbers. The 2 seconds give about 120 frames in which that could happen.
TEST(ScriptRunner, ACounterAtTheMostStaysThere) {
    const RunResult r = runScript(R"([{"set": "@Bobber.ticks", "value": 2147483647}, {"seconds": 2},
                                      {"dump": ["@Bobber.ticks"]}])");
    ASSERT_TRUE(r.status.ok()) << r.status.error;
    EXPECT_EQ(Json::parse(r.output)["values"]["@Bobber.ticks"], 2147483647);
}

TEST(ScriptRunner, ExtremeLooksAndDragsLeaveEveryTransformOfTheIslandFinite) {
    // Finite input whose products overflow: a look axis near the float limit, and a finger dragged
    // across the look pad from one end of the float range to the other.
    const char* const scripts[] = {
        R"([{"frames": 2}, {"axis": "Mouse X", "value": 3e38}, {"axis": "Mouse Y", "value": -3e38}, {"frames": 5},
            {"dump": "*"}])",
        R"([{"frames": 2}, {"touch": {"id": 0, "phase": "began", "x": 960, "y": 360}}, {"frames": 1},
            {"touch": {"id": 0, "phase": "moved", "x": -3e38, "y": 360}}, {"frames": 1},
            {"touch": {"id": 0, "phase": "moved", "x": 3e38, "y": -3e38}}, {"frames": 5}, {"dump": "*"}])",
    };
    for (const char* script : scripts) {
        SCOPED_TRACE(script);
        const RunResult r = runScript(script, 1, "Game");
        ASSERT_TRUE(r.status.ok()) << r.status.error;
        const Json dump = Json::parse(r.output);
        // An empty list would let the loops below pass without checking a number.
        ASSERT_FALSE(dump["objects"].empty());
        // JSON has no NaN or infinity and the dump writes them as null, so is_number is what tells
        // a finite value from a broken one.
        for (const Json& object : dump["objects"])
            for (const char* key : {"position", "rotation", "scale"})
                for (const Json& n : object[key])
                    ASSERT_TRUE(n.is_number()) << object["path"] << " " << key << ": " << object[key];
    }
}
