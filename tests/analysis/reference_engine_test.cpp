/*
 * Tests the reference analysis engine from start to finish. It checks that the Reference kind
 * builds a ReferenceEngine. It checks that six steady tones become six voices with the right
 * frequencies and levels. And it checks that a full parameter file is written for several sample
 * rates, channel counts and job options. Each case writes a synthetic WAVE file into a temporary
 * folder and converts it with test::convertFile. It then reads the 64-byte records back with
 * recordWord.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "analysis/reference_engine.h"
#include "engine_test_job.h"

namespace quillwave {
namespace {

using test::recordWord;

TEST(ReferenceEngine, IsWhatTheReferenceKindMakes)
{
    const auto engine = makeAnalysisEngine(EngineKind::Reference);
    EXPECT_NE(dynamic_cast<ReferenceEngine*>(engine.get()), nullptr);
}

TEST(ReferenceEngine, SixSteadyTonesBecomeSixVoices)
{
    // Strongest first: each voice takes the strongest tone the earlier voices left.
    // Long frames (1/15 s) keep the other tones' leakage from pulling the peaks away.
    const std::vector<std::pair<double, double>> tones = {{600, 3000},  {1140, 2600}, {1800, 2200},
                                                          {2700, 1800}, {4050, 1400}, {6000, 1000}};
    test::TempDir dir;
    test::WaveSpec waveSpec;
    waveSpec.samples = test::sineSamples(17640, 44100, tones); // 0.4 s: six frames and one past
    test::writeFile(dir / "tones.wav", test::makeWave(waveSpec));

    // The options are frames per second, staggered and pass count: 15 frames per second, no
    // stagger, one pass.
    const auto out = test::convertFile(dir / "tones.wav", dir / "tones.dat", {15, false, 1});
    ASSERT_EQ(out.messages, std::vector<std::string>{messages::kFinished});
    // The file is 8 records of 64 bytes each.
    ASSERT_EQ(out.file.size(), 64u * 8);
    // Only frames 1 to 4 are checked. Voice v must carry tone v, because the tones are listed
    // strongest first.
    for (std::size_t frame = 1; frame <= 4; ++frame)
        for (std::size_t v = 0; v < tones.size(); ++v) {
            const auto [frequency, amplitude] = tones[v];
            // The frequency word is in tenths of a hertz, checked within 5, which is half a hertz.
            // The 600 Hz tone must read 6000 ± 5.
            EXPECT_NEAR(recordWord(out.file, frame, 2 * v + 1), frequency * 10, 5) << frame << "/" << v;
            // This is the mean absolute value of a sine, 2A/π, scaled by 256. For the 3000 tone
            // that is 2 × 3000 × 256 / π ≈ 488923, and it must be within 1%.
            const double level = 2 * amplitude * 256 / M_PI;
            EXPECT_NEAR(recordWord(out.file, frame, 2 * v), level, level * 0.01) << frame << "/" << v;
        }
}

// One parameter row: the WAVE format to write, and the job options to convert it with.
struct OptionCase {
    std::uint32_t sampleRate;
    std::uint16_t channels;
    test::JobOptionsUnderTest options;
};

class EveryOption : public ::testing::TestWithParam<OptionCase> {};

TEST_P(EveryOption, WritesACompleteParameterFile)
{
    const OptionCase c = GetParam();
    test::TempDir dir;
    test::WaveSpec waveSpec;
    waveSpec.sampleRate = c.sampleRate;
    waveSpec.channels = c.channels;
    // A twentieth of a second: 2205 frames at 44100 Hz and 2400 at 48000 Hz.
    const int frames = static_cast<int>(c.sampleRate / 20); // 0.05 s
    const auto mono = test::sineSamples(frames, c.sampleRate, {{523.0, 6000}, {2217.0, 3000}});
    // Each mono sample is repeated into every channel, which interleaves the stereo cases.
    for (const std::int16_t s : mono)
        for (int ch = 0; ch < c.channels; ++ch)
            waveSpec.samples.push_back(s);
    test::writeFile(dir / "in.wav", test::makeWave(waveSpec));

    const auto out = test::convertFile(dir / "in.wav", dir / "out.dat", c.options);
    ASSERT_EQ(out.messages, std::vector<std::string>{messages::kFinished});
    // The geometry is rebuilt from the same rate, options and length to learn how many frame
    // records the file must hold. One more record follows them.
    const FrameGeometry g = makeFrameGeometry(static_cast<std::int32_t>(c.sampleRate), c.options.framesPerSecond,
                                              c.options.staggered, frames);
    ASSERT_EQ(out.file.size(), 64u * static_cast<std::size_t>(g.frameCount + 1));

    for (std::size_t f = 0; f < static_cast<std::size_t>(g.frameCount); ++f) {
        for (std::size_t v = 0; v < kVoiceCount; ++v) {
            EXPECT_GE(recordWord(out.file, f, 2 * v), 0);
            // Frequency words must lie between 550 and 80000, which is 55 Hz to 8000 Hz in tenths.
            EXPECT_GE(recordWord(out.file, f, 2 * v + 1), 550) << "every voice measured, 55 Hz at least";
            EXPECT_LE(recordWord(out.file, f, 2 * v + 1), 80000);
        }
        for (std::size_t w = 12; w < 16; ++w)
            EXPECT_EQ(recordWord(out.file, f, w), 0);
    }
    // The 523 Hz tone at 6000 is the stronger of the two, so voice 0 of frame 0 must already show
    // a clear level.
    EXPECT_GT(recordWord(out.file, 0, 0), 100000) << "the strongest tone shows in the first frame";
    // Word 15 of the record after the last frame holds the frames per second the file was made
    // with.
    EXPECT_EQ(recordWord(out.file, static_cast<std::size_t>(g.frameCount), 15), c.options.framesPerSecond);
}

// Six combinations of rate, channels and options. The name function turns each into a test name.
// For example, {44100, 1, {60, true, 4}} becomes 44100Hz_1ch_60fps_staggered_4pass.
INSTANTIATE_TEST_SUITE_P(Options, EveryOption,
                         ::testing::Values(OptionCase{44100, 1, {60, false, 1}}, OptionCase{44100, 1, {60, true, 4}},
                                           OptionCase{44100, 1, {30, true, 1}}, OptionCase{48000, 2, {20, true, 1}},
                                           OptionCase{48000, 2, {15, false, 1}}, OptionCase{44100, 2, {15, true, 1}}),
                         [](const ::testing::TestParamInfo<OptionCase>& info) {
                             const OptionCase& c = info.param;
                             return std::to_string(c.sampleRate) + "Hz_" + std::to_string(c.channels) + "ch_" +
                                    std::to_string(c.options.framesPerSecond) + "fps_" +
                                    (c.options.staggered ? "staggered_" : "") + std::to_string(c.options.passCount) +
                                    "pass";
                         });

} // namespace
} // namespace quillwave
