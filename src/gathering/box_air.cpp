/*
 * Takes an air crate through three phases: falling under physics while isFly holds, rising to the
 * surface, then bobbing once isReady is set. The hook suspends all of them through isHook, and
 * Unhook resumes the phase the crate was in. Landing on solid ground freezes the crate without
 * clearing isFly, so it never enters the later phases.
 */
#include "gathering/box_air.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

#include <cmath>

namespace game {

void BoxAir::describe(platform::Descriptor<BoxAir>& d) {
    d.field("isHook", &BoxAir::isHook)
        .field("chute", &BoxAir::chute)
        .property("floating", &BoxAir::floating)
        .property("flying", &BoxAir::flying)
        .method("ChangeBool", &BoxAir::ChangeBool);
}

void BoxAir::start() {
    dt = engine().random().range(0.0f, 4.0f);
    orRot = transform().eulerAngles();
    rb = gameObject().getComponent<platform::physics::Rigidbody>();
    col = gameObject().getComponent<platform::physics::Collider>();
    if (!rb || !col)
        platform::log::warning("BoxAir on '" + gameObject().path() +
                               "' needs a Rigidbody and a collider; it stays where it was dropped");
}

void BoxAir::update() {
    const float frameTime = engine().deltaTime();
    age += frameTime;
    // The age still grows on the hook but is not acted on; a crate let go after 600 s is removed
    // on its next update.
    if (isHook) return;
    if (age > kLifetime) {
        engine().destroy(gameObject());
        return;
    }
    platform::Transform& t = transform();
    if (isFly) {
        // Depth is tested on every fifth frame only, so the crate may sink somewhat below the
        // limit before it is frozen.
        if (engine().frameCount() % 5 == 0 && t.position().y < kSinkDepth) {
            freeze();
            isFly = false;
        }
        return;
    }
    if (!isReady) {
        const platform::Vec3 p = t.position();
        // Each frame closes a share of the gap: from -1.5 a frame of 0.02 s covers 4% of 1.55,
        // about 0.06 units.
        t.setPosition(glm::mix(p, platform::Vec3(p.x, kFloatHeight, p.z), 2 * frameTime));
        // Schedules the bobbing once; without this flag every settling frame would schedule
        // another call.
        if (isLerp) {
            isLerp = false;
            invoke("ChangeBool", kSettle);
        }
        return;
    }
    timer += frameTime * 3;
    platform::Vec3 p = t.position();
    p.y = std::sin(timer) * height;
    t.setPosition(p);
    const platform::Quat rest =
        platform::quatFromEuler(platform::Vec3(orRot.x, orRot.y, orRot.z + std::sin(timer / 3 + dt) * kRock));
    t.setRotation(glm::slerp(t.rotation(), rest, frameTime));
}

void BoxAir::onCollisionEnter(const platform::physics::Collision& collision) {
    if (!collision.gameObject) return;
    if (collision.gameObject->compareTag("Block") || collision.gameObject->compareTag("Terrain")) freeze();
}

void BoxAir::ChangeBool() { isReady = true; }

void BoxAir::Hook() {
    isHook = true;
    if (rb) {
        rb->isKinematic = true;
        rb->useGravity = false;
    }
}

void BoxAir::Unhook() {
    isHook = false;
    // Gravity comes back only for a crate still falling. A landed one also has isFly set, but
    // freeze made its collider a trigger, which tells the two apart.
    if (rb && isFly && !(col && col->isTrigger())) {
        rb->isKinematic = false;
        rb->useGravity = true;
    }
}

void BoxAir::freeze() {
    if (rb) {
        rb->isKinematic = true;
        rb->useGravity = false;
    }
    if (col) col->setTrigger(true);
    if (chute) chute->setActive(false);
}

} // namespace game
