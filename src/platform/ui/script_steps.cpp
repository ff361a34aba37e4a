/*
 * Turns one JSON step into a call on the input system or a press of an interface button.
 * applyScriptStep picks the handler by the key it finds; the handler then checks the keys and the
 * values before it acts, so a malformed step changes nothing. Refusals go through fail, which
 * stores the message and supplies the false to return. A click bypasses InputSystem and reaches
 * the Button component found at the object's path.
 */
#include "platform/ui/script_steps.h"

#include "platform/core/codecs.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/input/input_system.h"
#include "platform/ui/button.h"

namespace platform::ui {

namespace {

bool fail(std::string& error, std::string message) {
    error = std::move(message);
    return false;
}

// Through the scene files' number codec: a value that is not finite as a float is refused here,
// before it can reach the game.
bool readFinite(const Json& j, float& out) {
    NoReferences none;
    return valueType<float>()->fromJson(&out, j, none).ok();
}

// Refuses a step with a key outside the list, so that a misspelt key is reported and not ignored.
// Missing keys pass here; the handlers test for those themselves.
bool onlyKeys(const Json& step, std::initializer_list<const char*> keys, std::string& error) {
    for (const auto& [key, value] : step.items()) {
        bool known = false;
        for (const char* k : keys)
            known = known || key == k;
        if (!known) return fail(error, "unexpected key \"" + key + "\" in an input step");
    }
    return true;
}

// "device": true writes what a keyboard or mouse would instead of the script's own hold or override.
bool deviceFlag(const Json& step, bool& device, std::string& error) {
    // Presence sets the flag, and true is the one value accepted: "device": false is refused as
    // well.
    device = step.contains("device");
    if (device && step["device"] != true) return fail(error, "\"device\" is true or left out");
    return true;
}

bool axisStep(Engine& engine, const Json& step, std::string& error) {
    bool device = false;
    if (!onlyKeys(step, {"axis", "value", "device"}, error) || !deviceFlag(step, device, error)) return false;
    // The key is known to exist because applyScriptStep chose this handler by it; operator[] on a
    // const Json must not be given an absent key.
    const Json& name = step["axis"];
    if (!name.is_string() || name.get<std::string>().empty()) return fail(error, "\"axis\" needs an axis name");
    if (!step.contains("value")) return fail(error, "axis step needs a \"value\"");
    const Json& value = step["value"];
    auto& input = engine.system<input::InputSystem>();
    if (device) {
        if (!value.is_number()) return fail(error, "a device axis \"value\" must be a number");
        input.setDeviceAxis(name.get<std::string>(), value.get<float>());
        return true;
    }
    // An explicit null gives the axis back, unlike a missing "value", which was refused above.
    if (value.is_null()) {
        input.setScriptAxis(name.get<std::string>(), std::nullopt);
        return true;
    }
    if (!value.is_number()) return fail(error, "axis \"value\" must be a number or null");
    // 1e39 is a valid JSON number but lies beyond the largest float, about 3.4e38, so is_number
    // alone is not enough.
    float v = 0;
    if (!readFinite(value, v)) return fail(error, "axis \"value\" must be a finite number");
    input.setScriptAxis(name.get<std::string>(), v);
    return true;
}

bool buttonStep(Engine& engine, const Json& step, std::string& error) {
    bool device = false;
    if (!onlyKeys(step, {"button", "state", "device"}, error) || !deviceFlag(step, device, error)) return false;
    const Json& name = step["button"];
    if (!name.is_string() || name.get<std::string>().empty()) return fail(error, "\"button\" needs a button name");
    // A missing state becomes null, which equals none of the state names and so ends in the same
    // error as a wrong one. The reference keeps the temporary alive until the function returns.
    const Json& state = step.contains("state") ? step["state"] : Json();
    if (device) {
        if (state != "down" && state != "up")
            return fail(error, "a device button \"state\" must be \"down\" or \"up\"");
        engine.system<input::InputSystem>().setDeviceButton(name.get<std::string>(), state == "down");
        return true;
    }
    using S = input::InputSystem::ScriptButton;
    S s;
    if (state == "down")
        s = S::Down;
    else if (state == "up")
        s = S::Up;
    else if (state == "press")
        s = S::Press;
    else
        return fail(error, "button \"state\" must be \"down\", \"up\" or \"press\"");
    engine.system<input::InputSystem>().scriptButton(name.get<std::string>(), s);
    return true;
}

bool touchStep(Engine& engine, const Json& step, std::string& error) {
    if (!onlyKeys(step, {"touch"}, error)) return false;
    const Json& t = step["touch"];
    if (!t.is_object()) return fail(error, "\"touch\" must be an object with id, phase, x and y");
    if (!t.contains("id") || !t["id"].is_number_integer()) return fail(error, "touch needs an integer \"id\"");
    const Json& phase = t.contains("phase") ? t["phase"] : Json();
    if (phase != "began" && phase != "moved" && phase != "ended" && phase != "canceled")
        return fail(error, "touch \"phase\" must be \"began\", \"moved\", \"ended\" or \"canceled\"");
    const bool hasX = t.contains("x"), hasY = t.contains("y");
    if ((hasX && !t["x"].is_number()) || (hasY && !t["y"].is_number()))
        return fail(error, "touch \"x\" and \"y\" must be numbers (pixels)");
    if (phase == "canceled" && (hasX || hasY)) return fail(error, "a canceled touch takes no \"x\" or \"y\"");
    if ((phase == "began" || phase == "moved") && !(hasX && hasY)) return fail(error, "touch needs \"x\" and \"y\"");
    // "ended" is the one phase that can still fail here, as the checks above settled the others: a
    // lift with x alone is refused, a lift with neither coordinate passes.
    if (hasX != hasY) return fail(error, "touch needs both \"x\" and \"y\" or neither");
    // Range-checked at 64 bits before narrowing: 4294967296 cast straight to a 32-bit int would
    // become 0 and act on another touch.
    const int64_t id64 = t["id"].get<int64_t>();
    if (id64 < 0 || id64 > 1000) return fail(error, "touch \"id\" must be within 0..1000");
    const int id = static_cast<int>(id64);
    std::optional<Vec2> at;
    if (hasX) {
        float x = 0, y = 0;
        if (!readFinite(t["x"], x) || !readFinite(t["y"], y))
            return fail(error, "touch \"x\" and \"y\" must be finite numbers (pixels)");
        at = Vec2(x, y);
    }

    auto& input = engine.system<input::InputSystem>();
    // "began" and "moved" may dereference `at` because they were refused above without both
    // coordinates; endTouch takes the optional itself, since a lift may have no position.
    Status s = phase == "began"   ? input.beginTouch(id, *at)
               : phase == "moved" ? input.moveTouch(id, *at)
               : phase == "ended" ? input.endTouch(id, at)
                                  : input.cancelTouch(id);
    if (!s.ok()) return fail(error, s.error);
    return true;
}

bool pointerStep(Engine& engine, const Json& step, std::string& error) {
    if (!onlyKeys(step, {"pointer"}, error)) return false;
    const Json& d = step["pointer"];
    if (!d.is_array() || d.size() != 2 || !d[0].is_number() || !d[1].is_number())
        return fail(error, "\"pointer\" needs [DX, DY], the mouse's motion in pointer axis units");
    engine.system<input::InputSystem>().addPointerMotion(d[0].get<float>(), d[1].get<float>());
    return true;
}

bool clickStep(Engine& engine, const Json& step, std::string& error) {
    if (!onlyKeys(step, {"click"}, error)) return false;
    const Json& path = step["click"];
    if (!path.is_string() || path.get<std::string>().empty()) return fail(error, "\"click\" needs an object path");
    const std::string p = path.get<std::string>();
    GameObject* object = engine.find(p);
    if (!object) return fail(error, "click: no object at \"" + p + "\"");
    auto* button = object->getComponent<Button>();
    if (!button) return fail(error, "click: \"" + p + "\" has no Button");
    // A press that does nothing is logged and the step still counts as applied; a wrong path or a
    // missing Button is an error.
    if (!button->press()) log::info("click: \"" + p + "\" is not interactable or not active; nothing happens");
    return true;
}

} // namespace

bool applyScriptStep(Engine& engine, const Json& step, std::string& error) {
    // Callers tell a step of another kind from a bad one by an empty `error`, so a message left
    // from an earlier step must go first.
    error.clear();
    if (!step.is_object()) return false;
    // The first key found decides. A step with both "axis" and "button" goes to axisStep, where
    // onlyKeys refuses "button", so a mixed step is not half applied.
    if (step.contains("axis")) return axisStep(engine, step, error);
    if (step.contains("button")) return buttonStep(engine, step, error);
    if (step.contains("touch")) return touchStep(engine, step, error);
    if (step.contains("pointer")) return pointerStep(engine, step, error);
    if (step.contains("click")) return clickStep(engine, step, error);
    return false;
}

} // namespace platform::ui
