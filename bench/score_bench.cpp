// Times `quillwave-cli score` on the longest accepted input (600 s at 48000 Hz) against its
// sine preview, stage by stage, in process, and prints the whole against its budget of 5 s.
// The baseline, measured in the same run, is the same scoring on one thread: its ratio shows
// what the work pool brings on this machine.
#include <tbb/task_arena.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "generated_result.h"
#include "stopwatch.h"
#include "score/preview_score.h"
#include "score/stoi.h"

using namespace quillwave;

namespace {

using bench::Stopwatch;

constexpr int kRate = 48000;
constexpr int kSeconds = 600;

} // namespace

int main()
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "quillwave-score-bench";
    std::filesystem::create_directories(dir);
    const std::string wave = (dir / "long.wav").string();
    const std::string dat = (dir / "long.dat").string();
    bench::writeGeneratedResult(wave, dat, kSeconds, kRate);
    std::printf("score of %d s at %d Hz against the sine preview, %d cores\n", kSeconds, kRate,
                tbb::this_task_arena::max_concurrency());

    // The command's stages as it runs them.
    Stopwatch watch;
    const Result<score::ScoreInput> read = score::loadScoreInput(wave, dat, false);
    const double reading = watch.seconds();
    const double readingCpu = watch.cpuSeconds();
    if (!read) {
        std::fprintf(stderr, "%s\n", read.message().c_str());
        return 1;
    }
    const score::ScoreInput& input = *read;
    watch = {};
    preview::RenderSettings settings;
    settings.sampleRate = input.recording.sampleRate;
    const preview::PreviewAudio audio = preview::renderPreview(input.parameters, settings);
    const double rendering = watch.seconds();
    const double renderingCpu = watch.cpuSeconds();
    watch = {};
    const score::Score score = score::scoreAgainst(input.recording.samples, audio.samples, kRate);
    const double scoring = watch.seconds();
    const double scoringCpu = watch.cpuSeconds();

    // The measures apart, and the baseline: both on one thread.
    watch = {};
    score::shortTimeObjectiveIntelligibility(input.recording.samples, audio.samples, kRate);
    const double stoi = watch.seconds();
    const double stoiCpu = watch.cpuSeconds();
    watch = {};
    score::logSpectralDistance(input.recording.samples, audio.samples, kRate);
    const double lsd = watch.seconds();
    const double lsdCpu = watch.cpuSeconds();
    watch = {};
    tbb::task_arena one(1);
    one.execute([&] { score::scoreAgainst(input.recording.samples, audio.samples, kRate); });
    const double single = watch.seconds();

    const double total = reading + rendering + scoring;
    std::printf("  read and check both files %6.2f s, %6.2f s CPU\n", reading, readingCpu);
    std::printf("  render the sine preview   %6.2f s, %6.2f s CPU\n", rendering, renderingCpu);
    std::printf("  both measures             %6.2f s, %6.2f s CPU (%s, %s)\n", scoring, scoringCpu,
                score::stoiText(score.stoi).c_str(), score::lsdText(score.lsd.mean).c_str());
    std::printf("    apart: STOI %.2f s, %.2f s CPU (with its resampling); LSD %.2f s, %.2f s CPU\n", stoi, stoiCpu,
                lsd, lsdCpu);
    std::printf("score: %.2f s, %.2f of the 5 s budget (%.2f s CPU)\n", total, total / 5.0,
                readingCpu + renderingCpu + scoringCpu);
    std::printf("both measures on one thread: %.2f s; on the pool %.2fx as fast\n", single, single / scoring);
    std::filesystem::remove_all(dir);
    return 0;
}
