#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "analysis/frame_geometry.h"
#include "platform/result.h"

namespace quillwave::decode {

// Decodes the bytes of any file libsndfile reads (already read whole: the conversion reads
// each input once), at any rate and channel count, into the WAVE file the conversion
// accepts: canonical 16-bit mono PCM, the mean of the channels, resampled with libsoxr (very
// high quality) to 44100 Hz when the rate is a multiple of 11025, else to 48000 Hz, then
// rounded to 16 bits without dither so that the same file always gives the same bytes. A
// failure is a clear English reason (with libsndfile's own) that does not name the file: the
// caller puts the path in front of it. Whether the result is short or long enough for a
// conversion is the job's call; this only refuses more than kMaxDecodedSeconds, so no file
// can make it allocate without bound.
Result<std::vector<std::uint8_t>> decodeToWave(std::span<const std::uint8_t> file);

// Whether decodeToWave would most likely take the file at `path` and a conversion what it
// makes, by the file's header alone: libsndfile knows its format, and it lasts no longer than
// a conversion accepts. Cheap (the samples are not read), for a hint; not a promise.
bool decodableByItsHeader(const std::string& path);

// The rate a file of `sampleRate` Hz is decoded to.
int decodedRate(int sampleRate);

// Twice the longest input a conversion accepts: longer ones still reach the job and get its
// own message, and the decoded samples stay below 120 MB.
inline constexpr int kMaxDecodedSeconds = 2 * kMaxSeconds;

} // namespace quillwave::decode
