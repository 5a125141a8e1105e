#pragma once

namespace quillwave::platform {

// While one lives, whatever the process writes to its standard error goes nowhere: a library
// that prints notes of its own (the MP3 decoder's resync notes) must not reach the terminal,
// where they would read as the program's. The standard error is the process's, so this is for
// short stretches in which the program itself prints nothing there. Stretches may overlap,
// on any threads: the standard error comes back when the last one ends.
class QuietStderr {
public:
    QuietStderr();
    ~QuietStderr();
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;
};

} // namespace quillwave::platform
