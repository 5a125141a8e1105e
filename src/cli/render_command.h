#pragma once
#include <CLI/CLI.hpp>

#include "cli/chip_commands.h"

#include <optional>
#include <string>
#include <vector>

namespace quillwave::cli {

// render: a parameter file's six voices played into a WAVE file, by oscillators or by a chip.
class RenderCommand {
public:
    explicit RenderCommand(CLI::App& app);

    // The exit status when render was chosen, or nothing.
    std::optional<int> run() const;
    // Throws a usage error for options that do not go together.
    void checkUsage() const;

private:
    CLI::App* command_ = nullptr;
    std::string datPath_;
    std::string outputPath_;
    int rate_ = 44100;
    std::string wave_ = "sine";
    bool stagger_ = false;
    std::vector<int> mute_;
    ChipCommandLine chip_;
    OutputFlags flags_;
};

} // namespace quillwave::cli
