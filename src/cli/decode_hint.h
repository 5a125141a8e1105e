#pragma once
#include <string>

#include "job/wave_input.h"

namespace quillwave::cli {

// When the sample format stood in the way of reading `input` (its depth, rate or channel
// count), not the file itself, says on stderr that --decode takes it: `how` tells with what.
void hintDecode(const std::string& input, WaveRefusal refusal, const char* how);

} // namespace quillwave::cli
