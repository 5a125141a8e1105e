/*
 * Keeps the first failure of a standard output write in one sticky value, so later writes are
 * skipped and finishStandardOutput turns that failure into one stderr line and a failing status.
 */
#include "cli/standard_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "cli/exit_status.h"
#include "cli/texts.h"

namespace quillwave::cli {
namespace {

int firstError = 0; // errno of the first failed write; -1 when it gave none

void noteFailure()
{
    if (firstError == 0)
        firstError = errno != 0 ? errno : -1;
}

} // namespace

void writeOut(std::string_view text)
{
    if (firstError != 0)
        return;
    // Cleared first, so a short write that sets no errno is recorded as -1.
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size())
        noteFailure();
}

void flushOut()
{
    errno = 0;
    if (std::fflush(stdout) != 0)
        noteFailure();
}

bool standardOutputFailed() { return firstError != 0; }

int finishStandardOutput(int status)
{
    errno = 0;
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
        noteFailure();
    if (firstError == 0)
        return status;
    const std::string reason = firstError > 0 ? std::strerror(firstError) : "the output was cut short";
    std::fputs(texts::standardOutputFailed(reason).c_str(), stderr);
    // A failing status such as 2 is kept as it is; success becomes kFailure.
    return status == kSuccess ? kFailure : status;
}

} // namespace quillwave::cli
