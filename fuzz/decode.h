#pragma once
#include <cstddef>
#include <cstdint>

namespace quillwave::fuzz {

// Feeds one file's bytes, in memory, to the decode path of convert --decode: libsndfile
// reads them through its virtual file, as its own fuzzers feed it, then the channels are
// mixed, resampled and quantised. A file it takes must come out as the WAVE the conversion
// accepts (16-bit mono, 44100 or 48000 Hz, no longer than the decode limit); a refusal is one
// line. Returns 0 when every invariant held; otherwise names the broken one on stderr.
int runDecode(const std::uint8_t* data, std::size_t size);

} // namespace quillwave::fuzz
