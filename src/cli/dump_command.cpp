/*
 * Runs the dump subcommand: a parameter file's frame count and rate, a heading row, then one row
 * per frame with each voice's level and frequency, all written to standard output through
 * writeOut. The constructor registers the options, and run returns nothing unless dump was chosen.
 * run names the file with setSubject, reads it through readParameters and builds every line with
 * the bounded format helper.
 */
#include "cli/dump_command.h"

#include <algorithm>
#include <cstdio>

#include "analysis/frame_geometry.h"
#include "cli/help_format.h"
#include "cli/option_checks.h"
#include "cli/process_guard.h"
#include "cli/read_parameters.h"
#include "cli/standard_output.h"
#include "platform/display_name.h"
#include "preview/export.h"

namespace quillwave::cli {
namespace {

// Formats into a 128-byte buffer. snprintf returns the length it wanted, hence the clamp: a longer
// result is cut to 127 characters, and an error (negative n) gives an empty string.
template <typename... Values>
std::string format(const char* pattern, Values... values)
{
    char text[128];
    const int n = std::snprintf(text, sizeof text, pattern, values...);
    return std::string(text, static_cast<std::size_t>(std::clamp(n, 0, static_cast<int>(sizeof text) - 1)));
}

} // namespace

DumpCommand::DumpCommand(CLI::App& app)
{
    command_ = app.add_subcommand("dump", "Print the records of a parameter file");
    command_->formatter(helpFormatter("quillwave-cli dump FILE.dat [--first N] [--count N]"));
    command_->footer("Examples:\n"
                     "  quillwave-cli dump song.dat                       the first 20 frames\n"
                     "  quillwave-cli dump song.dat --first 60 --count 5  a second in, five frames\n"
                     "  quillwave-cli dump song.dat --count 0             every frame");
    command_->add_option("file", datPath_, "the parameter file")->option_text("FILE.dat")->required();
    command_->add_option("--first", first_, "the first frame to print (default 0)")
        ->option_text("N")
        ->check(wholeNumber(0, kMaxFrames));
    command_->add_option("--count", count_, "how many frames (default 20; 0 prints every one)")
        ->option_text("N")
        ->check(wholeNumber(0, kMaxFrames));
}

std::optional<int> DumpCommand::run() const
{
    if (!*command_)
        return std::nullopt;
    // The subject is set before reading, so it is already in place while the file is read.
    setSubject(datPath_);
    const std::optional<ParameterFile> file = readParameters(datPath_);
    if (!file)
        return 1;
    const long frames = file->frameCount();
    std::string line = platform::displayName(datPath_) + ": " + std::to_string(frames) + " frames at " +
                       std::to_string(file->framesPerSecond) + " per second\nframe    seconds";
    for (int v = 0; v < kVoiceCount; ++v)
        line += format("  %8s %9s", ("level" + std::to_string(v)).c_str(), ("Hz" + std::to_string(v)).c_str());
    writeOut(line + "\n");
    // A count of 0 means to the end. Otherwise first 60 with count 5 prints frames 60 to 64, fewer
    // if the file ends sooner.
    const long last = count_ == 0 ? frames : std::min(frames, first_ + count_);
    // Every line is checked as it goes: a full disk or a closed pipe ends the dump there.
    for (long f = first_; f < last && !standardOutputFailed(); ++f) {
        const auto frame = static_cast<std::int32_t>(f);
        // The frame number is printed from the long; the int32 copy is only for the file's
        // accessors.
        line = format("%5ld %10s", f, preview::frameSeconds(frame, file->framesPerSecond).c_str());
        for (int v = 0; v < kVoiceCount; ++v)
            line +=
                format("  %8d %9s", file->level(frame, v), preview::tenthsAsHz(file->frequencyE1(frame, v)).c_str());
        writeOut(line + "\n");
    }
    return 0;
}

} // namespace quillwave::cli
