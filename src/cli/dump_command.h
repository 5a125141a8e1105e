#pragma once
#include <CLI/CLI.hpp>

#include <optional>
#include <string>

namespace quillwave::cli {

// dump: a parameter file's records as a table, one frame a line.
class DumpCommand {
public:
    explicit DumpCommand(CLI::App& app);

    // The exit status when dump was chosen, or nothing.
    std::optional<int> run() const;

private:
    CLI::App* command_ = nullptr;
    std::string datPath_;
    long first_ = 0;
    long count_ = 20;
};

} // namespace quillwave::cli
