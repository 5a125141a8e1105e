/*
 * Registers the export subcommand and, when export is the one chosen, turns a parameter file into
 * CSV or JSON text or hands the VGM case to exportVgmFile. The constructor binds options to the
 * members. main calls checkUsage after parsing and run afterwards, and both return at once when
 * export was not given. For text, run settles -n and input clashes through endsBeforeWork, reads
 * the file, renders it, and writes to standard output or through writeOutputFile.
 */
#include "cli/export_command.h"

#include <cstdio>

#include "cli/help_format.h"
#include "cli/output_file.h"
#include "cli/process_guard.h"
#include "cli/read_parameters.h"
#include "cli/standard_output.h"
#include "preview/export.h"
#include "preview/voice_tracking.h"

namespace quillwave::cli {

ExportCommand::ExportCommand(CLI::App& app)
{
    command_ = app.add_subcommand("export", "Write a parameter file's records as CSV or JSON, or as a chip's VGM");
    command_->formatter(
        helpFormatter("quillwave-cli export FILE.dat [--format csv|json] [-o OUT] [-n] [-q]\n"
                      "quillwave-cli export FILE.dat --format vgm --chip CHIP [chip options] [-o OUT]"));
    command_->footer("Examples:\n"
                     "  quillwave-cli export song.dat                         CSV on standard output\n"
                     "  quillwave-cli export song.dat --format json -o song.json\n"
                     "  quillwave-cli export song.dat --format vgm --chip ym2612   writes song.ym2612.vgm");
    command_->add_option("file", datPath_, "the parameter file")->option_text("FILE.dat")->required();
    command_->add_option("--format", format_, "csv (the default), json, or vgm (what --chip plays)")
        ->option_text("NAME")
        ->check(CLI::IsMember({"csv", "json", "vgm"}));
    command_
        ->add_option("-o,--output", outputPath_,
                     "the output file (default: standard output; for vgm\nFILE.CHIP.vgm; a .vgz name is compressed)")
        ->option_text("FILE");
    flags_.addTo(*command_);
    chip_.addTo(*command_, "the chip that plays the VGM: ym2612 or sn76489x2");
    command_->add_flag("--stagger", stagger_,
                       "the file was converted with --stagger: each voice's\nwrites at its offset");
}

void ExportCommand::checkUsage() const
{
    // A CLI11 App tests false when its subcommand was not on the command line, so these checks
    // apply only to export.
    if (!*command_)
        return;
    chip_.checkUsage(*command_);
    const bool vgm = format_ == "vgm";
    // --chip and --stagger only shape VGM output, so each is refused with csv or json, and vgm is
    // refused without a chip.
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
    // Names the file that the abort line and main's out-of-memory line report, before any work a
    // signal or failed allocation could cut short.
    setSubject(datPath_);
    if (format_ == "vgm")
        return exportVgmFile(datPath_, outputPath_, chip_, stagger_, flags_);
    // Only a file output is checked up front; standard output has nothing to keep with -n or to
    // clash with an input.
    if (!outputPath_.empty())
        if (const std::optional<int> status = endsBeforeWork(datPath_, outputPath_, flags_, {datPath_}))
            return *status;
    const std::optional<ParameterFile> file = readParameters(datPath_);
    if (!file)
        return 1;
    // When chip_.track is set, the records pass through trackVoices first; any format but json is
    // CSV here, since --format admits only csv, json and vgm.
    const std::string text =
        preview::exportParameters(chip_.track ? preview::trackVoices(*file) : *file,
                                  format_ == "json" ? preview::ExportFormat::Json : preview::ExportFormat::Csv);
    if (outputPath_.empty()) {
        writeOut(text); // checked to its end before the command's status is given
        return 0;
    }
    // Status 1 here means the write failed, as above it meant the parameter file could not be
    // read.
    return writeOutputFile(datPath_, outputPath_, text.data(), text.size(), flags_, {datPath_});
}

} // namespace quillwave::cli
