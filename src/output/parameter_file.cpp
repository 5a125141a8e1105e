/*
 * Writes a parameter file: the frame records, then one terminator record, either straight to a
 * path or through a ReplacementFile commit. Both overloads go through terminate, which overwrites
 * records[frameCount], so records must hold at least frameCount + 1 entries.
 */
#include "output/parameter_file.h"

#include "platform/file_io.h"

namespace quillwave {
namespace {

// The terminator after the last record; the file's length in bytes.
std::size_t terminate(OutputRecords& records, std::int32_t frameCount, std::int32_t framesPerSecond)
{
    FrameRecord& terminator = records[frameCount];
    // Zeroed so that only the rate word is non-zero, which is the terminator shape the reader
    // requires.
    terminator = FrameRecord{};
    terminator.words[kTerminatorRateWord] = framesPerSecond;
    // Records plus terminator: 600 frames give 601 × sizeof(FrameRecord) bytes.
    return static_cast<std::size_t>(frameCount + 1) * sizeof(FrameRecord);
}

} // namespace

Result<void> writeParameterFile(OutputRecords& records, const std::string& outputPath, std::int32_t frameCount,
                                std::int32_t framesPerSecond)
{
    const std::size_t length = terminate(records, frameCount, framesPerSecond);
    return writeWholeFile(records.data(), length, outputPath);
}

platform::ReplaceStatus writeParameterFile(OutputRecords& records, platform::ReplacementFile& output,
                                           std::int32_t frameCount, std::int32_t framesPerSecond, bool keepExisting)
{
    const std::size_t length = terminate(records, frameCount, framesPerSecond);
    return output.commit(records.data(), length, keepExisting);
}

} // namespace quillwave
