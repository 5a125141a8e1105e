#include "cli/process_guard.h"

#include <atomic>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "cli/texts.h"
#include "platform/files.h"

namespace quillwave::cli {
namespace {

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

std::atomic<int> caughtSignal{0};
std::atomic<bool> polled{false};

// The line a signal ends the command with, ready to write from the handler: two buffers, so
// that a new subject never tears the one a handler on another thread may be writing.
struct AbortLine {
    char text[65536];
    std::size_t length = 0;
};
AbortLine abortLines[2];
std::atomic<int> currentLine{-1};
// outputsPlaced() when the subject was set: a larger count says its output is in place.
std::atomic<unsigned> placedBeforeSubject{0};
std::string subjectPath;

void writeAbortLine()
{
    const int at = currentLine.load();
    if (at < 0)
        return;
    const AbortLine& line = abortLines[at];
    for (std::size_t done = 0; done < line.length;) {
        const ssize_t n = ::write(STDERR_FILENO, line.text + done, line.length - done);
        if (n <= 0)
            return;
        done += static_cast<std::size_t>(n);
    }
}

// Only async-signal-safe calls: atomics, sigaction, raise, unlink, write, _exit.
void onStop(int signal)
{
    if (currentLine.load() < 0) {
        // Nothing begun yet (the command line is still being read): the signal's own default
        // ends the process, as if no handler were there.
        struct sigaction fallback {};
        fallback.sa_handler = SIG_DFL;
        sigemptyset(&fallback.sa_mask);
        ::sigaction(signal, &fallback, nullptr);
        ::raise(signal); // delivered as the handler returns
        return;
    }
    int first = 0;
    const bool isFirst = caughtSignal.compare_exchange_strong(first, signal);
    // Polled: the conversion ends at its next check. Once the subject's output is in place the
    // work is done: the command ends as it would have, rather than say 中止しました of a file
    // it has just replaced.
    if (isFirst && (polled.load() || platform::outputsPlaced() != placedBeforeSubject.load()))
        return;
    platform::removeTemporaryFiles();
    writeAbortLine();
    ::_exit(128 + (isFirst ? signal : first));
}

void holdClosedDescriptors()
{
    for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        // The lowest free descriptor is this one. Standard output is opened for reading so
        // that writing to it fails as writing to a closed one does.
        ::open("/dev/null", fd == STDERR_FILENO ? O_WRONLY : O_RDONLY);
    }
}

} // namespace

void guardProcess()
{
    holdClosedDescriptors();
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    for (int signal : kStopSignals) {
        struct sigaction previous {};
        ::sigaction(signal, nullptr, &previous);
        if (previous.sa_handler == SIG_IGN)
            continue;
        struct sigaction action {};
        action.sa_handler = onStop;
        sigemptyset(&action.sa_mask);
        for (int other : kStopSignals)
            sigaddset(&action.sa_mask, other);
        action.sa_flags = SA_RESTART;
        ::sigaction(signal, &action, nullptr);
    }
}

void setSubject(const std::string& path, const std::string& after)
{
    subjectPath = path;
    placedBeforeSubject.store(platform::outputsPlaced());
    const std::string line = texts::aborted(path);
    const int next = currentLine.load() == 0 ? 1 : 0;
    AbortLine& target = abortLines[next];
    // What follows the line only when it fits whole: a cut line would name a file wrongly.
    const std::string text = line.size() + after.size() <= sizeof target.text ? line + after : line;
    target.length = std::min(text.size(), sizeof target.text);
    std::memcpy(target.text, text.data(), target.length);
    currentLine.store(next);
}

const std::string& subject() { return subjectPath; }

int stopSignal() { return caughtSignal.load(); }

int stoppedStatus() { return 128 + stopSignal(); }

PolledStop::PolledStop() { polled.store(true); }

PolledStop::~PolledStop() { polled.store(false); }

} // namespace quillwave::cli
