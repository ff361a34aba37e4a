/*
 * Works out one SystemLanguage from the process environment. systemLanguage takes the first
 * non-empty locale variable and hands its text to languageFromLocale, which cuts out the language
 * part, lowers its case and looks it up in a fixed table. No result is kept, so a later call reads
 * the environment again.
 */
#include "platform/services/system_language.h"

#include <cctype>
#include <cstdlib>
#include <string>

namespace platform::services {

namespace {

struct Code {
    std::string_view iso;
    SystemLanguage language;
};

// ISO 639-1 codes, plus the three-letter and legacy codes glibc locales still use.
constexpr Code kCodes[] = {
    {"en", SystemLanguage::English},    {"ru", SystemLanguage::Russian},    {"pt", SystemLanguage::Portuguese},
    {"de", SystemLanguage::German},     {"it", SystemLanguage::Italian},    {"ja", SystemLanguage::Japanese},
    {"fr", SystemLanguage::French},     {"es", SystemLanguage::Spanish},    {"zh", SystemLanguage::Chinese},
    {"ko", SystemLanguage::Korean},     {"nl", SystemLanguage::Dutch},      {"pl", SystemLanguage::Polish},
    {"tr", SystemLanguage::Turkish},    {"uk", SystemLanguage::Ukrainian},  {"sv", SystemLanguage::Swedish},
    {"nb", SystemLanguage::Norwegian},  {"nn", SystemLanguage::Norwegian},  {"no", SystemLanguage::Norwegian},
    {"da", SystemLanguage::Danish},     {"fi", SystemLanguage::Finnish},    {"cs", SystemLanguage::Czech},
    {"el", SystemLanguage::Greek},      {"hu", SystemLanguage::Hungarian},  {"ro", SystemLanguage::Romanian},
    {"ar", SystemLanguage::Arabic},     {"he", SystemLanguage::Hebrew},     {"iw", SystemLanguage::Hebrew},
    {"id", SystemLanguage::Indonesian}, {"in", SystemLanguage::Indonesian}, {"th", SystemLanguage::Thai},
    {"vi", SystemLanguage::Vietnamese}, {"yue", SystemLanguage::Chinese},
};

} // namespace

SystemLanguage languageFromLocale(std::string_view locale) {
    // language[_territory][.codeset][@modifier]
    const size_t end = locale.find_first_of("_.@-");
    // "pt_BR" has its separator at 2 and leaves "pt"; "de" has none, so end is npos and substr
    // keeps the whole name.
    const std::string_view code = locale.substr(0, end);
    if (code.empty() || code == "C" || code == "POSIX") return SystemLanguage::English;
    std::string lower;
    // std::tolower is undefined for a negative char, hence the cast to unsigned char first.
    for (char c : code)
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const Code& c : kCodes)
        if (c.iso == lower) return c.language;
    return SystemLanguage::Unknown;
}

SystemLanguage systemLanguage(const EnvironmentReader& env) {
    // POSIX precedence: LC_ALL overrides LC_MESSAGES, which overrides LANG.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = env ? env(name) : std::getenv(name);
        // The first non-empty variable decides, even when its language is Unknown; the later ones
        // are then not read.
        if (value && value[0] != '\0') return languageFromLocale(value);
    }
    return SystemLanguage::English;
}

} // namespace platform::services
