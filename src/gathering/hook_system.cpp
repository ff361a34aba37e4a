/*
 * Runs the hook's throw as one routine: ThrowHook guards and starts it, and Throw flies the hook
 * out, pulls it back and delivers what catchCrate attached. Three flags mark the stages:
 * isThrowing from press to end, isThrow from launch to end, and isSelected while the hook model is
 * shown in the hand. The caught crate is held in selectedBox, which is emptied by deliver on a
 * finished throw or by release when the component is disabled midway.
 */
#include "gathering/hook_system.h"

#include "combat/player_attack.h"
#include "gathering/box_air.h"
#include "gathering/box_items.h"
#include "gathering/line_script.h"
#include "platform/core/engine.h"
#include "platform/physics/collider.h"
#include "platform/render/animator.h"

namespace game {

using platform::Vec3;

void HookSystem::describe(platform::Descriptor<HookSystem>& d) {
    d.field("hook", &HookSystem::hook)
        .field("handPoint", &HookSystem::handPoint)
        .field("cam", &HookSystem::cam)
        .field("startPoint", &HookSystem::startPoint)
        .field("endPoint", &HookSystem::endPoint)
        .field("line", &HookSystem::line)
        .field("pAttack", &HookSystem::pAttack)
        .field("handAnim", &HookSystem::handAnim)
        .field("isSelected", &HookSystem::isSelected)
        .field("isThrow", &HookSystem::isThrow)
        .property("throwing", &HookSystem::throwing)
        .method("ThrowHook", &HookSystem::ThrowHook);
}

void HookSystem::awake() { Instance = this; }

void HookSystem::update() {
    if (isSelected && startPoint && handPoint) startPoint->transform().setPosition(handPoint->transform().position());
}

void HookSystem::lateUpdate() {
    // Follows the hand until the launch; from then on isThrow is set and Throw alone moves the
    // hook. Running late lets it use the pose the hand has after this frame's updates.
    if (!isSelected || isThrow || !hook || !handPoint) return;
    const platform::Transform& hand = handPoint->transform();
    hook->transform().setPositionAndRotation(hand.position(), hand.rotation());
}

void HookSystem::onDisable() {
    // The routine stops with the object: end the throw so that the next press works and no crate stays hooked.
    release();
    if (hook) hook->setActive(false);
    if (line) line->Show(false);
    // Must run before isThrowing is cleared below. Outside a throw the hand is left alone, so
    // pAttack gets no needless HideHook.
    if (isThrowing) hideHook();
    isThrow = false;
    isThrowing = false;
}

void HookSystem::ThrowHook() {
    // The guard is set at the press, so a second press during the wind-up starts nothing.
    if (isThrowing || !isActiveAndEnabled()) return;
    isThrowing = true;
    showHook();
    startRoutine(Throw());
}

// Each wait hands control back to the engine, so references are tested again on every pass: an
// object may have gone in the meantime.
platform::Routine HookSystem::Throw() {
    if (handAnim) handAnim->setTrigger("Attack");
    co_await platform::wait(kWindUp);

    isThrow = true;
    if (line) line->Show(true);
    selectedBox.reset();
    if (hook) hook->setActive(true);
    if (hook && handPoint) {
        platform::Transform& h = hook->transform();
        h.setPosition(handPoint->transform().position());
        h.lookAt(h.position() + flightDirection());
    }
    float t = 0;
    while (t <= kFlight) {
        // Blends from forward to down over the flight. At speed 8 it starts at 8 forward, is 4
        // forward and 2 down at half time, and ends at 4 down. The direction is read anew each
        // frame, so turning the camera bends the path.
        const Vec3 velocity = speed * ((1 - t) * flightDirection() + t * 0.5f * Vec3(0, -1, 0));
        if (hook) {
            hook->transform().translate(velocity * engine().deltaTime());
            if (endPoint) endPoint->transform().setPosition(hook->transform().position());
            // Crates are caught in this loop only; the hook takes nothing on its way back.
            catchCrate();
        }
        co_await platform::nextFrame();
        t += engine().deltaTime();
    }

    const Vec3 stopPoint = hook ? hook->transform().position() : Vec3(0);
    t = 0;
    while (t <= kPullBack) {
        if (hook && handPoint) {
            // The start stays fixed while the hand is read each frame, so the hook comes home even
            // if the player moves. At t = 0.5 it is halfway.
            hook->transform().setPosition(glm::mix(stopPoint, handPoint->transform().position(), t / kPullBack));
            if (endPoint) endPoint->transform().setPosition(hook->transform().position());
        }
        co_await platform::nextFrame();
        t += engine().deltaTime();
    }

    // Delivery comes before the hook is hidden, because the crate is its child and would be hidden
    // with it.
    deliver();
    if (hook) hook->setActive(false); // back in the hand, whose own model shows it
    if (line) line->Show(false);
    // isThrowing stays set through the cool-down, so a new throw can start about 2.45 s after the
    // last press at the earliest.
    co_await platform::wait(kCoolDown);
    isThrow = false;
    isThrowing = false;
    hideHook();
}

Vec3 HookSystem::flightDirection() const {
    // Without a camera the hook's own forward serves, which leaves its heading unchanged in the
    // lookAt at launch.
    if (cam) return cam->transform().forward();
    return hook ? hook->transform().forward() : platform::kForward;
}

void HookSystem::catchCrate() {
    // One crate a throw: a second one taken later would ride back unpaid.
    if (selectedBox || !hook) return;
    platform::Transform& h = hook->transform();
    for (platform::physics::Collider* c : platform::physics::overlapSphere(engine(), h.position(), kCatchRadius)) {
        platform::GameObject& crate = c->gameObject();
        BoxItems* items = crate.getComponent<BoxItems>();
        // A collected crate lingers until the end of the frame; catching it would take up the
        // throw's only place.
        if (items && items->collected()) continue;
        if (crate.compareTag("Box")) {
            if (items) items->isHook = true;
        } else if (crate.compareTag("BoxAir")) {
            // Hook stops the crate's own movement but leaves isHook on its BoxItems unset, so the
            // player's touch can still pay it on the way back.
            if (BoxAir* air = crate.getComponent<BoxAir>()) air->Hook();
        } else {
            continue;
        }
        selectedBox = &crate;
        crate.transform().setParent(&h);
        crate.transform().setLocalPosition(Vec3(0));
        return;
    }
}

void HookSystem::deliver() {
    platform::GameObject* crate = selectedBox.get();
    selectedBox.reset();
    if (!crate) return;
    // PayOut does nothing for a crate its own contact paid on the way back.
    if (BoxItems* items = crate->getComponent<BoxItems>())
        items->PayOut(true);
    else
        engine().destroy(*crate); // nothing to pay, but it must not stay on the hook
}

void HookSystem::release() {
    platform::GameObject* crate = selectedBox.get();
    selectedBox.reset();
    if (!crate) return;
    // Detached before onDisable hides the hook, which would otherwise hide the crate too.
    crate->transform().setParent(nullptr);
    // An air crate can carry both components, so both are told; each takes up its own movement
    // again from here.
    if (BoxItems* items = crate->getComponent<BoxItems>()) items->isHook = false;
    if (BoxAir* air = crate->getComponent<BoxAir>()) air->Unhook();
}

void HookSystem::showHook() {
    isSelected = true;
    if (pAttack) pAttack->ShowHook();
}

void HookSystem::hideHook() {
    isSelected = false;
    if (pAttack) pAttack->HideHook();
}

} // namespace game
