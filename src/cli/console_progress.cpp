#include "cli/console_progress.h"

#include <csignal>
#include <cstdio>
#include <unistd.h>

#include "job/progress_clock.h"

namespace quillwave::cli {
namespace {

volatile std::sig_atomic_t interruptFlag = 0;

void onInterrupt(int)
{
    interruptFlag = 1;
    std::signal(SIGINT, SIG_DFL);
}

} // namespace

ConsoleProgress::ConsoleProgress() : terminal_(::isatty(STDERR_FILENO) == 1) {}

bool ConsoleProgress::cancelRequested() { return interruptFlag != 0; }

void ConsoleProgress::progressed(const ConversionProgress& progress)
{
    if (!terminal_)
        return;
    std::fprintf(stderr, "\r\033[K%s: %s", path_.c_str(),
                 progressText(progress.remainingSeconds, progress.firstPhase).c_str());
    std::fflush(stderr);
    drawn_ = true;
}

void ConsoleProgress::conversionEnding()
{
    if (!drawn_)
        return;
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
    drawn_ = false;
}

void ConsoleProgress::catchInterrupt() { std::signal(SIGINT, onInterrupt); }

bool ConsoleProgress::interrupted() { return interruptFlag != 0; }

} // namespace quillwave::cli
