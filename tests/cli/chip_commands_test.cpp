// The chips on the command line: export --format vgm, render --chip, their reports and refusals.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/cli_run.h"
#include "support/test_support.h"

namespace quillwave {
namespace {

namespace fs = std::filesystem;

// Three frames: voice 0 at 440 Hz, voice 1 at 80 Hz (too low for the SN76489), the rest silent
// at the lowest frequency a conversion reports.
std::vector<std::uint8_t> smallFile()
{
    // Each frame is 16 little 32-bit words, 64 bytes in all, so the three frames and the
    // terminator come to 256 bytes.
    std::vector<std::uint8_t> bytes;
    for (int f = 0; f < 3; ++f)
        for (int w = 0; w < 16; ++w)
            test::putU32(bytes, w == 0                 ? 8000 * 256
                                : w == 1               ? 4400
                                : w == 2               ? 2000 * 256
                                : w == 3               ? 800
                                : w < 12 && w % 2 == 1 ? 550
                                                       : 0);
    // The terminator record carries the frame rate in its last word; the 60 here is the "60 per
    // second" the export report quotes.
    for (int w = 0; w < 16; ++w)
        test::putU32(bytes, w == 15 ? 60 : 0);
    return bytes;
}

TEST(CliChips, ExportWritesTheVgmAndReportsOnStderr)
{
    test::TempDir dir;
    test::writeFile(dir / "talk.dat", smallFile());
    const std::string d = dir.path().string() + "/";

    // runCliSplit keeps standard output and standard error apart, so the output path line and the
    // report can each be checked on its own.
    const test::CliResult fm = test::runCliSplit("export " + d + "talk.dat --format vgm --chip ym2612");
    ASSERT_EQ(fm.status, 0) << fm.err;
    EXPECT_EQ(fm.out, d + "talk.dat -> " + d + "talk.ym2612.vgm\n");
    const std::vector<std::uint8_t> vgm = test::readFile(dir / "talk.ym2612.vgm");
    // 0x80 bytes is the size of the VGM header, so a shorter file could not hold one.
    ASSERT_GE(vgm.size(), 0x80u);
    EXPECT_EQ(std::string(vgm.begin(), vgm.begin() + 4), "Vgm ");
    // The duration comes from the frame count over the rate: 3 / 60 = 0.050 s. The byte count is
    // taken from the file actually written, so the report must match it exactly.
    EXPECT_TRUE(fm.err.starts_with(d + "talk.ym2612.vgm: YM2612 at 7670453 Hz, 3 frames at 60 per second (0.050 s), " +
                                   std::to_string(vgm.size()) + " bytes, "))
        << fm.err;
    EXPECT_NE(fm.err.find("\n  writes: 81 to start, then at most 6 in a frame (the chip's bound: 24)\n"),
              std::string::npos)
        << fm.err;
    // Only the start of the "all" row is matched, so that the columns after it may change without
    // failing the test.
    EXPECT_NE(fm.err.find("\n  all         6       "), std::string::npos) << fm.err;

    // With -o ending in .vgz the output is gzip-compressed, which the two magic bytes below
    // confirm.
    const test::CliResult psg =
        test::runCliSplit("export " + d + "talk.dat --format vgm --chip sn76489x2 --low mute -o " + d + "t.vgz");
    ASSERT_EQ(psg.status, 0) << psg.err;
    const std::vector<std::uint8_t> vgz = test::readFile(dir / "t.vgz");
    ASSERT_GE(vgz.size(), 2u);
    EXPECT_EQ(vgz[0], 0x1F);
    EXPECT_EQ(vgz[1], 0x8B);
    // Voice 1 at 80 Hz is below the SN76489 range in each of the 3 frames, so --low mute silences
    // exactly 3 voice-frames.
    EXPECT_NE(psg.err.find("\n  3 voice-frames out of the chip's pitch range were left silent\n"), std::string::npos)
        << psg.err;

    // -q leaves both streams empty, but with no -o the file still appears under the default name,
    // input stem plus chip name.
    const test::CliResult quiet =
        test::runCliSplit("export -q " + d + "talk.dat --format vgm --chip sn76489x2 --track --clock 4000000");
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.out, "");
    EXPECT_EQ(quiet.err, "");
    EXPECT_TRUE(fs::exists(dir / "talk.sn76489x2.vgm"));
}

TEST(CliChips, RenderPlaysTheChipIntoAWave)
{
    test::TempDir dir;
    test::writeFile(dir / "talk.dat", smallFile());
    const std::string d = dir.path().string() + "/";
    for (const char* chip : {"ym2612", "sn76489x2"}) {
        const test::CliResult r = test::runCliSplit("render " + d + "talk.dat --chip " + chip + " --track");
        ASSERT_EQ(r.status, 0) << r.err;
        // The child's standard error is not a terminal, so no progress line may appear on it.
        EXPECT_EQ(r.err, ""); // no progress line off a terminal
        const std::vector<std::uint8_t> wave = test::readFile(dir / ("talk." + std::string(chip) + ".wav"));
        // 44 bytes of WAVE header, then 44100 / 60 = 735 samples per frame, times 3 frames, times
        // 2 bytes per sample.
        EXPECT_EQ(wave.size(), 44u + 3 * 735 * 2); // 16-bit mono, as long as the three frames
    }
}

TEST(CliChips, RefusalsAndUsageErrors)
{
    test::TempDir dir;
    const std::string d = dir.path().string() + "/";
    test::writeFile(dir / "talk.dat", smallFile());
    std::vector<std::uint8_t> cut = smallFile();
    // 100 bytes is fewer than 128, one 64-byte frame plus the 64-byte terminator, so the file must
    // be refused as too short.
    cut.resize(100);
    test::writeFile(dir / "cut.dat", cut);
    test::writeFile(dir / "take.wav", test::makeWave({}));

    struct Case {
        std::string arguments;
        int status;
        // Without the leading "*" the text must equal standard error exactly, trailing newline
        // included.
        std::string err; // "*" followed by text: contains it
    };
    const Case cases[] = {
        {"export " + d + "talk.dat --format vgm", 2, "*--format vgm: needs a chip: --chip ym2612 or --chip sn76489x2"},
        {"export " + d + "talk.dat --chip ym2612", 2, "*--chip: is for --format vgm"},
        {"export " + d + "talk.dat --format vgm --chip ay8910", 2, "*--chip"},
        {"export " + d + "talk.dat --clock 4000000", 2, "*--clock: sets the clock of a chip: name one with --chip"},
        {"export " + d + "talk.dat --format vgm --chip ym2612 --clock 5", 2,
         "*--clock: must be a whole number from 1000000 to 20000000, not 5"},
        {"export " + d + "talk.dat --stagger", 2, "*--stagger: is for --format vgm"},
        {"render " + d + "talk.dat --chip ym2612 --rate 48000", 2,
         "*--rate: a chip renders at 44100 Hz, the rate of VGM files"},
        {"render " + d + "talk.dat --chip ym2612 --wave square", 2, "*--wave"},
        {"export " + d + "cut.dat --format vgm --chip ym2612", 1,
         d + "cut.dat: not a parameter file: 100 bytes, fewer than one frame record and the terminator (128)\n"},
        {"render " + d + "take.wav --chip sn76489x2", 1,
         d + "take.wav: a WAVE recording, not a parameter file (convert it first)\n"},
        {"export " + d + "talk.dat --format vgm --chip ym2612 -o " + d + "talk.dat", 1,
         d + "talk.dat: 出力先が入力ファイルと同じです\n"},
        {"render " + d + "talk.dat --chip ym2612 -o " + d + "talk.dat", 1,
         d + "talk.dat: 出力先が入力ファイルと同じです\n"},
    };
    for (const Case& c : cases) {
        const test::CliResult r = test::runCliSplit(c.arguments);
        EXPECT_EQ(r.status, c.status) << c.arguments << "\n" << r.err;
        // The "*" marker is dropped with substr(1) before the search; a case without it falls
        // through to the exact comparison.
        const bool contains = c.err.starts_with("*") && r.err.find(c.err.substr(1)) != std::string::npos;
        EXPECT_TRUE(contains || r.err == c.err) << c.arguments << "\nstderr: " << r.err;
    }
    // Nothing was written beside the inputs.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 3);
    // The two cases with -o naming the input must have left talk.dat byte for byte as it was
    // written.
    EXPECT_EQ(test::readFile(dir / "talk.dat"), smallFile());
}

} // namespace
} // namespace quillwave
