#pragma once
#include <string>

#include "platform/messages.h"

namespace quillwave::cli {

// What the decoder takes, as --decode's help says it (and the hint, in the message table).
inline constexpr const char* kDecodedKinds = QUILLWAVE_DECODED_KINDS;

// After the plain reading refused `input` (for its name, its depth, rate or channels, or
// where its chunks lie): when the decoder knows the file by its header, says on stderr that
// --decode takes it ("INPUT: hint", the hint one of the message table's, in the user's language).
void hintDecode(const std::string& input, const char* hint);

} // namespace quillwave::cli
