/*
 * Releases bubbles in bursts and moves each one until it is destroyed. BubbleSystem counts down,
 * copies its template onto the canvas and places the copies; each Bubble then takes its own speed,
 * phase and centre line in start and follows them every frame.
 */
#include "survival/bubble_system.h"

#include "platform/core/engine.h"
#include "platform/ui/canvas.h"

#include <cmath>

namespace game {

void BubbleSystem::describe(platform::Descriptor<BubbleSystem>& d) {
    d.field("bubble", &BubbleSystem::bubble)
        .field("mainCanvas", &BubbleSystem::mainCanvas)
        .method("CreateBubble", &BubbleSystem::CreateBubble);
}

void BubbleSystem::update() {
    // The timer begins at 0, so the first update releases a burst at once.
    if (timer <= 0) {
        timer = kInterval;
        CreateBubble();
    } else {
        timer -= engine().deltaTime();
    }
}

void BubbleSystem::CreateBubble() {
    if (!bubble || !mainCanvas) return;
    platform::Engine& e = engine();
    for (int i = 0; i < kBurst; ++i) {
        platform::GameObject* copy = e.instantiate(*bubble, platform::Vec3(0), platform::Quat(1, 0, 0, 0));
        if (!copy) return;
        copy->transform().setParent(&mainCanvas->transform(), true);
        const float x = static_cast<float>(e.random().range(0, 1280));
        const float y = e.random().range(-200.0f, 0.0f);
        copy->transform().setPosition(platform::Vec3(x, y, 0));
    }
}

void Bubble::start() {
    speed = engine().random().range(200.0f, 400.0f);
    timer = engine().random().range(0.0f, 100.0f);
    engine().destroy(gameObject(), kLifetime);
    x = transform().position().x;
}

void Bubble::update() {
    const float dt = engine().deltaTime();
    timer += dt * 3;
    platform::Transform& t = transform();
    platform::Vec3 p = t.position() + t.up() * (speed * dt);
    // The sway is set from the stored centre and not added to the current x, so a bubble does not
    // drift sideways.
    p.x = x + std::sin(timer) * kSway;
    t.setPosition(p);
}

} // namespace game
