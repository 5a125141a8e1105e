#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "fuzz/decode.h"
#include "fuzz/engines.h"
#include "fuzz/input_path.h"
#include "fuzz/parameter_file.h"
#include "output/parameter_file_reader.h"
#include "support/test_support.h"

namespace quillwave {
namespace {

namespace fs = std::filesystem;

std::vector<fs::path> corpusFiles(const char* folder)
{
    std::vector<fs::path> inputs;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file())
            inputs.push_back(entry.path());
    std::sort(inputs.begin(), inputs.end());
    return inputs;
}

// Every input the fuzzer kept (valid files, malformed shapes, and whatever once broke an
// invariant) goes through the same entry again, so the suite keeps what fuzzing learnt.
TEST(FuzzCorpus, EveryInputPassesTheInputPath)
{
    const std::vector<fs::path> inputs = corpusFiles(QUILLWAVE_FUZZ_CORPUS);
    ASSERT_GT(inputs.size(), 20u) << "the committed corpus is missing";
    for (const fs::path& input : inputs) {
        const std::vector<std::uint8_t> bytes = test::readFile(input);
        EXPECT_EQ(fuzz::runInputPath(bytes.data(), bytes.size()), 0) << input.filename();
    }
}

// The differential fuzzer's recordings: the fast engine, at every width this CPU runs,
// leaves what the reference engine leaves.
TEST(FuzzCorpus, EveryRecordingConvertsAlikeOnBothEngines)
{
    const std::vector<fs::path> inputs = corpusFiles(QUILLWAVE_ENGINES_CORPUS);
    ASSERT_GT(inputs.size(), 5u) << "the committed corpus is missing";
    for (const fs::path& input : inputs) {
        const std::vector<std::uint8_t> bytes = test::readFile(input);
        EXPECT_EQ(fuzz::runEngines(bytes.data(), bytes.size()), 0) << input.filename();
    }
}

// The parameter-file fuzzer's files: what the reader refuses is refused in one line, what it
// takes plays and exports; read from disk, every file gets what the bytes in memory get.
TEST(FuzzCorpus, EveryParameterFileReadsAsItsBytes)
{
    const std::vector<fs::path> inputs = corpusFiles(QUILLWAVE_DAT_CORPUS);
    ASSERT_GT(inputs.size(), 5u) << "the committed corpus is missing";
    for (const fs::path& input : inputs) {
        const std::vector<std::uint8_t> bytes = test::readFile(input);
        EXPECT_EQ(fuzz::runParameterFile(bytes.data(), bytes.size()), 0) << input.filename();
        const ParameterFileRead fromDisk = readParameterFile(input.string());
        const ParameterFileRead fromMemory = parseParameterFile(bytes);
        EXPECT_EQ(fromDisk.fault, fromMemory.fault) << input.filename();
        EXPECT_EQ(describeFault(fromDisk), describeFault(fromMemory)) << input.filename();
    }
}

// The decode fuzzer's files, libsndfile reading them from memory.
TEST(FuzzCorpus, EveryFileDecodesOrIsRefusedInOneLine)
{
    const std::vector<fs::path> inputs = corpusFiles(QUILLWAVE_DECODE_CORPUS);
    ASSERT_GT(inputs.size(), 5u) << "the committed corpus is missing";
    for (const fs::path& input : inputs) {
        const std::vector<std::uint8_t> bytes = test::readFile(input);
        EXPECT_EQ(fuzz::runDecode(bytes.data(), bytes.size()), 0) << input.filename();
    }
}

} // namespace
} // namespace quillwave
