#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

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

// Reads a WAVE file through the conversion's reader and checks, so that it accepts and
// refuses exactly what a conversion does, with the same messages.
Result<Recording> readRecording(const std::string& path);

// The same of a WAVE file already in memory (a decoded one).
Result<Recording> readRecording(std::span<const std::uint8_t> waveBytes);

} // namespace quillwave
