#include "frontend/menu_manager.h"

#include "platform/core/engine.h"
// Only the continue flag, an inline static of the save's header: the scene flow needs no save code.
#include "save/save_load.h"

namespace game {

void MenuManager::describe(platform::Descriptor<MenuManager>& d) {
    using Self = MenuManager;
    d.field("loadText", &Self::loadText)
        .method("NewGame", &Self::NewGame)
        .method("LoadGame", &Self::LoadGame)
        .method("MenuGo", &Self::MenuGo)
        .method("RestartGame", &Self::RestartGame)
        .method("ShowLoad", &Self::ShowLoad);
}

// A new game never continues, whatever path led to the title.
void MenuManager::NewGame() { restartGame(engine()); }

void MenuManager::LoadGame() {
    SaveLoad::isLoad.in(engine()) = true;
    engine().loadScene(kGameScene);
}

void MenuManager::MenuGo() { goToTitle(engine()); }

void MenuManager::RestartGame() { restartGame(engine()); }

void MenuManager::restartGame(platform::Engine& engine) {
    SaveLoad::isLoad.in(engine) = false;
    engine.loadScene(kGameScene);
}

void MenuManager::goToTitle(platform::Engine& engine) {
    SaveLoad::isLoad.in(engine) = false;
    engine.loadScene(kMenuScene);
}

void MenuManager::ShowLoad() {
    if (loadText) loadText->setActive(true);
}

} // namespace game
