#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "job/job_input.h"
#include "output/parameter_file_reader.h"
#include "platform/result.h"

namespace quillwave {

// An input recording as the conversion hears it, for those who look at it or play it.
struct Recording {
    int sampleRate = 0;
    std::vector<std::int16_t> samples; // mixed to mono as the conversion mixes

    double seconds() const { return sampleRate > 0 ? double(samples.size()) / sampleRate : 0.0; }
    // How many frames a conversion at this frame rate makes of it.
    std::int32_t frameCountAt(int framesPerSecond) const;
    // Reads `datPath` through the one parameter-file reader and refuses a file whose frame
    // count is not what a conversion of this recording (read from `wavePath`) makes. A
    // failure's message is about the parameter file, without its name.
    Result<ParameterFile> readParameters(const std::string& wavePath, const std::string& datPath) const;
};

// Reads a recording through the conversion's reader and checks, so that it accepts and
// refuses exactly what a conversion does, with the same messages. With a decoder, it takes
// the conversion's road: what the plain conversion refuses is decoded first, as
// `convert --decode` decodes it. `refusal`, when given, says which check refused the file,
// when one did.
Result<Recording> readRecording(const std::string& path, const InputDecoder& decoder = {},
                                WaveRefusal* refusal = nullptr);

} // namespace quillwave
