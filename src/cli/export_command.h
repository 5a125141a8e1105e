#pragma once
#include <CLI/CLI.hpp>

#include "cli/chip_commands.h"

#include <optional>
#include <string>

namespace quillwave::cli {

// export: a parameter file's records as CSV or JSON, to standard output or a file, or what a
// chip plays of them as a VGM file.
class ExportCommand {
public:
    explicit ExportCommand(CLI::App& app);

    // The exit status when export was chosen, or nothing.
    std::optional<int> run() const;
    // Throws a usage error for options that do not go together.
    void checkUsage() const;

private:
    CLI::App* command_ = nullptr;
    std::string datPath_;
    std::string outputPath_;
    std::string format_ = "csv";
    ChipCommandLine chip_;
    bool stagger_ = false;
    OutputFlags flags_;
};

} // namespace quillwave::cli
