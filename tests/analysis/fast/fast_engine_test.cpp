// The fast engine must leave exactly what the reference engine leaves: every component of
// the store and every record, for every option, thread count and vector width.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "analysis/coarse_scan.h"
#include "analysis/fast/coarse_candidates.h"
#include "analysis/fast/fast_engine.h"
#include "analysis/fast/frame_search.h"
#include "analysis/fast/kernel_registry.h"
#include "analysis/fine_estimator.h"
#include "analysis/frame_buffers.h"
#include "analysis/frequency_grid.h"
#include "analysis/reference_engine.h"
#include "analysis_test_signal.h"
#include "engine_test_job.h"

namespace quillwave {
namespace {

// What an engine leaves behind: every store cell of the job's frames and every record.
struct EngineOutput {
    bool finished = false;
    std::vector<Component> components;
    std::vector<std::vector<std::int32_t>> records;
};

EngineOutput runEngine(AnalysisEngine& engine, const FrameGeometry& geometry, int passCount,
                       const std::vector<std::int32_t>& samples, UnitProgress& progress)
{
    test::PaddedSignal signal(samples);
    auto store = std::make_unique<ComponentStore>();
    auto records = std::make_unique<OutputRecords>();
    engine.prepareJob(geometry);
    EngineOutput out;
    out.finished = engine.runAnalysisPasses(geometry, passCount, signal.buffer, *store, progress) &&
                   engine.runLevelPass(geometry, *store, *records, progress);
    for (std::int32_t g = 0; g < geometry.frameCount; ++g) {
        for (int v = 0; v < kVoiceCount; ++v)
            for (int s = 0; s < kSlotsPerVoice; ++s)
                out.components.push_back(store->componentAt(g, v, s));
        out.records.emplace_back(std::begin((*records)[g].words), std::end((*records)[g].words));
    }
    return out;
}

EngineOutput runEngine(AnalysisEngine& engine, const FrameGeometry& geometry, int passCount,
                       const std::vector<std::int32_t>& samples)
{
    NoProgress progress;
    return runEngine(engine, geometry, passCount, samples, progress);
}

// Where two outputs first differ, in words a reader can follow.
std::string firstDifference(const EngineOutput& expected, const EngineOutput& actual)
{
    if (expected.finished != actual.finished)
        return "one finished, the other did not";
    for (std::size_t i = 0; i < expected.components.size(); ++i) {
        const Component& e = expected.components[i];
        const Component& a = actual.components[i];
        if (!(e == a))
            return "frame " + std::to_string(i / 84) + " voice " + std::to_string(i % 84 / 14) + " slot " +
                   std::to_string(i % 14) + ": " + std::to_string(e.amplitude) + "/" + std::to_string(e.frequencyE4) +
                   "/" + std::to_string(e.phase16) + " expected, got " + std::to_string(a.amplitude) + "/" +
                   std::to_string(a.frequencyE4) + "/" + std::to_string(a.phase16);
    }
    for (std::size_t g = 0; g < expected.records.size(); ++g)
        if (expected.records[g] != actual.records[g])
            return "record " + std::to_string(g);
    return "";
}

enum class Signal { Mixed, Silent };

// Something for every path: steady tones, a chirp, a burst of noise, a stretch of silence
// (silent components), a stretch near full scale.
std::vector<std::int32_t> makeSignal(Signal kind, int count, int sampleRate)
{
    if (kind == Signal::Silent)
        return std::vector<std::int32_t>(static_cast<std::size_t>(count), 0);
    std::vector<std::int32_t> out =
        test::toneSignal(count, sampleRate, {{330, 1.2e6}, {1870, 6e5, 1}, {6100, 2e5}, {7990, 1e5}});
    std::uint32_t noise = 7;
    for (int i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / sampleRate;
        const double part = static_cast<double>(i) / count;
        double x = out[static_cast<std::size_t>(i)] + 9e5 * std::sin(2 * M_PI * (150 * t + 0.5 * 15000 * t * t));
        if (part > 0.3 && part < 0.4) {
            noise = noise * 1664525u + 1013904223u;
            x += static_cast<double>(static_cast<std::int32_t>(noise) >> 9);
        }
        if (part > 0.55 && part < 0.7)
            x = 0;
        if (part > 0.8)
            x = x > 0 ? 8388352 - (i % 97) * 1000 : -8388608 + (i % 89) * 1000;
        out[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(x);
    }
    return out;
}

struct Case {
    const char* name;
    int sampleRate;
    int framesPerSecond;
    bool staggered;
    int passCount;
    int milliseconds;
    Signal signal;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Short enough for the reference to stay quick, long enough for several frames: every frame
// length, both rates, stagger on and off, one pass and four.
const Case kCases[] = {
    {"defaults_4_passes", 44100, 60, false, 4, 60, Signal::Mixed},
    {"rate48000_15fps_staggered", 48000, 15, true, 1, 250, Signal::Mixed},
    {"odd_frames_20fps_staggered", 44100, 20, true, 1, 120, Signal::Mixed},
    {"rate48000_30fps_4_passes_staggered", 48000, 30, true, 4, 45, Signal::Mixed},
    {"rate48000_60fps", 48000, 60, false, 1, 200, Signal::Mixed},
    {"rate44100_30fps", 44100, 30, false, 1, 150, Signal::Mixed},
    {"silence", 44100, 60, false, 4, 30, Signal::Silent},
    {"empty_input", 44100, 60, false, 4, 0, Signal::Mixed},
};

class FastEngineIdentity : public ::testing::TestWithParam<Case> {};

TEST_P(FastEngineIdentity, LeavesTheReferenceStoreAndRecordsAtEveryWidthAndThreadCount)
{
    const Case c = GetParam();
    const std::vector<std::int32_t> samples = makeSignal(c.signal, c.sampleRate * c.milliseconds / 1000, c.sampleRate);
    const FrameGeometry geometry =
        makeFrameGeometry(c.sampleRate, c.framesPerSecond, c.staggered, static_cast<std::int32_t>(samples.size()));
    ReferenceEngine reference;
    const EngineOutput expected = runEngine(reference, geometry, c.passCount, samples);
    ASSERT_TRUE(expected.finished);

    // Every width on two threads; the widest also on one thread, and again for a second job
    // on the same engine, whose kept tables must not sway it.
    for (const SimdWidth width : availableSimdWidths()) {
        FastEngine fast(2, width);
        EXPECT_EQ(firstDifference(expected, runEngine(fast, geometry, c.passCount, samples)), "")
            << simdWidthName(width) << ", 2 threads";
    }
    FastEngine single(1, supportedSimdWidth());
    EXPECT_EQ(firstDifference(expected, runEngine(single, geometry, c.passCount, samples)), "") << "one thread";
    EXPECT_EQ(firstDifference(expected, runEngine(single, geometry, c.passCount, samples)), "") << "second job";
}

INSTANTIATE_TEST_SUITE_P(Cases, FastEngineIdentity, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Records what the engine reports, and can answer "aborted" at a chosen call.
// A search whose samples have not changed since the previous pass is skipped: silence settles
// after the first pass. With stagger a frame overlaps two of each other voice, so what a tone
// leaves behind travels on through the silence before it settles; there the engine with the
// skipping is held against itself without, which the other tests hold against the reference.
TEST(FastEngineReuse, SkipsOnlySearchesWhoseSamplesAreUnchanged)
{
    for (const bool staggered : {false, true}) {
        SCOPED_TRACE(staggered ? "staggered" : "not staggered");
        std::vector<std::int32_t> samples = test::toneSignal(44100 / 20, 44100, {{440, 2e6}, {2950, 5e5}});
        samples.resize(samples.size() + (staggered ? 44100 / 2 : 44100 / 20), 0);
        const FrameGeometry geometry =
            makeFrameGeometry(44100, 30, staggered, static_cast<std::int32_t>(samples.size()));
        FastEngine fast(2);
        const EngineOutput skipping = runEngine(fast, geometry, 4, samples);
        const ReuseCounts counts = fast.reuseCounts();
        EXPECT_EQ(counts.searches + counts.skippedSearches, 4 * kVoiceCount * geometry.frameCount);
        EXPECT_GT(counts.skippedSearches, 3 * kVoiceCount) << "silent frames in the last three passes";
        EXPECT_GT(counts.searches, kVoiceCount * geometry.frameCount + 3 * kVoiceCount) << "the tone's frames";

        EngineOutput expected;
        if (staggered) {
            Shortcuts noSkipping;
            noSkipping.skipUnchangedSearches = false;
            fast.setShortcuts(noSkipping);
            expected = runEngine(fast, geometry, 4, samples);
            EXPECT_EQ(fast.reuseCounts().skippedSearches, 0);
        } else {
            ReferenceEngine reference;
            expected = runEngine(reference, geometry, 4, samples);
        }
        EXPECT_EQ(firstDifference(expected, skipping), "");
    }
}

// Each shortcut can be switched off to measure it; none may change a bit.
TEST(FastEngineReuse, EveryShortcutIsExact)
{
    const std::vector<std::int32_t> samples = makeSignal(Signal::Mixed, 44100 / 8, 44100);
    const FrameGeometry geometry = makeFrameGeometry(44100, 60, false, static_cast<std::int32_t>(samples.size()));
    FastEngine fast(2);
    const EngineOutput expected = runEngine(fast, geometry, 4, samples);
    for (int off = 0; off < 8; ++off) {
        Shortcuts shortcuts;
        bool* switches[] = {&shortcuts.estimateCorrelations,   &shortcuts.skipSilentSyntheses,
                            &shortcuts.skipUnchangedSearches,  &shortcuts.estimateLevels,
                            &shortcuts.estimateSyntheses,      &shortcuts.reuseMeetingCandidates,
                            &shortcuts.outrankWithoutSettling, &shortcuts.expandMoments};
        *switches[off] = false;
        fast.setShortcuts(shortcuts);
        EXPECT_EQ(firstDifference(expected, runEngine(fast, geometry, 4, samples)), "") << "shortcut " << off << " off";
    }
}

// The shortcuts must keep taking effect, not only stay exact: on a fixed signal, with the
// output checked against the reference elsewhere, each settles at least a floor's worth of
// work (a bound loosened by mistake, or a shortcut switched off, shows here, not only in the
// time). The counts are deterministic for a width; the floors sit well below what every
// width settles today.
TEST(FastEngineReuse, EveryShortcutSettlesItsShareOfTheWork)
{
    const std::vector<std::int32_t> samples = makeSignal(Signal::Mixed, 44100 / 5, 44100);
    const FrameGeometry geometry = makeFrameGeometry(44100, 60, false, static_cast<std::int32_t>(samples.size()));
    for (const SimdWidth width : availableSimdWidths()) {
        SCOPED_TRACE(simdWidthName(width));
        FastEngine fast(2, width);
        ASSERT_TRUE(runEngine(fast, geometry, 4, samples).finished);
        const ReuseCounts reuse = fast.reuseCounts();
        const LevelCounts levels = fast.levelCounts();
        const std::int64_t frameSearches = 4 * kVoiceCount * geometry.frameCount;
        const std::int64_t units = kVoiceCount * geometry.frameCount;
        ASSERT_EQ(reuse.searches + reuse.skippedSearches, frameSearches);
        ASSERT_EQ(levels.estimated + levels.computed + levels.silent, units);
        // Today: 1039 of 204624 amplitudes left open (0.5%), and 178 phases of 3864 winners.
        EXPECT_EQ(reuse.estimated + reuse.reused + reuse.undecided + reuse.outranked, reuse.measured);
        // Today: 63156 of 204624 candidates could not take the lead and were left unsettled.
        EXPECT_GE(reuse.outranked * 5, reuse.measured) << reuse.outranked << " outranked";
        // Today: 46125 of 204624 candidates settled from the rung before (a rung's 4N meets its N).
        EXPECT_GE(reuse.reused * 6, reuse.measured) << reuse.reused << " settled from the rung before";
        // Today: 138325 of 204624 candidates estimated from 3864 sets of moments (no resonator
        // of their own), one set a component.
        EXPECT_GE(reuse.expanded * 2, reuse.measured) << reuse.expanded << " estimated from moments";
        EXPECT_LE(reuse.expansions, reuse.searches * kSlotsPerVoice) << reuse.expansions << " sets of moments";
        EXPECT_LE(reuse.undecided * 50, reuse.measured) << reuse.undecided << " amplitudes left open";
        EXPECT_LE(reuse.winners * 100, 15 * reuse.searches * kSlotsPerVoice) << reuse.winners << " phases left open";
        // Today: 2968 of 9425 syntheses skipped as silent, 36 of 312 searches as unchanged.
        EXPECT_GE(reuse.skippedSyntheses * 5, reuse.syntheses + reuse.skippedSyntheses) << reuse.skippedSyntheses;
        EXPECT_GE(reuse.skippedSearches * 20, frameSearches) << reuse.skippedSearches;
        // Today: 32 vectors of sines left open by the estimate, of 594044 (AVX-512) to 4745895 (scalar).
        const std::int64_t sineVectors = reuse.syntheses * ((geometry.frameLength + kernelsFor(width).levelLanes - 1) /
                                                            kernelsFor(width).levelLanes);
        EXPECT_LE(reuse.exactSineVectors * 1000, sineVectors)
            << reuse.exactSineVectors << " vectors of sines left open";
        // Today: the coarse scans form the amplitudes of 36736 of 290076 candidates; the others
        // cannot beat the lead.
        EXPECT_EQ(reuse.coarseCandidates, 1051 * reuse.searches);
        EXPECT_LE(reuse.coarseAmplitudes * 4, reuse.coarseCandidates) << reuse.coarseAmplitudes << " formed";
        // Today: every level that is not silent is settled by its estimate.
        EXPECT_LE(levels.computed * 10, levels.estimated + levels.computed) << levels.computed << " computed";
    }
}

class RecordingProgress final : public UnitProgress {
public:
    // `slowFirstCheck`: the first check takes that long, as if the batch's units were slow.
    explicit RecordingProgress(int abortAtCall = 0, std::chrono::milliseconds slowFirstCheck = {})
        : abortAtCall_(abortAtCall), slowFirstCheck_(slowFirstCheck)
    {}

    void startUnit() override { ++started; }
    bool finishUnit(const UnitPosition& last, int units) override
    {
        EXPECT_EQ(started, static_cast<int>(calls.size()) + 1) << "every batch is started before it finishes";
        if (calls.empty())
            std::this_thread::sleep_for(slowFirstCheck_);
        calls.push_back({last, units});
        return static_cast<int>(calls.size()) != abortAtCall_;
    }

    struct Call {
        UnitPosition last;
        int units;
    };
    std::vector<Call> calls;
    int started = 0;

private:
    int abortAtCall_;
    std::chrono::milliseconds slowFirstCheck_;
};

std::int64_t unitsIn(const std::vector<RecordingProgress::Call>& calls, Stage stage)
{
    std::int64_t units = 0;
    for (const auto& c : calls)
        units += c.last.stage == stage ? c.units : 0;
    return units;
}

TEST(FastEngineProgress, ReportsEveryUnitOfBothPhasesInBatches)
{
    const std::vector<std::int32_t> samples = makeSignal(Signal::Mixed, 44100 / 4, 44100);
    const FrameGeometry geometry = makeFrameGeometry(44100, 60, false, static_cast<std::int32_t>(samples.size()));
    FastEngine fast(2);
    RecordingProgress progress;
    ASSERT_TRUE(runEngine(fast, geometry, 4, samples, progress).finished);

    const std::int32_t frames = geometry.frameCount;
    EXPECT_EQ(unitsIn(progress.calls, Stage::Analysis), 4 * kVoiceCount * frames);
    EXPECT_EQ(unitsIn(progress.calls, Stage::Levels), kVoiceCount * frames);
    // In order, each batch ending where the units so far end, and the remaining count of the
    // progress clock's estimate follows from it.
    std::int64_t done = 0;
    Stage stage = Stage::Analysis;
    for (const auto& c : progress.calls) {
        if (c.last.stage != stage) {
            stage = c.last.stage;
            done = 0;
        }
        done += c.units;
        const std::int64_t position =
            (static_cast<std::int64_t>(c.last.pass) * kVoiceCount + c.last.voice) * frames + c.last.frame + 1;
        EXPECT_EQ(position, done);
        EXPECT_EQ(c.last.frameCount, frames);
        EXPECT_EQ(c.last.passCount, stage == Stage::Analysis ? 4 : 1);
    }
    EXPECT_GE(progress.calls.size(), 5u * kVoiceCount) << "a check in every voice of every pass and of the levels";
}

TEST(FastEngineProgress, KeepsATaskForEveryThreadWhenUnitsAreSlow)
{
    // On a slow or emulated processor a batch of 32 frames can take longer than the progress
    // checks' target; the batches must not shrink below one coarse-scan task (32 frames) per
    // thread, or one thread works while the other sleeps.
    const std::vector<std::int32_t> samples = makeSignal(Signal::Mixed, 44100 * 3, 44100);
    const FrameGeometry geometry = makeFrameGeometry(44100, 60, false, static_cast<std::int32_t>(samples.size()));
    FastEngine fast(2);
    RecordingProgress progress(0, std::chrono::milliseconds(800));
    ASSERT_TRUE(runEngine(fast, geometry, 1, samples, progress).finished);
    ASSERT_GE(progress.calls.size(), 2u);
    EXPECT_EQ(progress.calls[0].units, 64);
    EXPECT_GE(progress.calls[1].units, 64) << "the batch after a slow one";
}

TEST(FastEngineProgress, StopsAtOnceWhenAborted)
{
    const std::vector<std::int32_t> samples = makeSignal(Signal::Mixed, 44100 / 10, 44100);
    const FrameGeometry geometry = makeFrameGeometry(44100, 60, false, static_cast<std::int32_t>(samples.size()));
    test::PaddedSignal signal(samples);
    auto store = std::make_unique<ComponentStore>();
    auto records = std::make_unique<OutputRecords>();
    FastEngine fast(2);
    fast.prepareJob(geometry);

    RecordingProgress analysis(3);
    EXPECT_FALSE(fast.runAnalysisPasses(geometry, 4, signal.buffer, *store, analysis));
    EXPECT_EQ(analysis.calls.size(), 3u) << "no batch after the abort";

    RecordingProgress levels(2);
    EXPECT_FALSE(fast.runLevelPass(geometry, *store, *records, levels));
    EXPECT_EQ(levels.calls.size(), 2u);
}

// Frames that reach the corners of the fixed-point and floating-point paths: a tone at the
// frequency ceiling, full scale both ways, samples that pack beyond 16 bits (and wrap),
// noise, and silence.
std::vector<std::vector<std::int32_t>> edgeFrames(std::int32_t m, int sampleRate)
{
    std::vector<std::vector<std::int32_t>> frames;
    frames.push_back(test::toneSignal(m, sampleRate, {{7999.0, 3e6}, {61.0, 1e6}}));
    std::vector<std::int32_t> loud(static_cast<std::size_t>(m));
    std::vector<std::int32_t> wrapping(static_cast<std::size_t>(m));
    std::vector<std::int32_t> noise(static_cast<std::size_t>(m));
    std::uint32_t x = 99;
    for (std::int32_t i = 0; i < m; ++i) {
        loud[static_cast<std::size_t>(i)] = i % 3 == 0 ? 8388352 : -8388608;
        wrapping[static_cast<std::size_t>(i)] = (i % 5 - 2) * 16776960 + i;
        x = x * 1664525u + 1013904223u;
        noise[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(x) >> 8;
    }
    frames.push_back(loud);
    frames.push_back(wrapping);
    frames.push_back(noise);
    frames.push_back(std::vector<std::int32_t>(static_cast<std::size_t>(m), 0));
    return frames;
}

struct Frame {
    int sampleRate;
    std::int32_t length;
};

class FastStages : public ::testing::TestWithParam<Frame> {};

TEST_P(FastStages, CoarseScanFindsTheReferenceIndex)
{
    const auto [rate, m] = GetParam();
    OscillatorTable table;
    buildOscillatorTable(table);
    CoarseCandidates coarse;
    coarse.build(table, rate, m);
    const auto edges = edgeFrames(m, rate);
    const auto padded = static_cast<std::size_t>(coarse.paddedLength());
    // Each edge frame's index and every candidate's amplitude, as the reference scan forms them.
    std::vector<std::int32_t> expected;
    std::vector<std::vector<std::int32_t>> amplitudes;
    std::vector<std::int16_t> packedEdges(edges.size() * padded);
    FrameBuffers buffers;
    buildWindow(buffers, m);
    const double ratio = gridRatio(kCoarseStepsPerSpan);
    for (std::size_t e = 0; e < edges.size(); ++e) {
        prepareFrame(buffers, edges[e].data(), 0, m);
        expected.push_back(coarseScan(buffers.packed.data(), pairCount(m), m, rate, table));
        amplitudes.emplace_back();
        for (std::int32_t c = 0; c < coarse.candidates(); ++c)
            amplitudes.back().push_back(coarseAmplitude(buffers.packed.data(), pairCount(m), m,
                                                        coarsePhaseIncrement(gridFrequency(ratio, c), rate), table));
        coarse.packFrame(edges[e].data(), 0, packedEdges.data() + e * padded);
    }
    // A full scan and one of 13 frames: every count of frames a call of the kernel takes at once
    // (8 or 4 at a time, then what is left) meets the rows.
    const std::size_t frameCount = CoarseCandidates::kScanFrames + 13;
    std::vector<const std::int16_t*> pointers;
    for (std::size_t f = 0; f < frameCount; ++f)
        pointers.push_back(packedEdges.data() + f % edges.size() * padded);
    CoarseCandidates::Sums sums;
    coarse.sizeSums(sums);
    const auto blocked = static_cast<std::size_t>(coarse.blockedCandidates());
    for (const SimdWidth width : availableSimdWidths()) {
        for (std::size_t first = 0; first < frameCount; first += CoarseCandidates::kScanFrames) {
            const int count =
                static_cast<int>(std::min<std::size_t>(CoarseCandidates::kScanFrames, frameCount - first));
            std::int32_t indices[CoarseCandidates::kScanFrames];
            coarse.scan(kernelsFor(width), pointers.data() + first, count, sums, indices);
            for (int k = 0; k < count; ++k) {
                const std::size_t e = (first + static_cast<std::size_t>(k)) % edges.size();
                EXPECT_EQ(indices[k], expected[e]) << simdWidthName(width) << ", frame " << first + k;
                int differing = 0;
                for (std::int32_t c = 0; c < coarse.candidates(); ++c) {
                    const std::size_t at = static_cast<std::size_t>(k) * blocked + static_cast<std::size_t>(c);
                    if (coarseAmplitudeFromSums(sums.re[at], sums.im[at], m) !=
                        amplitudes[e][static_cast<std::size_t>(c)])
                        ++differing;
                }
                EXPECT_EQ(differing, 0) << simdWidthName(width) << ", frame " << first + k << ": amplitudes differ";
            }
        }
    }
}

TEST_P(FastStages, RefinementGivesTheReferenceComponent)
{
    const auto [rate, m] = GetParam();
    FastJob estimated;
    for (std::size_t rank = 0; rank < estimated.ratios.size(); ++rank)
        estimated.ratios[rank] = gridRatio(kCoarseStepsPerSpan << (2 * rank));
    estimated.sampleRate = rate;
    estimated.frameLength = m;
    // And every rung computed row by row.
    FastJob computed = estimated;
    computed.shortcuts.estimateCorrelations = false;

    FrameBuffers buffers;
    buildWindow(buffers, m);
    for (const SimdWidth width : availableSimdWidths()) {
        for (FastJob* job : {&estimated, &computed}) {
            job->kernels = &kernelsFor(width);
            FrameSearcher searcher;
            searcher.configure(*job);
            for (const auto& frame : edgeFrames(m, rate)) {
                prepareFrame(buffers, frame.data(), 0, m);
                searcher.loadSamples(frame.data(), 0, m);
                // The ends of the grid, where candidates are skipped, and its middle.
                for (const std::int32_t coarse : {0, 3, 517, 1047, 1050}) {
                    for (const Ladder* ladder : {&kSlot0Ladder, &kChainLadder}) {
                        EXPECT_EQ(searcher.refine(*job, coarse, *ladder),
                                  refineComponent(buffers.reversed.data(), m, rate, coarse, *ladder))
                            << simdWidthName(width) << ", coarse index " << coarse
                            << (job == &estimated ? ", estimated" : ", computed");
                    }
                }
            }
        }
    }
}

// An odd and an even frame, and the longest.
INSTANTIATE_TEST_SUITE_P(Lengths, FastStages,
                         ::testing::Values(Frame{44100, 735}, Frame{48000, 800}, Frame{48000, 3200}),
                         [](const ::testing::TestParamInfo<Frame>& info) {
                             return std::to_string(info.param.sampleRate) + "_" + std::to_string(info.param.length);
                         });

// Through the whole job, as the command line runs it: the fast engine writes the committed
// golden files byte for byte.
TEST(FastEngineJob, WritesTheGoldenFiles)
{
    const struct {
        const char* name;
        test::JobOptionsUnderTest options;
    } goldens[] = {{"golden_44100_mono", {60, false, 4}}, {"golden_48000_stereo", {30, true, 1}}};
    for (const auto& g : goldens) {
        const std::filesystem::path data(QUILLWAVE_TEST_DATA);
        const auto expected = test::readFile(data / (std::string(g.name) + ".dat"));
        ASSERT_FALSE(expected.empty()) << g.name;
        test::TempDir dir;
        const auto out =
            test::convertFile(data / (std::string(g.name) + ".wav"), dir / "out.dat", g.options, EngineKind::Fast);
        EXPECT_EQ(out.messages, std::vector<std::string>{messages::kFinished});
        EXPECT_TRUE(out.file == expected) << g.name;
    }
}

} // namespace
} // namespace quillwave
