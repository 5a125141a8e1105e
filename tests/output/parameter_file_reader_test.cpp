/*
 * Tests parseParameterFile and readParameterFile on the 64-byte frame records a conversion writes,
 * and checks that every command taking a .dat refuses the same malformed files in the same way.
 * Files are built from FrameRecord values followed by a terminator record that holds the frame
 * rate. In the frame records used here, words 2v and 2v + 1 hold voice v's level and its frequency
 * in tenths of a hertz. malformedFiles pairs each fault with the exact line describeFault gives.
 * The refusal test then runs each case through the reader, the parser and the command line.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "output/parameter_file_reader.h"
#include "support/cli_run.h"
#include "support/test_support.h"

namespace quillwave {
namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> datBytes(std::vector<FrameRecord> frames, std::int32_t fps)
{
    // The terminator is a default FrameRecord with only the rate word set; the dirty-terminator
    // case shows its other words must stay zero. The bytes are the records copied as they lie in
    // memory.
    FrameRecord terminator;
    terminator.words[kTerminatorRateWord] = fps;
    frames.push_back(terminator);
    std::vector<std::uint8_t> bytes(frames.size() * sizeof(FrameRecord));
    std::memcpy(bytes.data(), frames.data(), bytes.size());
    return bytes;
}

std::vector<FrameRecord> someFrames(int count)
{
    std::vector<FrameRecord> frames(static_cast<std::size_t>(count));
    for (int f = 0; f < count; ++f)
        for (int v = 0; v < 6; ++v) {
            // Levels are 1000 × (f + 1) + v and frequencies 4400 + 10v, e.g. frame 2 voice 5 gives
            // 3005 and 4450.
            frames[static_cast<std::size_t>(f)].words[2 * v] = 1000 * (f + 1) + v;
            frames[static_cast<std::size_t>(f)].words[2 * v + 1] = 4400 + 10 * v;
        }
    return frames;
}

struct Malformed {
    const char* name;
    std::vector<std::uint8_t> bytes; // empty with isDirectory or missing
    ParameterFileFault fault;
    const char* text; // the whole line after "PATH: "
    bool directory = false;
    bool missing = false;
};

std::vector<Malformed> malformedFiles()
{
    std::vector<Malformed> cases;
    test::WaveSpec wave;
    wave.samples = test::sineSamples(735 * 2, 44100, {{440.0, 8000.0}});
    std::vector<std::uint8_t> waveBytes = test::makeWave(wave);
    // A real WAVE file of 1470 samples of a 440 Hz sine.
    cases.push_back({"a WAVE file", waveBytes, ParameterFileFault::WaveFile,
                     "a WAVE recording, not a parameter file (convert it first)"});
    // Even a recording whose size is a multiple of 64 is named as such.
    waveBytes.resize(64 * 20, 0);
    cases.push_back({"a WAVE file of whole records", waveBytes, ParameterFileFault::WaveFile,
                     "a WAVE recording, not a parameter file (convert it first)"});

    // Three frames plus the terminator make 256 bytes, which the size cases shorten by 10 and
    // lengthen by 1.
    std::vector<std::uint8_t> good = datBytes(someFrames(3), 60);
    cases.push_back({"empty",
                     {},
                     ParameterFileFault::TooShort,
                     "not a parameter file: 0 bytes, fewer than one frame record and the terminator (128)"});
    // The terminator alone is 64 bytes, under the 128 of one frame plus a terminator.
    cases.push_back({"the terminator alone", datBytes({}, 60), ParameterFileFault::TooShort,
                     "not a parameter file: 64 bytes, fewer than one frame record and the terminator (128)"});
    std::vector<std::uint8_t> truncated(good.begin(), good.end() - 10);
    cases.push_back({"truncated", truncated, ParameterFileFault::OddSize,
                     "not a parameter file: 246 bytes is not a whole number of 64-byte records"});
    std::vector<std::uint8_t> longer = good;
    longer.push_back(0);
    cases.push_back({"one byte too many", longer, ParameterFileFault::OddSize,
                     "not a parameter file: 257 bytes is not a whole number of 64-byte records"});

    cases.push_back({"a frame rate of 25", datBytes(someFrames(3), 25), ParameterFileFault::BadFrameRate,
                     "bad terminator record: frame rate 25, not 15, 20, 30 or 60"});
    cases.push_back({"a frame rate of 0", datBytes(someFrames(3), 0), ParameterFileFault::BadFrameRate,
                     "bad terminator record: frame rate 0, not 15, 20, 30 or 60"});
    std::vector<std::uint8_t> dirtyTerminator = good;
    // Byte 3 × 64 + 4 × 7 is word 7 of the fourth record, the terminator.
    dirtyTerminator[3 * 64 + 4 * 7] = 9;
    cases.push_back({"a terminator word not zero", dirtyTerminator, ParameterFileFault::BadTerminator,
                     "bad terminator record: word 7 is 9, not 0"});

    // Words 12 and 15 of a frame record are reserved and must be 0.
    for (int word : {12, 15}) {
        std::vector<FrameRecord> frames = someFrames(3);
        frames[1].words[word] = -4;
        cases.push_back(
            {word == 12 ? "reserved word 12 set" : "reserved word 15 set", datBytes(frames, 60),
             ParameterFileFault::ReservedWord,
             word == 12 ? "frame 1: reserved word 12 is -4, not 0" : "frame 1: reserved word 15 is -4, not 0"});
    }
    std::vector<FrameRecord> negative = someFrames(3);
    // Word 8 is voice 4's level.
    negative[2].words[2 * 4] = -1;
    cases.push_back({"a negative level", datBytes(negative, 60), ParameterFileFault::NegativeLevel,
                     "frame 2: voice 4 has a negative level (-1)"});

    // What no conversion writes: the search's range of frequencies, its largest level, and more
    // frames than 600 s give at the file's own rate.
    struct Word {
        const char* name;
        int word;
        std::int32_t value;
        ParameterFileFault fault;
        const char* text;
    };
    // The largest level is 234881024 and frequencies run from 550 to 80000 tenths of a hertz; each
    // case sets one word of frame 1 just past an edge.
    const Word words[] = {
        {"a level above the largest", 6, 234881025, ParameterFileFault::LevelTooHigh,
         "frame 1: voice 3 has a level of 234881025, above the largest a conversion gives (234881024)"},
        {"a frequency of zero", 3, 0, ParameterFileFault::FrequencyOutside,
         "frame 1: voice 1 has a frequency of 0 tenths of a hertz, outside what a conversion finds (550 to 80000: 55 "
         "to 8000 Hz)"},
        {"a frequency below 55 Hz", 1, 549, ParameterFileFault::FrequencyOutside,
         "frame 1: voice 0 has a frequency of 549 tenths of a hertz, outside what a conversion finds (550 to 80000: "
         "55 to 8000 Hz)"},
        {"a negative frequency", 11, -4400, ParameterFileFault::FrequencyOutside,
         "frame 1: voice 5 has a frequency of -4400 tenths of a hertz, outside what a conversion finds (550 to "
         "80000: 55 to 8000 Hz)"},
        {"a frequency above 8000 Hz", 9, 80001, ParameterFileFault::FrequencyOutside,
         "frame 1: voice 4 has a frequency of 80001 tenths of a hertz, outside what a conversion finds (550 to "
         "80000: 55 to 8000 Hz)"},
    };
    for (const Word& w : words) {
        std::vector<FrameRecord> frames = someFrames(3);
        frames[1].words[w.word] = w.value;
        cases.push_back({w.name, datBytes(frames, 60), w.fault, w.text});
    }
    // The frame limit is 600 × rate + 1, which is 9001 at 15 per second and 18001 at 30.
    cases.push_back({"36001 frames at 15 per second", datBytes(someFrames(36001), 15), ParameterFileFault::TooLong,
                     "not a parameter file: 36001 frames at 15 per second is more than the longest recording gives "
                     "(9001)"});
    cases.push_back({"18002 frames at 30 per second", datBytes(someFrames(18002), 30), ParameterFileFault::TooLong,
                     "not a parameter file: 18002 frames at 30 per second is more than the longest recording gives "
                     "(18001)"});

    // 36003 records make 2304192 bytes, more than 64 × (36001 + 1) = 2304128, the size of 600 s at
    // 60 per second plus the terminator.
    std::vector<std::uint8_t> huge(64 * 36003, 0);
    huge.back() = 0;
    huge[64 * 36002 + 60] = 60;
    cases.push_back({"longer than 600 s", huge, ParameterFileFault::TooLarge,
                     "not a parameter file: 2304192 bytes is more than the longest recording gives (2304128)"});

    // A directory cannot be opened, and a missing path is a fault of its own; their texts are the
    // kCannotOpen and kNotFound messages.
    cases.push_back({"a directory", {}, ParameterFileFault::CannotOpen, "ファイルをオープンできません", true});
    cases.push_back({"a missing file", {}, ParameterFileFault::NotFound, "ファイルが見つかりません", false, true});
    return cases;
}

TEST(ParameterFileReader, AcceptsWhatAConversionWrites)
{
    // One frame at 15 per second is the smallest file accepted.
    const ParameterFileRead smallest = parseParameterFile(datBytes(someFrames(1), 15));
    ASSERT_TRUE(smallest.ok()) << describeFault(smallest);
    EXPECT_EQ(smallest.file.frameCount(), 1);
    EXPECT_EQ(smallest.file.framesPerSecond, 15);

    for (const char* name : {"golden_44100_mono.dat", "golden_48000_stereo.dat"}) {
        const ParameterFileRead read = readParameterFile(std::string(QUILLWAVE_TEST_DATA) + "/" + name);
        ASSERT_TRUE(read.ok()) << name << ": " << describeFault(read);
        // A file's size is 64 bytes per frame plus 64 for the terminator.
        EXPECT_EQ(64 * (read.file.frameCount() + 1), read.size) << name;
    }

    const ParameterFileRead three = parseParameterFile(datBytes(someFrames(3), 60));
    ASSERT_TRUE(three.ok());
    EXPECT_EQ(three.file.level(2, 5), 3005);
    EXPECT_EQ(three.file.frequencyE1(2, 5), 4450);

    // The edges of what a conversion writes: 55 and 8000 Hz, the largest level, 600 s and the
    // frame past the signal at every rate.
    std::vector<FrameRecord> edges = someFrames(2);
    edges[0].words[1] = 550;
    edges[0].words[3] = 80000;
    edges[1].words[0] = 234881024;
    // A level of zero is accepted.
    edges[1].words[2] = 0;
    EXPECT_TRUE(parseParameterFile(datBytes(edges, 60)).ok());
    for (int fps : {15, 20, 30, 60}) {
        // 600 × rate + 1 frames is the longest file a conversion writes at that rate.
        const ParameterFileRead longest = parseParameterFile(datBytes(someFrames(600 * fps + 1), fps));
        EXPECT_TRUE(longest.ok()) << fps << ": " << describeFault(longest);
    }
}

// Every command that reads a .dat refuses these with one line naming the file and the fault,
// exit status 1 and no output file.
TEST(ParameterFileReader, RefusesMalformedFilesEverywhere)
{
    for (const Malformed& c : malformedFiles()) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const fs::path path = dir / "input.dat";
        // Each case becomes a directory, nothing at all, or a file holding its bytes.
        if (c.directory)
            fs::create_directory(path);
        else if (!c.missing)
            test::writeFile(path, c.bytes);

        const ParameterFileRead read = readParameterFile(path.string());
        EXPECT_EQ(read.fault, c.fault);
        EXPECT_EQ(describeFault(read), c.text);
        // The parser sees only bytes, so the directory and missing cases are skipped there.
        if (!c.directory && !c.missing) {
            EXPECT_EQ(parseParameterFile(c.bytes).fault, c.fault);
        }

        // Each command must print exactly this one line on standard error.
        const std::string line = path.string() + ": " + c.text + "\n";
        const fs::path out = dir / "out";
        const fs::path recording = dir / "input.wav";
        // plot needs a readable recording, so that only the .dat can be at fault.
        test::writeFile(recording, test::makeWave({}));
        const std::string commands[] = {
            "dump " + path.string(),
            "export " + path.string() + " -o " + out.string(),
            "export --format json " + path.string(),
            "render " + path.string() + " -o " + out.string(),
            "render " + path.string(),
            "plot " + recording.string() + " " + path.string() + " -o " + out.string() + ".png",
        };
        for (const std::string& command : commands) {
            const test::CliResult r = test::runCliSplit(command);
            EXPECT_EQ(r.status, 1) << command;
            EXPECT_EQ(r.err, line) << command;
            EXPECT_EQ(r.out, "") << command;
            EXPECT_FALSE(fs::exists(out)) << command;
            EXPECT_FALSE(fs::exists(out.string() + ".png")) << command;
            // No preview file may appear beside the input either.
            EXPECT_FALSE(fs::exists(dir / "input.preview.wav")) << command;
        }
    }
}

TEST(ParameterFileReader, DumpShowsTimeAndCountZeroShowsAll)
{
    test::TempDir dir;
    const fs::path path = dir / "v.dat";
    std::vector<FrameRecord> frames = someFrames(30);
    // Voice 0 of frame 25 is set to 4401, which dump shows as 440.1 Hz.
    frames[25].words[1] = 4401;
    test::writeFile(path, datBytes(frames, 30));

    const test::CliResult all = test::runCliSplit("dump --count 0 " + path.string());
    ASSERT_EQ(all.status, 0) << all.err;
    // The output starts with the file name, the frame count and the rate.
    EXPECT_EQ(all.out.rfind(path.string() + ": 30 frames at 30 per second\n", 0), 0u) << all.out;
    EXPECT_NE(all.out.find("\nframe    seconds    level0       Hz0    level1"), std::string::npos) << all.out;
    // Frame 25 at 30 per second is at 0.833333 s; its first two levels are 26000 and 26001.
    EXPECT_NE(all.out.find("\n   25   0.833333     26000     440.1     26001     441.0"), std::string::npos) << all.out;
    EXPECT_NE(all.out.find("\n   29   0.966667     30000"), std::string::npos) << all.out;
    // Two heading lines plus one line per frame: --count 0 shows all 30.
    EXPECT_EQ(std::count(all.out.begin(), all.out.end(), '\n'), 2 + 30);

    const test::CliResult some = test::runCliSplit("dump --first 28 --count 5 " + path.string());
    // Starting at 28, only frames 28 and 29 exist, so asking for 5 gives 2 lines after the
    // headings.
    EXPECT_EQ(std::count(some.out.begin(), some.out.end(), '\n'), 2 + 2) << some.out;
}

} // namespace
} // namespace quillwave
