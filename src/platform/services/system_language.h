#pragma once
// The device's system language, read from the POSIX locale.

#include "platform/core/codecs.h"

#include <array>
#include <functional>
#include <string_view>
#include <utility>

namespace platform::services {

/// Languages a device may report; the first six are the ones the game has texts for.
enum class SystemLanguage {
    English,
    Russian,
    Portuguese,
    German,
    Italian,
    Japanese,
    French,
    Spanish,
    Chinese,
    Korean,
    Dutch,
    Polish,
    Turkish,
    Ukrainian,
    Swedish,
    Norwegian,
    Danish,
    Finnish,
    Czech,
    Greek,
    Hungarian,
    Romanian,
    Arabic,
    Hebrew,
    Indonesian,
    Thai,
    Vietnamese,
    Unknown,
};

/// The language of a locale name ("ru_RU.UTF-8", "pt_BR", "de", "fr_FR@euro"); "C", "POSIX" and
/// an empty name are English, an unlisted language is Unknown.
SystemLanguage languageFromLocale(std::string_view locale);

/// Reads a variable of the environment; nullptr when unset.
using EnvironmentReader = std::function<const char*(const char*)>;

/// The language of the first non-empty of LC_ALL, LC_MESSAGES and LANG (English when none is set).
SystemLanguage systemLanguage(const EnvironmentReader& env = {});

} // namespace platform::services

template <> struct platform::EnumTraits<platform::services::SystemLanguage> {
    using L = platform::services::SystemLanguage;
    static constexpr std::array<std::pair<L, const char*>, 28> entries{{
        {L::English, "English"},       {L::Russian, "Russian"},     {L::Portuguese, "Portuguese"},
        {L::German, "German"},         {L::Italian, "Italian"},     {L::Japanese, "Japanese"},
        {L::French, "French"},         {L::Spanish, "Spanish"},     {L::Chinese, "Chinese"},
        {L::Korean, "Korean"},         {L::Dutch, "Dutch"},         {L::Polish, "Polish"},
        {L::Turkish, "Turkish"},       {L::Ukrainian, "Ukrainian"}, {L::Swedish, "Swedish"},
        {L::Norwegian, "Norwegian"},   {L::Danish, "Danish"},       {L::Finnish, "Finnish"},
        {L::Czech, "Czech"},           {L::Greek, "Greek"},         {L::Hungarian, "Hungarian"},
        {L::Romanian, "Romanian"},     {L::Arabic, "Arabic"},       {L::Hebrew, "Hebrew"},
        {L::Indonesian, "Indonesian"}, {L::Thai, "Thai"},           {L::Vietnamese, "Vietnamese"},
        {L::Unknown, "Unknown"},
    }};
};
