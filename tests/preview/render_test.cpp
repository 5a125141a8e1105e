/*
 * Checks the preview renderer and the render command. Tests build ParameterFile values frame by
 * frame, with a level of 256 times the expected mean absolute sample and a frequency in tenths of
 * a hertz. renderPreview turns these into 16-bit samples, which are checked for level, pitch,
 * fades, ramped jumps, muting, staggered starts, limiting of loud sums and independence from the
 * thread count. datBytes lays the same frames out as a .dat file so the command can be run on it.
 */
#include <gtest/gtest.h>

#include <oneapi/tbb/global_control.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "output/parameter_file_reader.h"
#include "preview/render.h"
#include "support/cli_run.h"
#include "support/test_support.h"

namespace quillwave {
namespace {

namespace fs = std::filesystem;
using preview::RenderSettings;
using preview::Waveform;

// A file of `frames` frames in which every voice is silent until set.
// Every voice silent at 55 Hz, the frequency a conversion gives a silent frame.
ParameterFile silentFile(int frames, int fps = 60)
{
    ParameterFile file;
    file.framesPerSecond = fps;
    // Frames are added by resize; only their frequency words are set here.
    file.frames.resize(static_cast<std::size_t>(frames));
    for (FrameRecord& record : file.frames)
        for (int v = 0; v < kVoiceCount; ++v)
            record.words[2 * v + 1] = kLowestFrequencyE1;
    return file;
}

void setVoice(ParameterFile& file, int frame, int voice, std::int32_t level, double hz)
{
    file.frames[static_cast<std::size_t>(frame)].words[2 * voice] = level;
    // Frequencies are stored in tenths of a hertz, rounded: 440.0 becomes 4400 and 1234.5 becomes
    // 12345.
    file.frames[static_cast<std::size_t>(frame)].words[2 * voice + 1] = static_cast<std::int32_t>(std::lround(hz * 10));
}

void holdVoice(ParameterFile& file, int voice, std::int32_t level, double hz)
{
    for (int f = 0; f < file.frameCount(); ++f)
        setVoice(file, f, voice, level, hz);
}

RenderSettings at(int rate, Waveform waveform = Waveform::Sine)
{
    // Only rate and waveform are set; every other setting keeps its default.
    RenderSettings s;
    s.sampleRate = rate;
    s.waveform = waveform;
    return s;
}

std::int32_t largestStep(const std::vector<std::int16_t>& s)
{
    std::int32_t step = 0;
    for (std::size_t i = 1; i < s.size(); ++i)
        step = std::max(step, std::abs(s[i] - s[i - 1]));
    return step;
}

TEST(PreviewRender, AVoiceSoundsAtItsFrequencyAndLevel)
{
    struct Case {
        int rate;
        Waveform waveform;
        int voice;
    };
    for (const Case c : {Case{44100, Waveform::Sine, 2}, Case{48000, Waveform::Sine, 5},
                         Case{44100, Waveform::Square, 0}, Case{48000, Waveform::Square, 3}}) {
        SCOPED_TRACE(std::to_string(c.rate) + (c.waveform == Waveform::Sine ? " sine" : " square"));
        ParameterFile file = silentFile(60);
        // A level of 3000 * 256 is expected to give a mean absolute sample of 3000 for both
        // waveforms, which for a sine means a peak of 3000 × π / 2.
        holdVoice(file, c.voice, 3000 * 256, 440.0);
        const preview::PreviewAudio audio = preview::renderPreview(file, at(c.rate, c.waveform));
        EXPECT_EQ(audio.sampleRate, c.rate);
        // One second at rate Hz is 60 frames of rate / 60 samples, for example 735 at 44100.
        ASSERT_EQ(audio.samples.size(), std::size_t(60 * c.rate / 60)); // one second: 60 frames
        // The middle half second, away from the fades at both ends.
        const std::size_t from = audio.samples.size() / 4, to = from + audio.samples.size() / 2;
        EXPECT_NEAR(test::meanAbs(audio.samples, from, to), 3000.0, 30.0);
        EXPECT_NEAR(test::frequencyOf(audio.samples, from, to, c.rate), 440.0, 4.4);
        EXPECT_EQ(audio.limitedSamples, 0);
        // Faded in and out: no step at either end.
        EXPECT_EQ(audio.samples.front(), 0);
        EXPECT_LT(std::abs(audio.samples.back()), 100);
    }
}

TEST(PreviewRender, JumpsEveryFrameAreRampedWithoutClicks)
{
    for (int rate : {44100, 48000}) {
        SCOPED_TRACE(rate);
        ParameterFile file = silentFile(40);
        // Loud and high, then quiet and low, in a pattern that lands jumps at every phase.
        const double hz[] = {400.0, 1000.0, 630.0};
        // Four levels against three frequencies repeat every twelve frames, so each level meets
        // each frequency. The zero level adds full-on and full-off jumps.
        const std::int32_t levels[] = {20000 * 256, 2000 * 256, 9000 * 256, 0};
        for (int f = 0; f < file.frameCount(); ++f)
            setVoice(file, f, 1, levels[f % 4], hz[f % 3]);
        const preview::PreviewAudio audio = preview::renderPreview(file, at(rate));
        // A clean sine of the voice's largest level at its highest frequency.
        const double peak = 20000 * M_PI / 2;
        // The largest step of a sine of peak P at f Hz sampled at rate Hz is 2P sin(π f / rate).
        // At 44100 Hz and 1000 Hz with P = 20000 × π / 2, that is about 4472.
        const double cleanStep = 2 * peak * std::sin(M_PI * 1000.0 / rate);
        EXPECT_LE(largestStep(audio.samples), cleanStep * 1.01);
        EXPECT_GT(largestStep(audio.samples), cleanStep * 0.8); // the loud high frames do play
    }
}

TEST(PreviewRender, AMutedVoiceIsSilent)
{
    ParameterFile file = silentFile(30);
    holdVoice(file, 0, 4000 * 256, 440.0);
    holdVoice(file, 4, 2500 * 256, 1234.5);
    RenderSettings muted = at(48000);
    // Muting voice 4 must give exactly the samples of the same file with voice 4 at level 0.
    muted.muted[4] = true;

    ParameterFile withoutVoice4 = file;
    holdVoice(withoutVoice4, 4, 0, 1234.5);
    const std::vector<std::int16_t> expected = preview::renderPreview(withoutVoice4, at(48000)).samples;
    EXPECT_EQ(preview::renderPreview(file, muted).samples, expected);
    EXPECT_NE(preview::renderPreview(file, at(48000)).samples, expected);

    muted.muted[0] = true;
    const std::vector<std::int16_t> none = preview::renderPreview(file, muted).samples;
    // 30 frames of 800 samples each at 48000 Hz.
    EXPECT_EQ(none.size(), 30u * 800u);
    EXPECT_TRUE(std::all_of(none.begin(), none.end(), [](std::int16_t s) { return s == 0; }));
}

TEST(PreviewRender, StaggeredVoicesStartTheirFramesEarly)
{
    // 15 frames per second at 48000 Hz: voice 0 starts 3/60 s early, voice 2 1/60 s, voice 3 on time.
    for (const auto& [voice, start] : {std::pair{0, 800}, std::pair{2, 2400}, std::pair{3, 3200}}) {
        // At 15 frames per second each frame is 3200 samples at 48000 Hz, so frame 1 starts at
        // 3200. 800 and 2400 are that start less 2400 and 800 samples, that is, less 3/60 s and
        // 1/60 s.
        ParameterFile file = silentFile(4, 15);
        setVoice(file, 1, voice, 5000 * 256, 500.0);
        RenderSettings settings = at(48000);
        settings.staggered = true;
        const std::vector<std::int16_t> s = preview::renderPreview(file, settings).samples;
        ASSERT_EQ(s.size(), 4u * 3200u);
        const auto sounding = [](std::int16_t x) { return x != 0; };
        // The first sounding sample is one past the start because the fade-in begins at zero.
        EXPECT_EQ(std::find_if(s.begin(), s.end(), sounding) - s.begin(), start + 1) << "voice " << voice;
        settings.staggered = false;
        const std::vector<std::int16_t> plain = preview::renderPreview(file, settings).samples;
        EXPECT_EQ(std::find_if(plain.begin(), plain.end(), sounding) - plain.begin(), 3200 + 1) << "voice " << voice;
    }
}

// Six voices at `loud` except a quiet stretch of frames 40 to 59; the same frequencies
// throughout, so that files differing only in `loud` share their phases.
ParameterFile loudAroundQuiet(int frames, std::int32_t loud)
{
    // Voices 0 to 5 sound at 220, 440, 660, 880, 1100 and 1320 Hz.
    ParameterFile file = silentFile(frames);
    for (int f = 0; f < frames; ++f)
        for (int v = 0; v < 6; ++v)
            setVoice(file, f, v, f >= 40 && f < 60 ? 1000 * 256 : loud, 220.0 * (v + 1));
    return file;
}

// Far past full scale together: six sines of peak 9000 × π / 2.
ParameterFile tooLoud(int frames) { return loudAroundQuiet(frames, 9000 * 256); }

TEST(PreviewRender, TheSumIsLimitedNotWrappedOrClipped)
{
    const preview::PreviewAudio audio = preview::renderPreview(tooLoud(80), at(44100));
    // More than half a second of 44100 Hz samples must have been limited.
    EXPECT_GT(audio.limitedSamples, 44100 / 2);
    EXPECT_LT(audio.smallestGain, 0.6);
    // Not clipped: nothing sits at full scale. Not wrapped: that would jump by about 65536.
    EXPECT_TRUE(
        std::all_of(audio.samples.begin(), audio.samples.end(), [](std::int16_t x) { return std::abs(x) < 32767; }));
    // The bound is the step of six clean sines of peak 9000 × π / 2, all at 1320 Hz, the highest
    // voice.
    EXPECT_LE(largestStep(audio.samples), 6 * 2 * (9000 * M_PI / 2) * std::sin(M_PI * 1320.0 / 44100));

    // Between the release after the loud part and the attack before the next, the quiet
    // stretch plays as it would without any limiting.
    const preview::PreviewAudio fits = preview::renderPreview(loudAroundQuiet(80, 2000 * 256), at(44100));
    EXPECT_EQ(fits.limitedSamples, 0);
    const auto quiet = [](const std::vector<std::int16_t>& s) {
        // At 44100 Hz a frame is 735 samples, so this takes frames 46 to 58, inside the quiet
        // stretch. Sharing their phases, the two renders must match sample for sample there.
        return std::vector<std::int16_t>(s.begin() + 46 * 735, s.begin() + 59 * 735);
    };
    EXPECT_EQ(quiet(audio.samples), quiet(fits.samples));
}

TEST(PreviewRender, TheSamplesDoNotDependOnTheThreads)
{
    // Long enough for many pieces of work, with jumps, stagger and a limited stretch.
    ParameterFile file = tooLoud(200);
    // At 20 frames per second and 48000 Hz each frame is 2400 samples.
    file.framesPerSecond = 20;
    for (int f = 0; f < file.frameCount(); f += 3)
        setVoice(file, f, 2, 30000 * 256, 3000.0 + f);
    for (Waveform waveform : {Waveform::Sine, Waveform::Square}) {
        RenderSettings settings = at(48000, waveform);
        settings.staggered = true;
        const preview::PreviewAudio parallel = preview::renderPreview(file, settings);
        // Limits tbb to one thread until the end of this loop pass, so the second render runs
        // serially.
        tbb::global_control one(tbb::global_control::max_allowed_parallelism, 1);
        const preview::PreviewAudio serial = preview::renderPreview(file, settings);
        EXPECT_GT(serial.limitedSamples, 0);
        EXPECT_EQ(parallel.samples, serial.samples);
        EXPECT_EQ(parallel.limitedSamples, serial.limitedSamples);
    }
}

TEST(PreviewRender, ThePreviewPathReplacesDat)
{
    EXPECT_EQ(preview::previewPath("/music/voice.dat"), "/music/voice.preview.wav");
    EXPECT_EQ(preview::previewPath("VOICE.DAT"), "VOICE.preview.wav");
    // Only a trailing ".dat", in either case, is replaced; any other name gets ".preview.wav"
    // appended, and "at" is too short to end in ".dat".
    EXPECT_EQ(preview::previewPath("voice.params"), "voice.params.preview.wav");
    EXPECT_EQ(preview::previewPath("at"), "at.preview.wav");
}

std::vector<std::uint8_t> datBytes(const ParameterFile& file)
{
    std::vector<FrameRecord> records = file.frames;
    FrameRecord terminator;
    // The terminator record follows the frame records and carries the frame rate in
    // kTerminatorRateWord.
    terminator.words[kTerminatorRateWord] = file.framesPerSecond;
    records.push_back(terminator);
    std::vector<std::uint8_t> bytes(records.size() * sizeof(FrameRecord));
    // The records are copied as they sit in memory, in the host's byte order.
    std::memcpy(bytes.data(), records.data(), bytes.size());
    return bytes;
}

TEST(RenderCommand, WritesTheWaveBesideTheFileOrWhereAsked)
{
    test::TempDir dir;
    ParameterFile file = silentFile(30);
    holdVoice(file, 0, 4000 * 256, 440.0);
    holdVoice(file, 3, 3000 * 256, 660.0);
    test::writeFile(dir / "voice.dat", datBytes(file));

    const test::CliResult r = test::runCliSplit("render " + (dir / "voice.dat").string());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, (dir / "voice.dat").string() + " -> " + (dir / "voice.preview.wav").string() + "\n");
    EXPECT_EQ(r.err, "");
    // With no options, the file written beside the input matches a render with the settings
    // at(44100) gives.
    EXPECT_EQ(test::readFile(dir / "voice.preview.wav"), preview::previewWave(preview::renderPreview(file, at(44100))));

    const fs::path out = dir / "square.wav";
    const test::CliResult s = test::runCliSplit("render --rate 48000 --wave square --mute 0,5 -o " + out.string() +
                                                " " + (dir / "voice.dat").string());
    ASSERT_EQ(s.status, 0) << s.err;
    RenderSettings settings = at(48000, Waveform::Square);
    settings.muted[0] = settings.muted[5] = true;
    const std::vector<std::uint8_t> wave = test::readFile(out);
    EXPECT_EQ(wave, preview::previewWave(preview::renderPreview(file, settings)));
    // 44 header bytes plus 30 frames of 800 mono 16-bit samples.
    ASSERT_EQ(wave.size(), 44u + 30 * 800 * 2);
    EXPECT_EQ(std::memcmp(wave.data() + 20, "\x01\x00\x01\x00\x80\xbb\x00\x00", 8), 0); // PCM, mono, 48000 Hz
}

TEST(RenderCommand, SaysWhenTheVoicesHadToBeLimited)
{
    test::TempDir dir;
    test::writeFile(dir / "loud.dat", datBytes(tooLoud(80)));
    const test::CliResult r = test::runCliSplit("render " + (dir / "loud.dat").string());
    ASSERT_EQ(r.status, 0) << r.err;
    const preview::PreviewAudio audio = preview::renderPreview(tooLoud(80), at(44100));
    char expected[200];
    std::snprintf(
        expected, sizeof expected,
        "%s: note: the voices together passed full scale; %lld samples (%.3f s) were limited, by up to %.1f dB\n",
        (dir / "loud.preview.wav").string().c_str(), static_cast<long long>(audio.limitedSamples),
        audio.limitedSamples / 44100.0, -20 * std::log10(audio.smallestGain));
    EXPECT_EQ(r.err, expected);
}

TEST(RenderCommand, RefusesBadOptionsAndItsOwnInput)
{
    test::TempDir dir;
    ParameterFile file = silentFile(3);
    test::writeFile(dir / "voice.dat", datBytes(file));
    const std::string dat = (dir / "voice.dat").string();
    // An unsupported rate, an unknown waveform, a voice past 5 and a non-number each exit with
    // status 2, and no preview is written.
    for (const std::string options : {"--rate 22050", "--wave saw", "--mute 6", "--mute x"}) {
        const test::CliResult r = test::runCliSplit("render " + options + " " + dat);
        EXPECT_EQ(r.status, 2) << options;
        EXPECT_FALSE(fs::exists(dir / "voice.preview.wav")) << options;
    }
    const test::CliResult self = test::runCliSplit("render -o " + dat + " " + dat);
    // Naming the input as the output exits with status 1 and leaves the input's bytes unchanged.
    EXPECT_EQ(self.status, 1);
    EXPECT_EQ(test::readFile(dir / "voice.dat"), datBytes(file));
}

} // namespace
} // namespace quillwave
