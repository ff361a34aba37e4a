/*
 * Flies an aeroplane forward every frame, yaws it towards a point beside the player and rocks it
 * from side to side. The random side offset and the delay before the crate falls are picked once
 * in start. Contact with a drop zone starts the Drop routine, whose isDrop flag ends the steering
 * in update while flight and roll go on. A flare contact calls the rescue and leaves the flight as
 * it is.
 */
#include "gathering/air_plane.h"

#include "combat/rescue.h"
#include "inventory/backpack_system.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/physics/collider.h"

#include <cmath>

namespace game {

using platform::Vec3;

void AirPlane::describe(platform::Descriptor<AirPlane>& d) {
    d.field("speed", &AirPlane::speed)
        .field("box", &AirPlane::box)
        .property("dropDelay", &AirPlane::dropDelay)
        .property("dropping", &AirPlane::dropping);
}

void AirPlane::start() {
    platform::Engine& e = engine();
    // The backpack's object stands for the player; without one, update skips the steering and the
    // heading stays as it was.
    if (BackpackSystem* bag = BackpackSystem::Instance.get()) player = &bag->gameObject();
    source = gameObject().getComponent<platform::audio::AudioSource>();
    if (source) source->PlayDelayed(kEngineDelay);
    timerDrop = e.random().range(2.0f, 6.0f);
    if (transform().childCount() > 0)
        point = &transform().child(0)->gameObject();
    else
        platform::log::warning("AirPlane '" + gameObject().path() +
                               "' has no drop point (a first child); its crate falls from the aeroplane itself");
    v = transform().eulerAngles();
    offset = e.random().range(-20.0f, 20.0f);
    e.destroy(gameObject(), kLifetime);
}

void AirPlane::update() {
    const float dt = engine().deltaTime();
    platform::Transform& t = transform();
    timer += dt;
    t.translate(t.forward() * (speed * dt));
    platform::Quat rotation = t.rotation();
    if (!isDrop && player) {
        const Vec3 p = player->transform().position();
        const Vec3 to = Vec3(p.x + offset, t.position().y, p.z + offset) - t.position();
        // Straight above the target there is no heading to take: atan2(0, 0) gives 0 and would
        // turn the aeroplane towards yaw 0.
        if (to.x != 0 || to.z != 0) {
            const platform::Quat look = platform::quatFromEuler(Vec3(0, glm::degrees(std::atan2(to.x, to.z)), 0));
            // A frame of 0.03 s covers 1% of the remaining turn, so the turn slows as the heading
            // closes in.
            rotation = glm::slerp(rotation, look, dt / kTurnTime);
        }
    }
    // Pitch keeps its starting value. The roll phase grows by 1 rad per second, so one full rock
    // takes about 6.3 s.
    t.setEulerAngles(Vec3(v.x, platform::eulerFromQuat(rotation).y, std::sin(timer) * kRoll));
}

void AirPlane::onTriggerEnter(platform::physics::Collider& other) {
    if (other.gameObject().compareTag("Air") && isReady) {
        startRoutine(Drop());
        engine().destroy(gameObject(), kAfterDrop);
    } else if (other.gameObject().compareTag("FlareBullet")) {
        if (Rescue* rescue = Rescue::Instance.get())
            rescue->RescueOn();
        else if (!rescueMissingTold) {
            rescueMissingTold = true;
            platform::log::warning("AirPlane '" + gameObject().path() + "': a flare touched it but there is no Rescue");
        }
    }
}

platform::Routine AirPlane::Drop() {
    isDrop = true;
    isReady = false;
    co_await platform::wait(timerDrop);
    if (!box) co_return;
    // Read after the wait, so the crate falls from where the aeroplane is by then.
    const Vec3 at = point ? point->transform().position() : transform().position();
    engine().instantiate(*box, at, transform().rotation());
}

} // namespace game
