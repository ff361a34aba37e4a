#include "frontend/menu_manager.h"

#include "platform/core/engine.h"

namespace game {

void MenuManager::describe(platform::Descriptor<MenuManager>& d) { d.method("RestartGame", &MenuManager::RestartGame); }

void MenuManager::RestartGame() { engine().loadScene(kGameScene); }

} // namespace game
