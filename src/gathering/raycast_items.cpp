#include "gathering/raycast_items.h"

#include "inventory/backpack_system.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/physics/collider.h"
#include "platform/physics/layers.h"
#include "platform/physics/physics_world.h"
#include "platform/ui/graphic.h"
#include "progression/rewards.h"
#include "survival/player_vitals.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>

namespace game {

namespace {

/// The least a door's turn advances in one frame, so a zero frame time cannot stall it.
constexpr float kMinTurnStep = 1e-3f;
constexpr float kOpenAngle = -90.0f;

void raise(const platform::Ref<platform::ui::Image>& bar, float amount) {
    if (bar) bar->setFillAmount(bar->fillAmount() + amount);
}

bool isDoor(const platform::GameObject& o) { return o.name() == RaycastItems::kDoorName; }

} // namespace

void RaycastItems::describe(platform::Descriptor<RaycastItems>& d) {
    using Self = RaycastItems;
    d.field("mainCamera", &Self::mainCamera)
        .field("openWork", &Self::openWork)
        .field("openFur", &Self::openFur)
        .field("eatButton", &Self::eatButton)
        .field("doorButton", &Self::doorButton)
        .field("closeButton", &Self::closeButton)
        .field("chestButton", &Self::chestButton)
        .field("cauldronBtn", &Self::cauldronBtn)
        .field("seaweedBtn", &Self::seaweedBtn)
        .method("OpenCraft", &Self::OpenCraft)
        .method("TakeChest", &Self::TakeChest)
        .method("TakeWeed", &Self::TakeWeed)
        .method("Eat", &Self::Eat)
        .method("OpenDoor", &Self::OpenDoor);
}

void RaycastItems::start() { mainCamera = gameObject().getComponent<platform::render::Camera>(); }

void RaycastItems::onDisable() {
    // Sleep deactivates the player: a turn cut short must not keep every door locked.
    canOpen = true;
}

void RaycastItems::update() {
    if (engine().frameCount() % 5 == 0) lookAt();
}

std::optional<platform::physics::RaycastHit> RaycastItems::centreRay() {
    if (!mainCamera) return std::nullopt;
    // The player's own collider is switched off for the ray, so it cannot hit the player.
    platform::physics::Collider* own = gameObject().getComponentInParent<platform::physics::Collider>();
    const bool wasOn = own && own->enabled();
    if (wasOn) own->setEnabled(false);
    const platform::Vec2 centre{static_cast<float>(engine().screenWidth() / 2),
                                static_cast<float>(engine().screenHeight() / 2)};
    const platform::render::Ray ray = mainCamera->screenPointToRay(centre);
    // Every layer but the fishing water, a trigger over the whole sea that would hide the seaweed below it.
    constexpr int kMask = platform::physics::kDefaultRaycastLayers & ~(1 << platform::physics::kFishingWaterLayer);
    auto hit = platform::physics::raycast(engine(), ray.origin, ray.direction, kReach, kMask);
    if (wasOn) own->setEnabled(true);
    return hit;
}

void RaycastItems::show(const platform::Ref<platform::GameObject>& button, bool on) {
    if (button) button->setActive(on);
}

void RaycastItems::hideAll(bool doors) {
    for (const auto* b : {&seaweedBtn, &cauldronBtn, &chestButton, &openFur, &openWork, &eatButton})
        show(*b, false);
    if (!doors) return;
    show(doorButton, false);
    show(closeButton, false);
}

void RaycastItems::lookAt() {
    const auto hit = centreRay();
    if (!hit || !hit->gameObject) {
        if (isVisible) hideAll(true);
        isVisible = false;
        return;
    }
    platform::GameObject& o = *hit->gameObject;
    const bool door = isDoor(o);
    if (door) {
        const bool open = hit->collider && hit->collider->isTrigger();
        show(closeButton, open);
        show(doorButton, !open);
    } else {
        show(doorButton, false);
    }
    const std::string& tag = o.tag();
    isVisible = true;
    if (tag == "Chest" || tag == "Seaweed") {
        show(tag == "Chest" ? chestButton : seaweedBtn, true);
        _hitChest = &o;
    } else if (tag == "Cauldron") {
        show(cauldronBtn, true);
    } else if (tag == "Workbench") {
        show(openWork, true);
        show(openFur, false);
    } else if (tag == "Furnace") {
        show(openFur, true);
        show(openWork, false);
    } else if (tag == "Banana") {
        show(eatButton, true);
        show(openFur, false);
        show(openWork, false);
    } else {
        hideAll(!door);
        isVisible = false;
    }
}

void RaycastItems::OpenCraft(platform::Ref<platform::GameObject> panelCraft) {
    if (panelCraft) panelCraft->setActive(true);
    show(openWork, false);
    show(openFur, false);
}

void RaycastItems::TakeChest() {
    // Only a chest still there pays, and only once: the target is forgotten with it.
    platform::GameObject* chest = _hitChest.get();
    if (!chest || chest->tag() != "Chest") return;
    _hitChest.reset();
    engine().destroy(*chest);
    show(chestButton, false);
    rewards::addCoins(200);
    rewards::addExperience();
}

void RaycastItems::TakeWeed() {
    platform::GameObject* weed = _hitChest.get();
    if (!weed || weed->tag() != "Seaweed") return;
    _hitChest.reset();
    if (auto* bag = BackpackSystem::Instance.get()) bag->AddItems(ItemType::SEAWEED, 1);
    rewards::addExperience();
    engine().destroy(*weed);
    show(seaweedBtn, false);
}

void RaycastItems::Eat() {
    // Only a banana under the ray is eaten; a turned view finds nothing to eat and nothing is destroyed.
    const auto hit = centreRay();
    if (!hit || !hit->gameObject || hit->gameObject->tag() != "Banana") {
        show(eatButton, false);
        return;
    }
    rewards::addExperience();
    if (PlayerVitals* vitals = PlayerVitals::Instance()) {
        raise(vitals->healthSlider, 0.1f);
        raise(vitals->hungerSlider, 0.3f);
    }
    engine().destroy(*hit->gameObject);
    show(eatButton, false);
}

void RaycastItems::OpenDoor() {
    if (!canOpen) return;
    const auto hit = centreRay();
    // Only a placed door with its leaf and its collider turns; anything else under the ray is left alone.
    if (!hit || !hit->gameObject || !isDoor(*hit->gameObject)) return;
    platform::GameObject& door = *hit->gameObject;
    if (door.transform().childCount() == 0 || !door.getComponent<platform::physics::Collider>()) return;
    doorPos = &door.transform().child(0)->gameObject();
    startRoutine(OpenDoorCor());
}

platform::Routine RaycastItems::OpenDoorCor() {
    canOpen = false;
    platform::GameObject* leaf = doorPos.get();
    platform::physics::Collider* collider =
        leaf && leaf->transform().parent()
            ? leaf->transform().parent()->gameObject().getComponent<platform::physics::Collider>()
            : nullptr;
    if (!collider) {
        canOpen = true;
        co_return;
    }
    collider->setTrigger(!collider->isTrigger());
    const bool open = collider->isTrigger();
    const platform::Quat a = platform::quatFromEuler({0, open ? 0.0f : kOpenAngle, 0});
    const platform::Quat b = platform::quatFromEuler({0, open ? kOpenAngle : 0.0f, 0});
    float t = 0;
    while (t <= 1) {
        // A door destroyed mid-turn ends the turn and frees the lock.
        leaf = doorPos.get();
        if (!leaf) break;
        leaf->transform().setLocalRotation(glm::slerp(a, b, t));
        co_await platform::nextFrame();
        t += std::max(engine().deltaTime(), kMinTurnStep);
    }
    canOpen = true;
}

} // namespace game
