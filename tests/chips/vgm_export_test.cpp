// The VGM exports read back by a reader of the tests' own: each frame's pitch and level per
// channel rebuilt from the register writes and held against the parameter file.
#include <gtest/gtest.h>

#include <zlib.h>

#include <algorithm>
#include <cmath>

#include "chips/vgm_export.h"
#include "support/vgm_reader.h"

namespace quillwave {
namespace {

using chips::ChipSettings;

// Dereferences the lookup, so the name must be a known model.
const chips::ChipModel& model(const char* name) { return *chips::findChipModel(name); }

ChipSettings settingsFor(const char* chip, bool staggered = false)
{
    ChipSettings s;
    s.model = &model(chip);
    s.staggered = staggered;
    return s;
}

void setVoice(ParameterFile& file, int frame, int voice, std::int32_t level, double hz)
{
    file.frames[static_cast<std::size_t>(frame)].words[2 * voice] = level;
    file.frames[static_cast<std::size_t>(frame)].words[2 * voice + 1] = static_cast<std::int32_t>(std::lround(hz * 10));
}

// Six voices doing what conversions do, and what chips cannot: glides across the octaves
// (down to 40 Hz, up to 15 kHz), levels from the loudest to 100 dB below it, silences.
ParameterFile variedFile(int fps, int frames)
{
    ParameterFile file;
    file.framesPerSecond = fps;
    file.frames.resize(static_cast<std::size_t>(frames));
    for (int f = 0; f < frames; ++f) {
        // Runs from 0 to 1 across the frames; this needs at least two frames, or the division is
        // by zero.
        const double x = static_cast<double>(f) / (frames - 1);
        // 40·2^8.6 is about 15.5 kHz at the last frame.
        setVoice(file, f, 0, 20000 * 256, 40.0 * std::pow(2.0, 8.6 * x)); // 40 Hz to 15 kHz
        // Falls by 10^-5 over the file, which is 100 dB down at the last frame.
        setVoice(file, f, 1, static_cast<std::int32_t>(20000 * 256 * std::pow(10.0, -5.0 * x)), 440.0);
        // Silent on every fifth frame; the pitch steps by 37 Hz through 11 values, from 100 Hz to
        // 470 Hz.
        setVoice(file, f, 2, f % 5 == 0 ? 0 : 3000 * 256, 100.0 + 37.0 * (f % 11));
        setVoice(file, f, 3, 9000 * 256 + f * 997, 1000.0 + 13.0 * (f % 7));
        // The level is 800, about 76 dB below the loudest, except on every third frame. The pitch
        // is 0, so the voice is silent, on every fourth frame.
        setVoice(file, f, 4, f % 3 == 0 ? 5000 * 256 : 800, f % 4 == 0 ? 0.0 : 6000.0 - 40.0 * (f % 50));
        // Jumps from 55 Hz to 109 Hz halfway through; both are below the SN76489's lowest pitch of
        // about 109.3 Hz.
        setVoice(file, f, 5, 12000 * 256, f < frames / 2 ? 55.0 : 109.0);
    }
    return file;
}

struct Expectation {
    const char* chip;
    std::uint32_t clock;    // in the header, without the dual-chip bit
    double floorDecibels;   // below the loudest: quieter voices may fall silent
    double levelStep;       // dB
    int mostWritesPerFrame; // as the README states it
};

// The YM2612 keeps levels down to 90 dB below the loudest in 0.75 dB steps. The SN76489 pair keeps
// only 25 dB, in 2 dB steps.
const Expectation kYm2612{"ym2612", 7670453, -90.0, 0.75, 24};
const Expectation kSn76489Pair{"sn76489x2", 3579545, -25.0, 2.0, 18};

struct Case {
    Expectation chip;
    int fps;
    bool staggered;
};

class VgmExportCase : public ::testing::TestWithParam<Case> {};

TEST_P(VgmExportCase, EveryFrameSoundsAsTheFileSaysWithinTheChipsSteps)
{
    const Case c = GetParam();
    const ParameterFile file = variedFile(c.fps, 90);
    const chips::VgmExport exported =
        chips::exportVgm(file, settingsFor(c.chip.chip, c.staggered), {"t", "c", "d", ""});
    const test::VgmFile vgm = test::readVgm(exported.bytes);
    ASSERT_EQ(vgm.fault, "");

    // Samples per frame: 735 at 60 fps, 1470 at 30, 2205 at 20, 2940 at 15.
    const std::int64_t m = 44100 / c.fps;
    EXPECT_GE(vgm.version, 0x151u);
    EXPECT_EQ(vgm.totalSamples, 90 * m);
    EXPECT_EQ(vgm.waitedSamples, 90 * m);
    const bool fm = std::string(c.chip.chip) == "ym2612";
    // The SN76489 pair's clock carries bit 30 (0x40000000), which marks two chips.
    EXPECT_EQ(fm ? vgm.ym2612Clock : vgm.snClock, fm ? c.chip.clock : c.chip.clock | 0x40000000u);

    // Every level is judged in decibels against the loudest level in the whole file.
    std::int32_t loudest = 0;
    for (const FrameRecord& r : file.frames)
        for (int v = 0; v < kVoiceCount; ++v)
            loudest = std::max(loudest, r.words[2 * v]);
    const FrameGeometry geometry = makeFrameGeometry(44100, c.fps, c.staggered, 0);
    for (int f = 0; f < file.frameCount(); ++f)
        for (int v = 0; v < kVoiceCount; ++v) {
            SCOPED_TRACE("frame " + std::to_string(f) + " voice " + std::to_string(v));
            // The frame starts at f·m plus the voice's stagger offset, clamped at 0. Reading one
            // sample later makes sure the writes made at that start are seen.
            const std::int64_t start = std::max<std::int64_t>(0, f * m + staggerOffset(geometry, v));
            const test::ChannelSound sound =
                fm ? test::ym2612Channel(vgm, v, start + 1) : test::sn76489Channel(vgm, v, start + 1);
            const double hz = file.frequencyE1(f, v) / 10.0;
            const bool sounds = file.level(f, v) > 0 && hz > 0;
            if (!sounds) {
                EXPECT_TRUE(sound.silent);
                continue;
            }
            const double decibels = 20.0 * std::log10(static_cast<double>(file.level(f, v)) / loudest);
            // The YM2612 may leave pitches above 13 kHz silent.
            const bool outOfRange = fm ? hz > 13000.0 : false;
            if (sound.silent) {
                EXPECT_TRUE(outOfRange || decibels <= c.chip.floorDecibels + 1e-9)
                    << hz << " Hz, " << decibels << " dB";
                continue;
            }
            // Levels against the loudest voice, whatever headroom the chip keeps.
            const double loudestOnChip = fm ? -4.5 : -4.0;
            EXPECT_NEAR(sound.decibels - loudestOnChip, decibels, c.chip.levelStep / 2 + 1e-9);
            if (fm) {
                // Within one cent.
                EXPECT_NEAR(1200.0 * std::log2(sound.hz / hz), 0.0, 1.0);
            } else {
                double wanted = hz; // below the lowest pitch: octaves up
                // The period fits in 10 bits. Below clock/(32·1023.5), about 109.3 Hz, the wanted
                // pitch doubles: 55 Hz needs a period of 2034, so it becomes 110 Hz with a period
                // of 1017. Periods must then agree within half a step.
                while (c.chip.clock / (32.0 * wanted) > 1023.5)
                    wanted *= 2.0;
                EXPECT_NEAR(c.chip.clock / (32.0 * sound.hz), c.chip.clock / (32.0 * wanted), 0.5 + 1e-9);
            }
        }
}

// Every voice leaps in pitch (across the YM2612's multiple and blocks, across the SN76489's
// period bytes) and in level every frame: each frame takes all the writes the chip allows.
ParameterFile leapingFile(int fps, int frames)
{
    ParameterFile file;
    file.framesPerSecond = fps;
    file.frames.resize(static_cast<std::size_t>(frames));
    for (int f = 0; f < frames; ++f)
        for (int v = 0; v < kVoiceCount; ++v)
            setVoice(file, f, v, (f + v) % 2 == 0 ? 20000 * 256 : 12000 * 256,
                     ((f + v) % 2 == 0 ? 150.0 : 7000.0) + 10.0 * v);
    return file;
}

// The voice a write plays (-1: none, the YM2612's global registers), from its command and
// register; an SN76489's second period byte belongs to the channel its first one latched.
std::vector<int> voicesOf(const test::VgmFile& vgm)
{
    std::vector<int> voices;
    std::array<int, 2> latched{-1, -1};
    for (const test::VgmCommand& w : vgm.writes) {
        if (w.command == 0x52 || w.command == 0x53) {
            // Commands 0x52 and 0x53 are the YM2612's two ports, each with three channels chosen
            // by the register's low two bits. Registers below 0x30 are global.
            voices.push_back(w.address < 0x30 ? -1 : (w.command - 0x52) * 3 + (w.address & 3));
        } else {
            const int chip = w.command == 0x50 ? 0 : 1;
            // A byte with bit 7 set latches a channel in bits 5–6. Channel 3 is noise, and a write
            // to it counts as no voice.
            if ((w.data & 0x80) != 0)
                latched[static_cast<std::size_t>(chip)] = w.data >> 5 & 3;
            const int channel = latched[static_cast<std::size_t>(chip)];
            voices.push_back(channel < 3 ? chip * 3 + channel : -1);
        }
    }
    return voices;
}

TEST_P(VgmExportCase, KeysOnOnceAndKeepsToTheWritesBound)
{
    const Case c = GetParam();
    const ParameterFile file = leapingFile(c.fps, 40);
    const chips::VgmExport exported = chips::exportVgm(file, settingsFor(c.chip.chip, c.staggered), {});
    const test::VgmFile vgm = test::readVgm(exported.bytes);
    ASSERT_EQ(vgm.fault, "");

    int keyWrites = 0;
    for (const test::VgmCommand& w : vgm.writes)
        if (w.command == 0x52 && w.address == 0x28) {
            EXPECT_EQ(w.time, 0);
            EXPECT_EQ(w.data & 0xF0, 0x80); // the fourth operator on, never off
            ++keyWrites;
        }
    // One key-on per channel on the YM2612, six in all; the SN76489 has none.
    EXPECT_EQ(keyWrites, std::string(c.chip.chip) == "ym2612" ? 6 : 0);

    // After the initialisation, each write belongs to the frame of its voice that begins at its
    // time (with --stagger, at the voice's offset); no frame takes more writes than the bound.
    const std::int64_t m = 44100 / c.fps;
    const FrameGeometry geometry = makeFrameGeometry(44100, c.fps, c.staggered, 0);
    const std::vector<int> voices = voicesOf(vgm);
    std::vector<int> perFrame(static_cast<std::size_t>(file.frameCount()));
    // Writes before startWrites are initialisation and are not counted against the per-frame
    // bound.
    for (std::size_t i = static_cast<std::size_t>(exported.report.startWrites); i < vgm.writes.size(); ++i) {
        const int v = voices[i];
        ASSERT_GE(v, 0) << "write " << i;
        const std::int64_t t = vgm.writes[i].time;
        // Inverts time = max(0, f·m + offset). A write at time 0 goes to frame 0, because the
        // clamp hides any negative offset.
        const std::int64_t f = t == 0 ? 0 : (t - staggerOffset(geometry, v)) / m;
        // Each write must land exactly on the start of its voice's frame.
        ASSERT_EQ(std::max<std::int64_t>(0, f * m + staggerOffset(geometry, v)), t) << "write " << i;
        ++perFrame[static_cast<std::size_t>(f)];
    }
    const int most = *std::max_element(perFrame.begin(), perFrame.end());
    EXPECT_EQ(most, c.chip.mostWritesPerFrame); // every register changes, and no more is written
    EXPECT_EQ(exported.report.mostWritesInFrame, most);
}

// Each chip is tried at three frame rates, one of them staggered.
INSTANTIATE_TEST_SUITE_P(Chips, VgmExportCase,
                         ::testing::Values(Case{kYm2612, 60, false}, Case{kYm2612, 15, true}, Case{kYm2612, 30, false},
                                           Case{kSn76489Pair, 60, false}, Case{kSn76489Pair, 20, true},
                                           Case{kSn76489Pair, 15, false}));

TEST(VgmExport, TheClockOptionMovesTheHeaderAndThePitch)
{
    ParameterFile file = variedFile(60, 10);
    for (const auto& [chip, clock] : {std::pair{"ym2612", 7600489u}, std::pair{"sn76489x2", 4000000u}}) {
        SCOPED_TRACE(chip);
        ChipSettings s = settingsFor(chip);
        // A different clock must move the header value, yet voice 1 must still sound at 440 Hz,
        // because the register values are worked out from the new clock.
        s.options.clock = clock;
        const test::VgmFile vgm = test::readVgm(chips::exportVgm(file, s, {}).bytes);
        ASSERT_EQ(vgm.fault, "");
        const bool fm = std::string(chip) == "ym2612";
        // The mask drops the dual-chip bit.
        EXPECT_EQ(fm ? vgm.ym2612Clock : vgm.snClock & 0x0FFFFFFF, clock);
        const test::ChannelSound sound = fm ? test::ym2612Channel(vgm, 1, 1) : test::sn76489Channel(vgm, 1, 1);
        // The wider tolerance on the SN76489 allows for its whole-number periods.
        EXPECT_NEAR(sound.hz, 440.0, fm ? 0.3 : 3.0);
    }
}

TEST(VgmExport, LowNotesGoUpAnOctaveOrFallSilentAndAreCounted)
{
    ParameterFile file;
    file.frames.resize(4);
    for (int f = 0; f < 4; ++f)
        setVoice(file, f, 2, 8000 * 256, f < 2 ? 80.0 : 50.0); // one and two octaves too low
    for (const chips::LowNotes low : {chips::LowNotes::Octave, chips::LowNotes::Mute}) {
        ChipSettings s = settingsFor("sn76489x2");
        s.options.low = low;
        const chips::VgmExport exported = chips::exportVgm(file, s, {});
        const test::VgmFile vgm = test::readVgm(exported.bytes);
        const test::ChannelSound first = test::sn76489Channel(vgm, 2, 1);
        // At 60 frames a second, 3·735 + 1 falls inside the last frame.
        const test::ChannelSound last = test::sn76489Channel(vgm, 2, 3 * 735 + 1);
        if (low == chips::LowNotes::Octave) {
            EXPECT_NEAR(first.hz, 160.0, 0.2);
            EXPECT_NEAR(last.hz, 200.0, 0.2);
            // Four counts the four frames, not the six octaves raised in all.
            EXPECT_EQ(exported.report.voices[2].raisedOctaves, 4);
        } else {
            EXPECT_TRUE(first.silent);
            EXPECT_TRUE(last.silent);
            EXPECT_EQ(exported.report.voices[2].pitchMuted, 4);
        }
        EXPECT_EQ(exported.report.all.frames, 0); // none played at its own pitch
    }
}

TEST(VgmExport, TheTagNamesTheFileAndItsMaker)
{
    ParameterFile file = variedFile(60, 3);
    const test::VgmFile vgm = test::readVgm(
        chips::exportVgm(file, settingsFor("ym2612"), {"talk.dat", "Quillwave 9.9", "2024/05/06", "n"}).bytes);
    ASSERT_EQ(vgm.fault, "");
    EXPECT_EQ(vgm.gd3[0], "talk.dat");
    // In the GD3 tag, entry 0 is the track title, 8 the release date and 9 the person or program
    // that made the file.
    EXPECT_EQ(vgm.gd3[8], "2024/05/06");
    EXPECT_EQ(vgm.gd3[9], "Quillwave 9.9");

    // tagFor keeps only the file's name, a creator beginning "Quillwave " and a ten-character
    // date.
    const chips::Gd3Tag tag = chips::tagFor("/somewhere/talk.dat", settingsFor("ym2612"));
    EXPECT_EQ(tag.title, "talk.dat");
    EXPECT_EQ(tag.creator.rfind("Quillwave ", 0), 0u);
    EXPECT_EQ(tag.date.size(), 10u);
}

TEST(VgmExport, GzipGivesBackTheSameBytes)
{
    const std::vector<std::uint8_t> vgm = chips::exportVgm(variedFile(60, 200), settingsFor("ym2612"), {}).bytes;
    const std::vector<std::uint8_t> vgz = chips::gzipBytes(vgm);
    ASSERT_GE(vgz.size(), 2u);
    EXPECT_EQ(vgz[0], 0x1F); // the gzip magic
    EXPECT_EQ(vgz[1], 0x8B);
    EXPECT_LT(vgz.size(), vgm.size());

    // Room beyond the expected size, so longer output would show up as a mismatch instead of being
    // cut off.
    std::vector<std::uint8_t> back(vgm.size() + 16);
    z_stream stream{};
    // Window bits of 15 plus 16 tell zlib to expect a gzip header and trailer.
    ASSERT_EQ(inflateInit2(&stream, 15 + 16), Z_OK);
    stream.next_in = const_cast<Bytef*>(vgz.data());
    stream.avail_in = static_cast<uInt>(vgz.size());
    stream.next_out = back.data();
    stream.avail_out = static_cast<uInt>(back.size());
    EXPECT_EQ(inflate(&stream, Z_FINISH), Z_STREAM_END);
    back.resize(stream.total_out);
    inflateEnd(&stream);
    EXPECT_EQ(back, vgm);
}

TEST(VgmExport, DefaultNamesFollowTheChip)
{
    // The extension is replaced by the chip's name and ".vgm", and the stem's case is kept.
    // Passing true gives ".vgz" instead.
    EXPECT_EQ(chips::vgmPath("/a/talk.dat", model("ym2612")), "/a/talk.ym2612.vgm");
    EXPECT_EQ(chips::vgmPath("/a/TALK.DAT", model("sn76489x2")), "/a/TALK.sn76489x2.vgm");
    EXPECT_EQ(chips::vgmPath("talk.dat", model("ym2612"), true), "talk.ym2612.vgz");
    // An unknown chip name gives nullptr.
    EXPECT_EQ(chips::findChipModel("ay8910"), nullptr);
}

} // namespace
} // namespace quillwave
