/*
 * Runs one placement at a time and keeps the record of what was built. StartPreviewBuilding checks
 * the piece, the slot and the room, then makes a preview; from then on update casts a ray from the
 * view each frame and moves the preview to what it hits. currentpos and currentRot carry that pose
 * to Build, which creates the piece there and writes its position and number into four parallel
 * arrays. amountBuild is both the count and the next free index of those arrays. Building and
 * cancelling both leave through endPlacement.
 */
#include "building/building.h"

#include "building/preview_object.h"
#include "inventory/backpack_system.h"
#include "inventory/item.h"
#include "inventory/message_manager.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/ui/button.h"
#include "progression/rewards.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

namespace game {

namespace {

constexpr std::array<std::string_view, 4> kWallNames{"Wall", "wall_metal", "wall_diamond", "wall_stone"};
constexpr std::array<std::string_view, 4> kDoorWallNames{"Door_Wall", "Door_wall_d", "Door_wall_m", "Door_wall_stone"};
/// A door wall turned this far about the vertical axis (its rotation's y) turns its anchor too.
constexpr float kTurnedDoorWallY = 0.6f;
constexpr const char* kLimitNotice = "Building limit reached";

// The match is exact, case included, so "wall_metal" is found in the list of walls but
// "Wall_Metal" is not.
bool named(std::string_view name, const auto& names) {
    for (std::string_view n : names)
        if (n == name) return true;
    return false;
}

/// Nearest integer, an exact half going to the even neighbour (the default rounding mode).
float roundHalfEven(float v) { return std::nearbyint(v); }

// Accepts an empty reference, so a scene without one of the buttons still works.
void setShown(const platform::Ref<platform::GameObject>& object, bool shown) {
    if (object) object->setActive(shown);
}

// The index must not be negative: -1 would turn into a huge size. Callers test or clamp the value
// first.
size_t at(int i) { return static_cast<size_t>(i); }

/// Whether some slot of the backpack holds a unit of `kind`.
bool backpackHolds(const BackpackSystem& bag, ItemType kind) {
    // A slot counts only with both an item of the kind and a count above zero.
    for (int i = 0; i < bag.slotCount(); ++i)
        if (const Item* item = bag.backpack.GetItemById(i);
            item && item->itemType == kind && bag.backpack.count[at(i)] > 0)
            return true;
    return false;
}

} // namespace

// All public fields are registered; the private placement state (m_piece, m_kind, m_placed, m_hit)
// is not reachable by name.
void Building::describe(platform::Descriptor<Building>& d) {
    using Self = Building;
    d.field("objects", &Self::objects)
        .field("currentObject", &Self::currentObject)
        .field("currentpos", &Self::currentpos)
        .field("currentRot", &Self::currentRot)
        .field("currentPreview", &Self::currentPreview)
        .field("cam", &Self::cam)
        .field("layer", &Self::layer)
        .field("isBuilding", &Self::isBuilding)
        .field("buttonCancel", &Self::buttonCancel)
        .field("buildButton", &Self::buildButton)
        .field("hookButton", &Self::hookButton)
        .field("offset", &Self::offset)
        .field("gridSize", &Self::gridSize)
        .field("player", &Self::player)
        .field("isSecond", &Self::isSecond)
        .field("itemId", &Self::itemId)
        .field("amountBuild", &Self::amountBuild)
        .field("posBuildX", &Self::posBuildX)
        .field("posBuildY", &Self::posBuildY)
        .field("posBuildZ", &Self::posBuildZ)
        .field("buildId", &Self::buildId)
        .method("StartPreviewBuilding", &Self::StartPreviewBuilding)
        .method("ChangeCurrent", &Self::ChangeCurrent)
        .method("StartPreview", &Self::StartPreview)
        .method("Build", &Self::Build)
        .method("CancelBuild", &Self::CancelBuild);
}

std::string Building::loadError() {
    // Written as a negation so that NaN is refused as well as zero and negative steps.
    if (!(gridSize > 0)) return "gridSize must be above 0 (it is the step of the free-placement grid)";
    return {};
}

void Building::awake() {
    Instance = this;
    // A scene may list the record shorter; it always holds kBuildLimit pieces.
    for (std::vector<float>* axis : {&posBuildX, &posBuildY, &posBuildZ})
        axis->resize(at(kBuildLimit), 0.0f);
    // The resize also cuts longer arrays down, so all four end up the same length.
    buildId.resize(at(kBuildLimit), 0);
    // A count of 2000 becomes 1024, which reads as a full record, and -3 becomes 0.
    amountBuild = std::clamp(amountBuild, 0, kBuildLimit);
}

void Building::start() {
    if (!objects.empty()) currentObject = objects.front();
}

void Building::onDestroy() {
    // Cleared only if it still points here, so a newer Building that has taken over stays
    // registered.
    if (Instance.get() == this) Instance.reset();
}

void Building::update() {
    if (!isBuilding) return;
    if (!currentPreview) {
        // The preview was destroyed by another path: nothing is left to build.
        CancelBuild();
        return;
    }
    // Runs before the button is updated, so the button reflects this frame's ray.
    StartPreview();
    if (buildButton)
        if (auto* button = buildButton->getComponent<platform::ui::Button>()) {
            const PreviewObject* fit = previewFit();
            button->interactable = m_placed && fit && fit->isBuildable;
        }
}

bool Building::recordHasRoom() const {
    // A script may have shortened one of the arrays: the record ends where the shortest does.
    const size_t room = std::min({posBuildX.size(), posBuildY.size(), posBuildZ.size(), buildId.size()});
    // With full-length arrays, a count of 1023 leaves one last place and 1024 leaves none.
    if (amountBuild >= 0 && at(amountBuild) < room) return true;
    if (MessageManager* notices = MessageManager::Instance.get()) notices->Add(Msg(kLimitNotice));
    return false;
}

// All checks come before the first write, so a refused call leaves a placement already in progress
// as it was.
bool Building::StartPreviewBuilding(int i, int mask, int _itemID) {
    if (i < 0 || at(i) >= objects.size()) {
        platform::log::warning("Building: there is no piece " + std::to_string(i) + "; placement not started");
        return false;
    }
    if (!objects[at(i)].prefab || !objects[at(i)].preview) {
        platform::log::warning("Building: piece " + std::to_string(i) +
                               " has no template or no preview; placement not started");
        return false;
    }
    if (!recordHasRoom()) return false;
    const BackpackSystem* bag = BackpackSystem::Instance.get();
    const Item* item = bag ? bag->backpack.GetItemById(_itemID) : nullptr;
    if (!item) {
        platform::log::warning("Building: slot " + std::to_string(_itemID) +
                               " holds nothing to build; placement not started");
        return false;
    }
    // Build looks for this kind in the whole backpack, not for the slot, so a stack moved to
    // another slot still satisfies its check.
    m_kind = item->itemType;
    itemId = _itemID;
    // Every placement starts snapping at the default height; free kinds set their own after this call.
    isSecond = false;
    offset = kDefaultOffset;
    // Blocks Build until a ray has positioned the new preview, even if an earlier placement had
    // been positioned.
    m_placed = false;
    ChangeCurrent(i, mask);
    isBuilding = true;
    setShown(buttonCancel, true);
    setShown(buildButton, true);
    setShown(hookButton, false);
    return true;
}

void Building::ChangeCurrent(int cur, int _mask) {
    if (cur < 0 || at(cur) >= objects.size() || !objects[at(cur)].preview) {
        platform::log::warning("Building.ChangeCurrent: there is no piece " + std::to_string(cur) + " with a preview");
        return;
    }
    // Turns a layer number into a one-bit mask: 8 gives 256. The remainder keeps the shift within
    // 0 to 31, so 40 also means layer 8.
    layer = static_cast<int>(1u << (static_cast<unsigned>(_mask) % 32u));
    m_piece = cur;
    currentObject = objects[at(cur)];
    // The old preview goes before the new one is made, so switching pieces does not leave two
    // behind.
    if (currentPreview) engine().destroy(currentPreview->gameObject());
    platform::GameObject* preview =
        engine().instantiate(*currentObject.preview, currentpos, platform::quatFromEuler(currentRot));
    // If no preview could be made, the reference stays empty and the next update cancels the
    // placement.
    currentPreview = preview ? &preview->transform() : nullptr;
}

void Building::StartPreview() {
    if (!cam || !currentPreview) return;
    // The player's collider is only switched off when the ray could meet it: switching it off and on
    // each frame would end and begin its trigger contacts (the water's) every frame.
    platform::physics::Collider* body = nullptr;
    if (player && platform::physics::layerInMask(player->layer(), layer)) {
        body = player->getComponent<platform::physics::Collider>();
        // A collider that was already off is forgotten here, so that it is not switched on after
        // the ray.
        if (body && !body->enabled()) body = nullptr;
        if (body) body->setEnabled(false);
    }
    m_hit = platform::physics::raycast(engine(), cam->position(), cam->forward(), kPlacementDistance, layer);
    if (body) body->setEnabled(true);
    // A miss, or a hit on this component's own object, leaves the preview and m_placed as they
    // were: after one good hit, looking at the sky keeps the last position.
    if (!m_hit || !m_hit->gameObject || m_hit->gameObject == &gameObject()) return;
    if (isSecond)
        ShowPreviewSimple(*m_hit);
    else
        ShowPreview(*m_hit);
    m_placed = true;
}

void Building::ShowPreview(const platform::physics::RaycastHit& hit) {
    if (!hit.gameObject || !currentPreview) return;
    // Takes the anchor's own position, not the point hit, so any spot on the anchor gives the same
    // place.
    currentpos = hit.gameObject->transform().position();
    // The rotation is set outright from the tag; the anchor's own rotation is not copied.
    currentRot = hit.gameObject->compareTag(kNorthTag) ? platform::Vec3(0, 90, 0) : platform::Vec3(0);
    currentPreview->setPosition(currentpos);
    currentPreview->setLocalEulerAngles(currentRot);
}

// Grid points are offset by one unit on each axis. With grid 2 and lift 1, the point (4.2, 0, 6.9)
// becomes (3.2, -1, 5.9), then (1.6, -0.5, 2.95) in steps, rounds to (2, 0, 3), scales to (4, 0,
// 6) and ends at (5, 2, 7).
platform::Vec3 Building::gridPoint(platform::Vec3 point, float grid, float lift) {
    const platform::Vec3 one(1);
    platform::Vec3 p = point - one;
    // A step of zero or less skips the snapping, which avoids a division by zero; the point is
    // then only lifted.
    if (grid > 0) {
        p /= grid;
        p = platform::Vec3(roundHalfEven(p.x), roundHalfEven(p.y), roundHalfEven(p.z)) * grid;
    }
    return p + one + platform::Vec3(0, lift, 0);
}

void Building::ShowPreviewSimple(const platform::physics::RaycastHit& hit) {
    if (!currentPreview) return;
    currentpos = gridPoint(hit.point, gridSize, offset);
    currentPreview->setPosition(currentpos);
    // Free placement does not choose a rotation: it keeps whatever currentRot holds, including the
    // turn left by an earlier anchor.
    currentPreview->setLocalEulerAngles(currentRot);
}

PreviewObject* Building::previewFit() const {
    // Also null when the preview has no PreviewObject; callers treat that as not buildable.
    return currentPreview ? currentPreview->gameObject().getComponent<PreviewObject>() : nullptr;
}

void Building::Build() {
    // A preview the ray has not put anywhere yet still stands where the last piece went (or at the origin).
    if (!isBuilding || !m_placed) return;
    // Repeats the tests behind the button's state, because Build is registered by name and can be
    // called without the button.
    const PreviewObject* fit = previewFit();
    if (!fit || !fit->isBuildable) return;
    if (!recordHasRoom()) return;
    BackpackSystem* bag = BackpackSystem::Instance.get();
    if (!bag || !m_kind || !backpackHolds(*bag, *m_kind) || !currentObject.prefab) {
        // The unit this placement was to consume is gone (used, dropped or crafted away): no free pieces.
        CancelBuild();
        return;
    }
    platform::GameObject* piece =
        engine().instantiate(*currentObject.prefab, currentpos, platform::quatFromEuler(currentRot), &transform());
    if (piece) creditPiece(*piece);
    endPlacement();
    bag->RemoveItem(*m_kind);
    // recordHasRoom has checked this index against the shortest array. All four are written at the
    // same index before the count moves on: a count of 5 fills index 5 and becomes 6.
    const size_t n = at(amountBuild);
    posBuildX[n] = currentpos.x;
    posBuildY[n] = currentpos.y;
    posBuildZ[n] = currentpos.z;
    buildId[n] = m_piece;
    rewards::addExperience();
    amountBuild += 1;
}

void Building::creditPiece(platform::GameObject& piece) const {
    const std::string& name = currentObject.name;
    // Door walls are not in the list of walls, so they earn no credit here.
    if (name == "Floor")
        rewards::missionAction(1);
    else if (named(name, kWallNames))
        rewards::missionAction(2);
    else if (name == "Tree")
        rewards::missionAction(3);
    // A quarter turn about the vertical gives a quaternion y of about 0.71, above the 0.6
    // threshold, while an unturned wall has 0. The new tag makes ShowPreview turn the pieces later
    // snapped to that child.
    if (named(name, kDoorWallNames) && piece.transform().rotation().y >= kTurnedDoorWallY &&
        piece.transform().childCount() > 0)
        piece.transform().child(0)->gameObject().setTag(kNorthTag);
}

void Building::CancelBuild() { endPlacement(); }

// Also works when the preview is already gone, as when update finds it destroyed. The buttons are
// set to the reverse of what StartPreviewBuilding shows.
void Building::endPlacement() {
    isBuilding = false;
    if (currentPreview) engine().destroy(currentPreview->gameObject());
    currentPreview = nullptr;
    m_kind.reset();
    setShown(buttonCancel, false);
    setShown(buildButton, false);
    setShown(hookButton, true);
    isSecond = false;
    offset = kDefaultOffset;
}

} // namespace game
