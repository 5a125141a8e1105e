#include "cli/plot_command.h"

#include <QGuiApplication>
#include <cmath>
#include <iostream>
#include <memory>

#include "cli/output_file.h"
#include "draw/plot_file.h"
#include "draw/plot_input.h"
#include "output/file_names.h"
#include "score/preview_score.h"

namespace quillwave::cli {
namespace {

// Fonts and painting need a QGuiApplication. The plot shows nothing, so it asks for no
// display: the offscreen platform works the same with or without one.
std::unique_ptr<QGuiApplication> offscreenGui()
{
    static int argc = 3;
    static char name[] = "quillwave-cli";
    static char platformOption[] = "-platform";
    static char platform[] = "offscreen";
    static char* argv[] = {name, platformOption, platform, nullptr};
    // The command's own lines are its only report; Qt's notes about the session
    // (XDG_RUNTIME_DIR and the like) would read as faults of the plot.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::cerr << message.toStdString() << std::endl;
    });
    return std::make_unique<QGuiApplication>(argc, argv);
}

// Each frame's LSD of the sine preview, centred on its frame; frames that do not count
// towards the mean are left out.
std::shared_ptr<const draw::FrameStrip> lsdStrip(const score::LogSpectralDistance& lsd)
{
    auto strip = std::make_shared<draw::FrameStrip>();
    strip->name = QStringLiteral("LSD");
    strip->unit = QStringLiteral("dB");
    strip->step = double(score::kLsdHop) / lsd.sampleRate;
    strip->start = double(score::kLsdWindow - score::kLsdHop) / 2 / lsd.sampleRate;
    strip->values.resize(lsd.frames.size());
    for (std::size_t f = 0; f < lsd.frames.size(); ++f)
        strip->values[f] = lsd.counted[f] ? lsd.frames[f] : std::nan("");
    return strip;
}

} // namespace

PlotCommand::PlotCommand(CLI::App& app)
{
    command_ = app.add_subcommand("plot", "Draw the input's spectrogram with the voices' tracks as PNG or SVG");
    command_->add_option("input", wavePath_, "WAVE file that was converted")->required();
    command_->add_option("file", datPath_, ".dat file converted from it")->required();
    command_->add_option("-o,--output", outputPath_, "Output file, .png or .svg (default: FILE with .png)")
        ->check([](const std::string& path) {
            return draw::plotFormatFor(path) ? std::string() : std::string("the plot is written as .png or .svg");
        });
    command_->add_option("--width", width_, "Width in pixels")->check(CLI::Range(320, 8000))->capture_default_str();
    command_->add_option("--height", height_, "Height in pixels")->check(CLI::Range(240, 8000))->capture_default_str();
    command_->add_flag("--score", score_,
                       "Draw each frame's LSD of the sine preview as a strip under the picture, "
                       "and both figures in the title (see score)");
}

std::optional<int> PlotCommand::run() const
{
    if (!*command_)
        return std::nullopt;
    Result<draw::PlotInput> input = draw::loadPlotInput(wavePath_, datPath_);
    if (!input) {
        std::cerr << input.message() << std::endl;
        return 1;
    }
    if (score_) {
        const score::Score score = score::scorePreview(input->recording, *input->scene.parameters, {});
        input->scene.strip = lsdStrip(score.lsd);
        input->scene.title += QString::fromStdString("  (" + score::figuresText(score) + ")");
    }
    const std::unique_ptr<QGuiApplication> gui = offscreenGui();
    const std::string output = outputPath_.empty() ? besideParameterFile(datPath_, ".png") : outputPath_;
    const QByteArray bytes = draw::plotFile(input->scene, QSize(width_, height_),
                                            draw::plotFormatFor(output).value_or(draw::PlotFormat::Png));
    if (bytes.isEmpty()) {
        std::cerr << output << ": cannot draw a picture of " << width_ << " x " << height_ << " pixels" << std::endl;
        return 1;
    }
    return writeOutputFile(output, bytes.constData(), static_cast<std::size_t>(bytes.size()), {wavePath_, datPath_})
               ? 0
               : 1;
}

} // namespace quillwave::cli
