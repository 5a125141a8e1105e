#include "cli/export_command.h"

#include <cstdio>

#include "cli/output_file.h"
#include "cli/read_parameters.h"
#include "preview/export.h"
#include "preview/voice_tracking.h"

namespace quillwave::cli {

ExportCommand::ExportCommand(CLI::App& app)
{
    command_ = app.add_subcommand("export", "Write a parameter file's records as CSV or JSON, or as a chip's VGM");
    command_->add_option("file", datPath_, ".dat file")->required();
    command_->add_option("--format", format_, "Output format (vgm: what --chip plays, as a VGM file)")
        ->check(CLI::IsMember({"csv", "json", "vgm"}))
        ->capture_default_str();
    command_->add_option("-o,--output", outputPath_,
                         "Output file (default: standard output; for vgm FILE.CHIP.vgm; a .vgz name is compressed)");
    chip_.addTo(*command_, "The chip that plays the VGM");
    command_->add_flag("--stagger", stagger_,
                       "The file was converted with --stagger: each voice's writes at its offset");
}

void ExportCommand::checkUsage() const
{
    if (!*command_)
        return;
    chip_.checkUsage(*command_);
    const bool vgm = format_ == "vgm";
    if (vgm && chip_.chip.empty())
        throw CLI::ValidationError("--format vgm", "needs a chip: --chip ym2612 or --chip sn76489x2");
    if (!vgm && !chip_.chip.empty())
        throw CLI::ValidationError("--chip", "is for --format vgm");
    if (!vgm && stagger_)
        throw CLI::ValidationError("--stagger", "is for --format vgm");
}

std::optional<int> ExportCommand::run() const
{
    if (!*command_)
        return std::nullopt;
    if (format_ == "vgm")
        return exportVgmFile(datPath_, outputPath_, chip_, stagger_);
    if (!outputPath_.empty() && outputIsAnInput(outputPath_, {datPath_}))
        return 1;
    const std::optional<ParameterFile> file = readParameters(datPath_);
    if (!file)
        return 1;
    const std::string text =
        preview::exportParameters(chip_.track ? preview::trackVoices(*file) : *file,
                                  format_ == "json" ? preview::ExportFormat::Json : preview::ExportFormat::Csv);
    if (outputPath_.empty()) {
        std::fwrite(text.data(), 1, text.size(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    return writeOutputFile(outputPath_, text.data(), text.size(), {datPath_}) ? 0 : 1;
}

} // namespace quillwave::cli
