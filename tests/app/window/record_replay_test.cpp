/*
 * Plays a scripted session of SDL events through InputBridge into a live engine while
 * InputRecorder takes it down, then runs the recording in a second engine with ScriptRunner and
 * compares the two scene dumps as text. Both engines get the same constructor argument, asset
 * folder and scene, so a difference points to the recording or its replay.
 */
#include "app/input_recorder.h"
#include "app/register_types.h"
#include "app/script_runner.h"
#include "app/window/input_bridge.h"
#include "platform/core/engine.h"
#include "platform/input/input_system.h"

#include "sdl_events.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace {

using app::window::InputBridge;
using app::window::ScreenMapping;
using platform::Json;

// Window and drawing have the same size, so mouse positions need no scaling; the recording must
// open with this size.
const ScreenMapping kScreen{1000, 600, 1000, 600};

using namespace sdl_events;

// The id is fixed, so the press and the motions after it belong to one finger.
SDL_Event finger(Uint32 type, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = 42;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event focusLost() {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    return e;
}

// The events a player makes in frame `f`: walk, look with the right button, jump, drag the look
// pad with the left button, walk with a finger, lose focus mid-drag, strafe.
std::vector<SDL_Event> eventsOf(int f) {
    std::vector<SDL_Event> out;
    // W is pressed again at 180 with no release between, because the loss of focus at 150 has let
    // it go.
    if (f == 0 || f == 180) out.push_back(key(SDL_SCANCODE_W, true));
    if (f == 30) out.push_back(mouseButton(SDL_BUTTON_RIGHT, true, 500, 300));
    if (f > 30 && f < 60) out.push_back(mouseMotion(500 + f, 300, 5, -2));
    if (f == 60) out.push_back(mouseButton(SDL_BUTTON_RIGHT, false, 560, 300));
    if (f == 70) out.push_back(key(SDL_SCANCODE_SPACE, true));
    if (f == 72) out.push_back(key(SDL_SCANCODE_SPACE, false));
    if (f == 90) out.push_back(mouseButton(SDL_BUTTON_LEFT, true, 700, 300));
    // Positions move by the same 3 and 1 per frame as the relative motion: frame 119 is at (787,
    // 329), one step short of the release at (790, 330).
    if (f > 90 && f < 120) out.push_back(mouseMotion(700 + 3 * (f - 90), 300 + (f - 90), 3, 1));
    if (f == 120) out.push_back(mouseButton(SDL_BUTTON_LEFT, false, 790, 330));
    if (f == 130) out.push_back(finger(SDL_FINGERDOWN, 0.2f, 0.6f));
    if (f > 130 && f < 150) out.push_back(finger(SDL_FINGERMOTION, 0.2f, 0.6f - 0.01f * static_cast<float>(f - 130)));
    // The finger gets no lifting event, so this is what ends its touch.
    if (f == 150) out.push_back(focusLost());
    if (f == 190) out.push_back(key(SDL_SCANCODE_D, true));
    if (f == 230) out.push_back(key(SDL_SCANCODE_D, false));
    return out;
}

// Uneven frame times, as a window measures them.
float frameTime(int f) { return f % 3 == 0 ? 1.0f / 60 : f % 3 == 1 ? 1.0f / 45 : 0.021f; }

} // namespace

TEST(RecordReplay, ARecordingOfTheWindowsInputReplaysHeadlessToTheSameState) {
    app::registerAllTypes();
    platform::Engine live(5);
    live.setAssetRoot(CASTAWAY_ASSET_DIR);
    ASSERT_TRUE(live.loadSceneNow("Game").ok());
    live.setScreenSize(kScreen.pixelWidth, kScreen.pixelHeight);
    auto& input = live.system<platform::input::InputSystem>();
    app::InputRecorder recorder(live);
    InputBridge bridge;
    for (int f = 0; f < 260; ++f) {
        for (const SDL_Event& e : eventsOf(f))
            bridge.handle(e, input, kScreen);
        // The order matters: events and held input go in first, the recorder then reads them, and
        // only after that does the engine's frame use them up.
        bridge.applyHeld(input, frameTime(f));
        recorder.frame(frameTime(f));
        live.frame(frameTime(f));
    }
    // The newline matches the line that the script's dump step writes to the output.
    const std::string liveDump = app::sceneDumpLine(live).dump() + "\n";

    const Json script = Json::parse(recorder.scriptText());
    // The recording must survive being written as text and parsed again, since the replay runs the
    // parsed copy.
    ASSERT_EQ(script, recorder.script());
    EXPECT_EQ(script.front(), Json::parse(R"({"screen": [1000, 600]})"));
    EXPECT_EQ(script.back(), Json::parse(R"({"dump": "*"})"));

    platform::Engine replay(5);
    replay.setAssetRoot(CASTAWAY_ASSET_DIR);
    ASSERT_TRUE(replay.loadSceneNow("Game").ok());
    std::ostringstream out;
    // The runner is given an even 1/60 s although the live frames were uneven, so equal dumps
    // depend on the script carrying the frame times.
    app::ScriptRunner runner(replay, 1.0f / 60, out);
    app::addInputSteps(runner);
    const platform::Status s = runner.run(script, "recording.json");
    ASSERT_TRUE(s.ok()) << s.error;
    EXPECT_EQ(out.str(), liveDump);
}
