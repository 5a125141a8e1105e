#pragma once
#include <CLI/CLI.hpp>

#include <optional>
#include <string>

namespace quillwave::cli {

// export: a parameter file's records as CSV or JSON, to standard output or a file.
class ExportCommand {
public:
    explicit ExportCommand(CLI::App& app);

    // The exit status when export was chosen, or nothing.
    std::optional<int> run() const;

private:
    CLI::App* command_ = nullptr;
    std::string datPath_;
    std::string outputPath_;
    std::string format_ = "csv";
};

} // namespace quillwave::cli
