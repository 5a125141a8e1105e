#include "platform/quiet_stderr.h"

#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

namespace quillwave::platform {
namespace {

// The standard error is the process's: overlapping quiet stretches (two recordings decoded at
// once on two threads) share one redirection, and the last to end puts the real one back.
std::mutex quietLock;
int quietCount = 0;
int savedStderr = -1; // the real standard error while redirected; -1 when it could not be

} // namespace

QuietStderr::QuietStderr()
{
    const std::lock_guard<std::mutex> lock(quietLock);
    if (quietCount++ > 0)
        return;
    std::fflush(stderr);
    const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (nowhere < 0)
        return;
    savedStderr = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    if (savedStderr >= 0 && ::dup2(nowhere, STDERR_FILENO) < 0) {
        ::close(savedStderr);
        savedStderr = -1;
    }
    ::close(nowhere);
}

QuietStderr::~QuietStderr()
{
    const std::lock_guard<std::mutex> lock(quietLock);
    if (--quietCount > 0 || savedStderr < 0)
        return;
    std::fflush(stderr);
    ::dup2(savedStderr, STDERR_FILENO);
    ::close(savedStderr);
    savedStderr = -1;
}

} // namespace quillwave::platform
