/*
 * Tests the coarse frequency scan. One oscillator table is built for the whole suite and shared by
 * every test. Each test's `scan` call builds the window and packed frame in the fixture's own
 * buffers, then asks for the best candidate index. `amplitudeAt` reads one candidate's amplitude
 * from those same buffers, so it must follow a `scan` of the frame in question. The checks cover
 * the grid's bounds and phase increments, ties on silence, flooring of products, tones placed on
 * candidates, and a tone above the ceiling.
 */
#include <gtest/gtest.h>

#include "analysis/coarse_scan.h"
#include "analysis/frame_buffers.h"
#include "analysis/frequency_grid.h"
#include "analysis_test_signal.h"

namespace quillwave {
namespace {

class CoarseScan : public ::testing::Test {
protected:
    // Built once per suite rather than per test, and freed in `TearDownTestSuite`.
    static void SetUpTestSuite()
    {
        table = new OscillatorTable;
        buildOscillatorTable(*table);
    }
    static void TearDownTestSuite() { delete table; }

    // The window is built for this frame's own length and the whole frame is packed from offset 0.
    // The packed samples stay in `buffers` for a later `amplitudeAt`.
    std::int32_t scan(const std::vector<std::int32_t>& frame, std::int32_t sampleRate)
    {
        const auto m = static_cast<std::int32_t>(frame.size());
        buildWindow(buffers, m);
        prepareFrame(buffers, frame.data(), 0, m);
        return coarseScan(buffers.packed.data(), pairCount(m), m, sampleRate, *table);
    }
    // `m` must be the length of the frame last passed to `scan`, since the packed samples come
    // from that call. The frequency comes from the same grid ratio the scan walks.
    std::int32_t amplitudeAt(std::int32_t index, std::int32_t m, std::int32_t sampleRate)
    {
        const double f = gridFrequency(gridRatio(kCoarseStepsPerSpan), index);
        return coarseAmplitude(buffers.packed.data(), pairCount(m), m, coarsePhaseIncrement(f, sampleRate), *table);
    }

    static OscillatorTable* table;
    FrameBuffers buffers;
};
OscillatorTable* CoarseScan::table = nullptr;

TEST_F(CoarseScan, CandidatesStopAt8000HzWithTheseIncrements)
{
    const double ratio = gridRatio(kCoarseStepsPerSpan);
    EXPECT_EQ(ratio, 1.0047495543507072);
    // Indices 0 to 1050 lie at or below the ceiling, so there are 1051 candidates.
    EXPECT_LE(gridFrequency(ratio, 1050), kFrequencyCeiling);
    EXPECT_GT(gridFrequency(ratio, 1051), kFrequencyCeiling);
    EXPECT_NEAR(gridFrequency(ratio, 1024), 7040.0, 1e-9);

    // The increments grow with frequency and shrink as the sample rate rises: index 0 gives
    // 5356535 at 44100 but 4921317 at 48000.
    EXPECT_EQ(coarsePhaseIncrement(gridFrequency(ratio, 0), 44100), 5356535u);
    EXPECT_EQ(coarsePhaseIncrement(gridFrequency(ratio, 1050), 44100), 775527690u);
    EXPECT_EQ(coarsePhaseIncrement(gridFrequency(ratio, 0), 48000), 4921317u);
    EXPECT_EQ(coarsePhaseIncrement(gridFrequency(ratio, 1050), 48000), 712516066u);
}

TEST_F(CoarseScan, SilentFrameKeepsTheFirstCandidate)
{
    // Every candidate ties at 0; a "greater or equal" comparison would end on 1050.
    EXPECT_EQ(scan(std::vector<std::int32_t>(735, 0), 44100), 0);
}

TEST_F(CoarseScan, ProductsKeepTheirUpperHalfByFlooring)
{
    // One sample of -1 (packed) meets cosine 32767: -32767 >> 16 is -1, not 0, so the sum
    // is -1 and the amplitude trunc(1 x 2048 / 735) = 2. Truncating division would give 0.
    std::vector<std::int32_t> frame(735, 0);
    frame[0] = -256;
    scan(frame, 44100);
    EXPECT_EQ(amplitudeAt(0, 735, 44100), 2);
}

// One tone placed exactly on grid candidate `index`, for a given rate and frame length.
struct ToneCase {
    std::int32_t sampleRate;
    std::int32_t frameLength;
    std::int32_t index;
};

class CoarseScanTone : public CoarseScan, public ::testing::WithParamInterface<ToneCase> {};

TEST_P(CoarseScanTone, FindsASinusoidOnACandidateWithItsAmplitude)
{
    const ToneCase c = GetParam();
    const double f = gridFrequency(gridRatio(kCoarseStepsPerSpan), c.index);
    const double amplitude = 2000000;
    const auto frame = test::toneSignal(c.frameLength, c.sampleRate, {{f, amplitude, 0.4}});
    EXPECT_EQ(scan(frame, c.sampleRate), c.index) << f << " Hz";
    // The recovered amplitude must be within 1% of the synthesized 2000000, that is ±20000.
    EXPECT_NEAR(amplitudeAt(c.index, c.frameLength, c.sampleRate), amplitude, amplitude * 0.01);
}

// The cases cover both rates, short and long frames, and index 1050, the last candidate.
INSTANTIATE_TEST_SUITE_P(Rates, CoarseScanTone,
                         ::testing::Values(ToneCase{44100, 735, 600}, ToneCase{48000, 800, 905},
                                           ToneCase{44100, 2940, 410}, ToneCase{48000, 1600, 1050}),
                         [](const ::testing::TestParamInfo<ToneCase>& info) {
                             const ToneCase& c = info.param;
                             return std::to_string(c.sampleRate) + "_" + std::to_string(c.frameLength) + "_index" +
                                    std::to_string(c.index);
                         });

TEST_F(CoarseScan, AToneAboveTheCeilingShowsOnlyBelowIt)
{
    // 9000 Hz lies past the ceiling, so the best the scan can report is a candidate at or below
    // index 1050.
    const auto frame = test::toneSignal(800, 48000, {{9000.0, 2000000}});
    EXPECT_LE(scan(frame, 48000), 1050);
}

} // namespace
} // namespace quillwave
