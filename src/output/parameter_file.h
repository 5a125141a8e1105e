#pragma once
#include <cstdint>
#include <string>

#include "analysis/frame_record.h"
#include "platform/files.h"
#include "platform/result.h"

namespace quillwave {

// Appends the terminator after frameCount records and writes the file in one piece.
Result<void> writeParameterFile(OutputRecords& records, const std::string& outputPath, std::int32_t frameCount,
                                std::int32_t framesPerSecond);

// The same into an output created beforehand; keepExisting leaves a file that appeared at
// the output's name meanwhile as it is.
platform::ReplaceStatus writeParameterFile(OutputRecords& records, platform::ReplacementFile& output,
                                           std::int32_t frameCount, std::int32_t framesPerSecond,
                                           bool keepExisting = false);

} // namespace quillwave
