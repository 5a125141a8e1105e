#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "job/job_input.h"
#include "platform/result.h"

namespace quillwave {

// An input recording as the conversion hears it, for those who look at it or play it.
struct Recording {
    int sampleRate = 0;
    std::vector<std::int16_t> samples; // mixed to mono as the conversion mixes

    double seconds() const { return sampleRate > 0 ? double(samples.size()) / sampleRate : 0.0; }
    // How many frames a conversion at this frame rate makes of it.
    std::int32_t frameCountAt(int framesPerSecond) const;
};

// Reads a recording through the conversion's reader and checks, so that it accepts and
// refuses exactly what a conversion does, with the same messages. With a decoder, it takes
// the conversion's road: what the plain conversion refuses is decoded first, as
// `convert --decode` decodes it.
Result<Recording> readRecording(const std::string& path, const InputDecoder& decoder = {});

} // namespace quillwave
