#pragma once
// Vantor::LocalTranslate: a label's text in the six languages, shown in the current one.
//
// To translate a label, put this component beside its Text in the scene or template, with all six texts:
//   {"type": "LocalTranslate", "fields": {"English": "Shop", "Russian": "Магазин", "Portuguese": "Loja",
//     "German": "Shop", "Italian": "Negozio", "Japanese": "ショップ"}}
// The label shows its language's text before its first frame and again whenever the language changes.

#include "platform/core/component.h"
#include "platform/core/descriptor.h"

#include <string>
#include <string_view>

namespace platform {
class GameObject;
}

namespace Vantor {

/// The six texts of one label; an empty one falls back to English.
class LocalTranslate final : public platform::Component {
public:
    static void describe(platform::Descriptor<LocalTranslate>& d);

    std::string English; ///< also the fallback of every other language
    std::string Russian;
    std::string German;
    std::string Portuguese;
    std::string Italian;
    std::string Japanese;

    void start() override;

    /// The text for the current language (English without a Localization); an empty field is filled
    /// from English first, for good.
    std::string Translate();
    /// Puts Translate() into the Text of this object, if it has one.
    void TranslateUi();

    /// `object`'s LocalTranslate text for the current language, or `fallback` when it has none: for
    /// code that writes a label from a translated word ("Level" + a number).
    static std::string textOf(const platform::GameObject& object, std::string_view fallback);
};

} // namespace Vantor
