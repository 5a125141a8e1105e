// Times `quillwave-cli plot` on the longest accepted input (600 s at 48000 Hz) stage by
// stage, in process, and prints the whole against its budget of 5 s. The baseline, measured
// in the same run, is the spectrogram on one thread: its ratio shows what the parallel
// columns bring on this machine.
#include <QGuiApplication>
#include <tbb/task_arena.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "generated_result.h"
#include "stopwatch.h"
#include "draw/plot_file.h"
#include "draw/plot_input.h"
#include "job/recording.h"

using namespace quillwave;

namespace {

using bench::Stopwatch;

constexpr int kRate = 48000;
constexpr int kSeconds = 600;

} // namespace

int main(int argc, char** argv)
{
    std::vector<char*> arguments(argv, argv + argc);
    char platformOption[] = "-platform";
    char platform[] = "offscreen";
    arguments.insert(arguments.begin() + 1, {platformOption, platform});
    int count = static_cast<int>(arguments.size());
    QGuiApplication application(count, arguments.data());

    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "quillwave-plot-bench";
    std::filesystem::create_directories(dir);
    const std::string wave = (dir / "long.wav").string();
    const std::string dat = (dir / "long.dat").string();
    bench::writeGeneratedResult(wave, dat, kSeconds, kRate);
    std::printf("plot of %d s at %d Hz, %d cores\n", kSeconds, kRate, tbb::this_task_arena::max_concurrency());

    // The command's stages as it runs them.
    Stopwatch watch;
    const Result<draw::PlotInput> input = draw::loadPlotInput(wave, dat);
    const double loading = watch.seconds();
    const double loadingCpu = watch.cpuSeconds();
    if (!input) {
        std::fprintf(stderr, "%s\n", input.message().c_str());
        return 1;
    }
    const draw::PlotScene& scene = input->scene;
    watch = {};
    const QByteArray png = draw::plotFile(scene, QSize(1600, 800), draw::PlotFormat::Png);
    const double drawing = watch.seconds();
    const double drawingCpu = watch.cpuSeconds();
    watch = {};
    const QByteArray svg = draw::plotFile(scene, QSize(1600, 800), draw::PlotFormat::Svg);
    const double drawingSvg = watch.seconds();

    // Its parts: reading alone, the spectrogram in parallel and, the baseline, on one thread.
    watch = {};
    const Recording recording = *readRecording(wave);
    const double reading = watch.seconds();
    watch = {};
    const draw::Spectrogram parallel = draw::computeSpectrogram(recording.samples, recording.sampleRate);
    const double spectrogram = watch.seconds();
    watch = {};
    tbb::task_arena one(1);
    one.execute([&] { draw::computeSpectrogram(recording.samples, recording.sampleRate); });
    const double single = watch.seconds();

    const double total = loading + drawing;
    std::printf("  read, check, spectrogram %6.2f s, %6.2f s CPU\n", loading, loadingCpu);
    std::printf("    of which reading the WAVE %.2f s, the spectrogram %.2f s (%zu MB)\n", reading, spectrogram,
                parallel.cells.size() >> 20);
    std::printf("  draw and encode PNG      %6.2f s, %6.2f s CPU (%lld KB)\n", drawing, drawingCpu,
                static_cast<long long>(png.size() >> 10));
    std::printf("  (the same as SVG          %6.2f s, %lld KB)\n", drawingSvg,
                static_cast<long long>(svg.size() >> 10));
    std::printf("plot to PNG: %.2f s, %.2f of the 5 s budget (%.2f s CPU)\n", total, total / 5.0,
                loadingCpu + drawingCpu);
    std::printf("spectrogram on one thread: %.2f s; in parallel %.2fx as fast\n", single, single / spectrogram);
    std::filesystem::remove_all(dir);
    return 0;
}
