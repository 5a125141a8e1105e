/*
 * Carries out dump, export, render and plot on a parameter file, whichever subcommand the parser
 * marked. The constructor binds all four subcommands' options to one set of fields, so datPath_
 * and outputPath_ are shared and only the chosen command's values matter. run dispatches to the
 * first chosen command. Every command reads its .dat through readOrComplain, writes files through
 * writeOutputFile with its inputs named, and returns 0 on success or 1 on any failure.
 */
#include "cli/dat_commands.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <memory>

#include "analysis/frame_geometry.h"
#include "cli/option_checks.h"
#include "cli/output_file.h"
#include "draw/plot_file.h"
#include "draw/plot_input.h"
#include "output/parameter_file_reader.h"
#include "preview/export.h"
#include "preview/render.h"

namespace quillwave::cli {
namespace {

// On a failed read, prints "PATH: fault" on stderr and gives nothing. Otherwise it moves the
// parsed file out of the read result.
std::optional<ParameterFile> readOrComplain(const std::string& path)
{
    ParameterFileRead read = readParameterFile(path);
    if (!read.ok()) {
        std::cerr << path << ": " << describeFault(read) << std::endl;
        return std::nullopt;
    }
    return std::move(read.file);
}

// Only the last path component, used in the plot's title.
QString fileName(const std::string& path) { return QFileInfo(QString::fromStdString(path)).fileName(); }

// Fonts and painting need a QGuiApplication. The plot shows nothing, so it asks for no
// display: the offscreen platform works the same with or without one.
std::unique_ptr<QGuiApplication> offscreenGui()
{
    // Static storage: QGuiApplication keeps references to argc and argv for its whole life, so
    // they must outlive the returned object. The arguments select the offscreen platform.
    static int argc = 3;
    static char name[] = "quillwave-cli";
    static char platformOption[] = "-platform";
    static char platform[] = "offscreen";
    static char* argv[] = {name, platformOption, platform, nullptr};
    // The command's own lines are its only report; Qt's notes about the session
    // (XDG_RUNTIME_DIR and the like) would read as faults of the plot.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        // Debug, info and warning messages are dropped; only critical and fatal ones reach stderr.
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::cerr << message.toStdString() << std::endl;
    });
    return std::make_unique<QGuiApplication>(argc, argv);
}

} // namespace

DatCommands::DatCommands(CLI::App& app)
{
    dump_ = app.add_subcommand("dump", "Print the records of a parameter file");
    dump_->add_option("file", datPath_, ".dat file")->required();
    // capture_default_str shows the fields' starting values, 0 and 20, in the help.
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
    // Only 44100 and 48000 are accepted, and the value goes straight into
    // RenderSettings.sampleRate.
    render_->add_option("--rate", rate_, "Sample rate")->check(CLI::IsMember({44100, 48000}))->capture_default_str();
    render_->add_option("--wave", wave_, "Waveform of the voices")
        ->check(CLI::IsMember({"sine", "square"}))
        ->capture_default_str();
    render_->add_flag("--stagger", stagger_, "The file was converted with --stagger");
    // A list such as 0,3 fills mute_. Each index is range-checked so it can index settings.muted,
    // and a repeated voice only sets the same flag again.
    render_->add_option("--mute", mute_, "Voices to silence, as dump numbers them (e.g. 0,3)")
        ->delimiter(',')
        ->check(CLI::Range(0, kVoiceCount - 1));

    plot_ = app.add_subcommand("plot", "Draw the input's spectrogram with the voices' tracks as PNG or SVG");
    plot_->add_option("input", wavePath_, "WAVE file that was converted")->required();
    plot_->add_option("file", datPath_, ".dat file converted from it")->required();
    plot_->add_option("-o,--output", outputPath_, "Output file, .png or .svg (default: FILE with .png)")
        ->check([](const std::string& path) {
            return draw::plotFormatFor(path) ? std::string() : std::string("the plot is written as .png or .svg");
        });
    plot_->add_option("--width", width_, "Width in pixels")->check(CLI::Range(320, 8000))->capture_default_str();
    plot_->add_option("--height", height_, "Height in pixels")->check(CLI::Range(240, 8000))->capture_default_str();
}

std::optional<int> DatCommands::run()
{
    // Checked in this order; the first subcommand the parser selected runs.
    if (*dump_)
        return dump();
    if (*export_)
        return exportFile();
    if (*render_)
        return render();
    if (*plot_)
        return plot();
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
    // A count of 0 means through the last frame; otherwise the end is clamped to the file. For
    // example, first 10 and count 20 in a 25-frame file prints frames 10 to 24. A first at or past
    // the end prints only the headings.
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
    // Only a named output is checked against the .dat, and before reading it; output to standard
    // output skips the check.
    if (!outputPath_.empty() && outputIsAnInput(outputPath_, {datPath_}))
        return 1;
    const std::optional<ParameterFile> file = readOrComplain(datPath_);
    if (!file)
        return 1;
    const std::string text =
        preview::exportParameters(*file, format_ == "json" ? preview::ExportFormat::Json : preview::ExportFormat::Csv);
    if (outputPath_.empty()) {
        std::fwrite(text.data(), 1, text.size(), stdout);
        // A failed flush, such as a full disk or a closed pipe, makes the status 1.
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    return writeOutputFile(outputPath_, text.data(), text.size(), {datPath_}) ? 0 : 1;
}

int DatCommands::render() const
{
    // The check against the input runs on the final name, default or given, before the file is
    // read.
    const std::string output = outputPath_.empty() ? preview::previewPath(datPath_) : outputPath_;
    if (outputIsAnInput(output, {datPath_}))
        return 1;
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
    const std::vector<std::uint8_t> wave = preview::previewWave(audio);
    if (!writeOutputFile(output, wave.data(), wave.size(), {datPath_}))
        return 1;
    // The note gives the count of limited samples and their length in seconds: 4410 samples at
    // 44100 Hz is 0.100 s. It also gives the deepest cut as -20·log10 of the smallest gain, so a
    // gain of 0.5 is about 6.0 dB.
    if (audio.limitedSamples > 0)
        std::fprintf(stderr,
                     "%s: note: the voices together passed full scale; %lld samples (%.3f s) were limited, "
                     "by up to %.1f dB\n",
                     output.c_str(), static_cast<long long>(audio.limitedSamples),
                     static_cast<double>(audio.limitedSamples) / audio.sampleRate,
                     -20.0 * std::log10(audio.smallestGain));
    return 0;
}

int DatCommands::plot() const
{
    // The WAVE and the .dat are loaded together, and a failure names whichever path was at fault.
    const draw::PlotInput input = draw::loadPlotInput(wavePath_, datPath_);
    if (!input.ok()) {
        std::cerr << input.faultyPath << ": " << input.fault << std::endl;
        return 1;
    }
    // Created only once both inputs have loaded, and held until return so it outlives plotFile.
    const std::unique_ptr<QGuiApplication> gui = offscreenGui();
    draw::PlotScene scene;
    // The scene keeps pointers into input, which lives to the end of this function.
    scene.spectrogram = &input.spectrogram;
    scene.parameters = &input.parameters;
    scene.seconds = input.seconds;
    scene.title = fileName(wavePath_) + QStringLiteral(" / ") + fileName(datPath_);

    const std::string output = outputPath_.empty() ? preview::besideParameterFile(datPath_, ".png") : outputPath_;
    const QByteArray bytes =
        draw::plotFile(scene, QSize(width_, height_), draw::plotFormatFor(output).value_or(draw::PlotFormat::Png));
    // An empty result is taken as a drawing that failed at the asked size.
    if (bytes.isEmpty()) {
        std::cerr << output << ": cannot draw a picture of " << width_ << " x " << height_ << " pixels" << std::endl;
        return 1;
    }
    return writeOutputFile(output, bytes.constData(), static_cast<std::size_t>(bytes.size()), {wavePath_, datPath_})
               ? 0
               : 1;
}

} // namespace quillwave::cli
