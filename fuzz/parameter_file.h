#pragma once
#include <cstddef>
#include <cstdint>

namespace quillwave::fuzz {

// Feeds one file's bytes to the parameter-file reader, the one way every command reads a
// .dat, and a file it accepts on through what the commands make of it: dump's numbers, the
// CSV and the JSON of export, render at both rates with both waveforms, staggered or not.
// Returns 0 when every invariant held; otherwise names the broken one on stderr.
// The fuzzer and the corpus replay test both call this.
int runParameterFile(const std::uint8_t* data, std::size_t size);

} // namespace quillwave::fuzz
