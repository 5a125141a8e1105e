#pragma once
#include <cstddef>
#include <cstdint>

namespace quillwave::fuzz {

// Turns the bytes into a short recording (tones, chirps, noise, impulses, DC, clipping,
// full-scale squares, silence; 44100 or 48000 Hz, mono or stereo) and an option set
// (passes, frames per second, stagger), converts it with the reference engine and with the
// fast engine at every vector width this CPU runs, and compares every component and record.
// Returns 0 when all agree; otherwise names the first difference on stderr and returns
// non-zero. The fuzzer and the corpus replay test both call this.
int runEngines(const std::uint8_t* data, std::size_t size);

} // namespace quillwave::fuzz
