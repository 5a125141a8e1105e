#pragma once
#include <CLI/CLI.hpp>

#include <string>

#include "chips/chip_render.h"
#include "chips/vgm_export.h"
#include "cli/output_file.h"

namespace quillwave::cli {

// The options that make the chips play a parameter file, shared by export and render.
struct ChipCommandLine {
    std::string chip;        // empty: no chip
    std::uint32_t clock = 0; // 0: the chip's own
    std::string low = "octave";
    bool track = false;

    // Adds --chip, --clock, --low and --track to a command.
    void addTo(CLI::App& command, const std::string& chipHelp);
    // Throws a usage error for --clock or --low without --chip.
    void checkUsage(const CLI::App& command) const;
    chips::ChipSettings settings(bool staggered) const;
};

// export --format vgm: writes the VGM (gzip-compressed for a .vgz name) and, unless quiet,
// "FILE -> OUTPUT" and the report on stderr. Returns the exit status.
int exportVgmFile(const std::string& datPath, const std::string& outputPath, const ChipCommandLine& chip,
                  bool staggered, const OutputFlags& flags);

// render --chip: the VGM through libgme into a 16-bit WAVE at 44100 Hz, with a progress line
// on a terminal; Ctrl-C stops it. Returns the exit status.
int renderChipFile(const std::string& datPath, const std::string& outputPath, const ChipCommandLine& chip,
                   bool staggered, const std::array<bool, kVoiceCount>& muted, const OutputFlags& flags);

// The chip's render of a parameter file as render --chip makes it, with a progress line naming
// `label` on a terminal unless `quiet`; Ctrl-C stops it. Returns the exit status: kSuccess with
// `render` filled, or what went wrong has been said on stderr.
int playChip(const ParameterFile& file, const chips::ChipSettings& settings, const std::string& label, bool quiet,
             chips::ChipRender& render);

// The report of an export: one short block.
std::string chipReport(const std::string& outputPath, const chips::ChipSettings& settings,
                       const chips::ChipReport& report, std::int32_t frames, std::int32_t framesPerSecond);

} // namespace quillwave::cli
