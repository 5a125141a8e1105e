/*
 * Checks how parameter-file paths are formed and how writeParameterFile lays out its bytes. Each
 * frame is a 64-byte record of sixteen 32-bit words, and one terminator record follows whose last
 * word holds the frame rate.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "output/file_names.h"
#include "output/parameter_file.h"
#include "support/test_support.h"

namespace quillwave {
namespace {

TEST(ParameterFile, PathDropsFourBytesAndAddsDat)
{
    // parameterFilePath cuts exactly four bytes, whatever they are, so "songwav" loses "gwav" and
    // a three-byte name leaves only ".dat". The multibyte name keeps all its characters because
    // ".wav" is itself four bytes.
    const std::pair<const char*, const char*> cases[] = {
        {"/music/song.wav", "/music/song.dat"}, {"/music/SONG.WAV", "/music/SONG.dat"},
        {"/music/songwav", "/music/son.dat"},   {"wav", ".dat"},
        {"/tmp/日本語.wav", "/tmp/日本語.dat"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(parameterFilePath(in), out) << in;
}

TEST(FileNames, DecodedInputsAndFilesMadeFromAParameterFile)
{
    // Only an extension of the last path component is replaced, so a dot in a folder name or a
    // leading dot leaves the name whole and ".dat" is appended.
    const std::pair<const char*, const char*> decoded[] = {
        {"/music/take.flac", "/music/take.dat"},  {"/music/take.wave", "/music/take.dat"},
        {"/music/songwav", "/music/songwav.dat"}, {"/mu.sic/take", "/mu.sic/take.dat"},
        {"/music/.hidden", "/music/.hidden.dat"},
    };
    for (const auto& [in, out] : decoded)
        EXPECT_EQ(decodedParameterFilePath(in), out) << in;
    const std::pair<const char*, const char*> beside[] = {
        {"/music/voice.dat", "/music/voice.png"},
        {"/music/VOICE.DAT", "/music/VOICE.png"},
        {"/music/voice", "/music/voice.png"},
        {"dat", "dat.png"},
    };
    for (const auto& [in, out] : beside)
        EXPECT_EQ(besideParameterFile(in, ".png"), out) << in;
}

TEST(ParameterFile, WritesRecordsThenTerminatorAndTruncates)
{
    test::TempDir dir;
    const std::string path = (dir / "out.dat").string();
    auto records = std::make_unique<OutputRecords>();
    records->setVoice(0, 0, 636440, 10000);
    records->setVoice(60, 5, 7, 4401);
    ASSERT_TRUE(writeParameterFile(*records, path, 61, 60).ok());
    std::vector<std::uint8_t> bytes = test::readFile(path);
    // 61 frames plus the terminator make 62 records of 64 bytes, which is 3968 bytes.
    ASSERT_EQ(bytes.size(), 3968u);
    std::int32_t words[16 * 62];
    std::memcpy(words, bytes.data(), bytes.size());
    EXPECT_EQ(words[0], 636440);
    EXPECT_EQ(words[1], 10000);
    // Voice 5 of frame 60 sits at words 10 and 11 of its record, since voice v uses words 2v and
    // 2v+1.
    EXPECT_EQ(words[60 * 16 + 10], 7);
    EXPECT_EQ(words[60 * 16 + 11], 4401);
    for (int w = 0; w < 15; ++w)
        EXPECT_EQ(words[61 * 16 + w], 0);
    EXPECT_EQ(words[61 * 16 + 15], 60);

    // A shorter file after a longer one leaves only the new length.
    records->clear();
    ASSERT_TRUE(writeParameterFile(*records, path, 1, 15).ok());
    bytes = test::readFile(path);
    ASSERT_EQ(bytes.size(), 128u);
    std::int32_t last;
    std::memcpy(&last, bytes.data() + 124, 4);
    EXPECT_EQ(last, 15);
}

TEST(ParameterFile, RoomForTheLongestInput)
{
    auto records = std::make_unique<OutputRecords>();
    test::TempDir dir;
    const std::string path = (dir / "long.dat").string();
    ASSERT_TRUE(writeParameterFile(*records, path, kMaxFrames, 60).ok());
    // kMaxFrames frames plus the terminator at 64 bytes each, so this size requires kMaxFrames to
    // be 36001.
    EXPECT_EQ(test::readFile(path).size(), 64u * (36001 + 1));
}

} // namespace
} // namespace quillwave
