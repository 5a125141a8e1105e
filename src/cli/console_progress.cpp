/*
 * Draws the conversion's progress line on stderr and turns stop signals into the job's cancel
 * answer. The constructor decides once whether to draw: only when not quiet and stderr is a
 * terminal. setInput names the file before each conversion, and progressed redraws the whole line
 * in place. conversionEnding erases the line only if one was drawn. analysisStarting arms a
 * PolledStop that conversionEnding drops again.
 */
#include "cli/console_progress.h"

#include <cstdio>
#include <cstdlib>
#include <sys/ioctl.h>
#include <unistd.h>

#include "cli/progress_line.h"
#include "job/progress_clock.h"
#include "platform/display_name.h"

namespace quillwave::cli {
namespace {

// Asked at every line, so a resized window is followed.
int terminalColumns()
{
    // Sources in order: the width of the terminal on stderr, then a positive COLUMNS, then 80.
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

bool ConsoleProgress::cancelRequested() { return stopSignal() != 0; }

void ConsoleProgress::analysisStarting() { polledStop_.emplace(); }

void ConsoleProgress::progressed(const ConversionProgress& progress)
{
    if (!show_)
        return;
    // Integer share, truncated: 37 of 200 units gives 3700 / 200 = 18. With no total the line
    // shows 0 rather than dividing by zero.
    const int percent = progress.unitsTotal > 0 ? static_cast<int>(progress.unitsDone * 100 / progress.unitsTotal) : 0;
    const std::string full = progressText(progress.remainingSeconds, progress.firstPhase, language_);
    const std::string brief = briefProgressText(progress.remainingSeconds, progress.firstPhase, language_);
    const std::string line =
        progressLine(position_, count_, platform::displayName(path_), percent, {full, brief}, terminalColumns());
    // Carriage return plus erase-to-end of line overwrites the previous line, so a shorter line
    // leaves no tail behind.
    std::fprintf(stderr, "\r\033[K%s", line.c_str());
    std::fflush(stderr);
    drawn_ = true;
}

void ConsoleProgress::conversionEnding()
{
    polledStop_.reset();
    if (!drawn_)
        return;
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
    drawn_ = false;
}

} // namespace quillwave::cli
