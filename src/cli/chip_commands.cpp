/*
 * Carries out the command-line work that involves a chip. ChipCommandLine declares the --chip,
 * --clock, --low and --track options, checks how they combine and turns them into ChipSettings.
 * exportVgmFile and renderChipFile follow the same path: settings, output name, a possible early
 * stop from endsBeforeWork, reading the parameter file, then the chip work and writing the output.
 * Export writes a VGM, gzipped for a ".vgz" name, and prints chipReport. Render plays the chip
 * through playChip, which shows a progress line while it runs, and writes a wave. chipReport and
 * deviationRow lay out the ChipReport as a table.
 */
#include "cli/chip_commands.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>

#include "chips/chip_render.h"
#include "cli/exit_status.h"
#include "cli/option_checks.h"
#include "cli/output_file.h"
#include "cli/progress_line.h"
#include "cli/read_parameters.h"
#include "output/parameter_file_reader.h"
#include "output/wave_writer.h"
#include "platform/display_name.h"

namespace quillwave::cli {
namespace {

// An end longer than the text gives false before compare is reached, so the offset never goes out
// of range.
bool endsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Sized to the text, so that a long file name does not cut a line (or its newline) short.
std::string format(const char* pattern, auto... values)
{
    // The first snprintf only measures; a negative result, which is an encoding error, leaves an
    // empty string.
    const int length = std::snprintf(nullptr, 0, pattern, values...);
    // One more byte for the terminator snprintf writes, removed again by pop_back.
    std::string line(static_cast<std::size_t>(std::max(length, 0)) + 1, '\0');
    std::snprintf(line.data(), line.size(), pattern, values...);
    line.pop_back();
    return line;
}

std::string deviationRow(const std::string& name, const chips::Deviation& d)
{
    // The out-of-range column adds all three adjustments, since those voice-frames are left out of
    // the means.
    const std::int64_t adjusted = d.raisedOctaves + d.pitchMuted + d.belowFloor;
    // With no measured frames the means would divide by zero, so dashes fill those columns.
    if (d.frames == 0)
        return format("  %-5s %7d %10s %8s %9s %7s  %12lld\n", name.c_str(), 0, "-", "-", "-", "-",
                      static_cast<long long>(adjusted));
    const double n = static_cast<double>(d.frames);
    return format("  %-5s %7lld %10.2f %8.2f %9.2f %7.2f  %12lld\n", name.c_str(), static_cast<long long>(d.frames),
                  d.centsSum / n, d.centsMax, d.decibelsSum / n, d.decibelsMax, static_cast<long long>(adjusted));
}

// The live line of a render on a terminal: "render song.ym2612.wav 37%".
class RenderProgressLine {
public:
    // Drawn only when not quiet and stderr is a terminal, so redirected output gets no carriage
    // returns.
    RenderProgressLine(const std::string& path, bool quiet) : path_(path), show_(!quiet && ::isatty(STDERR_FILENO) == 1)
    {}
    // "\r\033[K" returns to the line's start and erases it, so later messages begin on a clean
    // line.
    ~RenderProgressLine()
    {
        if (drawn_)
            std::fputs("\r\033[K", stderr);
    }

    bool operator()(double done)
    {
        // done runs from 0 to 1, and redrawing only when the whole percent changes keeps it to
        // about a hundred draws: 0.374 and 0.379 both show 37%.
        const int percent = static_cast<int>(done * 100);
        if (show_ && percent != percent_) {
            std::fprintf(stderr, "\r\033[K%s", progressLine(1, 1, path_, percent, {}, 80).c_str());
            std::fflush(stderr);
            drawn_ = true;
            percent_ = percent;
        }
        return true; // a signal ends the render through the process's own handler
    }

private:
    std::string path_;
    bool show_;
    bool drawn_ = false;
    // Starts at -1 so that the first call, even at 0%, draws.
    int percent_ = -1;
};

} // namespace

void ChipCommandLine::addTo(CLI::App& command, const std::string& chipHelp)
{
    // The choices come from the registered models, so each model listed there is accepted.
    std::vector<std::string> choices;
    for (const chips::ChipModel* model : chips::chipModels())
        choices.emplace_back(model->name);
    command.add_option("--chip", chip, chipHelp)->option_text("CHIP")->check(CLI::IsMember(choices));
    command.add_option("--clock", clock, "the chip's clock in Hz (default: YM2612 7670453,\nSN76489 3579545)")
        ->option_text("HZ")
        ->check(wholeNumber(1000000, 20000000));
    command.add_option("--low", low, "below the SN76489s' lowest pitch: octave (the default:\nan octave up) or mute")
        ->option_text("WHAT")
        ->check(CLI::IsMember({"octave", "mute"}));
    command.add_flag("--track", track, "reorder each frame's voices so that each follows its sound");
}

void ChipCommandLine::checkUsage(const CLI::App& command) const
{
    // --clock and --low only act on a chip, so giving either without --chip is an error rather
    // than being ignored.
    if (chip.empty() && command.count("--clock") > 0)
        throw CLI::ValidationError("--clock", "sets the clock of a chip: name one with --chip");
    if (chip.empty() && command.count("--low") > 0)
        throw CLI::ValidationError("--low", "applies to a chip: name one with --chip");
}

chips::ChipSettings ChipCommandLine::settings(bool staggered) const
{
    chips::ChipSettings s;
    s.model = chips::findChipModel(chip);
    s.options.clock = clock;
    // Any value but "mute", including none, gives Octave, the default the help text names.
    s.options.low = low == "mute" ? chips::LowNotes::Mute : chips::LowNotes::Octave;
    s.staggered = staggered;
    s.track = track;
    return s;
}

int exportVgmFile(const std::string& datPath, const std::string& outputPath, const ChipCommandLine& chip,
                  bool staggered, const OutputFlags& flags)
{
    const chips::ChipSettings settings = chip.settings(staggered);
    // Without an output path, the VGM goes beside the parameter file, uncompressed.
    const std::string output = outputPath.empty() ? chips::vgmPath(datPath, *settings.model) : outputPath;
    // When endsBeforeWork returns a status, the command ends with it before the file is read.
    if (const std::optional<int> status = endsBeforeWork(datPath, output, flags, {datPath}))
        return *status;
    const std::optional<ParameterFile> file = readParameters(datPath);
    if (!file)
        return kFailure;
    const chips::VgmExport vgm = chips::exportVgm(*file, settings, chips::tagFor(datPath, settings));
    // Compression follows the output name alone: a ".vgz" name is gzipped, and any other name gets
    // the plain VGM.
    const std::vector<std::uint8_t> bytes = endsWith(output, ".vgz") ? chips::gzipBytes(vgm.bytes) : vgm.bytes;
    if (writeOutputFile(datPath, output, bytes.data(), bytes.size(), flags, {datPath}) != kSuccess)
        return kFailure;
    if (!flags.quiet)
        std::cerr << chipReport(output, settings, vgm.report, file->frameCount(), file->framesPerSecond);
    return kSuccess;
}

int renderChipFile(const std::string& datPath, const std::string& outputPath, const ChipCommandLine& chip,
                   bool staggered, const std::array<bool, kVoiceCount>& muted, const OutputFlags& flags)
{
    chips::ChipSettings settings = chip.settings(staggered);
    // Muting is set only here; export leaves every voice playing.
    settings.muted = muted;
    const std::string output = outputPath.empty() ? chips::chipPreviewPath(datPath, *settings.model) : outputPath;
    if (const std::optional<int> status = endsBeforeWork(datPath, output, flags, {datPath}))
        return *status;
    const std::optional<ParameterFile> file = readParameters(datPath);
    if (!file)
        return kFailure;
    chips::ChipRender render;
    if (const int status = playChip(*file, settings, output, flags.quiet, render); status != kSuccess)
        return status;
    const std::vector<std::uint8_t> wave = preview::previewWave(render.audio);
    if (writeOutputFile(datPath, output, wave.data(), wave.size(), flags, {datPath}) != kSuccess)
        return kFailure;
    // Limiting is reported only when it happened; a smallestGain of 0.5 is printed as 6.0 dB.
    if (render.audio.limitedSamples > 0)
        std::fprintf(stderr,
                     "%s: note: the voices together passed full scale; %lld samples (%.3f s) were limited, "
                     "by up to %.1f dB\n",
                     platform::displayName(output).c_str(), static_cast<long long>(render.audio.limitedSamples),
                     static_cast<double>(render.audio.limitedSamples) / render.audio.sampleRate,
                     -20.0 * std::log10(render.audio.smallestGain));
    return kSuccess;
}

int playChip(const ParameterFile& file, const chips::ChipSettings& settings, const std::string& label, bool quiet,
             chips::ChipRender& render)
{
    RenderProgressLine line(platform::displayName(label), quiet);
    render = chips::renderChip(file, settings, std::ref(line));
    // An empty render is taken as libgme failing to play the VGM, and render.problem says why.
    if (render.audio.samples.empty()) {
        std::cerr << platform::displayName(label) << ": libgme cannot play the VGM: " << render.problem << std::endl;
        return kFailure;
    }
    return kSuccess;
}

std::string chipReport(const std::string& outputPath, const chips::ChipSettings& settings,
                       const chips::ChipReport& report, std::int32_t frames, std::int32_t framesPerSecond)
{
    const chips::ChipModel& model = *settings.model;
    // Shows the clock the chip ran at, which is the model's default when none was given.
    const std::uint32_t clock = settings.options.clock != 0 ? settings.options.clock : model.defaultClock;
    std::string text = format("%s: %s at %u Hz, %d frames at %d per second (%.3f s), %lld bytes, %.0f bytes/s\n",
                              platform::displayName(outputPath).c_str(), std::string(model.displayName).c_str(), clock,
                              frames, framesPerSecond, report.seconds, static_cast<long long>(report.bytes),
                              static_cast<double>(report.bytes) / report.seconds);
    text += format("  writes: %d to start, then at most %d in a frame (the chip's bound: %d)\n", report.startWrites,
                   report.mostWritesInFrame, model.maxWritesPerFrame);
    text += format("  %-5s %7s %10s %8s %9s %7s  %12s\n", "voice", "frames", "cents mean", "max", "dB mean", "max",
                   "out of range");
    for (int v = 0; v < kVoiceCount; ++v)
        text += deviationRow(std::to_string(v), report.voices[static_cast<std::size_t>(v)]);
    text += deviationRow("all", report.all);
    const chips::Deviation& all = report.all;
    // Each adjustment line appears only when its count is above zero; the semitone line is always
    // printed.
    if (all.raisedOctaves > 0)
        text += format("  %lld voice-frames below the chip's lowest pitch were played octaves up\n",
                       static_cast<long long>(all.raisedOctaves));
    if (all.pitchMuted > 0)
        text += format("  %lld voice-frames out of the chip's pitch range were left silent\n",
                       static_cast<long long>(all.pitchMuted));
    if (all.belowFloor > 0)
        text += format("  %lld voice-frames below the chip's quietest step were left silent\n",
                       static_cast<long long>(all.belowFloor));
    text += format("  %lld voice-frames jump by more than a semitone%s\n", static_cast<long long>(report.semitoneJumps),
                   settings.track ? " (voices tracked)" : "");
    return text;
}

} // namespace quillwave::cli
