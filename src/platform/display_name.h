#pragma once
#include <string>
#include <string_view>

namespace quillwave::platform {

// A file name as a one-line message shows it: as it is, unless it holds a control character
// (a newline, an escape sequence, ...) or bytes that are not UTF-8; then quoted the way `ls`
// quotes it for a shell ('bad'$'\n''name.wav'), so that no name can split a message or
// speak to the terminal.
std::string displayName(std::string_view path);

} // namespace quillwave::platform
