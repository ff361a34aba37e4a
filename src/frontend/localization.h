#pragma once
// Vantor::Localization: the one language of the interface, chosen from the device and kept across scene loads.

#include "platform/core/component.h"
#include "platform/core/descriptor.h"
#include "platform/core/engine_local.h"
#include "platform/services/system_language.h"

namespace Vantor {

/// The live language; the first one created stays for the whole run and later ones destroy themselves.
class Localization final : public platform::Component {
public:
    static void describe(platform::Descriptor<Localization>& d);

    /// The live object (the first created), or none.
    static inline platform::EngineRef<Localization> Instance;

    /// The current language; taken from the device at start unless `isTest` is set.
    platform::services::SystemLanguage language = platform::services::SystemLanguage::English;
    /// Start with the scene's `language` instead of the device's.
    bool isTest = false;
    /// The language number of flags and the picker: 0 English and every language without its own texts,
    /// 1 Russian, 2 Portuguese, 3 German, 4 Italian, 5 Japanese. [Limit: 0..5]
    int langId = 0;

    void awake() override;

    /// Chooses the start language (run once, by the first instance).
    void Init();
    /// Switches to `newLanguage` and relabels every translated label of the loaded scenes.
    void ChangeLanguage(platform::services::SystemLanguage newLanguage);

    /// `language`'s number (see langId): 0 for a language without its own texts.
    static int langIdOf(platform::services::SystemLanguage language);
    /// The live language, or English when there is no Localization.
    static platform::services::SystemLanguage current();
};

} // namespace Vantor
