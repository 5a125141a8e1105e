#include "cli/dat_commands.h"

#include <cmath>
#include <cstdio>
#include <iostream>

#include "analysis/frame_geometry.h"
#include "cli/option_checks.h"
#include "cli/output_file.h"
#include "output/parameter_file_reader.h"
#include "preview/export.h"
#include "preview/render.h"

namespace quillwave::cli {
namespace {

std::optional<ParameterFile> readOrComplain(const std::string& path)
{
    ParameterFileRead read = readParameterFile(path);
    if (!read.ok()) {
        std::cerr << path << ": " << describeFault(read) << std::endl;
        return std::nullopt;
    }
    return std::move(read.file);
}

} // namespace

DatCommands::DatCommands(CLI::App& app)
{
    dump_ = app.add_subcommand("dump", "Print the records of a parameter file");
    dump_->add_option("file", datPath_, ".dat file")->required();
    dump_->add_option("--first", first_, "First frame")->check(wholeNumber(0, kMaxFrames))->capture_default_str();
    dump_->add_option("--count", count_, "Number of frames (0 = every frame)")
        ->check(wholeNumber(0, kMaxFrames))
        ->capture_default_str();

    export_ = app.add_subcommand("export", "Write a parameter file's records as CSV or JSON");
    export_->add_option("file", datPath_, ".dat file")->required();
    export_->add_option("--format", format_, "Output format")
        ->check(CLI::IsMember({"csv", "json"}))
        ->capture_default_str();
    export_->add_option("-o,--output", outputPath_, "Output file (default: standard output)");

    render_ = app.add_subcommand("render", "Play a parameter file's six voices into a WAVE file");
    render_->add_option("file", datPath_, ".dat file")->required();
    render_->add_option("-o,--output", outputPath_, "Output WAVE file (default: FILE.preview.wav)");
    render_->add_option("--rate", rate_, "Sample rate")->check(CLI::IsMember({44100, 48000}))->capture_default_str();
    render_->add_option("--wave", wave_, "Waveform of the voices")
        ->check(CLI::IsMember({"sine", "square"}))
        ->capture_default_str();
    render_->add_flag("--stagger", stagger_, "The file was converted with --stagger");
    render_->add_option("--mute", mute_, "Voices to silence, as dump numbers them (e.g. 0,3)")
        ->delimiter(',')
        ->check(CLI::Range(0, kVoiceCount - 1));
}

std::optional<int> DatCommands::run()
{
    if (*dump_)
        return dump();
    if (*export_)
        return exportFile();
    if (*render_)
        return render();
    return std::nullopt;
}

int DatCommands::dump() const
{
    const std::optional<ParameterFile> file = readOrComplain(datPath_);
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

int DatCommands::exportFile() const
{
    const std::optional<ParameterFile> file = readOrComplain(datPath_);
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

int DatCommands::render() const
{
    const std::optional<ParameterFile> file = readOrComplain(datPath_);
    if (!file)
        return 1;
    preview::RenderSettings settings;
    settings.sampleRate = rate_;
    settings.waveform = wave_ == "square" ? preview::Waveform::Square : preview::Waveform::Sine;
    settings.staggered = stagger_;
    for (int v : mute_)
        settings.muted[static_cast<std::size_t>(v)] = true;
    const preview::PreviewAudio audio = preview::renderPreview(*file, settings);
    const std::string output = outputPath_.empty() ? preview::previewPath(datPath_) : outputPath_;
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
