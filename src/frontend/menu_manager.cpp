/*
 * Turns button presses into scene loads by name. MenuGo() and RestartGame() pass their engine to
 * the static functions, so buttons and callers without a MenuManager share one path.
 */
#include "frontend/menu_manager.h"

#include "platform/core/engine.h"

namespace game {

void MenuManager::describe(platform::Descriptor<MenuManager>& d) {
    using Self = MenuManager;
    d.field("loadText", &Self::loadText)
        .method("NewGame", &Self::NewGame)
        .method("MenuGo", &Self::MenuGo)
        .method("RestartGame", &Self::RestartGame)
        .method("ShowLoad", &Self::ShowLoad);
}

void MenuManager::NewGame() { engine().loadScene(kGameScene); }

void MenuManager::MenuGo() { goToTitle(engine()); }

void MenuManager::RestartGame() { restartGame(engine()); }

void MenuManager::restartGame(platform::Engine& engine) { engine.loadScene(kGameScene); }

void MenuManager::goToTitle(platform::Engine& engine) { engine.loadScene(kMenuScene); }

void MenuManager::ShowLoad() {
    // The label is optional; a scene without one ignores the call.
    if (loadText) loadText->setActive(true);
}

} // namespace game
