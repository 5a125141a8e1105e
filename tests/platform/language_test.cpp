#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/language.h"

namespace quillwave {
namespace {

// Which language each environment asks for: QUILLWAVE_LANG first when it names ja or en, then
// the first entry of LANGUAGE, then the first of LC_ALL, LC_MESSAGES and LANG that is set.
TEST(Language, ChosenFromTheEnvironment)
{
    using Environment = std::map<std::string, std::string>;
    constexpr Language ja = Language::Japanese;
    constexpr Language en = Language::English;
    const struct {
        Environment environment;
        Language expected;
    } cases[] = {
        {{}, ja},
        {{{"LANG", "C"}}, ja},
        {{{"LANG", "POSIX"}}, ja},
        {{{"LANG", "C.UTF-8"}}, ja},
        {{{"LANG", "ja_JP.UTF-8"}}, ja},
        {{{"LANG", "de_DE.UTF-8"}}, ja},
        {{{"LANG", "en_US.UTF-8"}}, en},
        {{{"LANG", "en_GB"}}, en},
        {{{"LANG", "en"}}, en},
        {{{"LANG", "en.UTF-8"}}, en},
        {{{"LANG", "en@quot"}}, en},
        {{{"LANG", "eo.UTF-8"}}, ja}, // Esperanto: "e" is no English
        {{{"LANG", "eng"}}, ja},      // no locale name
        {{{"LANG", ""}}, ja},
        // LC_ALL before LC_MESSAGES before LANG; an empty one counts as not set.
        {{{"LC_MESSAGES", "en_US.UTF-8"}, {"LANG", "ja_JP.UTF-8"}}, en},
        {{{"LC_MESSAGES", "ja_JP.UTF-8"}, {"LANG", "en_US.UTF-8"}}, ja},
        {{{"LC_ALL", "en_US.UTF-8"}, {"LC_MESSAGES", "ja_JP.UTF-8"}}, en},
        {{{"LC_ALL", "C"}, {"LANG", "en_US.UTF-8"}}, ja},
        {{{"LC_ALL", ""}, {"LANG", "en_US.UTF-8"}}, en},
        // LANGUAGE before them all, its first entry only.
        {{{"LANGUAGE", "en_GB:ja"}, {"LANG", "ja_JP.UTF-8"}}, en},
        {{{"LANGUAGE", "ja:en"}, {"LC_ALL", "en_US.UTF-8"}}, ja},
        {{{"LANGUAGE", "fr:en"}, {"LANG", "en_US.UTF-8"}}, ja},
        {{{"LANGUAGE", ""}, {"LANG", "en_US.UTF-8"}}, en},
        // QUILLWAVE_LANG overrides the locale either way.
        {{{"QUILLWAVE_LANG", "en"}, {"LANGUAGE", "ja"}, {"LC_ALL", "ja_JP.UTF-8"}}, en},
        {{{"QUILLWAVE_LANG", "ja"}, {"LANGUAGE", "en"}, {"LANG", "en_US.UTF-8"}}, ja},
        {{{"QUILLWAVE_LANG", "en"}, {"LANG", "C"}}, en},
        {{{"QUILLWAVE_LANG", ""}, {"LANG", "en_US.UTF-8"}}, en},
        {{{"QUILLWAVE_LANG", "en_GB"}, {"LANG", "ja_JP.UTF-8"}}, en},
        {{{"QUILLWAVE_LANG", "ja_JP.UTF-8"}, {"LANG", "en_US.UTF-8"}}, ja},
        // A value that names neither is ignored: the locale decides.
        {{{"QUILLWAVE_LANG", "english"}, {"LANG", "en_US.UTF-8"}}, en},
        {{{"QUILLWAVE_LANG", "de"}, {"LANG", "en_US.UTF-8"}}, en},
        {{{"QUILLWAVE_LANG", "fr"}, {"LANGUAGE", "ja"}, {"LANG", "en_US.UTF-8"}}, ja},
        {{{"QUILLWAVE_LANG", "EN"}}, ja},
    };
    for (const auto& [environment, expected] : cases) {
        const Language language = languageOf([&environment](const char* name) -> const char* {
            const auto it = environment.find(name);
            return it != environment.end() ? it->second.c_str() : nullptr;
        });
        std::string described;
        for (const auto& [name, value] : environment)
            described += name + "=" + value + " ";
        EXPECT_EQ(language, expected) << described;
    }
}

} // namespace
} // namespace quillwave
