#pragma once
#include <string>

namespace quillwave::cli {

// What lets every command end cleanly, whatever ends it. Call once, first thing:
// - standard input, output and error that were closed are held by /dev/null (standard output
//   read-only, so that writing to it still fails), so no file the command opens takes their
//   place;
// - a closed pipe or a file size limit makes a write fail with a reason instead of ending the
//   process without a word (SIGPIPE, SIGXFSZ ignored);
// - SIGINT, SIGTERM and SIGHUP (those not ignored when the command started, as nohup
//   leaves them) end it the same way in every command: the temporary file of an output on its
//   way removed, an existing output untouched, one line naming the file worked on
//   ("NAME: 中止しました"), status 128 + the signal (130 for Ctrl-C); before a command
//   names its file, the signal's own default ends it, as nothing is begun; once the output of
//   the file is in place, the command ends as it would have without the signal. Where a conversion
//   runs its analysis, the first signal only asks, and the conversion ends as aborted at its
//   next progress check (see PolledStop).
void guardProcess();

// The file the command works on now: the one a signal's line, or running out of memory, names.
// `after`: what a signal's line is followed by while this file is worked on (a batch's files
// not begun), whole lines or nothing.
void setSubject(const std::string& path, const std::string& after = {});
const std::string& subject();

// The signal that asked the command to stop, or 0.
int stopSignal();

// 128 + stopSignal(): the status a stopped command ends with.
int stoppedStatus();

// While one lives, a first signal only sets stopSignal(); the conversion polls it about ten
// times a second. A second signal ends the process at once, as everywhere else.
class PolledStop {
public:
    PolledStop();
    ~PolledStop();
    PolledStop(const PolledStop&) = delete;
    PolledStop& operator=(const PolledStop&) = delete;
};

} // namespace quillwave::cli
