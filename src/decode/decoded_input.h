#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "analysis/frame_geometry.h"

namespace quillwave::decode {

struct DecodedAudio {
    std::vector<std::uint8_t> wave; // canonical 16-bit mono PCM WAVE, 44100 or 48000 Hz
    std::string error;              // empty on success; else a clear English reason (with libsndfile's own)
    bool ok() const { return error.empty(); }
};

// Reads any file libsndfile reads, at any rate and channel count, and returns it as the WAVE
// the conversion job accepts: the mean of the channels, resampled with libsoxr (very high
// quality) to 44100 Hz when the rate is a multiple of 11025, else to 48000 Hz, then rounded
// to 16 bits without dither so that the same file always gives the same bytes. The error
// does not name the file: the caller puts the path in front of it. Whether the result is
// short or long enough for a conversion is the job's call; this only refuses more than
// kMaxDecodedSeconds, so no file can make it allocate without bound.
DecodedAudio decodeToWave(const std::string& path);

// The rate a file of `sampleRate` Hz is decoded to.
int decodedRate(int sampleRate);

// Twice the longest input a conversion accepts: longer ones still reach the job and get its
// own message, and the decoded samples stay below 120 MB.
inline constexpr int kMaxDecodedSeconds = 2 * kMaxSeconds;

} // namespace quillwave::decode
