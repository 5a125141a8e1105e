#pragma once

namespace quillwave::cli {

// The exit statuses of every command, as the tools users know have them.
inline constexpr int kSuccess = 0;
inline constexpr int kFailure = 1;    // a file failed
inline constexpr int kUsageError = 2; // the command line itself is wrong
// A signal ends a command with 128 + its number (130 for Ctrl-C), as shells show it.

} // namespace quillwave::cli
