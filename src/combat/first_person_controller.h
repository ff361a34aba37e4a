#pragma once
// FirstPersonController: the player's body on land and in the water.

#include "combat/camera_bob.h"
#include "combat/mouse_look.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/asset.h"
#include "platform/core/component.h"
#include "platform/core/descriptor.h"
#include "platform/core/math.h"

#include <vector>

namespace platform::audio {
class AudioSource;
}
namespace platform::physics {
class CharacterController;
}
namespace platform::render {
class Animator;
class Camera;
} // namespace platform::render

namespace game {

/// Walks, looks, jumps and falls on land; below kDivingHeight swims along the camera's view with
/// gravity fading by 2.5 % a physics step, and near the surface floats at kFloatHeight. The body
/// stays over the scene's terrains (their extent when it starts). Sits on the player's root with a
/// CharacterController and an AudioSource; the camera is a child, and the hands' animator the
/// camera's first child. While `isFishing` is set it does nothing at all.
class FirstPersonController final : public platform::Component {
public:
    static void describe(platform::Descriptor<FirstPersonController>& d);

    /// Below this world height the player swims. [Units: world units]
    static constexpr float kDivingHeight = -0.6f;
    /// Gravity multiplier kept per physics step while diving.
    static constexpr float kDivingGravityDecay = 0.975f;
    /// A swimmer near the surface floats with its body at this world height. [Units: world units]
    static constexpr float kFloatHeight = -0.62f;
    /// How far below kFloatHeight the sea still lifts a swimmer; deeper, a diver stays. [Units: world units]
    static constexpr float kFloatDepth = 1;
    /// The fastest the sea lifts a swimmer to kFloatHeight (or lowers one above it). [Units: world units / s]
    static constexpr float kFloatSpeed = 1;

    bool m_IsDiving = false;
    bool m_IsWalking = true;
    float m_WalkSpeed = 5; ///< [Units: world units / s]
    float m_RunSpeed = 10; ///< [Units: world units / s]
    float m_RunstepLenghten = 0.7f;
    float m_JumpSpeed = 10;          ///< [Units: world units / s]
    float m_StickToGroundForce = 10; ///< [Units: world units / s]
    float m_GravityMultiplier = 2;
    MouseLook m_MouseLook;
    bool m_UseFovKick = true;
    FOVKick m_FovKick;
    bool m_UseHeadBob = true;
    CurveControlledBob m_HeadBob;
    LerpControlledBob m_JumpBob;
    float m_StepInterval = 5; ///< step-cycle distance between footsteps
    std::vector<platform::Asset<platform::audio::AudioClip>> m_FootstepSounds;
    platform::Asset<platform::audio::AudioClip> m_JumpSound;
    platform::Asset<platform::audio::AudioClip> m_LandSound;
    /// Freezes the controller; set by the fishing cast.
    bool isFishing = false;

    /// The diving test: true below kDivingHeight; otherwise restores the scene's gravity multiplier.
    bool IsInWater();

    void start() override;
    /// A scene file must give its object a CharacterController.
    std::string loadError() override;
    void update() override;
    void fixedUpdate() override;
    void onControllerColliderHit(const platform::physics::ControllerColliderHit& hit) override;

private:
    void RotateView();
    /// Reads the walk axes into m_Input, sets the hands' "isWalk" and gives the speed.
    float GetInput();
    void ProgressStepCycle(float speed);
    void UpdateCameraPosition(float speed);
    void PlayFootStepAudio();
    void PlayLandingSound();
    void PlayJumpSound();
    float stepSpeed(float speed) const;
    /// `motion` shortened so that the body's centre stays within the terrains' extent, less its radius.
    platform::Vec3 keepOverGround(platform::Vec3 position, platform::Vec3 motion) const;

    float standardGravity = 0;
    platform::Ref<platform::render::Camera> m_Camera;
    bool m_Jump = false;
    platform::Vec2 m_Input{0};
    platform::Vec3 m_MoveDir{0};
    platform::Ref<platform::physics::CharacterController> m_CharacterController;
    int m_CollisionFlags = 0;
    bool m_PreviouslyGrounded = false;
    platform::Vec3 m_OriginalCameraPosition{0};
    float m_StepCycle = 0;
    float m_NextStep = 0;
    bool m_Jumping = false;
    bool m_WasWalking = true; ///< m_IsWalking at the previous GetInput, for the field-of-view kick
    platform::Ref<platform::audio::AudioSource> m_AudioSource;
    platform::Ref<platform::render::Animator> animHands;
    bool m_HasGround = false;      ///< the scene had terrains when the controller started
    platform::Vec2 m_GroundMin{0}; ///< (x, z) corner of the terrains' extent
    platform::Vec2 m_GroundMax{0}; ///< opposite (x, z) corner
};

} // namespace game
