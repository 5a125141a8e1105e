#include "cli/plot_command.h"

#include <QGuiApplication>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <iostream>
#include <memory>

#include "cli/decode_hint.h"
#include "platform/messages.h"
#include "cli/exit_status.h"
#include "cli/help_format.h"
#include "cli/option_checks.h"
#include "cli/output_file.h"
#include "cli/process_guard.h"
#include "cli/texts.h"
#include "decode/decoded_input.h"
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

// Qt's painter does not survive memory running out: it writes through the null pointer it
// got, or waits for ever on a helper thread it could not start. So the room it needs is asked
// for first (and given back): the picture four times over, a margin for paths and scan lines,
// and a stack for each of its helper threads. Without that room the command ends with its
// one line about memory instead.
void requirePaintingRoom(QSize size)
{
    constexpr std::size_t kMegabyte = std::size_t{1} << 20;
    const std::size_t picture = static_cast<std::size_t>(size.width()) * static_cast<std::size_t>(size.height()) * 4;
    const auto threads = static_cast<std::size_t>(std::max(1, QThread::idealThreadCount()));
    // Called, not a new-expression, so that the compiler cannot leave the request out.
    ::operator delete(::operator new(4 * picture + 48 * kMegabyte + threads * 8 * kMegabyte));
}

} // namespace

PlotCommand::PlotCommand(CLI::App& app)
{
    command_ = app.add_subcommand("plot", "Draw the recording's spectrogram with the voices' tracks as PNG or SVG");
    command_->formatter(helpFormatter("quillwave-cli plot INPUT.wav FILE.dat [-o OUT.png|OUT.svg] [--width W] "
                                      "[--height H] [--score]\n"
                                      "quillwave-cli plot --decode INPUT FILE.dat [options]"));
    command_->footer("Examples:\n"
                     "  quillwave-cli plot song.wav song.dat              writes song.png\n"
                     "  quillwave-cli plot --score song.wav song.dat      with each frame's LSD under it\n"
                     "  quillwave-cli plot --decode take.flac take.dat -o take.svg");
    command_->add_option("input", wavePath_, "the recording that was converted")->option_text("INPUT")->required();
    command_->add_option("file", datPath_, "the parameter file converted from it")->option_text("FILE.dat")->required();
    command_->add_option("-o,--output", outputPath_, "the picture, .png or .svg (default: FILE with .png)")
        ->option_text("FILE")
        ->check([](const std::string& path) {
            return draw::plotFormatFor(path) ? std::string() : std::string("the plot is written as .png or .svg");
        });
    flags_.addTo(*command_);
    command_->add_option("--width", width_, "width in pixels, 320 to 8000 (default 1600)")
        ->option_text("W")
        ->check(wholeNumber(320, 8000));
    command_->add_option("--height", height_, "height in pixels, 240 to 8000 (default 800)")
        ->option_text("H")
        ->check(wholeNumber(240, 8000));
    command_->add_flag("--score", score_,
                       "draw each frame's LSD of the sine preview as a strip under\n"
                       "the picture, and both figures in the title (see score)");
    command_->add_flag("--decode", decode_, "read the recording as convert --decode does");
}

std::optional<int> PlotCommand::run() const
{
    if (!*command_)
        return std::nullopt;
    setSubject(datPath_);
    const std::string output = outputPath_.empty() ? besideParameterFile(datPath_, ".png") : outputPath_;
    if (const std::optional<int> status = endsBeforeWork(datPath_, output, flags_, {wavePath_, datPath_}))
        return *status;
    Result<draw::PlotInput> input =
        draw::loadPlotInput(wavePath_, datPath_, decode_ ? InputDecoder(decode::decodeToWave) : InputDecoder());
    if (!input) {
        std::cerr << input.message() << std::endl;
        // The recording's refusal (its message names it first), not the parameter file's.
        const bool recordingRefused =
            input.message().starts_with(wavePath_ + ": ") && !input.message().starts_with(datPath_ + ": ");
        if (!decode_ && recordingRefused)
            hintDecode(wavePath_, messages::kHintPlot);
        return kFailure;
    }
    if (score_) {
        const score::Score score = score::scorePreview(input->recording, *input->scene.parameters, {});
        input->scene.strip = lsdStrip(score.lsd);
        input->scene.title += QString::fromStdString("  (" + score::figuresText(score) + ")");
    }
    const std::unique_ptr<QGuiApplication> gui = offscreenGui();
    requirePaintingRoom(QSize(width_, height_));
    const QByteArray bytes = draw::plotFile(input->scene, QSize(width_, height_),
                                            draw::plotFormatFor(output).value_or(draw::PlotFormat::Png));
    if (bytes.isEmpty()) {
        std::cerr << platform::displayName(output) << ": cannot draw a picture of " << width_ << " x " << height_
                  << " pixels" << std::endl;
        return kFailure;
    }
    return writeOutputFile(datPath_, output, bytes.constData(), static_cast<std::size_t>(bytes.size()), flags_,
                           {wavePath_, datPath_});
}

} // namespace quillwave::cli
