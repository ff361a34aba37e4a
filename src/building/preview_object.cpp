#include "building/preview_object.h"

#include "platform/core/engine.h"
#include "platform/render/renderer.h"

#include <algorithm>

namespace game {

void PreviewObject::describe(platform::Descriptor<PreviewObject>& d) {
    d.field("col", &PreviewObject::col)
        .field("green", &PreviewObject::green)
        .field("red", &PreviewObject::red)
        .field("isBuildable", &PreviewObject::isBuildable)
        .field("second", &PreviewObject::second)
        .field("cross", &PreviewObject::cross);
}

void PreviewObject::start() { showFit(); }

void PreviewObject::update() {
    if (second || engine().frameCount() % kTestEveryFrames != 0) return;
    // A surface destroyed while overlapping ends its contact too; a handle gone stale is dropped all the same.
    std::erase_if(col, [](const platform::Ref<platform::physics::Collider>& c) { return !c; });
    isBuildable = col.empty();
    showFit();
}

void PreviewObject::onTriggerEnter(platform::physics::Collider& other) {
    if (other.gameObject().layer() != kSurfaceLayer) return;
    if (std::find(col.begin(), col.end(), &other) == col.end()) col.emplace_back(&other);
}

void PreviewObject::onTriggerExit(platform::physics::Collider& other) {
    std::erase_if(col, [&](const platform::Ref<platform::physics::Collider>& c) { return c.get() == &other; });
}

void PreviewObject::showFit() {
    const platform::GameObject* crossObject = cross.get();
    const platform::Asset<platform::render::Material>& tint = isBuildable ? green : red;
    // The whole model takes the tint, so that a preview of several parts reads as one piece.
    for (platform::render::Renderer* r : gameObject().getComponentsInChildren<platform::render::Renderer>(true)) {
        bool inCross = false;
        for (const platform::GameObject* o = &r->gameObject(); o && !inCross; o = o->parent())
            inCross = o == crossObject;
        if (inCross || !tint) continue;
        for (auto& m : r->materials)
            m = tint;
    }
    if (crossObject) cross->setActive(!isBuildable);
}

} // namespace game
