/*
 * Answers the informational options before any window exists. The first `--help`/`-h` or
 * `--version`/`-V` prints its text to `out` and gives exit status 0; otherwise nothing is returned
 * and the caller opens the window.
 */
#include "app/informational_options.h"

#include <string_view>

#include "platform/version.h"

namespace quillwave::app {

std::optional<int> answerInformationalOption(int argc, const char* const* argv, std::ostream& out)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        // Everything after `--` is a file name, so `quillwave -- --help` names a file instead of
        // printing help.
        if (argument == "--")
            break;
        if (argument == "--version" || argument == "-V") {
            out << "quillwave " << kVersion << "\n";
            return 0;
        }
        if (argument == "--help" || argument == "-h") {
            out << "Usage: quillwave [OPTION]... [FILE.wav | FILE.dat]\n"
                   "Opens the desktop window that converts a WAVE recording into six-voice tone\n"
                   "parameters (.dat). With FILE.wav, the window starts with it named; with\n"
                   "FILE.dat, the result window opens on it and its recording (FILE.wav, or the\n"
                   "file it was decoded from, found beside it, or asked for).\n"
                   "\n"
                   "  -h, --help     print this help and exit\n"
                   "  -V, --version  print the version and exit\n"
                   "\n"
                   "Qt's own options (-platform, -display, ...) are accepted too.\n"
                   "The command line's conversion is quillwave-cli; see quillwave-cli --help.\n";
            return 0;
        }
    }
    // None of these options came before `--`: the empty optional tells the caller to carry on.
    return std::nullopt;
}

} // namespace quillwave::app
