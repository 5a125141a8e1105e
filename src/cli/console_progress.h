#pragma once
#include <optional>
#include <string>

#include "cli/process_guard.h"
#include "job/conversion.h"
#include "platform/language.h"

namespace quillwave::cli {

// A conversion seen from a terminal: a live line on stderr (only when stderr is a terminal
// and not silenced) shows the file's place in the batch, the share done and the remaining
// time; Ctrl-C (or SIGTERM, SIGHUP) cancels like the window's Cancel button.
class ConsoleProgress final : public ConversionObserver {
public:
    explicit ConsoleProgress(bool quiet);

    // The file now converted: its place in the batch (from 1) and its name.
    void setInput(int position, int count, const std::string& path);

    bool cancelRequested() override;
    void progressed(const ConversionProgress& progress) override;
    void conversionEnding() override;

    void analysisStarting() override;

private:
    // From the analysis to the job's end a signal asks the job to stop at its next check.
    std::optional<PolledStop> polledStop_;
    std::string path_;
    int position_ = 1;
    int count_ = 1;
    bool show_;
    Language language_;
    bool drawn_ = false;
};

} // namespace quillwave::cli
