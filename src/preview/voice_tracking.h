#pragma once
#include <cstdint>

#include "output/parameter_file_reader.h"

namespace quillwave::preview {

// The file with each frame's six (level, frequency) pairs put in the order in which every
// voice moves as little in pitch as it can from the frame before: a chip channel then follows
// one sound instead of hopping between partials. Each frame keeps its set of pairs; only the
// voice each pair sits on changes.
ParameterFile trackVoices(const ParameterFile& file);

// Voice-frames whose pitch lies more than a semitone from the same voice's in the frame
// before, where both sound: how rough the voices' movement is.
std::int64_t semitoneJumps(const ParameterFile& file);

} // namespace quillwave::preview
