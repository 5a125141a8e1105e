#include "cli/render_command.h"

#include <cmath>
#include <cstdio>

#include "analysis/frame_geometry.h"
#include "cli/output_file.h"
#include "cli/read_parameters.h"
#include "preview/render.h"
#include "preview/voice_tracking.h"

namespace quillwave::cli {

RenderCommand::RenderCommand(CLI::App& app)
{
    command_ = app.add_subcommand("render", "Play a parameter file's six voices into a WAVE file");
    command_->add_option("file", datPath_, ".dat file")->required();
    command_->add_option("-o,--output", outputPath_, "Output WAVE file (default: FILE.preview.wav)");
    command_->add_option("--rate", rate_, "Sample rate")->check(CLI::IsMember({44100, 48000}))->capture_default_str();
    command_->add_option("--wave", wave_, "Waveform of the voices")
        ->check(CLI::IsMember({"sine", "square"}))
        ->capture_default_str();
    command_->add_flag("--stagger", stagger_, "The file was converted with --stagger");
    command_->add_option("--mute", mute_, "Voices to silence, as dump numbers them (e.g. 0,3)")
        ->delimiter(',')
        ->check(CLI::Range(0, kVoiceCount - 1));
    chip_.addTo(*command_, "Play the file's VGM through an emulated chip (44100 Hz; default output FILE.CHIP.wav)");
}

void RenderCommand::checkUsage() const
{
    if (!*command_)
        return;
    chip_.checkUsage(*command_);
    if (!chip_.chip.empty() && rate_ != 44100)
        throw CLI::ValidationError("--rate", "a chip renders at 44100 Hz, the rate of VGM files");
    if (!chip_.chip.empty() && command_->count("--wave") > 0)
        throw CLI::ValidationError("--wave", "the chip makes its own waveform; leave --wave out with --chip");
}

std::optional<int> RenderCommand::run() const
{
    if (!*command_)
        return std::nullopt;
    std::array<bool, kVoiceCount> muted{};
    for (int v : mute_)
        muted[static_cast<std::size_t>(v)] = true;
    if (!chip_.chip.empty())
        return renderChipFile(datPath_, outputPath_, chip_, stagger_, muted);
    const std::string output = outputPath_.empty() ? preview::previewPath(datPath_) : outputPath_;
    if (outputIsAnInput(output, {datPath_}))
        return 1;
    const std::optional<ParameterFile> file = readParameters(datPath_);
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
    if (!writeOutputFile(output, wave.data(), wave.size(), {datPath_}))
        return 1;
    if (audio.limitedSamples > 0)
        std::fprintf(stderr,
                     "%s: note: the voices together passed full scale; %lld samples (%.3f s) were limited, "
                     "by up to %.1f dB\n",
                     output.c_str(), static_cast<long long>(audio.limitedSamples),
                     static_cast<double>(audio.limitedSamples) / audio.sampleRate,
                     -20.0 * std::log10(audio.smallestGain));
    return 0;
}

} // namespace quillwave::cli
