#pragma once
#include <cstdint>

#include "preview/voice_schedule.h"

namespace quillwave::preview {

// Adds samples k0 to k1 - 1 of one stretch of a voice to `out` (out[0] is sample k0). A sine
// comes from a table, a square is band-limited so that high voices do not alias.
void addStretch(const VoiceSchedule& schedule, const VoiceSegment& segment, std::int64_t k0, std::int64_t k1,
                Waveform waveform, double* out);

} // namespace quillwave::preview
