#pragma once
#include <functional>

namespace quillwave {

// The languages the program speaks: Japanese, its own, unless the user asks for English.
enum class Language { Japanese, English };

// An environment variable's value, or nullptr when it is not set.
using EnvironmentLookup = std::function<const char*(const char*)>;

// The language the environment asks for. QUILLWAVE_LANG overrides the locale when it names ja or
// en (any other value is ignored); otherwise the first entry of LANGUAGE, or else the first of LC_ALL, LC_MESSAGES and LANG that
// is set, decides. A name of "en" or "en_*" means English; any other name, C and POSIX included,
// means Japanese, and so does an environment that names none.
Language languageOf(const EnvironmentLookup& lookup);

// The language of this process's environment: what the window and the command line speak.
Language userLanguage();

} // namespace quillwave
