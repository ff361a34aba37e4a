#pragma once
// RaycastItems: looking at things within reach offers their button; the buttons open doors, take
// chests, pick seaweed, eat bananas and open the crafting panels.

#include "platform/core/component.h"
#include "platform/core/descriptor.h"
#include "platform/core/game_object.h"
#include "platform/core/routine.h"
#include "platform/render/camera.h"

namespace platform::physics {
class Collider;
struct RaycastHit;
} // namespace platform::physics

namespace game {

/// On the player's camera. Every fifth frame the ray through the screen centre (4 units) decides which
/// action button shows; the buttons call the operations below.
class RaycastItems final : public platform::Component {
public:
    static void describe(platform::Descriptor<RaycastItems>& d);

    /// Reach of the centre ray. [Units: world units]
    static constexpr float kReach = 4.0f;
    /// The name a placed door carries.
    static constexpr const char* kDoorName = "Door(Clone)";

    platform::Ref<platform::render::Camera> mainCamera;
    platform::Ref<platform::GameObject> openWork;
    platform::Ref<platform::GameObject> openFur;
    platform::Ref<platform::GameObject> eatButton;
    platform::Ref<platform::GameObject> doorButton;
    platform::Ref<platform::GameObject> closeButton;
    platform::Ref<platform::GameObject> chestButton;
    platform::Ref<platform::GameObject> cauldronBtn;
    platform::Ref<platform::GameObject> seaweedBtn;

    /// The workbench and furnace buttons' handler: shows `panelCraft` and hides both buttons.
    void OpenCraft(platform::Ref<platform::GameObject> panelCraft);
    /// Takes the chest looked at: 200 coins and one experience point, once.
    void TakeChest();
    /// Picks the seaweed looked at into the backpack with one experience point, once.
    void TakeWeed();
    /// Eats the banana looked at: +0.1 health, +0.3 hunger, one experience point.
    void Eat();
    /// Opens or closes the door looked at; ignored while a door turns.
    void OpenDoor();
    /// Turns the door leaf open or shut over a second, its passability flipped at the start.
    platform::Routine OpenDoorCor();

    /// False while a door turns.
    bool canOpenDoor() const { return canOpen; }

    void start() override;
    void update() override;
    void onDisable() override;

private:
    /// The first object along the centre ray, with the player's own collider out of the way.
    std::optional<platform::physics::RaycastHit> centreRay();
    void lookAt();
    void show(const platform::Ref<platform::GameObject>& button, bool on);
    void hideAll(bool doors);

    /// The leaf of the door turning (the door object's first child).
    platform::Ref<platform::GameObject> doorPos;
    /// The chest or seaweed last looked at.
    platform::Ref<platform::GameObject> _hitChest;
    bool isVisible = false;
    bool canOpen = true;
};

} // namespace game
