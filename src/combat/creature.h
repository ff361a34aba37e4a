#pragma once
// Steps the sharks and the land animals share: the player they hunt, turning, the health bar and the kill reward.

#include "platform/core/math.h"
#include "platform/core/ref.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {
class Component;
class Transform;
} // namespace platform

namespace game::creature {

/// The player's transform: the object carrying BackpackSystem::Instance, or nullptr when there is none.
platform::Transform* findPlayer();

/// Rotates `self` by `factor` (0..1) of the way from its rotation to looking along `direction`, pitch
/// included; false, and no turn, when `direction` is zero or not finite.
bool turnTowards(platform::Transform& self, platform::Vec3 direction, float factor);

/// Turns the health bar to face the player's view (the player's first child); false when the player has none.
bool faceView(platform::Transform& bar, const platform::Transform& player);

/// The bar's fill for `health` out of `maxHealth`, 0 when `maxHealth` is not above 0.
float healthFraction(float health, float maxHealth);

/// The scene files' check of a creature's `maxHealth`: the bar divides by it.
std::string checkMaxHealth(float maxHealth);
/// The same for a component whose file leaves `maxHealth` out (it would die at start), naming the field.
std::string maxHealthLoadError(float maxHealth);

/// One MEAT into the backpack and one experience point, each only when its Instance exists.
void giveKillReward();

/// Warnings a creature writes once each, naming its object.
class Warnings {
public:
    /// Logs "`what`" for `owner`'s object the first time `bit` is raised.
    void once(uint32_t bit, const platform::Component& owner, std::string_view what);

private:
    uint32_t m_raised = 0;
};

} // namespace game::creature
