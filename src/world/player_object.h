#pragma once
// The scene object the world treats as the player: the one that carries the backpack.

namespace platform {
class Engine;
class GameObject;
} // namespace platform

namespace game {

/// The object carrying BackpackSystem (the player's camera object), else the main camera's object
/// while the backpack is not in the scene; nullptr when there is neither.
platform::GameObject* playerObject(platform::Engine& engine);

} // namespace game
