/*
 * Tests that score a rendered preview against its recording: the STOI intelligibility figure, the
 * log-spectral distance and its per-frame CSV, their printed forms, and the reasons given when a
 * figure cannot be had. Helpers make degraded copies of a bundled speech sample, either scaled or
 * with seeded Gaussian noise, rounded and clamped to 16 bits. They also make synthetic tone
 * mixtures. The last test runs a one-pass conversion on a wave file in a temporary folder, loads
 * what it wrote back with loadScoreInput, and scores the preview those parameters describe. Fixed
 * seeds give every run the same noisy samples.
 */
#include <gtest/gtest.h>
#include <tbb/task_arena.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "job/conversion.h"
#include "job/recording.h"
#include "output/wave_writer.h"
#include "score/preview_score.h"
#include "score/score.h"
#include "score/stoi.h"
#include "support/test_support.h"

namespace quillwave::score {
namespace {

// Real speech: the bundled sample, 3.2 s at 44100 Hz.
const Recording& speech()
{
    // Read once, on first use, and shared by every test after that.
    static const Recording recording = *readRecording(QUILLWAVE_EXAMPLES "/hello.wav");
    return recording;
}

std::vector<std::int16_t> clamped(const std::vector<double>& values)
{
    std::vector<std::int16_t> out(values.size());
    // The value is clamped before rounding, so 40000.0 becomes 32767 rather than overflowing the
    // cast; lround rounds halves away from zero (2.5 → 3, -2.5 → -3).
    std::transform(values.begin(), values.end(), out.begin(),
                   [](double v) { return static_cast<std::int16_t>(std::lround(std::clamp(v, -32768.0, 32767.0))); });
    return out;
}

// The samples with white noise added at `snrDb` below their own power (over the whole file).
std::vector<std::int16_t> withNoise(const std::vector<std::int16_t>& samples, double snrDb)
{
    double power = 0;
    for (std::int16_t s : samples)
        power += double(s) * s;
    // Mean power per sample over the whole file.
    power /= double(samples.size());
    // A fixed seed gives the same noise, and so the same figures, on every run.
    std::mt19937 random(2011);
    // The noise standard deviation is sqrt(P / 10^(snr/10)): at 20 dB the noise power is P/100, so
    // sigma is a tenth of the signal's RMS; at 0 dB the two powers are equal.
    std::normal_distribution<double> noise(0.0, std::sqrt(power / std::pow(10.0, snrDb / 10)));
    std::vector<double> out(samples.begin(), samples.end());
    for (double& v : out)
        v += noise(random);
    return clamped(out);
}

TEST(Score, ARecordingAgainstItselfIsPerfect)
{
    // Identical signals: STOI must be 1 within rounding, and LSD must be exactly zero.
    const Score score = scoreAgainst(speech().samples, speech().samples, speech().sampleRate);
    ASSERT_TRUE(score.stoi.value && score.lsd.mean.value);
    EXPECT_NEAR(*score.stoi.value, 1.0, 1e-9);
    EXPECT_EQ(*score.lsd.mean.value, 0.0);
    EXPECT_EQ(stoiText(score.stoi), "STOI 1.000");
    EXPECT_EQ(lsdText(score.lsd.mean), "LSD 0.0 dB");
}

TEST(Score, StoiFallsAsNoiseIsAddedToSpeech)
{
    double previous = 1.0;
    // The SNRs run from best to worst, so each STOI must be strictly below the one before;
    // `previous` starts at 1.0, the perfect score.
    for (const double snr : {20.0, 5.0, 0.0, -5.0}) {
        const Figure stoi =
            shortTimeObjectiveIntelligibility(speech().samples, withNoise(speech().samples, snr), speech().sampleRate);
        ASSERT_TRUE(stoi.value) << snr;
        EXPECT_LT(*stoi.value, previous) << snr << " dB";
        previous = *stoi.value;
        if (snr == 20.0) {
            EXPECT_GT(*stoi.value, 0.95);
        }
        if (snr == -5.0) {
            EXPECT_GT(*stoi.value, 0.5);
        }
    }
}

TEST(Score, ASixDecibelQuieterCopyLiesSixDecibelsAway)
{
    std::vector<double> quieter(speech().samples.begin(), speech().samples.end());
    // A gain of 10^(-6/20) ≈ 0.501 lowers every spectral bin by 6 dB; rounding to 16-bit samples
    // is why the check allows 0.1 dB.
    for (double& v : quieter)
        v *= std::pow(10.0, -6.0 / 20);
    const LogSpectralDistance lsd = logSpectralDistance(speech().samples, clamped(quieter), speech().sampleRate);
    ASSERT_TRUE(lsd.mean.value);
    EXPECT_NEAR(*lsd.mean.value, 6.0, 0.1);
    EXPECT_EQ(lsdText(lsd.mean), "LSD 6.0 dB");
}

// Frames more than 60 dB below the loudest do not count: there a preview that falls silent
// differs a lot, yet the mean is that of the loud frames.
TEST(Score, QuietFramesDoNotCount)
{
    // A loud second of two tones, then a second at amplitudes 12 and 6, about 20·log10(16000/12) ≈
    // 62.5 dB lower, so it falls past the 60 dB cut.
    std::vector<std::int16_t> recording = test::sineSamples(44100, 44100, {{440.0, 16000.0}, {3000.0, 8000.0}});
    const std::vector<std::int16_t> quiet = test::sineSamples(44100, 44100, {{440.0, 12.0}, {3000.0, 6.0}});
    std::vector<std::int16_t> preview = recording;
    recording.insert(recording.end(), quiet.begin(), quiet.end());
    // The preview equals the loud second exactly, and resize fills the quiet second with zeros.
    preview.resize(recording.size(), 0);
    const LogSpectralDistance lsd = logSpectralDistance(recording, preview, 44100);
    // (88200 - 4096) / 1024 + 1 frames; from frame 44 on a frame lies wholly in the quiet second.
    ASSERT_EQ(lsd.frames.size(), 83u);
    EXPECT_TRUE(lsd.counted[0]);
    // Frame 60 lies wholly in the quiet second, where the silent preview is more than 3 dB off,
    // yet it is not counted; so the mean, taken over the identical loud frames, stays near zero.
    EXPECT_FALSE(lsd.counted[60]);
    EXPECT_GT(lsd.frames[60], 3.0);
    ASSERT_TRUE(lsd.mean.value);
    EXPECT_LT(*lsd.mean.value, 0.05);
}

TEST(Score, TooShortOrSilentHasNoFigure)
{
    // Each case gives the expected unavailable reason for STOI and for LSD, and an empty reason
    // means a value must be present. 8820 samples is 0.2 s at 44100 Hz, under the 0.4 s STOI needs
    // but enough for a 4096-sample LSD frame; 4095 samples is one short of that frame.
    struct Case {
        const char* what;
        std::vector<std::int16_t> samples;
        const char* stoi;
        const char* lsd;
    } cases[] = {
        {"silent", std::vector<std::int16_t>(44100, 0), "録音が無音です", "録音が無音です"},
        {"0.2 s", test::sineSamples(8820, 44100, {{440.0, 8000.0}}), "音のある部分が0.4秒に足りません", ""},
        {"4095 samples", test::sineSamples(4095, 44100, {{440.0, 8000.0}}), "音のある部分が0.4秒に足りません",
         "4096サンプルより短い録音です"},
        {"nothing", {}, "録音が無音です", "4096サンプルより短い録音です"},
    };
    for (const Case& c : cases) {
        const Score score = scoreAgainst(c.samples, c.samples, 44100);
        EXPECT_EQ(score.stoi.unavailable, c.stoi) << c.what;
        EXPECT_EQ(score.stoi.value.has_value(), *c.stoi == '\0') << c.what;
        EXPECT_EQ(score.lsd.mean.unavailable, c.lsd) << c.what;
        EXPECT_EQ(score.lsd.mean.value.has_value(), *c.lsd == '\0') << c.what;
    }
    // An unavailable figure prints as "n/a" whatever its reason.
    EXPECT_EQ(stoiText(Figure::none("録音が無音です")), "STOI n/a");
    EXPECT_EQ(lsdText(Figure::none("録音が無音です")), "LSD n/a");
}

TEST(Score, FiguresDoNotDependOnTheThreads)
{
    const std::vector<std::int16_t> noisy = withNoise(speech().samples, 5.0);
    const Score many = scoreAgainst(speech().samples, noisy, speech().sampleRate);
    Score one;
    // The same scoring in a one-thread arena must match the default run exactly (EXPECT_EQ on
    // doubles), so the figures may not depend on how the work is split among threads.
    tbb::task_arena(1).execute([&] { one = scoreAgainst(speech().samples, noisy, speech().sampleRate); });
    EXPECT_EQ(*one.stoi.value, *many.stoi.value);
    EXPECT_EQ(*one.lsd.mean.value, *many.lsd.mean.value);
    EXPECT_EQ(one.lsd.frames, many.lsd.frames);
}

TEST(Score, FramesCsvHasTheStartTheDistanceAndWhetherItCounts)
{
    LogSpectralDistance lsd;
    lsd.sampleRate = 48000;
    lsd.frames = {0.0, 12.34567};
    lsd.counted = {1, 0};
    // With a 1024-sample hop at 48000 Hz, the second frame starts at 1024/48000 = 0.021333 s;
    // distances print with three decimals (12.34567 → 12.346) and seconds with six.
    EXPECT_EQ(lsdFramesCsv(lsd), "seconds,lsd_db,counted\n0.000000,0.000,1\n0.021333,12.346,0\n");
}

// Six tones of distinct levels that swell and fade together like syllables: the analysis
// finds them, each voice keeps its tone, and the preview follows. A loud burst of noise, which
// six tones cannot play, makes both figures worse.
std::vector<std::int16_t> sixTones(bool noiseBurst)
{
    constexpr int kRate = 44100;
    const double hz[] = {220, 330, 550, 880, 1320, 2090};
    const double amplitude[] = {6000, 5000, 4200, 3500, 2900, 2400};
    // 1.5 s of samples at 44100 Hz.
    std::vector<double> out(3 * kRate / 2);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / kRate;
        for (int v = 0; v < 6; ++v)
            out[i] += amplitude[v] * std::sin(2 * M_PI * hz[v] * t);
        // |sin(2π·2·t)| gives four swells a second, and the envelope moves between 0.25 and 1.
        out[i] *= 0.25 + 0.75 * std::abs(std::sin(2 * M_PI * 2 * t));
    }
    std::mt19937 random(7);
    std::normal_distribution<double> noise(0.0, 6000.0);
    // The burst covers 0.5 s to 1 s with sigma 6000, as loud as the strongest tone.
    if (noiseBurst)
        for (std::size_t i = kRate / 2; i < kRate; ++i)
            out[i] += noise(random);
    return clamped(out);
}

Score scoreOfConversion(const std::vector<std::int16_t>& samples)
{
    // The folder, and the files written into it, go away when this function returns.
    test::TempDir dir;
    const std::vector<std::uint8_t> wave = encodeWave(samples, 1, 44100);
    test::writeFile(dir / "tones.wav", wave);
    ConversionRequest request;
    request.inputPath = (dir / "tones.wav").string();
    request.settings.passCount = 1;
    Converter converter;
    EXPECT_TRUE(converter.convert(request).finished());
    // The parameters are read from tones.dat beside the input after the conversion, together with
    // the recording that the preview is scored against.
    const Result<ScoreInput> input = loadScoreInput(request.inputPath, (dir / "tones.dat").string(), false);
    EXPECT_TRUE(input) << input.message();
    return scorePreview(input->recording, input->parameters, {});
}

TEST(Score, APreviewOfFoundTonesScoresBetterThanOneWithANoiseBurst)
{
    const Score clean = scoreOfConversion(sixTones(false));
    const Score burst = scoreOfConversion(sixTones(true));
    ASSERT_TRUE(clean.stoi.value && burst.stoi.value && clean.lsd.mean.value && burst.lsd.mean.value);
    EXPECT_GT(*clean.stoi.value, *burst.stoi.value);
    // Any worsening is not enough: the burst must raise the mean distance by more than 3 dB.
    EXPECT_LT(*clean.lsd.mean.value + 3.0, *burst.lsd.mean.value);
}

} // namespace
} // namespace quillwave::score
