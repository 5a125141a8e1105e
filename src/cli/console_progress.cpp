#include "cli/console_progress.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sys/ioctl.h>
#include <unistd.h>

#include "cli/progress_line.h"
#include "job/progress_clock.h"

namespace quillwave::cli {
namespace {

volatile std::sig_atomic_t interruptFlag = 0;

void onInterrupt(int)
{
    interruptFlag = 1;
    std::signal(SIGINT, SIG_DFL);
}

// Asked at every line, so a resized window is followed.
int terminalColumns()
{
    winsize size{};
    if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return size.ws_col;
    if (const char* columns = std::getenv("COLUMNS"); columns != nullptr && std::atoi(columns) > 0)
        return std::atoi(columns);
    return 80;
}

} // namespace

ConsoleProgress::ConsoleProgress(bool quiet) : show_(!quiet && ::isatty(STDERR_FILENO) == 1), language_(userLanguage())
{}

void ConsoleProgress::setInput(int position, int count, const std::string& path)
{
    position_ = position;
    count_ = count;
    path_ = path;
}

bool ConsoleProgress::cancelRequested() { return interruptFlag != 0; }

void ConsoleProgress::progressed(const ConversionProgress& progress)
{
    if (!show_)
        return;
    const int percent = progress.unitsTotal > 0 ? static_cast<int>(progress.unitsDone * 100 / progress.unitsTotal) : 0;
    const std::string full = progressText(progress.remainingSeconds, progress.firstPhase, language_);
    const std::string brief = briefProgressText(progress.remainingSeconds, progress.firstPhase, language_);
    const std::string line = progressLine(position_, count_, path_, percent, {full, brief}, terminalColumns());
    std::fprintf(stderr, "\r\033[K%s", line.c_str());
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
