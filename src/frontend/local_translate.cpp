/*
 * Writes a label's text in the current language into the Text on the same object. start() does
 * this first, and Localization::ChangeLanguage() repeats it through TranslateUi(). Code that
 * composes its own labels gets the same words from textOf().
 */
#include "frontend/local_translate.h"

#include "frontend/localization.h"
#include "platform/core/game_object.h"
#include "platform/ui/graphic.h"

namespace Vantor {

using platform::services::SystemLanguage;

void LocalTranslate::describe(platform::Descriptor<LocalTranslate>& d) {
    using Self = LocalTranslate;
    d.field("English", &Self::English)
        .field("Russian", &Self::Russian)
        .field("German", &Self::German)
        .field("Portuguese", &Self::Portuguese)
        .field("Italian", &Self::Italian)
        .field("Japanese", &Self::Japanese)
        .method("TranslateUi", &Self::TranslateUi);
}

void LocalTranslate::start() { TranslateUi(); }

std::string LocalTranslate::Translate() {
    // A pointer rather than a copy, so the English fallback can be written back into the field.
    std::string* field = nullptr;
    switch (Localization::current()) {
    case SystemLanguage::German:
        field = &German;
        break;
    case SystemLanguage::Italian:
        field = &Italian;
        break;
    case SystemLanguage::Japanese:
        field = &Japanese;
        break;
    case SystemLanguage::Portuguese:
        field = &Portuguese;
        break;
    case SystemLanguage::Russian:
        field = &Russian;
        break;
    default:
        return English;
    }
    // After this the field no longer follows English: a later change to English doesn't reach it.
    if (field->empty()) *field = English;
    return *field;
}

void LocalTranslate::TranslateUi() {
    // An object without a Text is left alone; its words can still be read through textOf().
    if (auto* label = gameObject().getComponent<platform::ui::Text>()) label->text = Translate();
}

std::string LocalTranslate::textOf(const platform::GameObject& object, std::string_view fallback) {
    if (auto* words = object.getComponent<LocalTranslate>()) return words->Translate();
    return std::string(fallback);
}

} // namespace Vantor
