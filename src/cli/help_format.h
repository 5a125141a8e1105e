#pragma once
#include <CLI/CLI.hpp>

#include <memory>
#include <string>

namespace quillwave::cli {

// The help of a command as a user reads it: its own usage (one or more lines, without
// "Usage: "), every option with a plain word for its value ("--mute LIST", the option's
// option_text) and a sentence, and no notation of the parser's (types, ranges, defaults: the
// sentence says them). The examples are the command's footer.
std::shared_ptr<CLI::Formatter> helpFormatter(std::string usage);

} // namespace quillwave::cli
