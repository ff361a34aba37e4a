#pragma once
// MenuManager: the scene-flow buttons' handlers (a fresh game from inside the game scene).

#include "platform/core/component.h"
#include "platform/core/descriptor.h"

namespace game {

/// Holds the operations that buttons bound in a scene call to move between scenes.
class MenuManager final : public platform::Component {
public:
    static void describe(platform::Descriptor<MenuManager>& d);

    /// The scene a new game starts in.
    static constexpr const char* kGameScene = "Game";

    /// Loads `Game` afresh at the end of the frame (the death panel's Restart).
    void RestartGame();
};

} // namespace game
