/*
 * Adds the render subcommand to the CLI11 app and, when it is chosen, plays a parameter file's
 * voices into a WAVE file. The constructor binds each option to a field, and checkUsage refuses a
 * rate or a waveform given together with a chip. run either hands the whole job to renderChipFile
 * or reads the file itself, renders it with oscillators and writes the wave through
 * writeOutputFile.
 */
#include "cli/render_command.h"

#include <cmath>
#include <cstdio>

#include "analysis/frame_geometry.h"
#include "cli/exit_status.h"
#include "cli/help_format.h"
#include "cli/option_checks.h"
#include "cli/output_file.h"
#include "cli/process_guard.h"
#include "cli/read_parameters.h"
#include "platform/display_name.h"
#include "preview/render.h"
#include "preview/voice_tracking.h"

namespace quillwave::cli {

RenderCommand::RenderCommand(CLI::App& app)
{
    command_ = app.add_subcommand("render", "Play a parameter file's six voices into a WAVE file");
    command_->formatter(helpFormatter("quillwave-cli render FILE.dat [-o OUT.wav] [--rate 44100|48000] "
                                      "[--wave sine|square] [--mute LIST]\n"
                                      "quillwave-cli render FILE.dat --chip CHIP [chip options] [-o OUT.wav]"));
    command_->footer("Examples:\n"
                     "  quillwave-cli render song.dat                   writes song.preview.wav\n"
                     "  quillwave-cli render song.dat --mute 0,3 -o without-0-and-3.wav\n"
                     "  quillwave-cli render song.dat --chip sn76489x2  writes song.sn76489x2.wav");
    command_->add_option("file", datPath_, "the parameter file")->option_text("FILE.dat")->required();
    command_->add_option("-o,--output", outputPath_, "the WAVE file (default: FILE.preview.wav)")->option_text("FILE");
    flags_.addTo(*command_);
    command_->add_option("--rate", rate_, "44100 (the default) or 48000 Hz")
        ->option_text("RATE")
        ->check(CLI::IsMember({44100, 48000}));
    command_->add_option("--wave", wave_, "the voices' waveform: sine (the default) or square")
        ->option_text("NAME")
        ->check(CLI::IsMember({"sine", "square"}));
    command_->add_flag("--stagger", stagger_, "the file was converted with --stagger");
    command_->add_option("--mute", mute_, "voices to silence, 0 to 5, comma-separated")
        ->option_text("LIST")
        ->delimiter(',')
        ->check(wholeNumber(0, kVoiceCount - 1));
    chip_.addTo(*command_, "play the file's VGM through an emulated chip, ym2612 or\n"
                           "sn76489x2 (44100 Hz; default output FILE.CHIP.wav)");
}

void RenderCommand::checkUsage() const
{
    // A subcommand that was not chosen checks nothing, so its fields keep their defaults without
    // an error.
    if (!*command_)
        return;
    chip_.checkUsage(*command_);
    // rate_ keeps its default of 44100 unless --rate was given, so comparing the value is enough
    // here.
    if (!chip_.chip.empty() && rate_ != 44100)
        throw CLI::ValidationError("--rate", "a chip renders at 44100 Hz, the rate of VGM files");
    // --wave is tested by count, not by value, since an explicit --wave sine equals the default.
    if (!chip_.chip.empty() && command_->count("--wave") > 0)
        throw CLI::ValidationError("--wave", "the chip makes its own waveform; leave --wave out with --chip");
}

std::optional<int> RenderCommand::run() const
{
    if (!*command_)
        return std::nullopt;
    // Named before any work, so from here on a signal ends the command with a line naming the
    // .dat.
    setSubject(datPath_);
    std::array<bool, kVoiceCount> muted{};
    // Listing a voice twice only sets the same entry again.
    for (int v : mute_)
        muted[static_cast<std::size_t>(v)] = true;
    // The chip path gets outputPath_ as given and picks its own default name, so it branches off
    // before the preview name is made.
    if (!chip_.chip.empty())
        return renderChipFile(datPath_, outputPath_, chip_, stagger_, muted, flags_);
    const std::string output = outputPath_.empty() ? preview::previewPath(datPath_) : outputPath_;
    // A status returned here ends the command before the parameter file is read.
    if (const std::optional<int> status = endsBeforeWork(datPath_, output, flags_, {datPath_}))
        return *status;
    const std::optional<ParameterFile> file = readParameters(datPath_);
    // readParameters has already printed the reason.
    if (!file)
        return 1;
    preview::RenderSettings settings;
    settings.sampleRate = rate_;
    settings.waveform = wave_ == "square" ? preview::Waveform::Square : preview::Waveform::Sine;
    settings.staggered = stagger_;
    settings.muted = muted;
    const preview::PreviewAudio audio =
        preview::renderPreview(chip_.track ? preview::trackVoices(*file) : *file, settings);
    const std::vector<std::uint8_t> wave = preview::previewWave(audio);
    if (writeOutputFile(datPath_, output, wave.data(), wave.size(), flags_, {datPath_}) != kSuccess)
        return kFailure;
    // The note comes after the file is written, on stderr: 4410 limited samples at 44100 Hz with a
    // smallest gain of 0.5 give 0.100 s and about 6.0 dB.
    if (audio.limitedSamples > 0)
        std::fprintf(stderr,
                     "%s: note: the voices together passed full scale; %lld samples (%.3f s) were limited, "
                     "by up to %.1f dB\n",
                     platform::displayName(output).c_str(), static_cast<long long>(audio.limitedSamples),
                     static_cast<double>(audio.limitedSamples) / audio.sampleRate,
                     -20.0 * std::log10(audio.smallestGain));
    return 0;
}

} // namespace quillwave::cli
