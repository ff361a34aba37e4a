/*
 * Tests the mapping from a POSIX locale name to a language, and the choice of the environment
 * variable that supplies the name. The variables come from a reader function passed in, so the
 * tests depend on neither the machine's environment nor changes to it.
 */
#include "platform/services/system_language.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

using platform::services::languageFromLocale;
using platform::services::SystemLanguage;
using platform::services::systemLanguage;

namespace {

// The leading language code decides and its case is ignored; territory, encoding and modifier do
// not matter, so pt_BR and pt_PT.ISO-8859-1 agree. "C", "POSIX" and an empty name count as
// English, while a code that is not recognised gives Unknown.
TEST(SystemLanguage, LocaleNamesMapToLanguages) {
    const std::pair<const char*, SystemLanguage> cases[] = {
        {"en_US.UTF-8", SystemLanguage::English},
        {"ru_RU.UTF-8", SystemLanguage::Russian},
        {"pt_BR", SystemLanguage::Portuguese},
        {"pt_PT.ISO-8859-1", SystemLanguage::Portuguese},
        {"de_DE@euro", SystemLanguage::German},
        {"it", SystemLanguage::Italian},
        {"ja_JP.eucJP", SystemLanguage::Japanese},
        {"fr_CA.UTF-8", SystemLanguage::French},
        {"es_ES", SystemLanguage::Spanish},
        {"zh_TW.UTF-8", SystemLanguage::Chinese},
        {"nb_NO", SystemLanguage::Norwegian},
        {"RU_ru", SystemLanguage::Russian},
        {"C", SystemLanguage::English},
        {"C.UTF-8", SystemLanguage::English},
        {"POSIX", SystemLanguage::English},
        {"", SystemLanguage::English},
        {"tlh_KL", SystemLanguage::Unknown},
        {"xx", SystemLanguage::Unknown},
    };
    for (const auto& [locale, language] : cases) {
        SCOPED_TRACE(locale);
        EXPECT_EQ(languageFromLocale(locale), language);
    }
}

TEST(SystemLanguage, FirstSetVariableOfLcAllLcMessagesLangWins) {
    struct Case {
        std::map<std::string, std::string> env;
        SystemLanguage expected;
    };
    // An empty value counts as unset, so the third row passes over two variables to reach it_IT.
    // "C" does count as set: in the fourth row it ends the search at English although LANG is
    // Russian.
    const Case cases[] = {
        {{{"LC_ALL", "de_DE.UTF-8"}, {"LC_MESSAGES", "ru_RU"}, {"LANG", "ja_JP"}}, SystemLanguage::German},
        {{{"LC_MESSAGES", "ru_RU"}, {"LANG", "ja_JP"}}, SystemLanguage::Russian},
        {{{"LC_ALL", ""}, {"LC_MESSAGES", ""}, {"LANG", "it_IT"}}, SystemLanguage::Italian},
        {{{"LC_ALL", "C"}, {"LANG", "ru_RU"}}, SystemLanguage::English},
        {{{"LANG", "fr_FR.UTF-8"}}, SystemLanguage::French},
        {{}, SystemLanguage::English},
    };
    for (const Case& c : cases) {
        // Answers like getenv: null for a missing variable, and a pointer into the case's own map
        // otherwise, which outlives the call.
        const auto reader = [&](const char* name) -> const char* {
            auto it = c.env.find(name);
            return it == c.env.end() ? nullptr : it->second.c_str();
        };
        SCOPED_TRACE(testing::PrintToString(c.env));
        EXPECT_EQ(systemLanguage(reader), c.expected);
    }
}

} // namespace
