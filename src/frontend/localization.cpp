/*
 * Holds the interface language and pushes each change out to the labels. awake() lets the first
 * instance survive scene loads and has Init() pick the starting language; later instances destroy
 * their object before touching anything. ChangeLanguage() updates the language and its number
 * together, then relabels the loaded scenes.
 */
#include "frontend/localization.h"

#include "frontend/vantor_log.h"

#include "frontend/local_translate.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/services/device_language.h"

namespace Vantor {

using platform::services::SystemLanguage;

void Localization::describe(platform::Descriptor<Localization>& d) {
    d.field("language", &Localization::language)
        .field("isTest", &Localization::isTest)
        .field("langId", &Localization::langId,
               [](int v) { return v >= 0 && v <= 5 ? "" : "must be a language number from 0 to 5"; })
        .method("ChangeLanguage", &Localization::ChangeLanguage);
}

void Localization::awake() {
    if (Instance) {
        warning("Vantor::Localization::instance is already created. Delete duplicate.");
        engine().destroy(gameObject());
        return;
    }
    Instance = this;
    engine().dontDestroyOnLoad(gameObject());
    Init();
}

void Localization::Init() {
    // With isTest set the scene's language is kept, but its langId is still recomputed below.
    if (!isTest) language = engine().system<platform::services::DeviceLanguage>().language();
    // A language without its own texts starts at 0 whatever the scene set, so flags and labels agree.
    langId = langIdOf(language);
}

void Localization::ChangeLanguage(SystemLanguage newLanguage) {
    // Must be set before the labels are refreshed, because LocalTranslate::Translate() reads it
    // back through current().
    language = newLanguage;
    langId = langIdOf(newLanguage);
    // Hidden labels too: a panel opened after the change must not show the old language.
    for (const auto& root : engine().roots())
        for (LocalTranslate* label : root->getComponentsInChildren<LocalTranslate>(true))
            label->TranslateUi();
}

// MainMenu uses these numbers as positions in its flag list, so renumbering here means reordering
// that list and its languages too.
int Localization::langIdOf(SystemLanguage language) {
    switch (language) {
    case SystemLanguage::Russian:
        return 1;
    case SystemLanguage::Portuguese:
        return 2;
    case SystemLanguage::German:
        return 3;
    case SystemLanguage::Italian:
        return 4;
    case SystemLanguage::Japanese:
        return 5;
    default:
        return 0;
    }
}

SystemLanguage Localization::current() { return Instance ? Instance->language : SystemLanguage::English; }

} // namespace Vantor
