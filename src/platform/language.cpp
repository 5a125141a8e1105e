#include "platform/language.h"

#include <cstdlib>
#include <string_view>

namespace quillwave {
namespace {

// "en", "en_GB", "en_US.UTF-8", "en@quot": the language part before territory, codeset and
// modifier.
std::string_view languagePart(std::string_view name) { return name.substr(0, name.find_first_of("_.@")); }
bool namesEnglish(std::string_view name) { return languagePart(name) == "en"; }
bool namesJapanese(std::string_view name) { return languagePart(name) == "ja"; }

// A variable that is set and not empty, or an empty view.
std::string_view valueOf(const EnvironmentLookup& lookup, const char* name)
{
    const char* value = lookup(name);
    return value != nullptr ? std::string_view(value) : std::string_view();
}

} // namespace

Language languageOf(const EnvironmentLookup& lookup)
{
    std::string_view chosen = valueOf(lookup, "QUILLWAVE_LANG");
    // Only a language the program speaks overrides the locale: a mistyped one is no reason to
    // speak Japanese to someone whose locale asks for English.
    if (!namesEnglish(chosen) && !namesJapanese(chosen))
        chosen = {};
    // LANGUAGE lists languages by preference, separated by colons; the first one counts.
    if (chosen.empty()) {
        const std::string_view preferences = valueOf(lookup, "LANGUAGE");
        chosen = preferences.substr(0, preferences.find(':'));
    }
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (chosen.empty())
            chosen = valueOf(lookup, name);
    return namesEnglish(chosen) ? Language::English : Language::Japanese;
}

Language userLanguage()
{
    return languageOf([](const char* name) { return std::getenv(name); });
}

} // namespace quillwave
