/*
 * Tests the analysis building blocks and the reference engine's pass loop. It checks
 * single-component subtraction and wrapping, restoring and subtracting the other voices at each
 * voice's own frame start, and searching one voice's frame. It also checks that the engine reports
 * units in voice-major order, stops as soon as progress refuses, and gives voices results that
 * later passes change.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "analysis/analysis_passes.h"
#include "analysis/reference_engine.h"
#include "analysis_test_signal.h"

namespace quillwave {
namespace {

TEST(SubtractComponent, SubtractsTheSineOverOneFrameOnly)
{
    const Component c{1000000, 12345678, 16384}; // 1234.5678 Hz, starting at its peak
    std::vector<std::int32_t> residual(2000, 0);
    // Subtracts the component from sample 100 for 800 samples at 48 kHz, and touches nothing
    // outside that span.
    subtractComponent(residual.data(), 100, 800, 48000, c);

    // The component starts at its peak, so the whole amplitude comes off the zero residual.
    EXPECT_EQ(residual[100], -1000000);
    const double omega = 2 * M_PI * 1234.5678 / 48000;
    for (int i = 0; i < 2000; ++i) {
        const int n = i - 100;
        if (n < 0 || n >= 800) {
            ASSERT_EQ(residual[static_cast<std::size_t>(i)], 0) << i;
            continue;
        }
        // The negated sine is truncated towards zero, with one unit allowed for rounding; at n =
        // 0, sin(π/2) = 1 gives −1000000.
        const double expected = -std::trunc(std::sin(M_PI / 2 + omega * n) * 1000000);
        ASSERT_NEAR(residual[static_cast<std::size_t>(i)], expected, 1.0) << n;
    }

    const std::vector<std::int32_t> before = residual;
    subtractComponent(residual.data(), 100, 800, 48000, {0, 12345678, 16384});
    EXPECT_EQ(residual, before) << "an absent component changes nothing";
}

TEST(SubtractComponent, WrapsASampleThatLeavesThe32BitRange)
{
    std::vector<std::int32_t> residual(735, 0);
    residual[0] = std::numeric_limits<std::int32_t>::min();
    subtractComponent(residual.data(), 0, 735, 44100, {1, 10000000, 16384});
    // The test expects wrapping: the minimum int32 minus an amplitude-1 peak becomes the maximum
    // rather than saturating.
    EXPECT_EQ(residual[0], std::numeric_limits<std::int32_t>::max());
}

TEST(SubtractOtherVoices, RestoresThenSubtractsEachComponentAtItsOwnVoicesStart)
{
    // 30 frames per second, staggered: voice 0 starts its frames a sixtieth (735) early.
    const FrameGeometry g = makeFrameGeometry(44100, 30, true, 4000);
    // At 30 frames per second a frame is 44100 / 30 = 1470 samples, and voice 0 starts half of
    // that, 735, earlier.
    ASSERT_EQ(frameStart(g, 1, 0), kPadSamples + 1470 - 735);
    ASSERT_EQ(frameStart(g, 1, 1), kPadSamples + 1470);
    test::PaddedSignal signal(std::vector<std::int32_t>(4000, 0));
    auto store = std::make_unique<ComponentStore>();
    // Voice 0 holds the sine in slot 13 of frame 1, and voice 1 holds the same sine in slot 0.
    store->storeComponent(1, 0, 13, {500000, 10000000, 16384});
    store->storeComponent(1, 1, 0, {500000, 10000000, 16384});

    // True when the residual holds one peak-phase sine of 500000 starting at `from` and
    // nothing outside that frame.
    const std::size_t used = 4000 + 2 * kPadSamples;
    const auto onlyFrameAt = [&](std::int32_t from) {
        const auto& r = signal.residualVector();
        for (std::size_t i = 0; i < used; ++i) {
            const bool inside = i >= static_cast<std::size_t>(from) && i < static_cast<std::size_t>(from) + 1470;
            if (!inside && r[i] != 0)
                return false;
        }
        return r[static_cast<std::size_t>(from)] == -500000;
    };

    // The 99s can only vanish if the residual is first restored from the all-zero pristine copy
    // before the subtraction.
    std::fill(signal.residual(), signal.residual() + used, 99); // scratch from an earlier voice
    subtractOtherVoices(g, *store, signal.buffer, 1);
    EXPECT_TRUE(onlyFrameAt(frameStart(g, 1, 0))) << "voice 0's slot 13, at voice 0's frame start";

    // The residual still holds voice 0's sine here, so the check passing shows it was restored
    // again before voice 1's component came off.
    subtractOtherVoices(g, *store, signal.buffer, 0);
    EXPECT_TRUE(onlyFrameAt(frameStart(g, 1, 1))) << "voice 1's slot 0, at voice 1's frame start";
}

TEST(SearchVoiceFrame, SearchesAtTheVoicesOwnFrameStart)
{
    // A burst that fills exactly frame 1 of voice 1; voice 0's frames straddle it.
    const FrameGeometry g = makeFrameGeometry(44100, 30, true, 4410);
    // Zeroing everything outside samples 1470 to 2939 leaves the 1500 Hz burst exactly within
    // voice 1's frame 1.
    auto samples = test::toneSignal(4410, 44100, {{1500.0, 2000000}});
    for (std::size_t i = 0; i < samples.size(); ++i)
        if (i < 1470 || i >= 2940)
            samples[i] = 0;
    test::PaddedSignal signal(samples);
    OscillatorTable table;
    buildOscillatorTable(table);
    FrameBuffers buffers;
    buildWindow(buffers, g.frameLength);
    auto store = std::make_unique<ComponentStore>();

    // Searching voice 1's frame 1 straight on the residual should find the whole burst in slot 0;
    // frequencyE4 15000000 matches 1500 Hz.
    searchVoiceFrame(g, table, buffers, signal.residual(), *store, 1, 1);
    EXPECT_NEAR(store->componentAt(1, 1, 0).amplitude, 2000000, 20000);
    EXPECT_NEAR(store->componentAt(1, 1, 0).frequencyE4, 15000000, 10000);

    // A fresh signal lets voice 0's searches start from the untouched burst, whatever the first
    // search left behind.
    test::PaddedSignal fresh(samples);
    for (std::int32_t frame : {1, 2}) {
        searchVoiceFrame(g, table, buffers, fresh.residual(), *store, 0, frame);
        // Voice 0's frames 1 and 2 each overlap half the burst, so each finds about half its
        // amplitude.
        EXPECT_NEAR(store->componentAt(frame, 0, 0).amplitude, 1000000, 50000) << "half the burst";
    }
}

// Records the frame units an engine reports, and aborts at a chosen one.
class RecordingProgress final : public UnitProgress {
public:
    std::size_t abortAt = 0; // 0: never
    int started = 0;
    std::vector<UnitPosition> finished;

    void startUnit() override { ++started; }
    // Each finish must follow exactly one start and cover one unit. Returning false asks the
    // engine to stop, and it does so when the count reaches abortAt.
    bool finishUnit(const UnitPosition& last, int units) override
    {
        EXPECT_EQ(units, 1);
        EXPECT_EQ(static_cast<std::size_t>(started), finished.size() + 1) << "every unit starts once";
        finished.push_back(last);
        return finished.size() != abortAt;
    }
};

// Eight tones for six voices: what a voice finds depends on what the others hold, so
// later passes change the result.
class AnalysisPasses : public ::testing::Test {
protected:
    static constexpr std::int32_t kSamples = 2205; // three frames of signal, one past it
    AnalysisPasses()
        : geometry(makeFrameGeometry(44100, 60, false, kSamples)), signal(test::toneSignal(kSamples, 44100,
                                                                                           {{300, 900000},
                                                                                            {340, 800000, 1},
                                                                                            {700, 700000, 2},
                                                                                            {760, 650000},
                                                                                            {1500, 600000, 3},
                                                                                            {1620, 500000},
                                                                                            {3100, 400000, 4},
                                                                                            {3300, 350000}})),
          store(std::make_unique<ComponentStore>())
    {
        // The job is prepared once per fixture, before any run.
        engine.prepareJob(geometry);
    }

    bool run(int passCount, UnitProgress& progress)
    {
        // Resetting the store makes each run start from empty components rather than from the
        // previous run's.
        store->reset();
        return engine.runAnalysisPasses(geometry, passCount, signal.buffer, *store, progress);
    }

    std::vector<Component> voiceComponents(int voice) const
    {
        std::vector<Component> out;
        for (std::int32_t f = 0; f < geometry.frameCount; ++f)
            for (int s = 0; s < kSlotsPerVoice; ++s)
                out.push_back(store->componentAt(f, voice, s));
        return out;
    }

    // Searches the last voice again against the final components of the other five.
    std::vector<Component> researchLastVoice()
    {
        // Working on a copy keeps the engine's results intact; the two swaps point `store` at the
        // copy only while voiceComponents reads it.
        auto copy = std::make_unique<ComponentStore>(*store);
        OscillatorTable table;
        buildOscillatorTable(table);
        FrameBuffers buffers;
        buildWindow(buffers, geometry.frameLength);
        // Voice 5 is searched frame by frame against a residual holding the signal minus voices 0
        // to 4.
        subtractOtherVoices(geometry, *copy, signal.buffer, 5);
        for (std::int32_t f = 0; f < geometry.frameCount; ++f)
            searchVoiceFrame(geometry, table, buffers, signal.buffer.residual, *copy, 5, f);
        std::swap(copy, store);
        auto found = voiceComponents(5);
        std::swap(copy, store);
        return found;
    }

    FrameGeometry geometry;
    test::PaddedSignal signal;
    std::unique_ptr<ComponentStore> store;
    ReferenceEngine engine;
};

TEST_F(AnalysisPasses, ReportsEveryFrameUnitInOrder)
{
    ASSERT_EQ(geometry.frameCount, 4);
    RecordingProgress progress;
    ASSERT_TRUE(run(1, progress));
    ASSERT_EQ(progress.finished.size(), 6u * 4);
    // Units come voice-major: unit k is voice k / 4, frame k % 4; for example, unit 5 is voice 1,
    // frame 1.
    for (std::size_t k = 0; k < progress.finished.size(); ++k) {
        const UnitPosition& u = progress.finished[k];
        EXPECT_EQ(u.stage, Stage::Analysis);
        EXPECT_EQ(u.pass, 0);
        EXPECT_EQ(u.passCount, 1);
        EXPECT_EQ(u.voice, static_cast<int>(k / 4));
        EXPECT_EQ(u.frame, static_cast<std::int32_t>(k % 4));
        EXPECT_EQ(u.frameCount, 4);
    }

    RecordingProgress levels;
    auto records = std::make_unique<OutputRecords>();
    ASSERT_TRUE(engine.runLevelPass(geometry, *store, *records, levels));
    ASSERT_EQ(levels.finished.size(), 6u * 4);
    // The level pass reports in the same order, so its unit 5 is again voice 1, frame 1.
    EXPECT_EQ(levels.finished[5].stage, Stage::Levels);
    EXPECT_EQ(levels.finished[5].voice, 1);
    EXPECT_EQ(levels.finished[5].frame, 1);
}

TEST_F(AnalysisPasses, StopsAtOnceWhenAborted)
{
    RecordingProgress progress;
    // Aborting on the seventh finish covers voice 0's four frames and three of voice 1's, so voice
    // 2 is never reached.
    progress.abortAt = 7;
    EXPECT_FALSE(run(4, progress));
    EXPECT_EQ(progress.finished.size(), 7u);
    EXPECT_EQ(progress.started, 7);
    EXPECT_EQ(store->componentAt(0, 2, 0), Component{}) << "voice 2 never searched";

    RecordingProgress levels;
    // The level pass also stops on the unit that refuses, here the third.
    levels.abortAt = 3;
    auto records = std::make_unique<OutputRecords>();
    EXPECT_FALSE(engine.runLevelPass(geometry, *store, *records, levels));
    EXPECT_EQ(levels.finished.size(), 3u);
}

TEST_F(AnalysisPasses, LastVoiceIsFoundAgainstTheFinalOthersAndMorePassesChangeThem)
{
    NoProgress progress;
    ASSERT_TRUE(run(1, progress));
    const auto onePass = voiceComponents(0);
    // Voice 5 is searched last against the others' final components, so searching it again yields
    // exactly the same result.
    EXPECT_EQ(researchLastVoice(), voiceComponents(5));

    // The frame past the signal is silent for every voice.
    for (int v = 0; v < kVoiceCount; ++v)
        for (int s = 0; s < kSlotsPerVoice; ++s)
            ASSERT_EQ(store->componentAt(3, v, s), (Component{0, 550000, 32768})) << v << "/" << s;

    ASSERT_TRUE(run(4, progress));
    EXPECT_EQ(researchLastVoice(), voiceComponents(5));
    // With four passes, voice 0 is searched again against the later components of the others, so
    // its result differs from the one-pass result.
    EXPECT_NE(voiceComponents(0), onePass) << "voice 0 searched again against the others";
}

} // namespace
} // namespace quillwave
