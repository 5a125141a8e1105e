#include "cli/export_command.h"

#include <cstdio>

#include "cli/output_file.h"
#include "cli/read_parameters.h"
#include "preview/export.h"

namespace quillwave::cli {

ExportCommand::ExportCommand(CLI::App& app)
{
    command_ = app.add_subcommand("export", "Write a parameter file's records as CSV or JSON");
    command_->add_option("file", datPath_, ".dat file")->required();
    command_->add_option("--format", format_, "Output format")
        ->check(CLI::IsMember({"csv", "json"}))
        ->capture_default_str();
    command_->add_option("-o,--output", outputPath_, "Output file (default: standard output)");
}

std::optional<int> ExportCommand::run() const
{
    if (!*command_)
        return std::nullopt;
    if (!outputPath_.empty() && outputIsAnInput(outputPath_, {datPath_}))
        return 1;
    const std::optional<ParameterFile> file = readParameters(datPath_);
    if (!file)
        return 1;
    const std::string text =
        preview::exportParameters(*file, format_ == "json" ? preview::ExportFormat::Json : preview::ExportFormat::Csv);
    if (outputPath_.empty()) {
        std::fwrite(text.data(), 1, text.size(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    return writeOutputFile(outputPath_, text.data(), text.size(), {datPath_}) ? 0 : 1;
}

} // namespace quillwave::cli
