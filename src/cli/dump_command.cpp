#include "cli/dump_command.h"

#include <algorithm>
#include <cstdio>

#include "analysis/frame_geometry.h"
#include "cli/help_format.h"
#include "cli/option_checks.h"
#include "cli/read_parameters.h"
#include "preview/export.h"

namespace quillwave::cli {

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
    const std::optional<ParameterFile> file = readParameters(datPath_);
    if (!file)
        return 1;
    const long frames = file->frameCount();
    std::printf("%s: %ld frames at %d per second\n", datPath_.c_str(), frames, file->framesPerSecond);
    std::printf("frame    seconds");
    for (int v = 0; v < kVoiceCount; ++v)
        std::printf("  %8s %9s", ("level" + std::to_string(v)).c_str(), ("Hz" + std::to_string(v)).c_str());
    std::printf("\n");
    const long last = count_ == 0 ? frames : std::min(frames, first_ + count_);
    for (long f = first_; f < last; ++f) {
        const auto frame = static_cast<std::int32_t>(f);
        std::printf("%5ld %10s", f, preview::frameSeconds(frame, file->framesPerSecond).c_str());
        for (int v = 0; v < kVoiceCount; ++v)
            std::printf("  %8d %9s", file->level(frame, v), preview::tenthsAsHz(file->frequencyE1(frame, v)).c_str());
        std::printf("\n");
    }
    return 0;
}

} // namespace quillwave::cli
