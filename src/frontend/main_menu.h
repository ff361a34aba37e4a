#pragma once
// Vantor::MainMenu: the title's language picker with the chosen language's flag, and the buttons that
// open the rating and more-games addresses.

#include "platform/core/asset.h"
#include "platform/core/component.h"
#include "platform/core/descriptor.h"
#include "platform/core/game_object.h"
#include "platform/services/system_language.h"
#include "platform/ui/graphic.h"
#include "platform/ui/sprite.h"

#include <string>
#include <vector>

namespace Vantor {

/// Steps through `languages` (in language-number order) and shows the flag of the one in force.
class MainMenu final : public platform::Component {
public:
    static void describe(platform::Descriptor<MainMenu>& d);

    /// The languages offered, in language-number order.
    std::vector<platform::services::SystemLanguage> languages;
    /// One flag per language number.
    std::vector<platform::Asset<platform::ui::Sprite>> langSprites;
    platform::Ref<platform::ui::Image> langImage;
    platform::Ref<platform::ui::Image> langImageMini;
    platform::Ref<platform::GameObject> btnRateApp;
    platform::Ref<platform::GameObject> btnMoreGames;

    /// The picker's buttons: the next language (after the last, the first) and the previous one.
    void NextLanguage();
    void PrevLanguage();
    /// Re-reads the language in force and shows its flag.
    void UpdateLangImage();
    /// Opens a web or store address through the device; anything else is refused with a warning.
    void OpenURL(std::string url);

    void start() override;

private:
    void choose(int index);

    int langId = 0;
};

} // namespace Vantor
