// Converts generated signals with the fast and the reference engine in one run and prints
// the seconds each takes per second of audio, their ratio, the fast engine's time per stage
// and what its reuse saved. The reference is very slow, so it is timed on a prefix of each
// signal (the table says how long); the fast engine's output on that prefix is checked
// against it byte for byte.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <sys/resource.h>

#include "analysis/fast/fast_engine.h"
#include "analysis/fine_estimator.h"
#include "analysis/frame_buffers.h"
#include "analysis/oscillator_table.h"
#include "analysis/frame_record.h"
#include "analysis/reference_engine.h"
#include "analysis/signal_buffer.h"
#include "job/job_input.h"
#include "output/wave_writer.h"
#include "platform/files.h"
#include "platform/work_pool.h"

using namespace quillwave;

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Something like a voice over a backing: a gliding fundamental with harmonics, a held chord,
// noise bursts, pauses, and loudness that comes and goes. 16-bit samples, as a file holds them.
std::vector<std::int16_t> generateSignal(double seconds, int sampleRate)
{
    const auto count = static_cast<std::size_t>(seconds * sampleRate);
    std::vector<std::int16_t> out(count);
    std::uint32_t noise = 12345;
    double phase = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / sampleRate;
        const double pitch = 180 + 60 * std::sin(2 * M_PI * 0.7 * t) + 25 * std::sin(2 * M_PI * 5.5 * t);
        phase += 2 * M_PI * pitch / sampleRate;
        double voice = 0;
        for (int h = 1; h <= 8; ++h)
            voice += std::sin(h * phase) / h;
        const double syllable = std::max(0.0, std::sin(2 * M_PI * 2.3 * t));
        double x = 9e5 * voice * syllable;
        x += 4e5 * (std::sin(2 * M_PI * 220 * t) + std::sin(2 * M_PI * 277.18 * t) + std::sin(2 * M_PI * 329.63 * t));
        noise = noise * 1664525u + 1013904223u;
        if (std::fmod(t, 1.3) < 0.12)
            x += static_cast<double>(static_cast<std::int32_t>(noise) >> 10);
        if (std::fmod(t, 2.9) > 2.6)
            x = 0; // a pause: silent components, nothing to synthesise
        out[i] = static_cast<std::int16_t>(std::lround(std::clamp(x / 256, -32768.0, 32767.0)));
    }
    return out;
}

// A recording to time: interleaved 16-bit samples as a file holds them.
struct Recording {
    std::string name;
    int sampleRate = 44100;
    int channels = 1;
    std::vector<std::int16_t> samples;

    double seconds() const { return static_cast<double>(samples.size()) / channels / sampleRate; }
    // Its first `seconds`, whole sample frames.
    Recording prefix(double seconds) const
    {
        Recording part = *this;
        const auto frames = static_cast<std::size_t>(seconds * sampleRate);
        part.samples.resize(std::min(samples.size(), frames * static_cast<std::size_t>(channels)));
        return part;
    }
};

// A user's WAVE file, read and checked by the job's own input steps.
bool readRecording(const std::string& path, Recording& recording)
{
    WorkPool pool;
    const CheckedInput input = checkInput(pool, {path, std::nullopt});
    if (!input.accepted()) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), input.message.c_str());
        return false;
    }
    recording.name = path;
    recording.sampleRate = static_cast<int>(input.format.sampleRate);
    recording.channels = input.format.channelCount;
    const std::size_t count = static_cast<std::size_t>(input.format.sampleFrames) * recording.channels;
    recording.samples.resize(count);
    const std::uint8_t* data = input.block + input.format.dataStart;
    for (std::size_t i = 0; i < count; ++i)
        recording.samples[i] =
            static_cast<std::int16_t>(static_cast<std::uint16_t>(data[2 * i] | (data[2 * i + 1] << 8)));
    return true;
}

// A recording as a conversion reads it: a WAVE file in memory, through the job's own input
// steps (validation, the signal blocks, the padded fill), and its pristine copy.
SignalBuffer loadSignal(WorkPool& pool, const Recording& recording)
{
    const std::vector<std::uint8_t> wave = encodeWave(recording.samples, recording.channels, recording.sampleRate);
    const LoadedInput input = loadInput(pool, {"generated.wav", wave});
    if (!input.accepted()) {
        std::fprintf(stderr, "generated signal: %s\n", input.message.c_str());
        std::exit(1);
    }
    savePristine(input.signal.residual, input.signal.pristine, input.signal.sampleFrames);
    return input.signal;
}

// Processor time of the whole process so far (every thread), in seconds.
double processorSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct Run {
    double seconds = 0;
    double processor = 0; // processor seconds spent meanwhile
    std::vector<Component> components;
    std::vector<FrameRecord> records;
};

// Engine work only: preparing the job, the passes and the level pass (no file input/output).
Run runEngine(AnalysisEngine& engine, SignalBuffer& signal, int sampleRate, int passes, int framesPerSecond,
              bool staggered)
{
    restoreResidual(signal.pristine, signal.residual, signal.sampleFrames);
    auto store = std::make_unique<ComponentStore>();
    auto records = std::make_unique<OutputRecords>();
    NoProgress progress;
    const FrameGeometry geometry = makeFrameGeometry(sampleRate, framesPerSecond, staggered, signal.sampleFrames);

    Run run;
    const double processorStart = processorSeconds();
    const Clock::time_point start = Clock::now();
    engine.prepareJob(geometry);
    engine.runAnalysisPasses(geometry, passes, signal, *store, progress);
    engine.runLevelPass(geometry, *store, *records, progress);
    run.seconds = secondsSince(start);
    run.processor = processorSeconds() - processorStart;
    for (std::int32_t g = 0; g < geometry.frameCount; ++g) {
        for (int v = 0; v < kVoiceCount; ++v)
            for (int s = 0; s < kSlotsPerVoice; ++s)
                run.components.push_back(store->componentAt(g, v, s));
        run.records.push_back((*records)[g]);
    }
    return run;
}

bool sameOutput(const Run& a, const Run& b)
{
    if (a.components != b.components || a.records.size() != b.records.size())
        return false;
    for (std::size_t g = 0; g < a.records.size(); ++g)
        if (!std::equal(std::begin(a.records[g].words), std::end(a.records[g].words), std::begin(b.records[g].words)))
            return false;
    return true;
}

double percent(std::int64_t part, std::int64_t whole) { return whole > 0 ? 100.0 * part / whole : 0.0; }

double megabytes(double bytes) { return bytes / (1 << 20); }

// The memory a conversion of `path` can take at its peak, without running the analysis: the
// job's blocks as the job allocates and fills them, the store and records, and the fast
// engine's tables (the workers add only a few small buffers).
int measureMemory(const std::string& path, int framesPerSecond, int threads)
{
    WorkPool pool;
    const LoadedInput input = loadInput(pool, {path, std::nullopt});
    if (!input.accepted()) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), input.message.c_str());
        return 1;
    }
    const std::int32_t frames = input.format.sampleFrames;
    savePristine(input.signal.residual, input.signal.pristine, frames);
    auto store = std::make_unique<ComponentStore>();
    auto records = std::make_unique<OutputRecords>();
    store->reset();
    records->clear();

    const FrameGeometry geometry =
        makeFrameGeometry(static_cast<std::int32_t>(input.format.sampleRate), framesPerSecond, false, frames);
    FastEngine fast(threads);
    fast.prepareJob(geometry);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const double measured = megabytes(static_cast<double>(usage.ru_maxrss) * 1024);
    std::printf("%s: %d frames of %d samples at %d Hz, %d channels\n", path.c_str(), geometry.frameCount,
                geometry.frameLength, geometry.sampleRate, input.format.channelCount);
    std::printf("  peak resident with the job's blocks, store, records and tables: %.0f MB (%.2f GiB)\n", measured,
                measured / 1024);
    std::printf("  (of which the fast engine's tables: %.0f MB)\n", megabytes(static_cast<double>(fast.tableBytes())));
    return 0;
}

// Repeats `work` for about a fifth of a second; the calls made per second of processor time.
template <typename Work>
double callsPerSecond(Work&& work)
{
    const double start = processorSeconds();
    std::int64_t calls = 0;
    while (processorSeconds() - start < 0.2) {
        for (int i = 0; i < 16; ++i)
            work();
        calls += 16;
    }
    return calls / (processorSeconds() - start);
}

// What a stage could do: each kernel on data already in the first caches, one thread.
struct KernelRates {
    double coarseProducts = 0; // 16-bit products per second
    double fineOperations = 0; // resonator operations per second
};

KernelRates measureKernelRates(const KernelSet& kernels, int sampleRate, std::int32_t frameLength)
{
    OscillatorTable table;
    buildOscillatorTable(table);
    CoarseCandidates coarse;
    coarse.build(table, sampleRate, frameLength);
    std::vector<std::int32_t> samples(static_cast<std::size_t>(frameLength));
    std::uint32_t noise = 1;
    for (std::int32_t& x : samples) {
        noise = noise * 1664525u + 1013904223u;
        x = static_cast<std::int32_t>(noise) >> 9;
    }
    const std::size_t padded = static_cast<std::size_t>(coarse.paddedLength());
    std::vector<std::int16_t> packed(kMaxCoarseFrames * padded);
    const std::int16_t* frames[kMaxCoarseFrames];
    for (int f = 0; f < kMaxCoarseFrames; ++f) {
        coarse.packFrame(samples.data(), 0, packed.data() + f * padded);
        frames[f] = packed.data() + f * padded;
    }
    CoarseCandidates::Sums sums;
    coarse.sizeSums(sums);
    // One block of rows against as many frames as a call takes: what the scan does between two
    // reads of memory.
    const CoarseSumsInput input = coarse.sumsInput(0, CoarseCandidates::kRowBlock);
    KernelRates rates;
    rates.coarseProducts =
        callsPerSecond([&] { kernels.coarseSums(input, frames, kMaxCoarseFrames, sums.re.data(), sums.im.data()); }) *
        2.0 * CoarseCandidates::kRowBlock * static_cast<double>(padded) * kMaxCoarseFrames;

    std::vector<double> doubles(static_cast<std::size_t>(padToLanes(frameLength)), 0.0);
    for (std::int32_t n = 0; n < frameLength; ++n)
        doubles[static_cast<std::size_t>(n)] = samples[static_cast<std::size_t>(n)];
    std::vector<double> segmented(doubles.size());
    kernels.segmentSamples(doubles.data(), frameLength, segmented.data());
    double increments[kMaxRungCandidates];
    for (int k = 0; k < kMaxRungCandidates; ++k)
        increments[k] = candidateIncrement(440.0 + k, sampleRate);
    double re[kMaxRungCandidates];
    double im[kMaxRungCandidates];
    rates.fineOperations =
        callsPerSecond([&] {
            kernels.estimateCorrelations(increments, kMaxRungCandidates, segmented.data(), frameLength, re, im);
        }) *
        2.0 * kMaxRungCandidates * frameLength;
    return rates;
}

// A searching stage's work per second of audio, the rate it reached in a conversion and the
// rate its kernel reaches in cache.
struct StageRate {
    const char* stage;
    double work;
    double reached;
    double inCache;
};

// The two searching stages of a one-thread conversion with one width's kernels.
std::array<StageRate, 2> measureStages(const Recording& recording, int passes, int framesPerSecond, SimdWidth width,
                                       bool fasterForm)
{
    FastEngine engine(1, width, fasterForm);
    WorkPool pool;
    SignalBuffer signal = loadSignal(pool, recording);
    const Run run = runEngine(engine, signal, recording.sampleRate, passes, framesPerSecond, false);
    // On a busy machine the thread gets a share of a core: the stages' wall times, scaled by
    // it, stand for the processor time each took.
    const double share = std::min(1.0, run.processor / run.seconds);
    const StageTimes times = engine.stageTimes();
    const ReuseCounts reuse = engine.reuseCounts();
    const FrameGeometry geometry = makeFrameGeometry(recording.sampleRate, framesPerSecond, false, signal.sampleFrames);
    const KernelRates rates =
        measureKernelRates(kernelsFor(width, fasterForm), recording.sampleRate, geometry.frameLength);
    const double padded = (2 * pairCount(geometry.frameLength) + 31) / 32 * 32;
    const double coarseWork = 2.0 * static_cast<double>(reuse.coarseCandidates) * padded;
    // Candidates settled from the rung before or expanded from moments run no resonator of
    // their own; a moment's resonator also forms its weights.
    const double fineWork = (2.0 * static_cast<double>(reuse.measured - reuse.reused - reuse.expanded) +
                             3.0 * static_cast<double>(reuse.moments)) *
                            geometry.frameLength;
    return {StageRate{"coarse scan", coarseWork / recording.seconds(), coarseWork / (times.coarseScan * share),
                      rates.coarseProducts},
            StageRate{"fine search", fineWork / recording.seconds(), fineWork / (times.fineSearch * share),
                      rates.fineOperations}};
}

// The work of the two searching stages per second of audio, the rate each reached and what
// share of its kernel's in-cache rate that is, at every width this CPU runs (one thread); a
// width with a faster form the CPU runs shows both, and the form's gain.
void printLimits(const Recording& recording, int passes, int framesPerSecond)
{
    std::printf("\n== the limit: work per second of audio and the rate reached, one thread (%.3g s of audio)\n",
                recording.seconds());
    std::printf("   %-14s %-12s %14s %12s %12s %9s\n", "kernels", "stage", "work per s", "reached/s", "in cache/s",
                "share");
    for (const SimdWidth width : availableSimdWidths()) {
        std::vector<bool> forms{true};
        if (fasterFormFor(width) != nullptr)
            forms.push_back(false);
        std::vector<std::array<StageRate, 2>> measured;
        for (const bool fasterForm : forms) {
            measured.push_back(measureStages(recording, passes, framesPerSecond, width, fasterForm));
            for (const StageRate& row : measured.back())
                std::printf("   %-14s %-12s %12.3gG %10.3gG %10.3gG %8.0f%%\n", kernelsName(width, fasterForm).c_str(),
                            row.stage, row.work / 1e9, row.reached / 1e9, row.inCache / 1e9,
                            100.0 * row.reached / row.inCache);
        }
        if (measured.size() == 2)
            std::printf("   %s: the coarse scan %.2f times as fast as %s's own in cache, %.2f times in the "
                        "conversion\n",
                        kernelsName(width).c_str(), measured[0][0].inCache / measured[1][0].inCache,
                        simdWidthName(width), measured[0][0].reached / measured[1][0].reached);
    }
    std::printf("   (coarse scan: 16-bit products, two a sample and candidate; fine search: resonator operations,\n"
                "   two a sample and candidate resonated, three a sample and moment of an expansion. Reached:\n"
                "   the work over the stage's processor time, which also holds what is not the kernel: packing\n"
                "   the frames and picking the winners; for the fine search, loading the samples, the\n"
                "   subtractions of the chain, the candidates' frequencies, expanding the moments, settling\n"
                "   the amplitudes and the exact sums where an estimate leaves one open. A conversion runs\n"
                "   the first kernels of its width: a faster form where the CPU has one.)\n");
}

// The generated signal as a WAVE file, for timing other builds on the same input.
int writeSignal(const std::string& path, double seconds, int sampleRate)
{
    const std::vector<std::uint8_t> wave = encodeWave(generateSignal(seconds, sampleRate), 1, sampleRate);
    platform::ReplacementFile file(path);
    if (!file.created() || file.commit(wave.data(), wave.size()) != platform::ReplaceStatus::Written) {
        std::fprintf(stderr, "%s: cannot write it (%s)\n", path.c_str(), std::strerror(file.error()));
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    CLI::App app{"Quillwave benchmark: fast engine against the reference engine"};
    std::vector<double> lengths{1, 10};
    double referenceSeconds = 1;
    int passes = 4;
    int framesPerSecond = 60;
    int sampleRate = 44100;
    int threads = 0;
    std::string simd;
    bool savings = true;
    std::string memoryInput;
    app.add_option("--seconds", lengths, "Signal lengths in seconds")->capture_default_str();
    app.add_option("--reference-seconds", referenceSeconds, "Prefix of each signal the reference converts (0 = none)")
        ->capture_default_str();
    app.add_option("--passes", passes, "Analysis passes")->check(CLI::IsMember({1, 4}))->capture_default_str();
    app.add_option("--fps", framesPerSecond, "Frames per second")
        ->check(CLI::IsMember({15, 20, 30, 60}))
        ->capture_default_str();
    app.add_option("--rate", sampleRate, "Sample rate")->check(CLI::IsMember({44100, 48000}))->capture_default_str();
    app.add_option("--threads", threads, "Fast engine threads (0 = every core)")->capture_default_str();
    app.add_option("--simd", simd, "Force a vector width by name (as QUILLWAVE_SIMD)");
    bool fasterForm = true;
    app.add_flag("!--plain-kernels", fasterForm,
                 "Run the width's own kernels where the CPU has a faster form of them (avx512's vnni coarse scan)");
    app.add_flag("!--no-savings", savings, "Skip timing each shortcut switched off (first signal)");
    bool limits = true;
    app.add_flag("!--no-limits", limits, "Skip the work and rate of each searching stage at every width");
    app.add_option("--memory", memoryInput, "Only measure the peak memory a conversion of this WAVE file can take");
    std::string signalPath;
    app.add_option("--write-signal", signalPath,
                   "Only write the generated signal (the longest of --seconds) to this WAVE file");
    std::string input;
    app.add_option("input", input, "A WAVE file to time instead of the generated signals (its own rate and channels)");
    CLI11_PARSE(app, argc, argv);
    if (!memoryInput.empty())
        return measureMemory(memoryInput, framesPerSecond, threads);
    if (!signalPath.empty())
        return writeSignal(signalPath, *std::max_element(lengths.begin(), lengths.end()), sampleRate);

    SimdWidth width = chooseSimdWidth().width;
    if (!simd.empty() && !parseSimdWidth(simd, width)) {
        std::fprintf(stderr, "unknown width %s\n", simd.c_str());
        return 2;
    }
    std::vector<Recording> recordings;
    if (!input.empty()) {
        Recording file;
        if (!readRecording(input, file))
            return 1;
        sampleRate = file.sampleRate;
        recordings.push_back(std::move(file));
    } else {
        for (const double length : lengths) {
            std::vector<std::int16_t> samples = generateSignal(length, sampleRate);
            recordings.push_back({"", sampleRate, 1, std::move(samples)});
        }
    }
    FastEngine fast(threads, width, fasterForm);
    ReferenceEngine reference;
    std::printf("%d Hz, %d passes, %d frames per second; fast engine: %d threads, %s\n", sampleRate, passes,
                framesPerSecond, fast.threadCount(), fast.kernelsName().c_str());

    for (const Recording& recording : recordings) {
        WorkPool pool;
        const double length = recording.seconds();
        SignalBuffer signal = loadSignal(pool, recording);
        if (recording.name.empty())
            std::printf("\n== %.3g s signal\n", length);
        else
            std::printf("\n== %s: %.3g s, %d channels\n", recording.name.c_str(), length, recording.channels);
        const Run fastRun = runEngine(fast, signal, sampleRate, passes, framesPerSecond, false);
        const StageTimes times = fast.stageTimes();
        const ReuseCounts reuse = fast.reuseCounts();
        const LevelCounts levels = fast.levelCounts();
        const double fastRate = fastRun.seconds / length;
        std::printf("fast engine:      %8.3f s for %.3g s of audio = %.3f s per second of audio\n", fastRun.seconds,
                    length, fastRate);
        // Other work on the machine shows here: fewer cores than threads means it was busy.
        std::printf("  its threads got %.2f cores on average\n", fastRun.processor / fastRun.seconds);
        std::printf("  coarse scan %.3f s, fine search %.3f s, sweeps %.3f s, level pass %.3f s\n", times.coarseScan,
                    times.fineSearch, times.sweeps, times.levelPass);
        std::printf("  candidates: %lld measured, %.3f%% settled by their estimates, %.3f%% from the rung before's, "
                    "%.3f%% outranked unsettled, %lld left open and computed exactly; %lld phases of last winners "
                    "left open\n",
                    static_cast<long long>(reuse.measured), percent(reuse.estimated, reuse.measured),
                    percent(reuse.reused, reuse.measured), percent(reuse.outranked, reuse.measured),
                    static_cast<long long>(reuse.undecided), static_cast<long long>(reuse.winners));
        std::printf("  expansions: %lld sets of moments (%.1f moments a set) stood for %.3f%% of candidates' "
                    "resonators\n",
                    static_cast<long long>(reuse.expansions),
                    reuse.expansions > 0 ? static_cast<double>(reuse.moments) / static_cast<double>(reuse.expansions)
                                         : 0.0,
                    percent(reuse.expanded, reuse.measured));
        std::printf("  syntheses: %lld done (%lld vectors of sines left open by the estimate), %lld silent ones "
                    "skipped; frame searches: %lld run, %lld skipped (samples unchanged since the last pass)\n",
                    static_cast<long long>(reuse.syntheses), static_cast<long long>(reuse.exactSineVectors),
                    static_cast<long long>(reuse.skippedSyntheses), static_cast<long long>(reuse.searches),
                    static_cast<long long>(reuse.skippedSearches));
        std::printf("  levels: %lld settled by the bounded estimate, %lld computed in full, %lld silent\n",
                    static_cast<long long>(levels.estimated), static_cast<long long>(levels.computed),
                    static_cast<long long>(levels.silent));

        if (savings && &recording == &recordings.front()) {
            // Each exact shortcut switched off in turn: what it saves on this signal. The tables are
            // warm by now, so the baseline is timed again; each time is the best of three, as the
            // machine may be busy with other work.
            const auto bestOf3 = [&](const Shortcuts& options, Run& run) {
                fast.setShortcuts(options);
                double best = 1e300;
                for (int i = 0; i < 3; ++i) {
                    run = runEngine(fast, signal, sampleRate, passes, framesPerSecond, false);
                    best = std::min(best, run.seconds);
                }
                return best;
            };
            Run warm;
            const double baseline = bestOf3(Shortcuts{}, warm);
            std::printf("  with every shortcut (tables warm, best of 3): %.3f s\n", baseline);
            const struct {
                const char* name;
                bool Shortcuts::*flag;
            } reuses[] = {{"correlation estimates", &Shortcuts::estimateCorrelations},
                          {"skipping silent syntheses", &Shortcuts::skipSilentSyntheses},
                          {"skipping unchanged searches", &Shortcuts::skipUnchangedSearches},
                          {"bounded level estimates", &Shortcuts::estimateLevels},
                          {"synthesis sine estimates", &Shortcuts::estimateSyntheses},
                          {"meeting candidates reused", &Shortcuts::reuseMeetingCandidates},
                          {"outranking without settling", &Shortcuts::outrankWithoutSettling},
                          {"moment expansions", &Shortcuts::expandMoments}};
            for (const auto& reuse : reuses) {
                Shortcuts options;
                options.*reuse.flag = false;
                Run without;
                const double seconds = bestOf3(options, without);
                std::printf("  without %-28s %7.3f s: it saves %.3f s (%.0f%%)%s\n",
                            (std::string(reuse.name) + ":").c_str(), seconds, seconds - baseline,
                            100.0 * (seconds - baseline) / seconds,
                            sameOutput(without, warm) ? "" : "  OUTPUT DIFFERS");
            }
            fast.setShortcuts(Shortcuts{});
        }

        if (limits && &recording == &recordings.front())
            printLimits(recording, passes, framesPerSecond);

        if (referenceSeconds <= 0)
            continue;
        const double prefixSeconds = std::min(referenceSeconds, length);
        WorkPool prefixPool;
        SignalBuffer prefixSignal = loadSignal(prefixPool, recording.prefix(prefixSeconds));
        const Run referenceRun = runEngine(reference, prefixSignal, sampleRate, passes, framesPerSecond, false);
        const Run fastPrefix = runEngine(fast, prefixSignal, sampleRate, passes, framesPerSecond, false);
        const double referenceRate = referenceRun.seconds / prefixSeconds;
        std::printf("reference engine: %8.3f s for the first %.3g s = %.3f s per second of audio%s\n",
                    referenceRun.seconds, prefixSeconds, referenceRate,
                    prefixSeconds < length ? " (timed on this prefix only)" : "");
        std::printf("ratio:            %.1f times the reference's speed\n", referenceRate / fastRate);
        std::printf("identical output on the first %.3g s: %s\n", prefixSeconds,
                    sameOutput(referenceRun, fastPrefix) ? "yes" : "NO");
    }
    return 0;
}
