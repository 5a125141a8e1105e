// The chips heard through libgme: what it plays of our VGM files, measured.
#include <gtest/gtest.h>

#include <gme/gme.h>

#include <algorithm>
#include <cmath>

#include "chips/chip_render.h"
#include "output/parameter_file_reader.h"
#include "preview/render.h"
#include "preview/voice_tracking.h"
#include "support/cli_run.h"
#include "support/test_support.h"

namespace quillwave {
namespace {

// Only the model is set, looked up by name; an unknown name leaves it null.
chips::ChipSettings settingsFor(const char* chip)
{
    chips::ChipSettings s;
    s.model = chips::findChipModel(chip);
    return s;
}

// Voice v keeps its level in word 2v and its frequency in word 2v+1, in tenths of a hertz: 440 Hz
// is stored as 4400.
void setVoice(ParameterFile& file, int frame, int voice, std::int32_t level, double hz)
{
    file.frames[static_cast<std::size_t>(frame)].words[2 * voice] = level;
    file.frames[static_cast<std::size_t>(frame)].words[2 * voice + 1] = static_cast<std::int32_t>(std::lround(hz * 10));
}

// The pitch the chip can play nearest to `hz`: the SN76489's period is a whole number.
double chipPitch(const char* chip, double hz)
{
    if (std::string(chip) == "ym2612")
        return hz; // within a cent
    // The tone is clock/(32·period). For 3000 Hz, the period 37.29 rounds to 37, which gives
    // 3023.3 Hz. That is 0.8% off, beyond the 0.3% allowed below, so the measurement is held
    // against this rounded pitch.
    return 3579545.0 / (32.0 * std::round(3579545.0 / (32.0 * hz)));
}

TEST(ChipRender, OneVoiceSoundsAtItsPitchAndLevel)
{
    for (const char* chip : {"ym2612", "sn76489x2"})
        for (const double hz : {440.0, 3000.0}) {
            SCOPED_TRACE(std::string(chip) + " " + std::to_string(hz));
            // One second loud, one second 6 dB down.
            ParameterFile file;
            // 120 frames of 735 samples at 44100 Hz is two seconds at 60 frames a second. A level
            // word is the wanted amplitude times 256.
            file.frames.resize(120);
            for (int f = 0; f < 120; ++f)
                setVoice(file, f, 4, f < 60 ? 8000 * 256 : 4000 * 256, hz);
            const chips::ChipRender render = chips::renderChip(file, settingsFor(chip));
            ASSERT_EQ(render.problem, "");
            ASSERT_EQ(render.audio.samples.size(), 120u * 735);
            EXPECT_EQ(render.audio.sampleRate, 44100);
            EXPECT_EQ(render.audio.limitedSamples, 0);
            // Each half-second window begins a quarter second into its second, away from the onset
            // and from the level change at sample 44100.
            for (const auto& [from, level] : {std::pair{11025u, 8000.0}, std::pair{55125u, 4000.0}}) {
                const std::size_t to = from + 22050;
                EXPECT_NEAR(test::frequencyOf(render.audio.samples, from, to, 44100) / chipPitch(chip, hz), 1.0, 0.003);
                // The measured mean amplitude must lie within 1 dB of the wanted level.
                EXPECT_NEAR(20.0 * std::log10(test::meanAbs(render.audio.samples, from, to) / level), 0.0, 1.0);
            }
        }
}

// A voice whose pitch moves a little keeps it while another voice leaps between octaves in the
// same frames: on the YM2612 the leaping voice rewrites the high byte that all six channels
// share. The leaping voice is 60 dB down, so that the render is the steady voice alone.
TEST(ChipRender, EachVoiceKeepsItsOwnPitchWhileAnotherLeaps)
{
    ParameterFile file;
    file.frames.resize(40);
    for (int f = 0; f < 40; ++f) {
        // 8·256 is 60 dB below 8000·256, since 20·log10(1000) = 60.
        setVoice(file, f, 0, 8 * 256, f % 2 == 0 ? 300.0 : 3000.0);
        setVoice(file, f, 4, 8000 * 256, f % 2 == 0 ? 1000.0 : 1003.0);
    }
    const chips::ChipRender render = chips::renderChip(file, settingsFor("ym2612"));
    ASSERT_EQ(render.problem, "");
    for (int f = 20; f < 24; ++f) {
        // Each window skips the first 60 samples of a frame and covers 660 of its 735, keeping
        // clear of the pitch change at the frame's edge.
        const std::size_t from = static_cast<std::size_t>(f) * 735 + 60;
        // A 1.5 Hz tolerance still separates 1000 Hz from 1003 Hz.
        EXPECT_NEAR(test::frequencyOf(render.audio.samples, from, from + 660, 44100), f % 2 == 0 ? 1000.0 : 1003.0, 1.5)
            << "frame " << f;
    }
}

// Where a voice begins in a render: the first sample of some size.
std::size_t onset(const std::vector<std::int16_t>& s)
{
    // If no sample rises above 300, the result is the vector's size.
    return static_cast<std::size_t>(std::find_if(s.begin(), s.end(), [](std::int16_t x) { return std::abs(x) > 300; }) -
                                    s.begin());
}

TEST(ChipRender, LinesUpWithTheSinePreview)
{
    ParameterFile file;
    file.frames.resize(40);
    // The first 20 frames stay silent, so the onset lies inside the render.
    for (int f = 20; f < 40; ++f)
        setVoice(file, f, 0, 8000 * 256, 1000.0);
    // Default settings give the sine preview used as the reference for timing.
    preview::RenderSettings sine;
    const std::size_t expected = onset(preview::renderPreview(file, sine).samples);
    for (const char* chip : {"ym2612", "sn76489x2"}) {
        SCOPED_TRACE(chip);
        const chips::ChipRender render = chips::renderChip(file, settingsFor(chip));
        EXPECT_EQ(render.audio.samples.size(), preview::renderPreview(file, sine).samples.size());
        EXPECT_NEAR(static_cast<double>(onset(render.audio.samples)), static_cast<double>(expected), 10.0);
    }
}

TEST(ChipRender, SixLoudVoicesAreLimitedNotClipped)
{
    ParameterFile file;
    file.frames.resize(60);
    // Six voices at 12000 add up to 72000, well past what int16 can hold.
    for (int f = 0; f < 60; ++f)
        for (int v = 0; v < kVoiceCount; ++v)
            setVoice(file, f, v, 12000 * 256, 220.0);
    for (const char* chip : {"ym2612", "sn76489x2"}) {
        SCOPED_TRACE(chip);
        const chips::ChipRender render = chips::renderChip(file, settingsFor(chip));
        ASSERT_EQ(render.problem, "");
        EXPECT_GT(render.audio.limitedSamples, 0);
        const auto [low, high] = std::minmax_element(render.audio.samples.begin(), render.audio.samples.end());
        // Strict bounds: no sample may reach full scale.
        EXPECT_GT(*low, -32767);
        EXPECT_LT(*high, 32767);

        // Nor inside the emulator: its own 16-bit output never reaches full scale.
        const chips::VgmExport vgm = chips::exportVgm(file, settingsFor(chip), {});
        // The raw emulator output comes back as interleaved stereo, two values per sample.
        const chips::VgmPlayback played = chips::playVgm(vgm.bytes, vgm.samples);
        const auto [rawLow, rawHigh] = std::minmax_element(played.stereo.begin(), played.stereo.end());
        EXPECT_GT(*rawLow, -32767);
        EXPECT_LT(*rawHigh, 32767);
    }
}

TEST(ChipRender, StopsWhenAsked)
{
    ParameterFile file;
    file.frames.resize(600);
    int calls = 0;
    const chips::ChipRender render =
        chips::renderChip(file, settingsFor("ym2612"), [&calls](double) { return ++calls < 3; });
    EXPECT_TRUE(render.stopped);
    EXPECT_EQ(calls, 3);
    EXPECT_TRUE(render.audio.samples.empty());
}

// One real conversion: the bundled spoken sample, one pass.
class ChipsOfAConversion : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // One conversion is shared by the whole suite. The objects live on the heap behind static
        // pointers and are deleted in TearDownTestSuite.
        dir_ = new test::TempDir;
        const std::string dat = (*dir_ / "hello.dat").string();
        const test::CliResult r =
            test::runCliSplit("convert --passes 1 -o " + dat + " " + std::string(QUILLWAVE_EXAMPLES) + "/hello.wav");
        ASSERT_EQ(r.status, 0) << r.out << r.err;
        file_ = new ParameterFile(readParameterFile(dat).file);
    }
    static void TearDownTestSuite()
    {
        delete file_;
        delete dir_;
    }

    static test::TempDir* dir_;
    static ParameterFile* file_;
};
test::TempDir* ChipsOfAConversion::dir_ = nullptr;
ParameterFile* ChipsOfAConversion::file_ = nullptr;

TEST_F(ChipsOfAConversion, LoadsInLibgmeWithoutAWarningAndLastsAsLong)
{
    for (const char* chip : {"ym2612", "sn76489x2"}) {
        SCOPED_TRACE(chip);
        const chips::VgmExport vgm = chips::exportVgm(*file_, settingsFor(chip), {"hello.dat", "Quillwave", "", ""});
        Music_Emu* emu = nullptr;
        ASSERT_EQ(gme_open_data(vgm.bytes.data(), static_cast<long>(vgm.bytes.size()), &emu, 44100), nullptr);
        EXPECT_EQ(gme_warning(emu), nullptr);
        gme_info_t* info = nullptr;
        ASSERT_EQ(gme_track_info(emu, &info, 0), nullptr);
        // libgme reports the length in milliseconds; it must match the file's duration within
        // 0.1%.
        EXPECT_NEAR(info->length / 1000.0, file_->seconds(), file_->seconds() * 0.001);
        EXPECT_STREQ(info->song, "hello.dat");
        gme_free_info(info);
        gme_delete(emu);

        const chips::VgmPlayback played = chips::playVgm(vgm.bytes, vgm.samples);
        EXPECT_EQ(played.problem, "");
        EXPECT_EQ(played.stereo.size(), static_cast<std::size_t>(vgm.samples) * 2);
        EXPECT_NEAR(static_cast<double>(vgm.samples) / 44100, file_->seconds(), file_->seconds() * 0.001);
    }
}

// The pairs of a frame, in order, to compare sets.
std::vector<std::pair<std::int32_t, std::int32_t>> pairsOf(const FrameRecord& r)
{
    std::vector<std::pair<std::int32_t, std::int32_t>> pairs;
    for (int v = 0; v < kVoiceCount; ++v)
        pairs.emplace_back(r.words[2 * v], r.words[2 * v + 1]);
    // Sorting compares each frame's pairs as a set, so a tracker may move pairs between voices but
    // never alter or drop one.
    std::sort(pairs.begin(), pairs.end());
    return pairs;
}

TEST_F(ChipsOfAConversion, TrackingKeepsEachFramesPairsAndJumpsLess)
{
    const ParameterFile tracked = preview::trackVoices(*file_);
    ASSERT_EQ(tracked.frameCount(), file_->frameCount());
    EXPECT_EQ(tracked.framesPerSecond, file_->framesPerSecond);
    for (int f = 0; f < file_->frameCount(); ++f)
        ASSERT_EQ(pairsOf(tracked.frames[static_cast<std::size_t>(f)]),
                  pairsOf(file_->frames[static_cast<std::size_t>(f)]))
            << "frame " << f;
    const std::int64_t before = preview::semitoneJumps(*file_);
    const std::int64_t after = preview::semitoneJumps(tracked);
    // Tracking must remove more than a quarter of the semitone jumps.
    EXPECT_LT(after, before * 3 / 4) << before << " jumps untracked";
}

TEST(VoiceTracking, TwoVoicesThatSwapEveryFrameAreUntangled)
{
    ParameterFile file;
    file.frames.resize(50);
    for (int f = 0; f < 50; ++f) {
        const bool swap = f % 2 == 1;
        // The two voices trade slots 1 and 3 on every odd frame.
        setVoice(file, f, swap ? 3 : 1, 1000 * 256, 300.0 + f);       // rising slowly
        setVoice(file, f, swap ? 1 : 3, 800 * 256, 2000.0 - 2.0 * f); // falling slowly
    }
    // Each of the 49 frame boundaries makes both slots leap, giving 98 jumps.
    EXPECT_EQ(preview::semitoneJumps(file), 2 * 49);
    const ParameterFile tracked = preview::trackVoices(file);
    EXPECT_EQ(preview::semitoneJumps(tracked), 0);
    // Word 2 is voice 1's level, so the tracker keeps the first frame's order.
    EXPECT_EQ(tracked.frames[0].words[2], file.frames[0].words[2]); // the first frame keeps its order
}

} // namespace
} // namespace quillwave
