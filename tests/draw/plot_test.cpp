/*
 * Checks the plot feature from its pure pieces up to the command line. PlotMapping, note naming,
 * the spectrogram and the voice-track helpers are tested on small hand-computed cases. The
 * PlotCommand fixture writes a half-second two-sine recording and a matching 31-frame parameter
 * file into a temporary folder. Each TEST_F then runs the real CLI on those files through
 * runCliSplit and reads back the PNG or SVG it wrote. pngSize and barPixels inspect those images
 * from outside, with no drawing code.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <regex>
#include <string>

#include "analysis/frame_record.h"
#include "draw/note_names.h"
#include "draw/plot_mapping.h"
#include "draw/spectrogram.h"
#include "draw/track_painter.h"
#include "output/parameter_file.h"
#include "support/cli_run.h"
#include "support/test_support.h"

namespace quillwave {
namespace {

using draw::PlotMapping;
using draw::Spectrogram;

TEST(PlotMapping, PutsTimeAcrossAndLogFrequencyUp)
{
    // A 1000 × 500 area at (100, 50) showing 2 s to 6 s.
    const PlotMapping m(QRectF(100, 50, 1000, 500), 2.0, 6.0);
    // The x scale is 1000 px over 4 s, 250 px per second, so 3 s lands at 100 + 250 = 350.
    struct Case {
        double seconds, x;
    };
    for (const Case c : {Case{2.0, 100}, Case{4.0, 600}, Case{6.0, 1100}, Case{3.0, 350}}) {
        EXPECT_DOUBLE_EQ(m.x(c.seconds), c.x) << c.seconds;
        // The inverse must give the time back within rounding for every case.
        EXPECT_NEAR(m.secondsAt(c.x), c.seconds, 1e-12);
    }
    // 50 Hz at the bottom edge, 10 kHz at the top, an octave the same height anywhere.
    struct Height {
        double hz, y;
    };
    // The 500 px height spans log(10000/50) = log 200, so one octave is 500·ln2/ln200 ≈ 65.4 px
    // wherever it lies; 440 Hz sits log2(8.8) octaves above the bottom edge at 550.
    const double octave = 500.0 * std::log(2.0) / std::log(200.0);
    for (const Height h :
         {Height{50, 550}, Height{10000, 50}, Height{100, 550 - octave},
          Height{440, 550 - octave * std::log2(440.0 / 50)}, Height{880, 550 - octave * std::log2(880.0 / 50)}}) {
        EXPECT_NEAR(m.y(h.hz), h.y, 1e-9) << h.hz;
        // The tolerance grows with the frequency, so hzAt is checked in relative terms.
        EXPECT_NEAR(m.hzAt(h.y), h.hz, 1e-9 * h.hz);
    }
}

TEST(NoteNames, NameTheNearestNoteAndTheCentsOff)
{
    struct Case {
        double hz;
        const char* name;
        int cents;
    };
    // Cents are the rounded distance to the nearest equal-tempered note: 450 Hz is
    // 1200·log2(450/440) ≈ 38.9, so A4 +39; 453 Hz is ≈ 50.4 cents above A4, so A#4 at 466.16 Hz
    // is nearer and the reading is −50 from it.
    for (const Case c : {Case{440.0, "A4", 0}, Case{261.626, "C4", 0}, Case{466.164, "A#4", 0}, Case{27.5, "A0", 0},
                         Case{55.0, "A1", 0}, Case{7040.0, "A8", 0}, Case{16.352, "C0", 0}, Case{450.0, "A4", 39},
                         Case{430.0, "A4", -40}, Case{123.47, "B2", 0}, Case{453.0, "A#4", -50}}) {
        const draw::Note note = draw::nearestNote(c.hz);
        EXPECT_EQ(note.name, c.name) << c.hz;
        EXPECT_EQ(note.cents, c.cents) << c.hz;
    }
    // noteHz counts semitones from A4: −33 gives 440·2^(−33/12) ≈ 65.406 Hz, which is C2.
    EXPECT_DOUBLE_EQ(draw::noteHz(0), 440.0);
    EXPECT_NEAR(draw::noteHz(-33), 65.406, 1e-3); // C2
}

TEST(Spectrogram, ShowsASineAtItsRowAndLevel)
{
    // Half of full scale, 440 Hz, for half a second: -6 dB in the 440 Hz row, all along.
    const std::vector<std::int16_t> samples = test::sineSamples(22050, 44100, {{440.0, 16384.0}});
    const Spectrogram s = draw::computeSpectrogram(samples, 44100);
    ASSERT_EQ(s.columns, 30);
    // The row for 440 Hz may be fractional, so it is rounded before use; rowHz of that row must
    // then be within 1.2 % of 440.
    const int row = static_cast<int>(std::lround(Spectrogram::rowAt(440.0)));
    EXPECT_NEAR(Spectrogram::rowHz(row), 440.0, 440.0 * 0.012);
    // Only columns from the middle of the signal are checked, away from its edges.
    for (int c : {10, 15, 20}) {
        int loudest = 0;
        for (int r = 0; r < Spectrogram::kRows; ++r)
            if (s.cell(c, r) > s.cell(c, loudest))
                loudest = r;
        // The loudest row may be one off the sine's row, which allows for the rounding of the row
        // index.
        EXPECT_NEAR(loudest, row, 1) << "column " << c;
        EXPECT_NEAR(Spectrogram::decibels(s.cell(c, loudest)), -6.0, 1.0) << "column " << c;
        // An octave away the sine leaves nothing near its level.
        EXPECT_LT(Spectrogram::decibels(s.cell(c, static_cast<int>(std::lround(Spectrogram::rowAt(880.0))))), -60.0);
    }
    // loudest must equal the maximum over all cells.
    EXPECT_EQ(s.loudest, *std::max_element(s.cells.begin(), s.cells.end()));
    // Silence is the floor, not garbage.
    const std::vector<std::int16_t> silence(4410, 0);
    const Spectrogram quiet = draw::computeSpectrogram(silence, 44100);
    // An all-zero input must leave the maximum at exactly zero.
    EXPECT_EQ(quiet.loudest, 0);
}

ParameterFile twoFrames()
{
    ParameterFile file;
    // At 60 frames per second a frame lasts 1/60 s ≈ 0.0167 s; the time cases below rely on this.
    file.framesPerSecond = 60;
    file.frames.resize(2);
    // Frame 0: voice 1 at 440 Hz loud, voice 4 at 1000 Hz quiet, voice 2 silent at 450 Hz.
    file.frames[0].words[2] = 1000000;
    file.frames[0].words[3] = 4400;
    file.frames[0].words[4] = 0;
    file.frames[0].words[5] = 4500;
    file.frames[0].words[8] = 10000;
    file.frames[0].words[9] = 10000;
    return file;
}

TEST(Tracks, TheNearestSoundingVoiceIsFoundByPitch)
{
    const ParameterFile file = twoFrames();
    struct Case {
        double seconds, hz;
        int voice;
    };
    // 0.016 s is still frame 0 (0.96 frames) and 0.02 s is frame 1 (1.2 frames). 450 Hz finds
    // voice 1 rather than voice 2, which sits at exactly 450 Hz, because voice 2's level is 0. 600
    // Hz is nearer 440 and 700 Hz nearer 1000 on a linear scale and on an octave scale alike.
    for (const Case c : {Case{0.001, 450.0, 1}, Case{0.016, 600.0, 1}, Case{0.0, 700.0, 4}, Case{0.01, 5000.0, 4},
                         Case{0.02, 440.0, -1} /* frame 1: nothing sounds */, Case{0.04, 440.0, -1} /* past the end */,
                         Case{-0.01, 440.0, -1}}) {
        const draw::VoiceReading r = draw::nearestVoice(file, c.seconds, c.hz);
        EXPECT_EQ(r.voice, c.voice) << c.seconds << " s, " << c.hz << " Hz";
    }
    const draw::VoiceReading r = draw::nearestVoice(file, 0.0, 430.0);
    // The reading carries the voice's own level and pitch, not the queried ones.
    EXPECT_EQ(r.level, 1000000);
    EXPECT_DOUBLE_EQ(r.hz, 440.0);
}

TEST(Tracks, OpacityFollowsTheLevelInDecibels)
{
    struct Case {
        std::int32_t level;
        int opacity;
    };
    // Eighths of 40 dB below the loudest (1000000).
    for (const Case c : {Case{1000000, 8}, Case{700000, 8}, Case{500000, 7}, Case{100000, 4}, Case{10001, 1},
                         Case{10000, 0}, Case{0, 0}, Case{-5, 0}}) {
        EXPECT_EQ(draw::trackOpacity(c.level, 1000000), c.opacity) << c.level;
    }
    // The loudest level over all voices and frames here is frame 0's 1000000.
    EXPECT_EQ(draw::loudestLevel(twoFrames()), 1000000);
}

// The plot command, as a user runs it: no display, whatever QT_QPA_PLATFORM says.
class PlotCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::unsetenv("DISPLAY");
        ::unsetenv("WAYLAND_DISPLAY");
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
        test::WaveSpec wave;
        wave.samples = test::sineSamples(22050, 44100, {{440.0, 8000.0}, {1320.0, 3000.0}});
        test::writeFile(dir / "tone.wav", test::makeWave(wave));
        // At 44100/60 = 735 samples per frame, 22050 samples give (22050 + 1469) / 735 = 31 frames
        // in integer division; the command checks the .dat against that count.
        writeDat(dir / "tone.dat", 31); // (22050 + 2 * 735 - 1) / 735
    }
    void TearDown() override { ::unsetenv("QT_QPA_PLATFORM"); }

    static void writeDat(const std::filesystem::path& path, std::int32_t frames)
    {
        OutputRecords records;
        for (std::int32_t f = 0; f < frames; ++f) {
            // Voice 0 at 440 Hz and voice 1 at 1320 Hz (13200 tenths) match the two sines in the
            // recording.
            records.setVoice(f, 0, 2000000, 4400);
            records.setVoice(f, 1, 700000, 13200);
            for (int v = 2; v < kVoiceCount; ++v)
                records.setVoice(f, v, 0, 550); // silent, as a conversion writes it
        }
        // A failed write aborts SetUp through ASSERT_TRUE, so no test body runs on a half-written
        // file.
        ASSERT_TRUE(writeParameterFile(records, path.string(), frames, 60).ok());
    }

    std::string at(const std::string& name) const { return (dir / name).string(); }

    test::TempDir dir;
};

// Width and height from a PNG's IHDR chunk.
std::pair<int, int> pngSize(const std::vector<std::uint8_t>& png)
{
    // A PNG signature has one byte followed by "PNG". 24 bytes reach the end of the IHDR height
    // field.
    if (png.size() < 24 || std::string(png.begin() + 1, png.begin() + 4) != "PNG")
        return {0, 0};
    // Reads four bytes big-endian, the byte order PNG uses for integers.
    auto word = [&](std::size_t at) {
        return (png[at] << 24) | (png[at + 1] << 16) | (png[at + 2] << 8) | png[at + 3];
    };
    // The IHDR data begins at offset 16 with the width; the height follows at offset 20.
    return {word(16), word(20)};
}

TEST_F(PlotCommand, WritesAPngOfTheAskedSizeAndAnSvg)
{
    // runCliSplit keeps stdout and stderr apart, so stderr can be required to be empty.
    test::CliResult r = test::runCliSplit("plot " + at("tone.wav") + " " + at("tone.dat"));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // Without -o, the PNG takes the .dat path with its extension replaced.
    EXPECT_EQ(pngSize(test::readFile(dir / "tone.png")), std::make_pair(1600, 800)); // FILE.dat -> FILE.png

    // An upper-case .PNG extension is still accepted as PNG.
    r = test::runCliSplit("plot " + at("tone.wav") + " " + at("tone.dat") + " --width 640 --height 360 -o " +
                          at("small.PNG"));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(pngSize(test::readFile(dir / "small.PNG")), std::make_pair(640, 360));

    r = test::runCliSplit("plot " + at("tone.wav") + " " + at("tone.dat") + " -o " + at("tone.svg"));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::uint8_t> bytes = test::readFile(dir / "tone.svg");
    const std::string svg(bytes.begin(), bytes.end());
    // The SVG must begin with the XML declaration at offset 0.
    EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
    EXPECT_NE(svg.find("viewBox=\"0 0 1600 800\""), std::string::npos);
    EXPECT_NE(svg.find("image/png;base64"), std::string::npos); // the spectrogram
    EXPECT_NE(svg.find(">A4</text>"), std::string::npos);       // the axes' texts, as text
    EXPECT_NE(svg.find(">voice 5</text>"), std::string::npos);
    // find_last_not_of skips trailing spaces and newlines; the six characters ending there must be
    // the closing tag.
    EXPECT_EQ(svg.substr(svg.find_last_not_of(" \n") - 5, 6), "</svg>");
}

// Pixels of the strip's bar colour.
int barPixels(const std::filesystem::path& png)
{
    QImage image;
    // Returning −1 on a failed load keeps that case apart from an image with no bar pixels.
    if (!image.load(QString::fromStdString(png.string())))
        return -1;
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) == qRgb(222, 110, 40);
    return count;
}

// --score: each frame's LSD as bars in a strip under the picture, both figures in the title.
TEST_F(PlotCommand, ScoreDrawsTheFramesDistanceUnderThePicture)
{
    const std::string files = at("tone.wav") + " " + at("tone.dat") + " --width 640 --height 360";
    test::CliResult r = test::runCliSplit("plot --score " + files + " -o " + at("scored.png"));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(pngSize(test::readFile(dir / "scored.png")), std::make_pair(640, 360));
    // More than 200 bar-coloured pixels shows the strip was drawn; the same call without --score
    // must give none.
    EXPECT_GT(barPixels(dir / "scored.png"), 200);
    ASSERT_EQ(test::runCliSplit("plot " + files + " -o " + at("plain.png")).status, 0);
    EXPECT_EQ(barPixels(dir / "plain.png"), 0);

    r = test::runCliSplit("plot --score " + at("tone.wav") + " " + at("tone.dat") + " -o " + at("scored.svg"));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::uint8_t> bytes = test::readFile(dir / "scored.svg");
    const std::string svg(bytes.begin(), bytes.end());
    EXPECT_TRUE(
        std::regex_search(svg, std::regex("tone.wav / tone.dat  \\(STOI [01]\\.\\d{3}, LSD \\d+\\.\\d dB\\)</text>")));
    EXPECT_NE(svg.find(">LSD</text>"), std::string::npos);
    EXPECT_NE(svg.find(" dB</text>"), std::string::npos);
}

TEST_F(PlotCommand, RefusesWhatDoesNotBelongTogetherAndWritesNothing)
{
    // This file has 30 frames, one short of the 31 the recording needs.
    writeDat(dir / "short.dat", 30);
    // A 12-byte RIFF/WAVE header with no chunks after it.
    test::writeFile(dir / "bad.wav", {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'});
    struct Case {
        std::string arguments;
        int status;
        std::string err;
    };
    // Input errors exit with 1 and usage errors with 2, each with its exact stderr text.
    const Case cases[] = {
        {at("tone.wav") + " " + at("short.dat") + " -o " + at("out.png"), 1,
         at("short.dat") + ": holds 30 frames, but " + at("tone.wav") +
             " makes 31 at 60 per second; it is not the parameter file of that recording\n"},
        // The conversion's own reader and message for the recording.
        {at("bad.wav") + " " + at("tone.dat") + " -o " + at("out.png"), 1,
         at("bad.wav") + ": このファイルは扱えません\n"},
        {at("tone.dat") + " " + at("tone.dat") + " -o " + at("out.png"), 1,
         at("tone.dat") + ": このファイルは扱えません\n"},
        // The one parameter-file reader for the .dat.
        {at("tone.wav") + " " + at("tone.wav") + " -o " + at("out.png"), 1,
         at("tone.wav") + ": a WAVE recording, not a parameter file (convert it first)\n"},
        {at("tone.wav") + " " + at("tone.dat") + " -o " + at("out.jpg"), 2,
         "--output: the plot is written as .png or .svg\nRun with --help for more information.\n"},
    };
    for (const Case& c : cases) {
        const test::CliResult r = test::runCliSplit("plot " + c.arguments);
        EXPECT_EQ(r.status, c.status) << c.arguments;
        EXPECT_EQ(r.err, c.err) << c.arguments;
        // No refusal may leave an output file behind.
        EXPECT_FALSE(std::filesystem::exists(dir / "out.png"));
        EXPECT_FALSE(std::filesystem::exists(dir / "out.jpg"));
    }
}

} // namespace
} // namespace quillwave
