/*
 * Moves and turns scene objects a little in each update, and sets a camera's cull distances once
 * at start. LightLook and MoveToPlayer look up the player object in start and keep a reference,
 * which update tests before use. MoveCamera relies on the target set in its field, and UpAndDown
 * on the position recorded when it starts.
 */
#include "presentation/ambient_props.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/render/camera.h"
#include "world/player_object.h"

#include <cmath>
#include <vector>

namespace game {

using platform::GameObject;
using platform::Ref;
using platform::Vec3;

void UpAndDown::describe(platform::Descriptor<UpAndDown>& d) {
    d.field("speed", &UpAndDown::speed).field("height", &UpAndDown::height).field("timer", &UpAndDown::timer);
}

void UpAndDown::start() { m_origin = transform().position(); }

void UpAndDown::update() {
    timer += engine().deltaTime() * speed;
    // The offset is added to the recorded origin, not to the current position, so it cannot build
    // up. With height 1 the object swings 0.25 units each way.
    transform().setPosition(m_origin + transform().up() / 4.0f * std::sin(timer) * height);
}

void LightLook::describe(platform::Descriptor<LightLook>& d) { d.field("mainCam", &LightLook::mainCam); }

void LightLook::start() {
    // A player found here replaces the reference set in the scene; if none is found, that one
    // stays.
    if (GameObject* player = playerObject(engine())) mainCam = Ref<GameObject>(*player);
}

void LightLook::update() {
    if (!mainCam) return;
    const Vec3 camera = mainCam->transform().position();
    // Giving the target this object's own height keeps the line of sight level.
    transform().lookAt(Vec3(camera.x, transform().position().y, camera.z));
}

void MoveToPlayer::describe(platform::Descriptor<MoveToPlayer>& d) { d.field("player", &MoveToPlayer::player); }

void MoveToPlayer::start() {
    if (GameObject* p = playerObject(engine())) player = Ref<GameObject>(*p);
}

void MoveToPlayer::update() {
    if (!player || engine().frameCount() % kFrames != 0) return;
    const Vec3 p = player->transform().position();
    transform().setPosition(Vec3(p.x, 0, p.z));
}

void MoveCamera::describe(platform::Descriptor<MoveCamera>& d) { d.field("target", &MoveCamera::target); }

void MoveCamera::update() {
    if (target) transform().lookAt(target->transform().position(), Vec3(0, 1, 0));
}

void CullDist::start() {
    auto* camera = gameObject().getComponent<platform::render::Camera>();
    if (!camera) camera = platform::render::Camera::main(engine());
    if (!camera) {
        platform::log::warning("CullDist on '" + gameObject().path() + "': no camera to give cull distances");
        return;
    }
    // One entry for each layer, so kNearLayer must stay below kLayerCount.
    std::vector<float> distances(platform::render::Camera::kLayerCount, 0.0f);
    distances[kNearLayer] = kNearDistance;
    camera->setLayerCullDistances(std::move(distances));
}

} // namespace game
