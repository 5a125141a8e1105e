#pragma once
#include <CLI/CLI.hpp>

#include <optional>
#include <string>
#include <vector>

#include "job/conversion.h"

namespace quillwave::cli {

// convert: the window's conversion for any number of WAVE files, one line per file.
class ConvertCommand {
public:
    explicit ConvertCommand(CLI::App& app);

    // After parsing: refuses option combinations the parser cannot see (throws a usage error).
    void checkUsage() const;
    // The exit status when convert was chosen, or nothing.
    std::optional<int> run();

private:
    CLI::App* command_ = nullptr;
    ConversionRequest common_;
    std::string engine_ = "fast";
    std::vector<std::string> inputs_;
    bool quiet_ = false;
    bool decode_ = false;
    bool score_ = false;
};

} // namespace quillwave::cli
