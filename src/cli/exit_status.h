#pragma once

namespace quillwave::cli {

// The exit statuses of every command, as the tools users know have them.
inline constexpr int kSuccess = 0;
inline constexpr int kFailure = 1;       // a file failed
inline constexpr int kUsageError = 2;    // the command line itself is wrong
inline constexpr int kInterrupted = 130; // Ctrl-C: 128 + SIGINT

} // namespace quillwave::cli
