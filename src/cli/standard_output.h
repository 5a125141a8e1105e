#pragma once
#include <string_view>

namespace quillwave::cli {

// Standard output, checked to its end: the first write that fails (a full disk, a closed
// pipe or descriptor, a short write) is remembered with its reason, and the command ends as
// a failure with one line saying so.
void writeOut(std::string_view text);

// Sends what was written on at once (a line into a pipe, say), checked like a write.
void flushOut();

// True once a write has failed: a command with more to write can stop.
bool standardOutputFailed();

// Flushes standard output and returns the command's status: `status` when everything
// written arrived, else 1 (after one line on stderr) unless `status` is a failure already.
int finishStandardOutput(int status);

} // namespace quillwave::cli
