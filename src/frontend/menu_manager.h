#pragma once
// MenuManager: the scene-flow buttons' handlers — a new game, the title, a restart, and the loading label.

#include "platform/core/component.h"
#include "platform/core/descriptor.h"
#include "platform/core/game_object.h"

namespace game {

/// Holds the operations that buttons bound in a scene call to move between scenes. One in each scene
/// that has such buttons; every scene load replaces the whole scene at the end of the frame.
class MenuManager final : public platform::Component {
public:
    static void describe(platform::Descriptor<MenuManager>& d);

    /// The island scene, and the title scene.
    static constexpr const char* kGameScene = "Game";
    static constexpr const char* kMenuScene = "Menu";

    /// A "loading" label, hidden until ShowLoad.
    platform::Ref<platform::GameObject> loadText;

    /// Loads `Game` as laid out in the scene.
    void NewGame();
    /// Leaves for the title; the next game starts fresh.
    void MenuGo();
    /// Loads `Game` afresh (the death and rescue panels' Restart).
    void RestartGame();
    /// Shows the loading label.
    void ShowLoad();

    /// The scene flow behind the buttons, for callers without a MenuManager (the window's pause card).
    static void restartGame(platform::Engine& engine);
    static void goToTitle(platform::Engine& engine);
};

} // namespace game
