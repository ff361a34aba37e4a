/*
 * Moves the player's capsule in the physics step and turns the view each frame. update() looks
 * around, latches a jump press and notices landings. fixedUpdate() then chooses land or water,
 * builds m_MoveDir from the axes, gravity and jumps, limits it to the terrain rectangle and hands
 * it to the CharacterController. Both return early unless start() found the controller and a
 * camera. They share m_Jump, m_Jumping, m_MoveDir and m_IsDiving, so a change to one callback has
 * to be checked against the other.
 */
#include "combat/first_person_controller.h"

#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/input/input_system.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/terrain_collider.h"
#include "platform/render/animator.h"
#include "platform/render/camera.h"

#include <algorithm>
#include <utility>

namespace game {

using platform::Vec3;
namespace physics = platform::physics;

namespace {

// Share of the controller's velocity given as an impulse: walking into a crate at 5 units/s gives
// 0.5.
constexpr float kPushFactor = 0.1f;
// Measured in step-cycle distance, not seconds, because it is added to m_StepCycle.
constexpr float kLandingStepDelay = 0.5f;

Vec3 projectOnPlane(Vec3 v, Vec3 normal) {
    // Dividing by the squared length lets the normal have any length; a near-zero normal leaves v
    // unchanged instead of dividing by almost nothing.
    const float n2 = glm::dot(normal, normal);
    return n2 < 1e-12f ? v : v - normal * (glm::dot(v, normal) / n2);
}

// With no input the direction has zero length, and plain normalizing would put NaN into the move.
Vec3 normalizedOrZero(Vec3 v) {
    const float len = glm::length(v);
    return len > 1e-6f ? v / len : Vec3(0);
}

} // namespace

// Lists the tunable members; per-run state such as m_MoveDir and m_StepCycle stays out. m_IsDiving
// is listed, but each active physics step overwrites it.
void FirstPersonController::describe(platform::Descriptor<FirstPersonController>& d) {
    d.field("m_IsDiving", &FirstPersonController::m_IsDiving)
        .field("m_IsWalking", &FirstPersonController::m_IsWalking)
        .field("m_WalkSpeed", &FirstPersonController::m_WalkSpeed)
        .field("m_RunSpeed", &FirstPersonController::m_RunSpeed)
        .field("m_RunstepLenghten", &FirstPersonController::m_RunstepLenghten)
        .field("m_JumpSpeed", &FirstPersonController::m_JumpSpeed)
        .field("m_StickToGroundForce", &FirstPersonController::m_StickToGroundForce)
        .field("m_GravityMultiplier", &FirstPersonController::m_GravityMultiplier)
        .field("m_MouseLook", &FirstPersonController::m_MouseLook)
        .field("m_UseFovKick", &FirstPersonController::m_UseFovKick)
        .field("m_FovKick", &FirstPersonController::m_FovKick)
        .field("m_UseHeadBob", &FirstPersonController::m_UseHeadBob)
        .field("m_HeadBob", &FirstPersonController::m_HeadBob)
        .field("m_JumpBob", &FirstPersonController::m_JumpBob)
        .field("m_StepInterval", &FirstPersonController::m_StepInterval)
        .field("m_FootstepSounds", &FirstPersonController::m_FootstepSounds)
        .field("m_JumpSound", &FirstPersonController::m_JumpSound)
        .field("m_LandSound", &FirstPersonController::m_LandSound)
        .field("isFishing", &FirstPersonController::isFishing);
}

void FirstPersonController::start() {
    // Taken before the first dive can scale the multiplier down, since IsInWater() restores this
    // value on land.
    standardGravity = m_GravityMultiplier;
    platform::Transform& self = transform();
    if (self.childCount() > 0 && self.child(0)->childCount() > 0)
        animHands = platform::Ref<platform::render::Animator>(
            self.child(0)->child(0)->gameObject().getComponent<platform::render::Animator>());
    m_CharacterController =
        platform::Ref<physics::CharacterController>(gameObject().getComponent<physics::CharacterController>());
    // The player's own camera child first: another scene camera may also carry the main tag.
    platform::render::Camera* camera = gameObject().getComponentInChildren<platform::render::Camera>();
    if (!camera) camera = platform::render::Camera::main(engine());
    m_Camera = platform::Ref<platform::render::Camera>(camera);
    m_AudioSource =
        platform::Ref<platform::audio::AudioSource>(gameObject().getComponent<platform::audio::AudioSource>());
    if (!m_CharacterController || !m_Camera)
        platform::log::error("FirstPersonController on '" + gameObject().path() +
                             "': needs a CharacterController on its object and a camera child; it stays still");
    if (m_Camera) {
        platform::Transform& cam = m_Camera->transform();
        // The resting position has to be read before any bob moves the camera;
        // UpdateCameraPosition() returns to its height.
        m_OriginalCameraPosition = cam.localPosition();
        m_FovKick.Setup(*m_Camera);
        m_HeadBob.Setup(cam, m_StepInterval);
        m_MouseLook.Init(self, cam);
    }
    // The edge of the world: the (x, z) rectangle that the scene's terrains cover as play starts.
    m_HasGround = false;
    for (const physics::TerrainCollider* terrain : engine().findObjectsOfType<physics::TerrainCollider>()) {
        if (!terrain->valid()) continue;
        const platform::Transform& t = terrain->transform();
        // All four corners are transformed, so a turned or shifted terrain still gets a rectangle
        // that encloses it. size().y is the extent along z: a 100 by 100 terrain placed at (-50,
        // 0, -50) covers -50 to 50 on both axes.
        for (const Vec3 corner : {Vec3(0), Vec3(terrain->size().x, 0, 0), Vec3(0, 0, terrain->size().y),
                                  Vec3(terrain->size().x, 0, terrain->size().y)}) {
            const Vec3 w = t.transformPoint(corner);
            const platform::Vec2 xz(w.x, w.z);
            // The first corner seeds both bounds; comparing it with the initial zeros would
            // wrongly pull the origin into the rectangle.
            m_GroundMin = m_HasGround ? glm::min(m_GroundMin, xz) : xz;
            m_GroundMax = m_HasGround ? glm::max(m_GroundMax, xz) : xz;
            m_HasGround = true;
        }
    }
    m_StepCycle = 0;
    // Both values are 0 here, so the first moving step already passes the threshold and asks for a
    // footstep.
    m_NextStep = m_StepCycle / 2;
    m_Jumping = false;
    m_WasWalking = m_IsWalking;
}

// Tests for the controller alone; a missing camera is only logged by start().
std::string FirstPersonController::loadError() {
    return gameObject().getComponent<physics::CharacterController>() ? std::string()
                                                                     : "needs a CharacterController on its object";
}

bool FirstPersonController::IsInWater() {
    if (transform().position().y < kDivingHeight) return true;
    // This test has a side effect: each call on land undoes the decay that diving applied to the
    // multiplier.
    m_GravityMultiplier = standardGravity;
    return false;
}

void FirstPersonController::update() {
    if (isFishing || !m_CharacterController || !m_Camera) return;
    RotateView();
    // The press is held until a physics step uses it, because a frame may pass without one and the
    // press would be lost.
    if (!m_Jump) m_Jump = engine().system<platform::input::InputSystem>().buttonDown("Jump");
    if (m_IsDiving) return; // no landing while swimming; the last land contact is kept
    const bool grounded = m_CharacterController->isGrounded();
    if (!m_PreviouslyGrounded && grounded) {
        startRoutine(m_JumpBob.DoBobCycle(engine()));
        PlayLandingSound();
        m_MoveDir.y = 0;
        m_Jumping = false;
    }
    // Walking off an edge leaves the stick-to-ground speed in m_MoveDir.y; clearing it makes the
    // fall start from rest. A jump is exempt, or its upward speed would be wiped.
    if (!grounded && !m_Jumping && m_PreviouslyGrounded) m_MoveDir.y = 0;
    m_PreviouslyGrounded = grounded;
}

void FirstPersonController::RotateView() {
    const auto& input = engine().system<platform::input::InputSystem>();
    m_MouseLook.LookRotation(transform(), m_Camera->transform(), input.axis("Mouse X"), input.axis("Mouse Y"),
                             engine().deltaTime());
}

void FirstPersonController::fixedUpdate() {
    if (isFishing || !m_CharacterController || !m_Camera) return;
    const float dt = engine().fixedDeltaTime();
    // Asked every physics step, not every frame, so that a long frame cannot carry a swimmer deeper.
    const bool wasDiving = m_IsDiving;
    m_IsDiving = IsInWater();
    // A stroke that lifts the head out of the water ends there: a swimmer does not leap out of the sea.
    if (wasDiving && !m_IsDiving) m_MoveDir.y = std::min(m_MoveDir.y, 0.0f);
    // The decay compounds while the dive lasts: a multiplier of 2 becomes 1.95, then about 1.90.
    if (m_IsDiving) m_GravityMultiplier *= kDivingGravityDecay;
    const float speed = GetInput();

    platform::Transform& self = transform();
    Vec3 desiredMove = self.forward() * m_Input.y + self.right() * m_Input.x;
    physics::CharacterController& cc = *m_CharacterController;
    // Looks for the slope underfoot; the player's own capsule is excluded so that the cast cannot
    // hit it.
    auto ground = physics::sphereCast(engine(), self.position(), cc.radius, Vec3(0, -1, 0), cc.height / 2,
                                      physics::kAllLayers, physics::QueryTriggers::Ignore, &cc);
    if (ground) desiredMove = projectOnPlane(desiredMove, ground->normal);
    desiredMove = normalizedOrZero(desiredMove);

    if (!m_IsDiving) {
        m_MoveDir.x = desiredMove.x * speed;
        m_MoveDir.z = desiredMove.z * speed;
    } else {
        // Forward follows the camera's pitch, so looking down and pressing forward dives. The
        // whole of m_MoveDir is replaced, so vertical speed does not build up from step to step in
        // water.
        const Vec3 swim = m_Camera->transform().forward() * m_Input.y + self.right() * m_Input.x;
        m_MoveDir = swim * speed;
    }

    const Vec3 gravity = engine().system<physics::PhysicsWorld>().gravity() * m_GravityMultiplier * dt;
    const bool grounded = cc.isGrounded();
    if (grounded && !m_IsDiving) {
        // A steady downward speed keeps the capsule on the ground down slopes, and stops gravity
        // from piling up while standing.
        m_MoveDir.y = -m_StickToGroundForce;
        if (m_Jump) {
            m_MoveDir.y = m_JumpSpeed;
            PlayJumpSound();
            m_Jump = false;
            m_Jumping = true;
        }
    } else if (m_IsDiving) {
        // No ground contact is needed here, so a stroke works at any depth. It lasts one step, as
        // the next step in water overwrites m_MoveDir.
        if (m_Jump) {
            m_MoveDir.y = m_JumpSpeed;
            PlayJumpSound();
            m_Jump = false;
            m_Jumping = true;
        }
        // Near the surface the sea holds the body at the float height; deeper, fading gravity sinks it.
        const float y = self.position().y;
        // The band reaches down to -1.62. With a 0.02 s step, a body at -0.63 needs 0.01 / 0.02 =
        // 0.5 units/s to arrive exactly; at -1.0 the 19 units/s needed is clamped to 1.
        if (y >= kFloatHeight - kFloatDepth)
            m_MoveDir.y += std::clamp((kFloatHeight - y) / dt, -kFloatSpeed, kFloatSpeed);
        else
            m_MoveDir += gravity;
    } else {
        m_MoveDir += gravity; // a jump request waits until the player stands again
    }
    // Move takes a displacement, hence the factor dt; the limit is applied first so that the body
    // never steps past the edge.
    m_CollisionFlags = cc.Move(keepOverGround(self.position(), m_MoveDir * dt));

    ProgressStepCycle(speed);
    UpdateCameraPosition(speed);
    m_MouseLook.UpdateCursorLock();
}

Vec3 FirstPersonController::keepOverGround(Vec3 position, Vec3 motion) const {
    if (!m_HasGround) return motion;
    const float radius = m_CharacterController->radius;
    // The inner max keeps hi from falling below lo when the ground is narrower than the body, as
    // clamp needs ordered bounds. For 0 to 100 and radius 0.5 the limits are 0.5 and 99.5, so a
    // move of 0.3 from 99.4 is cut to 0.1.
    const platform::Vec2 lo = m_GroundMin + radius, hi = glm::max(lo, m_GroundMax - radius);
    const platform::Vec2 to = glm::clamp(platform::Vec2(position.x + motion.x, position.z + motion.z), lo, hi);
    return Vec3(to.x - position.x, motion.y, to.y - position.z);
}

float FirstPersonController::GetInput() {
    const auto& input = engine().system<platform::input::InputSystem>();
    const float horizontal = input.axis("Horizontal");
    const float vertical = input.axis("Vertical");
    if (animHands) animHands->setBool("isWalk", horizontal != 0 || vertical != 0);
    const float speed = m_IsWalking ? m_WalkSpeed : m_RunSpeed;
    m_Input = platform::Vec2(horizontal, vertical);
    // Only longer input is shortened: (1, 1) becomes about (0.71, 0.71), while a half-pushed stick
    // stays at 0.5. That partial strength slows swimming only, since fixedUpdate() normalizes the
    // land direction again.
    if (glm::dot(m_Input, m_Input) > 1) m_Input = glm::normalize(m_Input);
    // Nothing in the game changes m_IsWalking; a scene or script that does gets the kick.
    if (m_IsWalking != m_WasWalking && m_UseFovKick && glm::length(m_CharacterController->velocity()) > 0)
        startRoutine(!m_IsWalking ? m_FovKick.FOVKickUp(engine()) : m_FovKick.FOVKickDown(engine()));
    // Stored whether or not a kick ran, so a change made while standing still does not trigger one
    // later.
    m_WasWalking = m_IsWalking;
    return speed;
}

// Walking at 5 gives 5 + 5 = 10, a step every 0.5 s at an interval of 5; running at 10 gives 10 +
// 7 = 17, about every 0.29 s.
float FirstPersonController::stepSpeed(float speed) const {
    return glm::length(m_CharacterController->velocity()) + speed * (m_IsWalking ? 1.0f : m_RunstepLenghten);
}

void FirstPersonController::ProgressStepCycle(float speed) {
    const Vec3 velocity = m_CharacterController->velocity();
    if (glm::dot(velocity, velocity) > 0 && (m_Input.x != 0 || m_Input.y != 0))
        m_StepCycle += stepSpeed(speed) * engine().fixedDeltaTime();
    if (!(m_StepCycle > m_NextStep)) return;
    // Counted from the current cycle, so an overshoot is not carried into the next interval.
    m_NextStep = m_StepCycle + m_StepInterval;
    PlayFootStepAudio();
}

void FirstPersonController::PlayFootStepAudio() {
    // Only the sound is skipped in the air or water; the step cycle has already advanced.
    if (!m_CharacterController->isGrounded() || m_IsDiving || !m_AudioSource || m_FootstepSounds.empty()) return;
    // Entry 0 holds the last clip played, so the same clip never plays twice in a row.
    const int count = static_cast<int>(m_FootstepSounds.size());
    const size_t n = count > 1 ? static_cast<size_t>(engine().random().range(1, count)) : 0;
    m_AudioSource->PlayOneShot(m_FootstepSounds[n]);
    std::swap(m_FootstepSounds[n], m_FootstepSounds[0]);
}

void FirstPersonController::PlayLandingSound() {
    if (m_AudioSource) {
        m_AudioSource->clip = m_LandSound;
        m_AudioSource->Play();
    }
    // Moves the next footstep just past the landing so the two sounds do not overlap at once; this
    // applies even without an audio source.
    m_NextStep = m_StepCycle + kLandingStepDelay;
}

void FirstPersonController::PlayJumpSound() {
    if (!m_AudioSource) return;
    m_AudioSource->clip = m_JumpSound;
    m_AudioSource->Play();
}

void FirstPersonController::UpdateCameraPosition(float speed) {
    if (!m_UseHeadBob) return;
    platform::Transform& cam = m_Camera->transform();
    Vec3 position;
    if (glm::length(m_CharacterController->velocity()) > 0 && m_CharacterController->isGrounded()) {
        position = m_HeadBob.DoHeadBob(stepSpeed(speed), engine().fixedDeltaTime());
        position.y -= m_JumpBob.Offset();
    } else {
        position = cam.localPosition();
        // Only the height is reset in the air or at rest; x and z stay where the head bob left
        // them.
        position.y = m_OriginalCameraPosition.y - m_JumpBob.Offset();
    }
    cam.setLocalPosition(position);
}

void FirstPersonController::onControllerColliderHit(const physics::ControllerColliderHit& hit) {
    // Standing on something is not pushing it: what the capsule touched beneath gets no push.
    if (physics::contactSide(hit.normal) == physics::kCollisionBelow) return;
    physics::Rigidbody* body = hit.rigidbody;
    // Scenery without a rigid body has nothing to push, and kinematic bodies are left alone.
    if (!body || body->isKinematic || !hit.controller) return;
    body->AddForceAtPosition(hit.controller->velocity() * kPushFactor, hit.point, physics::ForceMode::Impulse);
}

} // namespace game
