/*
 * Builds a `ConversionJob` on fake host, state and clock, with one thread. It returns the text of
 * every message the host received, plus the output file's bytes if a file was written.
 * `recordWord` decodes little-endian 32-bit words from such a file.
 */
#pragma once
// Runs a whole conversion job on a chosen engine, as the window would start it.
#include <filesystem>
#include <string>
#include <vector>

#include "job/conversion_job.h"
#include "platform/messages.h"
#include "support/test_support.h"

namespace quillwave::test {

// The defaults are 60 frames per second, no stagger and four passes.
struct JobOptionsUnderTest {
    int framesPerSecond = 60;
    bool staggered = false;
    int passCount = 4;
};

struct JobOutcome {
    std::vector<std::string> messages;
    std::vector<std::uint8_t> file;
};

inline JobOutcome convertFile(const std::filesystem::path& wave, const std::filesystem::path& output,
                              const JobOptionsUnderTest& options, EngineKind engine = EngineKind::Reference)
{
    JobState state;
    FakeHost host(state);
    FakeClock clock;
    ConversionJob job(host, state, clock);
    ConversionRequest request;
    request.engine = engine;
    request.threads = 1;
    request.outputPath = output.string();
    request.inputPath = wave.string();
    request.settings = {options.passCount, options.staggered, options.framesPerSecond};
    (void)job.run(request);

    JobOutcome outcome;
    for (const auto& m : host.messages)
        outcome.messages.push_back(m.text);
    // When no file was written, `file` stays empty.
    if (std::filesystem::exists(output))
        outcome.file = readFile(output);
    return outcome;
}

// Word w of record r of a parameter file.
inline std::int32_t recordWord(const std::vector<std::uint8_t>& file, std::size_t record, std::size_t word)
{
    // Each record spans 64 bytes, or 16 words of 4 bytes. For example, record 2 word 3 starts at
    // byte 140. The four bytes are joined low byte first and then read as signed.
    const std::size_t at = record * 64 + word * 4;
    return static_cast<std::int32_t>(
        static_cast<std::uint32_t>(file[at]) | (static_cast<std::uint32_t>(file[at + 1]) << 8) |
        (static_cast<std::uint32_t>(file[at + 2]) << 16) | (static_cast<std::uint32_t>(file[at + 3]) << 24));
}

} // namespace quillwave::test
