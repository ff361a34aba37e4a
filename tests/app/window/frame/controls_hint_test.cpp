/*
 * Checks the hint line that explains the controls: its wording for each input device and language,
 * and how opaque it is as time passes. The wording tests look for key phrases, so the rest of a
 * sentence can change freely.
 */
#include "app/window/frame/controls_hint.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace app::window;

TEST(ControlsHint, NamesTheControlsOfTheDeviceUsedLast) {
    // A null `swing` means that the hint has no such phrase to look for; the check below skips it,
    // as find must not be given a null pointer.
    const struct {
        InputDevice device;
        const char *walk, *look, *swing;
    } rows[] = {
        {InputDevice::KeyboardMouse, "WASD", "right mouse button", "Left button or Left Ctrl: swing"},
        {InputDevice::Touch, "left half", "right half", nullptr}, // no swing control on touch yet
        {InputDevice::Gamepad, "Left stick", "Right stick", "right trigger: swing"},
    };
    for (const auto& r : rows) {
        const std::string hint(controlsHint(r.device));
        SCOPED_TRACE(hint);
        EXPECT_NE(hint.find(r.walk), std::string::npos);
        EXPECT_NE(hint.find(r.look), std::string::npos);
        if (r.swing) {
            EXPECT_NE(hint.find(r.swing), std::string::npos);
        }
    }
}

TEST(ControlsHint, SpeaksTheLanguageAndEnglishForAnUnknownNumber) {
    EXPECT_NE(std::string(controlsHint(InputDevice::Touch, 5)).find("左半分"), std::string::npos);
    EXPECT_NE(std::string(controlsHint(InputDevice::Gamepad, 1)).find("Левый стик"), std::string::npos);
    EXPECT_NE(std::string(controlsHint(InputDevice::KeyboardMouse, 3)).find("Leertaste"), std::string::npos);
    // -1 and 6 lie just outside the known language numbers; these must give the same text as
    // leaving the language out.
    for (int langId : {-1, 6, 1000})
        EXPECT_EQ(controlsHint(InputDevice::Touch, langId), controlsHint(InputDevice::Touch)) << langId;
}

// Opacity stays at 1 up to kControlsHintSeconds, then falls in a straight line over
// kControlsHintFade, so halfway through the fade it is 0.5. Long afterwards it stays at 0 and
// doesn't go negative.
TEST(ControlsHint, ShowsForTheFirstSecondsThenFadesOut) {
    const std::pair<float, float> rows[] = {{0, 1},
                                            {kControlsHintSeconds, 1},
                                            {kControlsHintSeconds + kControlsHintFade / 2, 0.5f},
                                            {kControlsHintSeconds + kControlsHintFade, 0},
                                            {1e6f, 0}};
    for (const auto& [seconds, alpha] : rows)
        EXPECT_NEAR(controlsHintAlpha(seconds), alpha, 1e-5) << seconds;
}

} // namespace
