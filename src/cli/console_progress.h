#pragma once
#include <string>

#include "job/conversion.h"

namespace quillwave::cli {

// A conversion seen from a terminal: a live line on stderr (only when stderr is a terminal)
// shows the remaining time, and Ctrl-C cancels like the window's Cancel button.
class ConsoleProgress final : public ConversionObserver {
public:
    ConsoleProgress();

    void setInput(const std::string& path) { path_ = path; }

    bool cancelRequested() override;
    void progressed(const ConversionProgress& progress) override;
    void conversionEnding() override;

    // Installs the Ctrl-C handler; a second Ctrl-C ends the process at once.
    static void catchInterrupt();
    static bool interrupted();

private:
    std::string path_;
    bool terminal_;
    bool drawn_ = false;
};

} // namespace quillwave::cli
