#pragma once
#include <CLI/CLI.hpp>

#include "cli/chip_commands.h"

#include <optional>
#include <string>

namespace quillwave::cli {

// score: how close a parameter file's preview comes to the recording it was made from.
class ScoreCommand {
public:
    explicit ScoreCommand(CLI::App& app);

    // The exit status when score was chosen, or nothing.
    std::optional<int> run() const;
    // Throws a usage error for options that do not go together.
    void checkUsage() const;

private:
    CLI::App* command_ = nullptr;
    std::string wavePath_;
    std::string datPath_;
    std::string framesPath_;
    std::string wave_ = "sine";
    bool stagger_ = false;
    bool decode_ = false;
    bool quiet_ = false;
    ChipCommandLine chip_;
};

} // namespace quillwave::cli
