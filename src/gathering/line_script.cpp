#include "gathering/line_script.h"

#include "platform/core/game_object.h"
#include "platform/render/line_renderer.h"

namespace game {

void LineScript::describe(platform::Descriptor<LineScript>& d) { d.method("Show", &LineScript::Show); }

void LineScript::start() {
    platform::Transform& t = transform();
    if (t.childCount() > 0) startPoint = &t.child(0)->gameObject();
    if (t.childCount() > 1) endPoint = &t.child(1)->gameObject();
    line = gameObject().getComponent<platform::render::LineRenderer>();
}

void LineScript::lateUpdate() {
    if (!line || !startPoint || !endPoint) return;
    line->setPosition(0, startPoint->transform().position());
    line->setPosition(1, endPoint->transform().position());
}

void LineScript::Show(bool isShow) {
    // Before the first frame the renderer is not taken yet: look it up here as well.
    if (!line) line = gameObject().getComponent<platform::render::LineRenderer>();
    if (line) line->setEnabled(isShow);
}

} // namespace game
