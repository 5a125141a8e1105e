#pragma once
#include <CLI/CLI.hpp>

#include <optional>
#include <string>

#include "cli/output_file.h"

namespace quillwave::cli {

// plot: a recording's spectrogram with the voices of its parameter file, as PNG or SVG.
class PlotCommand {
public:
    explicit PlotCommand(CLI::App& app);

    // The exit status when plot was chosen, or nothing.
    std::optional<int> run() const;

private:
    CLI::App* command_ = nullptr;
    std::string wavePath_;
    std::string datPath_;
    std::string outputPath_;
    int width_ = 1600;
    int height_ = 800;
    bool score_ = false;
    bool decode_ = false;
    OutputFlags flags_;
};

} // namespace quillwave::cli
