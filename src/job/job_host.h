#pragma once
#include <string>

#include "job/job_state.h"

namespace quillwave {

enum class MessageIcon { None, Warning };

// The window a job works for, as far as the job needs it while it runs: its one message box,
// the progress window and the event pump. The GUI implements it with Qt, the tests with a
// scripted fake; nothing of a toolkit crosses this line. (The command line needs none of it:
// it runs the conversion itself, with a console observer.)
class JobHost {
public:
    virtual ~JobHost() = default;
    // A modal message box with the job's caption and an OK button; returns when closed. The
    // first line is a message of the table; further lines are details, shown as they are.
    virtual void showMessage(const std::string& text, MessageIcon icon) = 0;
    // Opens the progress window; false when it cannot be created.
    virtual bool createProgressWindow() = 0;
    // Redraws the progress text from the shared state.
    virtual void refreshProgressWindow() = 0;
    // Closes the progress window. The caller keeps the shared state up to date.
    virtual void destroyProgressWindow() = 0;
    // Handles every pending user-interface event; a quit request stays pending for later.
    virtual void pumpMessages() = 0;
};

// Asks a running job to stop: the flag is seen at the job's next progress check.
inline void requestAbort(JobState& state, JobHost& host)
{
    state.abortRequested = true;
    if (state.progressWindow) {
        state.progressWindow = false;
        host.destroyProgressWindow();
    }
}

} // namespace quillwave
