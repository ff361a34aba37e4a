/*
 * Drives the language picker: a button press steps the position, choose() passes the language at
 * that position to Localization, and UpdateLangImage() reads the resulting number back to select
 * the flag. That number also becomes the position for the next step, so languages and langSprites
 * must both follow the language-number order.
 */
#include "frontend/main_menu.h"

#include "frontend/localization.h"
#include "frontend/vantor_log.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/services/url_opener.h"

namespace Vantor {

namespace {

void warn(const std::string& operation, const std::string& message) {
    Vantor::warning("Vantor::MainMenu::" + operation + ": " + message);
}

} // namespace

void MainMenu::describe(platform::Descriptor<MainMenu>& d) {
    using Self = MainMenu;
    d.field("languages", &Self::languages)
        .field("langSprites", &Self::langSprites)
        .field("langImage", &Self::langImage)
        .field("langImageMini", &Self::langImageMini)
        .field("btnRateApp", &Self::btnRateApp)
        .field("btnMoreGames", &Self::btnMoreGames)
        .method("NextLanguage", &Self::NextLanguage)
        .method("PrevLanguage", &Self::PrevLanguage)
        .method("UpdateLangImage", &Self::UpdateLangImage)
        .method("OpenURL", &Self::OpenURL);
}

void MainMenu::start() { UpdateLangImage(); }

void MainMenu::NextLanguage() {
    const int n = static_cast<int>(languages.size());
    // With six languages, 5 wraps to 0. An empty list gives 0, which choose() rejects.
    choose(langId < n - 1 ? langId + 1 : 0);
}

void MainMenu::PrevLanguage() {
    const int n = static_cast<int>(languages.size());
    // Position 0 of six is treated as 6 and becomes 5. An empty list gives -1, which choose()
    // rejects.
    choose((langId < 1 ? n : langId) - 1);
}

void MainMenu::choose(int index) {
    // An empty list, or a position beyond it, leaves the language as it is.
    if (index < 0 || index >= static_cast<int>(languages.size())) return;
    langId = index;
    if (Localization* l = Localization::Instance.get())
        l->ChangeLanguage(languages[static_cast<size_t>(index)]);
    else
        warn("choose", "no Localization; the language stays English");
    // Overwrites langId with the number Localization settled on, or with 0 when there is none.
    UpdateLangImage();
}

void MainMenu::UpdateLangImage() {
    const Localization* l = Localization::Instance.get();
    langId = l ? l->langId : 0;
    // A number without a flag leaves the pictures already shown in place.
    if (langId < 0 || langId >= static_cast<int>(langSprites.size())) return;
    const auto& flag = langSprites[static_cast<size_t>(langId)];
    if (langImage) langImage->sprite = flag;
    if (langImageMini) langImageMini->sprite = flag;
}

void MainMenu::OpenURL(std::string url) {
    if (platform::Status s = engine().system<platform::services::UrlOpener>().open(url); !s.ok())
        warn("OpenURL", s.error);
}

} // namespace Vantor
